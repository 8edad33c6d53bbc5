// A PDF document written as it is drawn: each page goes to a temporary file when it ends (its content
// stream compressed), so that the memory taken does not grow with the number of pages; Save writes the
// page tree, the document's information and the cross-reference table, then puts the file in place.
// Errors are recorded, never fatal: the first one is kept with its text and Save reports it.
// Pictures are checked with libjpeg, written once per path and kept as JPEG data.
#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/pdf/PdfCanvas.h"

class QTemporaryFile;

namespace kf::pdf {

class PdfDocument : public PdfCanvas {
 public:
  // The pages are written into a temporary file beside `targetPath`, the file Save is meant for (in
  // the system's temporary folder when it is empty): the final rename then stays within one file system.
  explicit PdfDocument(const QString& targetPath = QString());
  ~PdfDocument() override;  // removes the temporary file of a document that was not saved
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  // False when no temporary file could be made.
  bool ok() const { return file_ != nullptr; }
  // The first error since the last check, or empty; clears it.
  QString TakeError();
  int PageCount() const { return int(pageObjects_.size()); }
  // The document's title in its information dictionary.
  void SetTitle(const QString& title) { title_ = title; }

  void BeginPage(float width, float height) override;
  void EndPage() override;
  void SetFont(PdfFont font, float size) override;
  void SetColor(float red, float green, float blue) override;
  void ShowXY(const QByteArray& text, float x, float y) override;
  void Rect(float x, float y, float width, float height) override;
  void Stroke() override;
  int OpenJpeg(const QString& path) override;
  float ImageHeight(int image) override;
  float ImageWidth(int image) override;
  void PlaceImage(int image, float x, float y, float scale) override;

  // Ends the document and moves it to the path (a temporary file beside it renamed over it at the
  // end: the path holds the old file or the whole new one). False with a readable message otherwise;
  // a failed save may be tried again with another path.
  bool Save(const QString& path, QString* error);

 private:
  struct Image {
    int object;
    float width, height;
  };
  int NewObject() { return ++lastObject_; }
  void BeginObject(int object);
  void WriteStream(int object, const QByteArray& dictionary, const QByteArray& data);
  void Write(const char* bytes, size_t size);
  void Write(const QByteArray& bytes) { Write(bytes.constData(), size_t(bytes.size())); }
  void Flush();
  void Finish();
  void Fail(const QString& why);

  std::unique_ptr<QTemporaryFile> file_;
  QByteArray buffer_;        // bytes not yet written to the file
  std::uint64_t offset_ = 0;  // bytes of the file so far, the buffer included
  std::vector<std::uint64_t> objectOffsets_;  // by object number, 0 for one not yet written
  int lastObject_ = 0;
  int fontObjects_[4] = {};
  std::vector<int> pageObjects_;
  std::vector<int> leafObjects_;  // the page-tree node of each run of kPagesPerNode pages
  bool finished_ = false;
  QString title_;
  QString error_;

  // The page being drawn.
  bool inPage_ = false;
  float pageWidth_ = 0, pageHeight_ = 0;
  std::string content_;  // the page's content stream, built without Qt's checks on every append
  std::vector<int> pageImages_;  // handles used on the page
  int font_ = 0;
  float fontSize_ = 10;
  struct Deflater;
  std::unique_ptr<Deflater> deflater_;

  QHash<QString, int> imageOfPath_;
  std::vector<Image> images_;
};

}  // namespace kf::pdf
