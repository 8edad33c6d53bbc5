// A PDF document written through libharu. Library errors are recorded, never fatal: the first one is
// kept with its text, the library is reset so that the document stays usable, and Save reports it.
// Pictures are checked with libjpeg before the library sees them and stored once per path.
#pragma once
#include <QHash>
#include <QString>
#include <QVector>

#include "platform/pdf/PdfCanvas.h"

namespace kf::pdf {

class PdfDocument : public PdfCanvas {
 public:
  PdfDocument();
  ~PdfDocument() override;  // discards a document that was not saved
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  // False when the library could not make a document.
  bool ok() const { return doc_ != nullptr; }
  // The first library error since the last check, or empty; clears it.
  QString TakeError();
  int PageCount() const { return pages_; }

  void BeginPage(float width, float height) override;
  void EndPage() override;
  void SetFont(PdfFont font, float size) override;
  void SetColor(float red, float green, float blue) override;
  void ShowXY(const QByteArray& text, float x, float y) override;
  void Rect(float x, float y, float width, float height) override;
  void Stroke() override;
  int OpenJpeg(const QString& path) override;
  float ImageHeight(int image) override;
  void PlaceImage(int image, float x, float y, float scale) override;

  // Writes the document to the path through a temporary file beside it, renamed over it at the end:
  // the path holds the old file or the whole new one. False with a readable message otherwise.
  bool Save(const QString& path, QString* error);

  // Called by the library's error callback.
  void RecordError(unsigned long code, unsigned long detail);

 private:
  struct Image {
    void* handle;  // HPDF_Image
    float height;
  };
  void* doc_ = nullptr;   // HPDF_Doc
  void* page_ = nullptr;  // HPDF_Page
  void* fonts_[4] = {};
  void* currentFont_ = nullptr;
  float fontSize_ = 10;
  int pages_ = 0;
  QString error_;
  QHash<QString, int> imageOfPath_;
  QVector<Image> images_;
};

}  // namespace kf::pdf
