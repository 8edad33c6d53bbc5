// Which person pictures the pedigree page shows, and how a bad one is reported.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "kinfolio/persons/PersonPicture.h"
#include "support/TestSupport.h"

namespace kf {
namespace {

// Encodes a 12 by 8 image in memory. The format argument alone picks the encoder, so a test can
// store the bytes under a file name that says something else.
QByteArray Saved(const char* format) {
  QImage img(12, 8, QImage::Format_RGB32);
  img.fill(Qt::darkCyan);
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  EXPECT_TRUE(img.save(&buf, format));
  return bytes;
}

TEST(PersonPicture, OnlyExactJpgAndBmpEndingsAreShown) {
  test::TempHome home;
  const QByteArray jpeg = Saved("JPG");
  home.writeFile("a.jpg", jpeg);
  home.writeFile("b.JPG", jpeg);
  home.writeFile("c.jpeg", jpeg);
  home.writeFile("d.bmp", Saved("BMP"));
  // Half of the JPEG data under a good name: the ending qualifies, so the file is read, and the
  // read must count as failed.
  home.writeFile("e.jpg", jpeg.left(jpeg.size() / 2));
  home.writeFile("f.bmp", jpeg);  // a JPEG named as a bitmap is read as a bitmap, and fails
  home.writeFile("g.png", Saved("PNG"));
  home.sub("folder.jpg");

  const struct {
    QString path;
    const char* extension;
    bool shown;
    bool failed;
  } cases[] = {
      {"", "", false, false},
      {home.path() + "missing.jpg", "", false, false},
      {home.path() + "folder.jpg", "", false, false},
      {home.path() + "a.jpg", "jpg", true, false},
      {home.path() + "b.JPG", "JPG", false, false},
      {home.path() + "c.jpeg", "peg", false, false},
      {home.path() + "d.bmp", "bmp", true, false},
      {home.path() + "e.jpg", "jpg", false, true},
      {home.path() + "f.bmp", "bmp", false, true},
      {home.path() + "g.png", "png", false, false},
  };
  // The extension is the last three characters with their case kept: "c.jpeg" gives "peg" and
  // "b.JPG" gives "JPG", and neither is shown. An ending that is not accepted is no failure; only
  // a.jpg, d.bmp, e.jpg and f.bmp get as far as decoding. A missing file and a folder both give an
  // empty extension.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    const PersonPicture p = LoadPersonPicture(c.path);
    EXPECT_EQ(p.extension, QLatin1String(c.extension));
    EXPECT_EQ(!p.image.isNull(), c.shown);
    EXPECT_EQ(p.failed(), c.failed);
    if (c.shown) {
      EXPECT_EQ(p.image.size(), QSize(12, 8));
    }
  }
  EXPECT_EQ(PersonPictureHint("/pics/a.jpg", ""), "/pics/a.jpg\n\n[Double-click = Large]");
}

}  // namespace
}  // namespace kf
