// Draws the pictures of the web site and the PDF logo into the folder given on the command line:
// JPEG through libjpeg, BMP through Qt, GIF through our own writer. Every picture is drawn here from
// shapes and letters; none is taken from elsewhere.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdio>

#include "GifWriter.h"
#include "platform/image/Picture.h"

namespace {

// Prefix of every output path. The savers join it to a bare file name, so main sets it, with its
// trailing slash, before the first save.
QString out;
// Set by Fail and not cleared again. One picture that cannot be written does not stop the others,
// but main then returns 1.
bool failed = false;

void Fail(const QString& name, const QString& why) {
  std::fprintf(stderr, "make_web_pictures: %s: %s\n", qPrintable(name), qPrintable(why));
  failed = true;
}

void SaveGif(const QString& name, const QImage& image) {
  const QByteArray bytes = kf::tools::EncodeGif(image);
  QFile f(out + name);
  // Tested before the file is opened: opening truncates, so a picture that EncodeGif refuses
  // leaves an earlier file of that name as it was.
  if (bytes.isEmpty()) return Fail(name, QStringLiteral("more than 256 colours"));
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) Fail(name, f.errorString());
}

void SaveJpeg(const QString& name, const QImage& image) {
  QString error;
  if (!kf::SaveJpegFile(image, out + name, 85, &error)) Fail(name, error);
}

// The fill is needed because a new QImage holds undefined pixels. The format has an alpha channel,
// so areas left at the default fill come out of EncodeGif as its transparent colour.
QImage Canvas(int w, int h, QColor fill = Qt::transparent) {
  QImage img(w, h, QImage::Format_ARGB32);
  img.fill(fill);
  return img;
}

QFont Font(int pixels, bool bold = true) {
  QFont f(QStringLiteral("DejaVu Sans"));
  // Pixels rather than points, so the lettering keeps its size in the picture whatever resolution
  // the paint device reports.
  f.setPixelSize(pixels);
  f.setBold(bold);
  return f;
}

// The picture of the home page: a globe with a family tree's branches and the program's name.
QImage Globe(int w, int h, bool smooth) {
  QImage img = Canvas(w, h, QColor(0, 0, 0));
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, smooth);
  const QPointF c(w / 2.0, h / 2.0 - 8);
  // For 140 x 150 the centre is (70, 67) and the radius 70 - 14 = 56, so the disc ends at y = 123,
  // clear of the name's strip, which starts at 132.
  const double r = std::min(w, h) / 2.0 - 14;
  // The gradient is for formats without a palette. The GIF gets one flat colour and hard edges, as
  // EncodeGif gives up at the 257th colour.
  if (smooth) {
    // The light is centred up and left of the middle. The far rim lies about 1.47 r from there,
    // just past the gradient's 1.4 r, so it reaches the dark colour.
    QRadialGradient g(c - QPointF(r / 3, r / 3), r * 1.4);
    g.setColorAt(0, QColor(120, 190, 255));
    g.setColorAt(1, QColor(10, 40, 120));
    p.setBrush(g);
  } else {
    p.setBrush(QColor(40, 100, 200));
  }
  p.setPen(QPen(QColor(255, 255, 0), 2));
  p.drawEllipse(c, r, r);
  p.setPen(QPen(QColor(255, 255, 160), 1));
  p.setBrush(Qt::NoBrush);
  // Meridians: ellipses of full height and of one and two thirds of the width, so they all meet at
  // the poles.
  for (int i = 1; i < 3; ++i) p.drawEllipse(c, r * i / 3.0, r);
  for (int i = -1; i <= 1; ++i) p.drawLine(QPointF(c.x() - r, c.y() + i * r / 2.2), QPointF(c.x() + r, c.y() + i * r / 2.2));
  p.setPen(QPen(QColor(0, 200, 0), 3));
  const QPointF root(c.x(), c.y() + r * 0.6);
  const QPointF a(c.x() - r * 0.45, c.y() - r * 0.1), b(c.x() + r * 0.45, c.y() - r * 0.1);
  p.drawLine(root, QPointF(c.x(), c.y() + r * 0.15));
  p.drawLine(QPointF(c.x(), c.y() + r * 0.15), a);
  p.drawLine(QPointF(c.x(), c.y() + r * 0.15), b);
  p.drawLine(a, a + QPointF(-r * 0.2, -r * 0.35));
  p.drawLine(a, a + QPointF(r * 0.2, -r * 0.35));
  p.drawLine(b, b + QPointF(-r * 0.2, -r * 0.35));
  p.drawLine(b, b + QPointF(r * 0.2, -r * 0.35));
  p.setPen(QColor(255, 255, 0));
  p.setFont(Font(13));
  p.drawText(QRect(0, h - 18, w, 18), Qt::AlignCenter, QStringLiteral("Kinfolio"));
  return img;
}

// A letter tile of the letter menu.
QImage LetterTile(const QString& text, int hue) {
  QImage img = Canvas(32, 32, QColor(0, 0, 0));
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, 0, 32);
  g.setColorAt(0, QColor::fromHsv(hue, 120, 255));
  g.setColorAt(1, QColor::fromHsv(hue, 255, 150));
  p.setBrush(g);
  p.setPen(QPen(QColor(255, 255, 255), 1));
  p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
  p.setPen(QColor(255, 255, 255));
  p.setFont(Font(text.size() > 1 ? 12 : 20));
  p.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, text);
  return img;
}

// No antialiasing here: each pixel is fully opaque or fully clear, so EncodeGif's cut at alpha 128
// has no blended rim to break up. The colours are the fill, its darker outline, the white glint
// and the clear ground.
QImage Pin(QColor colour) {
  QImage img = Canvas(14, 14);
  QPainter p(&img);
  p.setPen(QPen(colour.darker(160), 1));
  p.setBrush(colour);
  p.drawEllipse(QRect(2, 1, 9, 9));
  p.drawLine(6, 10, 6, 13);
  p.setPen(QColor(255, 255, 255));
  p.drawPoint(4, 3);
  return img;
}

// The left arrow is the right one mirrored by x -> 20 - x: 4 becomes 16 and 17 becomes 3.
QImage Arrow(bool right) {
  QImage img = Canvas(20, 20);
  QPainter p(&img);
  p.setPen(QPen(QColor(255, 255, 0), 1));
  p.setBrush(QColor(255, 160, 0));
  QPolygon tri;
  if (right)
    tri << QPoint(4, 3) << QPoint(17, 10) << QPoint(4, 17);
  else
    tri << QPoint(16, 3) << QPoint(3, 10) << QPoint(16, 17);
  p.drawPolygon(tri);
  return img;
}

// The three icons of the caption: a house (welcome page), an "i" (about), an envelope (mail).
QImage Icon(int kind) {
  QImage img = Canvas(32, 32, QColor(255, 0, 0));
  QPainter p(&img);
  p.setPen(QPen(QColor(255, 255, 255), 2));
  p.setBrush(QColor(255, 255, 255));
  if (kind == 0) {
    QPolygon roof;
    roof << QPoint(4, 15) << QPoint(16, 4) << QPoint(28, 15);
    p.drawPolygon(roof);
    // Walls and door are outlines, since a white fill would swallow the white door. The envelope
    // below is unfilled for the same reason, to keep its flap visible.
    p.setBrush(Qt::NoBrush);
    p.drawRect(8, 15, 16, 13);
    p.drawRect(14, 20, 4, 8);
  } else if (kind == 1) {
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRect(3, 3, 26, 26));
    p.setBrush(QColor(255, 255, 255));
    p.drawRect(15, 13, 2, 10);
    p.drawRect(15, 8, 2, 2);
  } else {
    p.setBrush(Qt::NoBrush);
    p.drawRect(4, 8, 24, 16);
    p.drawLine(4, 8, 16, 18);
    p.drawLine(28, 8, 16, 18);
  }
  return img;
}

QImage Background() {
  QImage img = Canvas(64, 64, QColor(0, 0, 40));
  QPainter p(&img);
  p.setPen(QColor(0, 0, 70));
  // Starts at -64 so that the slanted lines also cover the lower left half; what falls outside is
  // clipped. The steps of 8 and 16 both divide 64, so the lines continue across the edges when the
  // picture is tiled.
  for (int i = -64; i < 64; i += 8) p.drawLine(i, 0, i + 64, 64);
  p.setPen(QColor(0, 30, 90));
  for (int i = 0; i < 128; i += 16) p.drawLine(i, 0, i - 64, 64);
  return img;
}

QImage Logo() {
  QImage img = Canvas(180, 110, QColor(255, 255, 255));
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, 180, 0);
  g.setColorAt(0, QColor(20, 60, 160));
  g.setColorAt(1, QColor(90, 170, 255));
  p.setBrush(g);
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(QRectF(2, 2, 176, 106), 12, 12);
  p.setPen(QPen(QColor(255, 255, 255), 3));
  // A small tree of three generations.
  p.drawLine(90, 80, 90, 62);
  p.drawLine(60, 62, 120, 62);
  p.drawLine(60, 62, 60, 48);
  p.drawLine(120, 62, 120, 48);
  p.setBrush(QColor(255, 220, 80));
  // Drawn after the lines so that the discs cover their ends: the disc at y = 42 reaches down to
  // 49, while its line stops at 48.
  for (QPointF c : {QPointF(90, 86), QPointF(60, 42), QPointF(120, 42)}) p.drawEllipse(c, 7, 7);
  p.setPen(QColor(255, 255, 255));
  p.setFont(Font(22));
  p.drawText(QRect(0, 2, 180, 30), Qt::AlignCenter, QStringLiteral("Kinfolio"));
  return img;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_web_pictures <program folder>\n");
    return 2;
  }
  // Must come before the QGuiApplication, which picks its platform plugin while being constructed.
  // With "offscreen" no display is needed, and the application object is still required for
  // drawing text.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + QLatin1Char('/');

  const QImage globe = Globe(140, 150, true);
  // The globe fills its canvas with opaque black, so dropping the alpha channel loses nothing.
  if (!globe.convertToFormat(QImage::Format_RGB888).save(out + QStringLiteral("_www1.bmp"), "BMP"))
    Fail(QStringLiteral("_www1.bmp"), QStringLiteral("not written"));
  SaveGif(QStringLiteral("_www1.gif"), Globe(140, 150, false));
  SaveGif(QStringLiteral("Backgr_pict3.gif"), Background());
  SaveGif(QStringLiteral("fleched.gif"), Arrow(true));
  SaveGif(QStringLiteral("fleched_R.gif"), Arrow(false));
  SaveGif(QStringLiteral("icone07.gif"), Icon(0));
  SaveGif(QStringLiteral("icone08.gif"), Icon(1));
  SaveGif(QStringLiteral("icone02.gif"), Icon(2));
  SaveGif(QStringLiteral("_red_pin.gif"), Pin(QColor(220, 0, 0)));
  SaveGif(QStringLiteral("_green_pin.gif"), Pin(QColor(0, 170, 0)));
  SaveGif(QStringLiteral("_blue_pin.gif"), Pin(QColor(0, 60, 220)));
  SaveGif(QStringLiteral("_yellow_pin.gif"), Pin(QColor(240, 210, 0)));
  SaveJpeg(QStringLiteral("___.jpg"), LetterTile(QStringLiteral("?"), 0));
  // Hues are spread by 13 a letter: A gets 0 and Z 25 * 13 = 325, within the 0 to 359 that fromHsv
  // accepts. A larger step must keep Z below 360.
  for (char c = 'A'; c <= 'Z'; ++c)
    SaveJpeg(QStringLiteral("__") + QLatin1Char(c) + QStringLiteral(".jpg"), LetterTile(QString(QLatin1Char(c)), (c - 'A') * 13));
  SaveJpeg(QStringLiteral("Logo_Pdf.jpg"), Logo());
  return failed ? 1 : 0;
}
