#include "platform/pdf/PdfDocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <hpdf.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/image/Picture.h"
#include "platform/system/FileOps.h"

namespace kf::pdf {

namespace {

void OnHpdfError(HPDF_STATUS code, HPDF_STATUS detail, void* self) {
  static_cast<PdfDocument*>(self)->RecordError(code, detail);
}

const char* const kFontNames[4] = {"Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique"};

// Largest picture file read; a bigger one is no person picture.
constexpr qint64 kMaxJpegBytes = 64 * 1024 * 1024;

}  // namespace

PdfDocument::PdfDocument() {
  HPDF_Doc doc = HPDF_New(OnHpdfError, this);
  if (!doc) return;
  doc_ = doc;
  HPDF_SetCompressionMode(doc, HPDF_COMP_ALL);
  // Pages in a tree of nodes of 1024: one flat list holds at most 32,767 pages.
  HPDF_SetPagesConfiguration(doc, 1024);
}

PdfDocument::~PdfDocument() {
  if (doc_) HPDF_Free(HPDF_Doc(doc_));
}

void PdfDocument::RecordError(unsigned long code, unsigned long detail) {
  if (error_.isEmpty())
    error_ = QStringLiteral("PDF library error 0x%1 (%2)").arg(code, 4, 16, QLatin1Char('0')).arg(detail);
  if (doc_) HPDF_ResetError(HPDF_Doc(doc_));
}

QString PdfDocument::TakeError() {
  QString e;
  e.swap(error_);
  return e;
}

void PdfDocument::BeginPage(float width, float height) {
  if (!doc_) return;
  if (page_) EndPage();
  HPDF_Page page = HPDF_AddPage(HPDF_Doc(doc_));
  if (!page) return;
  HPDF_Page_SetWidth(page, width);
  HPDF_Page_SetHeight(page, height);
  page_ = page;
  ++pages_;
  for (int i = 0; i < 4; ++i)
    if (!fonts_[i]) fonts_[i] = HPDF_GetFont(HPDF_Doc(doc_), kFontNames[i], "WinAnsiEncoding");
  currentFont_ = fonts_[0];
  fontSize_ = 10;
}

void PdfDocument::EndPage() { page_ = nullptr; }

void PdfDocument::SetFont(PdfFont font, float size) {
  currentFont_ = fonts_[int(font)];
  fontSize_ = size;
}

void PdfDocument::SetColor(float red, float green, float blue) {
  if (!page_) return;
  HPDF_Page_SetRGBFill(HPDF_Page(page_), red, green, blue);
  HPDF_Page_SetRGBStroke(HPDF_Page(page_), red, green, blue);
}

void PdfDocument::ShowXY(const QByteArray& text, float x, float y) {
  if (!page_ || !currentFont_ || text.isEmpty()) return;
  // The library stops at a zero byte; a stored text has none, but a blank keeps the rest visible.
  QByteArray t = text;
  t.replace('\0', ' ');
  HPDF_Page page = HPDF_Page(page_);
  HPDF_Page_BeginText(page);
  HPDF_Page_SetFontAndSize(page, HPDF_Font(currentFont_), fontSize_);
  HPDF_Page_TextOut(page, x, y, t.constData());
  HPDF_Page_EndText(page);
}

void PdfDocument::Rect(float x, float y, float width, float height) {
  if (page_) HPDF_Page_Rectangle(HPDF_Page(page_), x, y, width, height);
}

void PdfDocument::Stroke() {
  if (page_) HPDF_Page_Stroke(HPDF_Page(page_));
}

int PdfDocument::OpenJpeg(const QString& path) {
  const auto known = imageOfPath_.constFind(path);
  if (known != imageOfPath_.constEnd()) return *known;
  int handle = -1;
  const QFileInfo info(path);
  QByteArray bytes;
  QImage decoded;
  // Regular files only (never a FIFO or a device), read once, fully decoded by libjpeg before the
  // library embeds them: a truncated or damaged file, or one that only carries a .jpg name, is refused.
  if (doc_ && info.isFile() && info.size() <= kMaxJpegBytes && ReadWholeFile(path, bytes) && DecodeJpeg(bytes, decoded) &&
      decoded.height() >= 1) {
    HPDF_Image image = HPDF_LoadJpegImageFromMem(HPDF_Doc(doc_), reinterpret_cast<const HPDF_BYTE*>(bytes.constData()),
                                                 HPDF_UINT(bytes.size()));
    if (image && HPDF_Image_GetHeight(image) >= 1) {
      handle = int(images_.size());
      images_.push_back({image, float(HPDF_Image_GetHeight(image))});
    } else {
      error_.clear();  // a picture the library refuses is left out, the document goes on
    }
  }
  imageOfPath_.insert(path, handle);
  return handle;
}

float PdfDocument::ImageHeight(int image) {
  return image >= 0 && image < images_.size() ? images_[image].height : 0;
}

void PdfDocument::PlaceImage(int image, float x, float y, float scale) {
  if (!page_ || image < 0 || image >= images_.size()) return;
  HPDF_Image img = HPDF_Image(images_[image].handle);
  HPDF_Page_DrawImage(HPDF_Page(page_), img, x, y, HPDF_Image_GetWidth(img) * scale,
                      HPDF_Image_GetHeight(img) * scale);
}

bool PdfDocument::Save(const QString& path, QString* error) {
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  if (!doc_) return fail(QStringLiteral("no PDF document"));
  page_ = nullptr;
  const QString pending = TakeError();
  if (!pending.isEmpty()) return fail(pending);
  const QFileInfo target(path);
  QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
  if (!temp.open()) return fail(temp.errorString());
  temp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                      QFileDevice::ReadOther);
  const QString tempPath = temp.fileName();
  temp.close();
  const QByteArray native = QFile::encodeName(tempPath);
  if (HPDF_SaveToFile(HPDF_Doc(doc_), native.constData()) != HPDF_OK) {
    const QString why = TakeError();
    return fail(why.isEmpty() ? QStringLiteral("the file cannot be written") : why);
  }
  if (::rename(native.constData(), QFile::encodeName(path).constData()) != 0)
    return fail(QString::fromLocal8Bit(strerror(errno)));
  temp.setAutoRemove(false);
  return true;
}

}  // namespace kf::pdf
