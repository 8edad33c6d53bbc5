// The drawing calls of a PDF document, as the PDF export makes them: A4 pages, the four Courier
// fonts, text at a point, rectangles, JPEG pictures. PdfDocument writes a real file; tests record.
#pragma once
#include <QByteArray>
#include <QString>

namespace kf::pdf {

enum class PdfFont { Courier, CourierBold, CourierOblique, CourierBoldOblique };

class PdfCanvas {
 public:
  virtual ~PdfCanvas() = default;
  virtual void BeginPage(float width, float height) = 0;
  virtual void EndPage() = 0;
  virtual void SetFont(PdfFont font, float size) = 0;
  // Fill and stroke colour, each component 0 to 1.
  virtual void SetColor(float red, float green, float blue) = 0;
  // Windows-1252 text with its base line starting at (x, y).
  virtual void ShowXY(const QByteArray& text, float x, float y) = 0;
  virtual void Rect(float x, float y, float width, float height) = 0;
  virtual void Stroke() = 0;
  // A JPEG picture of a regular file: its handle, or -1 when the file is no usable JPEG. The same
  // path gives the same handle for the whole document, so that the picture is stored once.
  virtual int OpenJpeg(const QString& path) = 0;
  // The picture's height and width at the scale 1 (its size in pixels).
  virtual float ImageHeight(int image) = 0;
  virtual float ImageWidth(int image) = 0;
  virtual void PlaceImage(int image, float x, float y, float scale) = 0;
};

}  // namespace kf::pdf
