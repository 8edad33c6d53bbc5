// The PDF document over libharu, checked with the PDF tools of poppler and qpdf.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/image/Picture.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/system/FileOps.h"
#include "support/TestSupport.h"

namespace kf::pdf {
namespace {

using test::RunTool;

// Each test works in its own temporary directory, so the listings of that directory can be
// compared with an exact set of names.
class PdfDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The first missing tool skips the test: a skip in SetUp keeps the test body from running at
    // all.
    for (const char* tool : {"qpdf", "pdfinfo", "pdffonts", "pdftotext", "pdfimages"})
      if (!test::HaveCommand(QString::fromLatin1(tool))) GTEST_SKIP() << tool << " missing";
  }
  QString Path(const QString& name) const { return dir.filePath(name); }
  QString WriteJpeg(const QString& name, int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(200, 100, 50));
    QByteArray bytes;
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and this method
    // returns a path. A failure here is recorded and the test goes on.
    EXPECT_TRUE(EncodeJpeg(img, 90, bytes));
    Write(name, bytes);
    return Path(name);
  }
  void Write(const QString& name, const QByteArray& bytes) {
    QFile f(Path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QTemporaryDir dir;
};

// Draws the same content on three pages, so that what is shared between pages (fonts, the picture)
// can be told from what is repeated (texts, placements).
TEST_F(PdfDocumentTest, PagesFontsTextAndOnePictureObjectPerFile) {
  const QString logo = WriteJpeg("logo.jpg", 60, 40);
  PdfDocument doc;
  ASSERT_TRUE(doc.ok());
  for (int page = 0; page < 3; ++page) {
    doc.BeginPage(595, 842);
    int f = 0;
    for (PdfFont font : {PdfFont::Courier, PdfFont::CourierBold, PdfFont::CourierOblique, PdfFont::CourierBoldOblique}) {
      doc.SetFont(font, 10);
      doc.SetColor(0, 0, 250 / 255.0f);
      // The literal is split after \xE9 because the following c is a hex digit and would be taken
      // into the escape. The bytes are Windows-1252, where \x80 is the euro sign. The lines go
      // down the page at y = 780, 760, 740 and 720.
      doc.ShowXY("Lieu de d\xE9" "c\xE9s \xE0 12\xB0 5 \x80 font" + QByteArray::number(f), 10, 780 - 20 * f);
      ++f;
    }
    doc.Rect(8, 798, 575, 14);
    doc.Stroke();
    doc.ShowXY(QByteArray(), 10, 10);  // an empty text draws nothing
    const int image = doc.OpenJpeg(logo);
    ASSERT_GE(image, 0);
    // Opening the same path again must give the same handle, within a page and, as the object
    // count below shows, across pages.
    EXPECT_EQ(doc.OpenJpeg(logo), image);
    EXPECT_EQ(doc.ImageHeight(image), 40);
    doc.PlaceImage(image, 380, 700, 1);
    doc.EndPage();
  }
  QString error;
  ASSERT_TRUE(doc.Save(Path("out.pdf"), &error)) << error.toStdString();
  // Hidden files are listed as well, so a temporary file left behind by Save would show up here.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"logo.jpg", "out.pdf"}));

  int rc = -1;
  const QByteArray check = RunTool("qpdf", {"--check", Path("out.pdf")}, &rc);
  EXPECT_EQ(rc, 0) << check.constData();
  const QString info = QString::fromUtf8(RunTool("pdfinfo", {Path("out.pdf")}));
  EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+3\\n"))) << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+595 x 842 pts"))) << info.toStdString();
  const QString fonts = QString::fromUtf8(RunTool("pdffonts", {Path("out.pdf")}));
  // The space after each name keeps "Courier " from matching the line of Courier-Bold. The two
  // "no" columns say that the font is neither embedded nor a subset.
  for (const char* name : {"Courier ", "Courier-Bold ", "Courier-Oblique ", "Courier-BoldOblique "}) {
    const QRegularExpression line(QStringLiteral("\\n%1\\s+Type 1\\s+WinAnsi\\s+no\\s+no").arg(QLatin1String(name)));
    EXPECT_TRUE(fonts.contains(line)) << name << "\n" << fonts.toStdString();
  }
  const QString text = QString::fromUtf8(RunTool("pdftotext", {"-layout", Path("out.pdf"), "-"}));
  EXPECT_TRUE(text.contains(QString::fromUtf8("Lieu de décés à 12° 5 € font0"))) << text.toStdString();
  // The fourth font's line appears once on each of the three pages.
  EXPECT_EQ(text.count(QString::fromUtf8("€ font3")), 3);
  const QString images = QString::fromUtf8(RunTool("pdfimages", {"-list", Path("out.pdf")}));
  // The first two lines of the listing are the column titles and a rule. Value 10 of a row,
  // counted from 0, is the object number: three placements with one number mean that the picture
  // is stored once.
  const QStringList rows = images.split(u'\n', Qt::SkipEmptyParts).mid(2);
  ASSERT_EQ(rows.size(), 3) << images.toStdString();
  QSet<QString> objects;
  for (const QString& row : rows) objects.insert(row.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts).value(10));
  EXPECT_EQ(objects.size(), 1) << images.toStdString();
}

// Every refused file is opened in the middle of a page, which must then still take a good picture
// and a text and be saved as a valid file.
TEST_F(PdfDocumentTest, BadPicturesAreRefusedAndTheDocumentStaysUsable) {
  const QString good = WriteJpeg("good.jpg", 10, 20);
  QByteArray jpeg;
  ASSERT_TRUE(ReadWholeFile(good, jpeg));
  Write("truncated.jpg", jpeg.left(jpeg.size() / 2));
  QByteArray zeroHigh = jpeg;
  // The frame header's height (after FF C0, length, precision) set to 0.
  const qsizetype sof = zeroHigh.indexOf("\xFF\xC0");
  // Without a baseline frame header the two writes below would hit the wrong bytes, so the test
  // stops here.
  ASSERT_GT(sof, 0);
  zeroHigh[sof + 5] = 0;
  zeroHigh[sof + 6] = 0;
  Write("zero.jpg", zeroHigh);
  QImage png(4, 4, QImage::Format_RGB32);
  png.fill(Qt::red);
  // The explicit format puts PNG data under a .jpg name; the refusal has to come from the content.
  ASSERT_TRUE(png.save(Path("png.jpg"), "PNG"));
  Write("empty.jpg", QByteArray());
  QDir(dir.path()).mkdir("folder.jpg");
  // A plain blocking open of a fifo that has no writer would wait forever, so this case would hang
  // instead of failing if OpenJpeg opened it that way.
  ASSERT_EQ(::mkfifo(QFile::encodeName(Path("fifo.jpg")).constData(), 0600), 0);

  PdfDocument doc;
  doc.BeginPage(595, 842);
  for (const char* bad : {"truncated.jpg", "zero.jpg", "png.jpg", "empty.jpg", "folder.jpg", "fifo.jpg", "missing.jpg"})
    EXPECT_EQ(doc.OpenJpeg(Path(bad)), -1) << bad;
  const int image = doc.OpenJpeg(good);
  EXPECT_GE(image, 0);
  // The picture is 20 pixels high, so the factor is 130 / 20 = 6.5.
  doc.PlaceImage(image, 10, 640, 130.0f / doc.ImageHeight(image));
  doc.ShowXY("still drawn", 10, 100);
  doc.EndPage();
  QString error;
  ASSERT_TRUE(doc.Save(Path("out.pdf"), &error)) << error.toStdString();
  int rc = -1;
  RunTool("qpdf", {"--check", Path("out.pdf")}, &rc);
  EXPECT_EQ(rc, 0);
  EXPECT_TRUE(RunTool("pdftotext", {Path("out.pdf"), "-"}).contains("still drawn"));
}

TEST_F(PdfDocumentTest, ASaveThatFailsLeavesNoFileAndSaysWhy) {
  // "plain" is a regular file, so no file can be created below it as if it were a folder.
  Write("plain", "x");
  PdfDocument doc;
  doc.BeginPage(595, 842);
  doc.EndPage();
  QString error;
  EXPECT_FALSE(doc.Save(Path("plain/out.pdf"), &error));
  EXPECT_FALSE(error.isEmpty());
  // Replacing a file keeps its name and leaves no temporary file beside it.
  Write("old.pdf", "old");
  // The same document is saved again after the failure: a failed Save must not use it up.
  ASSERT_TRUE(doc.Save(Path("old.pdf"), &error));
  QByteArray bytes;
  ASSERT_TRUE(ReadWholeFile(Path("old.pdf"), bytes));
  EXPECT_TRUE(bytes.startsWith("%PDF-"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"old.pdf", "plain"}));
}

// Numbers of every size and sign, and texts with the bytes a string escapes, as qpdf reads the
// uncompressed content back and pdftotext shows the texts.
TEST_F(PdfDocumentTest, NumbersAndTextsReadBackAsWritten) {
  // Operands are expected with at most three decimals and no trailing zeros: 0.0004 becomes 0,
  // 0.0005 becomes 0.001 and 1.9996 becomes 2. -0.0004 must become 0 without a minus sign, and 1e6
  // must not be written with an exponent.
  const struct {
    float x, y, width, height;
    const char* written;  // the rectangle's operands in the content
  } rects[] = {
      {10, 20, 30, 40, "10 20 30 40 re"},
      {-5.5f, -0.25f, 0.125f, -1000.75f, "-5.5 -0.25 0.125 -1000.75 re"},
      {0.0004f, 0.0005f, -0.0004f, 1.9996f, "0 0.001 0 2 re"},
      {12345.678f, 99999, 0.98f, 1e6f, "12345.678 99999 0.98 1000000 re"},
  };
  PdfDocument doc;
  ASSERT_TRUE(doc.ok());
  doc.BeginPage(595.5f, 842.25f);
  for (const auto& r : rects) doc.Rect(r.x, r.y, r.width, r.height);
  doc.SetColor(0.5f, 1.0f / 3, 0);
  doc.SetFont(PdfFont::CourierBold, 10.5f);
  doc.ShowXY("(paren) back\\slash", 20.5f, 700.125f);
  // The length 9 covers the text up to "nul"; the zero byte is added on its own because a C string
  // would end there. In the content it is expected as a space, while CR and LF become escapes.
  doc.ShowXY(QByteArray("cr\rlf\nnul", 9) + '\0' + "end", 20, 680);
  doc.ShowXY("Dupr\xE9 \x80 \xE0", 20, 660);
  doc.EndPage();
  QString error;
  ASSERT_TRUE(doc.Save(Path("edge.pdf"), &error)) << error.toStdString();

  int rc = -1;
  const QByteArray check = RunTool("qpdf", {"--check", Path("edge.pdf")}, &rc);
  EXPECT_EQ(rc, 0) << check.constData();
  // The qdf form has its streams uncompressed, which lets the drawing operators be searched as
  // plain text.
  RunTool("qpdf", {"--qdf", "--object-streams=disable", Path("edge.pdf"), Path("plain.pdf")}, &rc);
  ASSERT_EQ(rc, 0);
  QByteArray written, plain;
  ASSERT_TRUE(ReadWholeFile(Path("edge.pdf"), written));
  // The page size is looked up in the file as saved, not in the one qpdf rewrote.
  EXPECT_TRUE(written.contains("/MediaBox [0 0 595.5 842.25]"));
  ASSERT_TRUE(ReadWholeFile(Path("plain.pdf"), plain));
  for (const auto& r : rects) EXPECT_TRUE(plain.contains(r.written)) << r.written;
  // One SetColor sets both the fill colour (rg) and the stroke colour (RG); 1/3 is cut to 0.333.
  EXPECT_TRUE(plain.contains("0.5 0.333 0 rg\n0.5 0.333 0 RG\n"));
  EXPECT_TRUE(plain.contains("BT /F2 10.5 Tf 20.5 700.125 Td (\\(paren\\) back\\\\slash) Tj ET"));
  EXPECT_TRUE(plain.contains("(cr\\rlf\\nnul end) Tj"));
  const QString text = QString::fromUtf8(RunTool("pdftotext", {"-layout", Path("edge.pdf"), "-"}));
  EXPECT_TRUE(text.contains("(paren) back\\slash")) << text.toStdString();
  EXPECT_TRUE(text.contains(QString::fromUtf8("Dupré € à"))) << text.toStdString();
  EXPECT_TRUE(text.contains("nul end")) << text.toStdString();
}

// The pages stay empty, as only their number matters. The loop checks nothing, so trouble in
// adding a page has to show in Save or in the page count that pdfinfo reads back.
TEST_F(PdfDocumentTest, MorePagesThanOnePageListHolds) {
  PdfDocument doc;
  for (int i = 0; i < 33000; ++i) {
    doc.BeginPage(595, 842);
    doc.EndPage();
  }
  QString error;
  ASSERT_TRUE(doc.Save(Path("many.pdf"), &error)) << error.toStdString();
  const QString info = QString::fromUtf8(RunTool("pdfinfo", {Path("many.pdf")}));
  EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+33000\\n"))) << info.toStdString();
}

}  // namespace
}  // namespace kf::pdf
