// Decoding and encoding of pictures: JPEG through libjpeg, BMP through QImage, and clean failures.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QtEndian>

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include "platform/image/Picture.h"
#include "support/TestSupport.h"

namespace kf {
namespace {

// A picture with four coloured quadrants, so that decoding errors show in the pixels.
QImage Quadrants(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  QPainter p(&img);
  p.fillRect(0, 0, w / 2, h / 2, Qt::red);
  p.fillRect(w / 2, 0, w - w / 2, h / 2, Qt::green);
  p.fillRect(0, h / 2, w / 2, h - h / 2, Qt::blue);
  p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, Qt::white);
  return img;
}

QByteArray SavedBytes(const QImage& img, const char* format, int quality = -1) {
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  EXPECT_TRUE(img.save(&buf, format, quality));
  return bytes;
}

void ExpectNear(QRgb got, QColor want) {
  EXPECT_NEAR(qRed(got), want.red(), 12);
  EXPECT_NEAR(qGreen(got), want.green(), 12);
  EXPECT_NEAR(qBlue(got), want.blue(), 12);
}

void ExpectQuadrants(const QImage& img) {
  const int w = img.width(), h = img.height();
  ExpectNear(img.pixel(w / 4, h / 4), Qt::red);
  ExpectNear(img.pixel(3 * w / 4, h / 4), Qt::green);
  ExpectNear(img.pixel(w / 4, 3 * h / 4), Qt::blue);
  ExpectNear(img.pixel(3 * w / 4, 3 * h / 4), Qt::white);
}

// A BMP header (file header and BITMAPINFOHEADER) for a 24-bit picture of the given size.
QByteArray BmpHeader(qint32 width, qint32 height) {
  QByteArray b(54, '\0');
  b[0] = 'B';
  b[1] = 'M';
  qToLittleEndian<quint32>(54, b.data() + 2);   // file size (no pixel data)
  qToLittleEndian<quint32>(54, b.data() + 10);  // offset of the pixels
  qToLittleEndian<quint32>(40, b.data() + 14);
  qToLittleEndian<qint32>(width, b.data() + 18);
  qToLittleEndian<qint32>(height, b.data() + 22);
  qToLittleEndian<quint16>(1, b.data() + 26);
  qToLittleEndian<quint16>(24, b.data() + 28);
  return b;
}

// The JPEG with the height of its frame header set to zero.
QByteArray ZeroHeightJpeg(QByteArray jpeg) {
  const qsizetype sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
  EXPECT_GT(sof, 0);
  jpeg[sof + 5] = 0;
  jpeg[sof + 6] = 0;
  return jpeg;
}

TEST(Picture, JpegFromQtDecodesThroughLibjpeg) {
  test::TempHome home;
  const QImage src = Quadrants(64, 48);
  ASSERT_TRUE(home.writeFile("colour.jpg", SavedBytes(src, "JPG", 95)));
  const QImage grey = src.convertToFormat(QImage::Format_Grayscale8);
  ASSERT_TRUE(home.writeFile("grey.jpg", SavedBytes(grey, "JPG", 95)));

  QImage img;
  QString error;
  ASSERT_TRUE(LoadJpegFile(home.path() + "colour.jpg", img, &error)) << error.toStdString();
  EXPECT_EQ(img.size(), QSize(64, 48));
  ExpectQuadrants(img);

  ASSERT_TRUE(LoadJpegFile(home.path() + "grey.jpg", img, &error)) << error.toStdString();
  EXPECT_EQ(img.size(), QSize(64, 48));
  EXPECT_TRUE(img.isGrayscale());
  for (const QPoint at : {QPoint(16, 12), QPoint(48, 12), QPoint(16, 36), QPoint(48, 36)})
    EXPECT_NEAR(qGray(img.pixel(at)), qGray(grey.pixel(at)), 12);
}

// A CMYK JPEG as print software writes it (Adobe marker, inverted inks): left half red, right half
// black, written with libjpeg itself since Qt writes no CMYK.
QByteArray CmykJpeg(int w, int h) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = JDIMENSION(w);
  cinfo.image_height = JDIMENSION(h);
  cinfo.input_components = 4;
  cinfo.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 95, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<unsigned char> row(size_t(w) * 4);
  for (int x = 0; x < w; ++x) {
    // Inverted inks (255 means none): red is full magenta and yellow, no cyan and no black;
    // black is full ink everywhere.
    const unsigned char noCyanNoBlack = x < w / 2 ? 255 : 0;
    unsigned char* px = &row[size_t(x) * 4];
    px[0] = noCyanNoBlack;
    px[1] = 0;
    px[2] = 0;
    px[3] = noCyanNoBlack;
  }
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&cinfo, &r, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  QByteArray out(reinterpret_cast<const char*>(buffer), qsizetype(size));
  std::free(buffer);
  return out;
}

// A reduced decode divides the picture by the largest of 8, 4 and 2 that keeps both sides at least
// those asked, and shows the same picture; a small picture, or a damaged one, is read as before.
TEST(Picture, ReducedJpegKeepsAtLeastTheAskedSize) {
  test::TempHome home;
  const struct {
    QSize picture, atLeast, decoded;
  } cases[] = {
      {{1155, 866}, {90, 90}, {145, 109}},  // an eighth, rounded up as libjpeg does
      {{1155, 866}, {200, 90}, {289, 217}},  // a quarter: an eighth would be narrower than asked
      {{400, 200}, {90, 90}, {200, 100}},
      {{150, 400}, {90, 90}, {150, 400}},  // too narrow to halve
      {{64, 48}, {1, 1}, {8, 6}},
  };
  for (const auto& c : cases) {
    const QString name = QStringLiteral("r%1x%2.jpg").arg(c.picture.width()).arg(c.picture.height());
    ASSERT_TRUE(home.writeFile(name, SavedBytes(Quadrants(c.picture.width(), c.picture.height()), "JPEG", 90)));
    QImage reduced, whole;
    QString error;
    ASSERT_TRUE(LoadJpegFileReduced(home.path() + name, c.atLeast, reduced, &error)) << error.toStdString();
    ASSERT_TRUE(LoadJpegFile(home.path() + name, whole));
    EXPECT_EQ(reduced.size(), c.decoded) << name.toStdString();
    EXPECT_EQ(whole.size(), c.picture) << name.toStdString();
    ExpectQuadrants(reduced);
  }
  ASSERT_TRUE(home.writeFile("bad.jpg", SavedBytes(Quadrants(400, 300), "JPEG").left(300)));
  QImage out;
  QString error;
  EXPECT_FALSE(LoadJpegFileReduced(home.path() + "bad.jpg", {90, 90}, out, &error));
  EXPECT_TRUE(out.isNull());
  EXPECT_FALSE(error.isEmpty());
}

TEST(Picture, CmykJpegDecodesToRgb) {
  QImage img;
  QString error;
  ASSERT_TRUE(DecodeJpeg(CmykJpeg(32, 16), img, &error)) << error.toStdString();
  EXPECT_EQ(img.size(), QSize(32, 16));
  ExpectNear(img.pixel(4, 8), Qt::red);
  ExpectNear(img.pixel(28, 8), Qt::black);
}

TEST(Picture, LoadPictureFileUsesTheNamedOrRecognisedDecoder) {
  test::TempHome home;
  const QImage src = Quadrants(30, 20);
  ASSERT_TRUE(home.writeFile("p.bmp", SavedBytes(src, "BMP")));
  ASSERT_TRUE(home.writeFile("p.jpg", SavedBytes(src, "JPG", 95)));
  for (const auto& [file, format] : {std::pair{"p.bmp", "BMP"}, {"p.bmp", ""}, {"p.jpg", "JPEG"},
                                     {"p.jpg", ""}}) {
    SCOPED_TRACE(std::string(file) + " as " + format);
    QImage img;
    QString error;
    ASSERT_TRUE(LoadPictureFile(home.path() + file, img, &error, format)) << error.toStdString();
    EXPECT_EQ(img.size(), QSize(30, 20));
    ExpectQuadrants(img);
  }
  // A JPEG named as a bitmap is not decoded as one.
  QImage img;
  EXPECT_FALSE(LoadPictureFile(home.path() + "p.jpg", img, nullptr, "BMP"));
}

TEST(Picture, DamagedOrMissingFilesFailCleanly) {
  test::TempHome home;
  const QByteArray jpeg = SavedBytes(Quadrants(64, 64), "JPG", 90);
  ASSERT_TRUE(home.writeFile("half.jpg", jpeg.left(jpeg.size() / 2)));
  ASSERT_TRUE(home.writeFile("header.jpg", jpeg.left(20)));
  ASSERT_TRUE(home.writeFile("zeroheight.jpg", ZeroHeightJpeg(jpeg)));
  ASSERT_TRUE(home.writeFile("text.jpg", "this is not a picture\n"));
  ASSERT_TRUE(home.writeFile("empty.jpg", ""));
  ASSERT_TRUE(home.writeFile("zeroheight.bmp", BmpHeader(4, 0)));
  ASSERT_TRUE(home.writeFile("text.bmp", "BM but no picture"));
  home.sub("folder.jpg");

  const struct {
    const char* file;
    const char* format;
  } cases[] = {{"missing.jpg", "JPEG"},  {"half.jpg", "JPEG"},     {"header.jpg", "JPEG"},
               {"zeroheight.jpg", "JPEG"}, {"text.jpg", "JPEG"},   {"empty.jpg", "JPEG"},
               {"folder.jpg", "JPEG"},   {"half.jpg", ""},         {"zeroheight.bmp", "BMP"},
               {"text.bmp", "BMP"},      {"text.bmp", ""},         {"missing.bmp", "BMP"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " as " + c.format);
    QImage img = Quadrants(2, 2);
    QString error;
    EXPECT_FALSE(LoadPictureFile(home.path() + c.file, img, &error, c.format));
    EXPECT_TRUE(img.isNull());
    EXPECT_FALSE(error.isEmpty());
  }
  QImage img;
  QString error;
  EXPECT_FALSE(DecodeJpeg(jpeg.left(jpeg.size() - 40), img, &error));
  EXPECT_TRUE(error.contains("Premature end")) << error.toStdString();
}

TEST(Picture, EncodeJpegHonoursQualityAndReadsBack) {
  const QImage src = Quadrants(80, 60);
  QByteArray low, high;
  ASSERT_TRUE(EncodeJpeg(src, 10, low));
  ASSERT_TRUE(EncodeJpeg(src, 95, high));
  EXPECT_LT(low.size(), high.size());

  QImage back;
  ASSERT_TRUE(DecodeJpeg(high, back));
  EXPECT_EQ(back.size(), src.size());
  ExpectQuadrants(back);
  // Qt's own reader accepts our files too.
  EXPECT_EQ(QImage::fromData(high, "JPG").size(), src.size());

  // A picture larger than one output chunk grows the buffer without loss.
  QImage noise(700, 500, QImage::Format_RGB32);
  for (int y = 0; y < noise.height(); ++y)
    for (int x = 0; x < noise.width(); ++x) noise.setPixel(x, y, qRgb(x * 37 % 256, y * 91 % 256, (x ^ y) % 256));
  QByteArray big;
  ASSERT_TRUE(EncodeJpeg(noise, 100, big));
  EXPECT_GT(big.size(), 64 * 1024);
  ASSERT_TRUE(DecodeJpeg(big, back));
  EXPECT_EQ(back.size(), noise.size());

  QString error;
  EXPECT_FALSE(EncodeJpeg(QImage(), 75, big, &error));
  EXPECT_FALSE(error.isEmpty());
}

TEST(Picture, SaveJpegFileWritesOrReportsWithoutDamage) {
  test::TempHome home;
  const QString path = home.path() + "chart.jpg";
  ASSERT_TRUE(SaveJpegFile(Quadrants(40, 40), path, 90));
  QImage img;
  ASSERT_TRUE(LoadJpegFile(path, img));
  ExpectQuadrants(img);

  QString error;
  EXPECT_FALSE(SaveJpegFile(Quadrants(40, 40), home.path() + "no/such/folder/x.jpg", 90, &error));
  EXPECT_FALSE(error.isEmpty());
  // Nothing to encode: the existing file is left as it was.
  const QByteArray before = home.readFile("chart.jpg");
  EXPECT_FALSE(SaveJpegFile(QImage(), path, 90));
  EXPECT_EQ(home.readFile("chart.jpg"), before);
}

}  // namespace
}  // namespace kf
