/*
 * Turns chart data into printed pages and BMP files. The text printout draws through a painter
 * helper that works in fixed design units and is set up again after each page break, while the
 * picture printout stretches one ready image onto a single page. The slice positions and series
 * names are plain calculations for callers that handle the strip in pieces. The BMP writer builds
 * the whole file in memory before it opens the target.
 */
#include "kinfolio/charts/AncestorChartOutput.h"

#include <QDir>
#include <QSaveFile>
#include <QtEndian>

#include <memory>

#include "platform/print/Print.h"
#include "platform/system/AsciiCase.h"

namespace kf {

namespace {

constexpr int kDesignWidth = 2380, kDesignHeight = 3860;
const QColor kBand(223, 239, 253);

// The printout's painter state over one page: design units scaled onto the page.
class TextPage {
 public:
  TextPage(print::PrintJob& job) : job_(job) { Setup(); }

  bool Next() {
    if (!job_.NewPage()) return false;
    Setup();
    return true;
  }
  QPainter& p() { return job_.Painter(); }

  // Text at its top-left corner on a cell of the given colour.
  void Text(int x, int y, const QString& text, const QColor& cell = Qt::white) {
    if (text.isEmpty()) return;
    // The cell is filled before the text is drawn, so it covers rules and the overflow of a long
    // text to its left; a row's columns are therefore drawn left to right. An empty text paints
    // nothing, and the overflow stays visible.
    const QFontMetrics fm(p().font());
    const QRect r(x, y, fm.horizontalAdvance(text) + 2, fm.height());
    p().fillRect(r, cell);
    p().drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
  }
  void Line(int x1, int y1, int x2, int y2, int width = 1) {
    p().setPen(QPen(Qt::black, width));
    p().drawLine(x1, y1, x2, y2);
    // Text draws with the current pen, so a colour set by Font lasts only until the next Line or
    // Band.
    p().setPen(QPen(Qt::black, 1));
  }
  void Band(int left) {
    p().setPen(QPen(Qt::black, 1));
    p().setBrush(kBand);
    p().drawRect(QRect(QPoint(left, 10), QPoint(2370, 70)));
    p().setBrush(Qt::NoBrush);
  }
  void Font(bool bold, const QColor& colour) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(32);
    f.setBold(bold);
    p().setFont(f);
    p().setPen(colour);
  }

 private:
  void Setup() {
    const QRect page = job_.PageRect();
    // The smaller ratio keeps the proportions and fits both directions: a page of 1190 by 3860
    // gives min(0.5, 1.0) = 0.5.
    const double s = std::min(double(page.width()) / kDesignWidth, double(page.height()) / kDesignHeight);
    // translate and scale multiply onto the current transform, so without this reset they could
    // build up from page to page.
    p().resetTransform();
    p().setRenderHint(QPainter::Antialiasing, false);
    p().translate(page.left(), page.top());
    p().scale(s, s);
    Font(false, Qt::black);
  }
  print::PrintJob& job_;
};

const char* const kGenerationLabels[7] = {" 1", " 2", " 3", " 4", " 5", " 6", " 7"};

void AncestorRow(TextPage& page, int sosa, int y, const QString& surname, const QString& given, const QString& sex,
                 const QString& birth) {
  const int g = SosaGeneration(sosa);
  // Generation g begins at Sosa 1 << (g - 1), so only its first row is labelled: 8 is 1 << 3 and
  // gets the label of generation 4, 9 gets none.
  if (sosa == (1 << (g - 1))) page.Text(50, y, QString::fromLatin1(kGenerationLabels[g - 1]));
  page.Text(200, y, surname);
  page.Text(900, y, given);
  page.Text(1300, y, sex);
  page.Text(1500, y, birth);
}

void ChildHeadings(TextPage& page, bool withTitle) {
  if (withTitle) page.Text(500, 20, QStringLiteral("CHILDREN"));
  page.Band(860);
  page.Text(900, 20, QStringLiteral("Given"), kBand);
  page.Text(1300, 20, QStringLiteral("Sex"), kBand);
  page.Text(1500, 20, QStringLiteral("Birth date"), kBand);
}

void Fail(QString* error, const QString& text) {
  if (error) *error = text;
}

}  // namespace

bool PrintAncestorText(const AncestorChartState& state, const AncestorChartFrame& frame, const QString& databaseName,
                       QString* error, const QString& fileName, bool french) {
  std::unique_ptr<print::PrintJob> job =
      print::Printer().Begin({print::Orientation::Portrait, databaseName, fileName, french}, error);
  if (!job) return false;
  const QString pageFailed = QStringLiteral("The printer refused a new page.");
  TextPage page(*job);

  // Page 1: the band, the headings, Sosa 1 to 63.
  page.Band(10);
  page.Text(50, 20, QStringLiteral("Gen"), kBand);
  page.Text(200, 20, QStringLiteral("Surname"), kBand);
  page.Text(900, 20, QStringLiteral("Given"), kBand);
  page.Text(1300, 20, QStringLiteral("Sex"), kBand);
  page.Text(1500, 20, QStringLiteral("Birth date"), kBand);
  for (int r = 0; r <= 62; ++r) {
    const int top = 70 + 60 * r, bottom = 130 + 60 * r, sosa = r + 1;
    const bool generationEnd = ((sosa + 1) & sosa) == 0;  // 1, 3, 7, 15, 31, 63
    page.Line(10, top, 10, bottom);
    // Rules inside a generation start at 200, which leaves the label column open as one tall cell
    // until the generation's last row closes it.
    page.Line(generationEnd ? 10 : 200, bottom, 2370, bottom, generationEnd ? 2 : 1);
    page.Line(2370, bottom, 2370, top);
  }
  AncestorRow(page, 1, 80, frame.rootSurname, frame.rootGiven, frame.rootSex, frame.rootBirthDate);
  for (int s = 2; s <= 63; ++s) {
    const AncestorSlot& a = state.ancestors[s];
    // Even numbers are fathers and odd ones mothers, so the sex follows from the number and is
    // printed even when the slot's texts are empty. The text sits 10 units below the row's top:
    // Sosa 2 at 140, in the row from 130 to 190.
    AncestorRow(page, s, 80 + 60 * (s - 1), a.Surname, a.Given, s % 2 == 0 ? "M" : "F", a.Birth_date);
  }

  // Page 2: Sosa 64 to 127.
  if (!page.Next()) return Fail(error, pageFailed), false;
  // With no heading band the rows start at 10, so the 64th ends at 70 + 60 * 63 = 3850, inside the
  // 3860 units.
  for (int r = 0; r <= 63; ++r) {
    const int top = 10 + 60 * r, bottom = 70 + 60 * r;
    page.Line(10, top, 10, bottom);
    page.Line(r == 63 ? 10 : 200, bottom, 2370, bottom);
    page.Line(2370, bottom, 2370, top);
    if (r == 0) page.Line(2370, 10, 10, 10);
  }
  for (int s = 64; s <= 127; ++s) {
    const AncestorSlot& a = state.ancestors[s];
    AncestorRow(page, s, 20 + 60 * (s - 64), a.Surname, a.Given, s % 2 == 0 ? "M" : "F", a.Birth_date);
  }

  // Page 3 and on: the children, 63 rows a page, then the footer.
  if (!page.Next()) return Fail(error, pageFailed), false;
  ChildHeadings(page, true);
  int row = 0;       // row on the current page
  int lastBottom = -1;
  for (const ChartChildRow& c : frame.children) {
    // Row 62 ends at 130 + 3720 = 3850 and fits; row 63 would end at 3910, so the 64th child opens
    // a new page.
    if (130 + 60 * row > kDesignHeight) {
      if (!page.Next()) return Fail(error, pageFailed), false;
      ChildHeadings(page, false);
      row = 0;
    }
    const int top = 70 + 60 * row, bottom = 130 + 60 * row;
    page.Line(860, top, 860, bottom);
    page.Line(860, bottom, 2370, bottom);
    page.Line(2370, bottom, 2370, top);
    page.Text(900, top + 10, c.Given);
    page.Text(1300, top + 10, c.Sex);
    page.Text(1500, top + 10, c.Birth_date);
    lastBottom = bottom;
    ++row;
  }
  // With no children the footer stands at 200. After 60 children the last rule is at 3670 and the
  // footer at 3800 still fits; after 61 it would start at 3860, so it gets a page of its own.
  int footerY = lastBottom < 0 ? 200 : lastBottom + 70 + 60;
  if (footerY + 50 > kDesignHeight) {
    if (!page.Next()) return Fail(error, pageFailed), false;
    footerY = 20;
  }
  page.Font(true, Qt::red);
  page.Text(50, footerY, QStringLiteral("Kinfolio database :  ") + AsciiUpper(databaseName));
  return job->End(error);
}

bool PrintChartPicture(const QImage& picture, QString* error, const QString& fileName, bool french) {
  std::unique_ptr<print::PrintJob> job =
      print::Printer().Begin({print::Orientation::Landscape, QStringLiteral("Kinfolio"), fileName, french}, error);
  if (!job) return false;
  const QRect page = job->PageRect();
  print::DrawStretched(job->Painter(), page.adjusted(100, 100, -100, -100), picture);
  return job->End(error);
}

QVector<int> WholeTreeSlicePositions() {
  QVector<int> out;
  const int n = kChartRange / kChartStripWidth;  // 11: twelve slices
  // The cap moves only the last slice: 11 * 1017 = 11187 becomes 11530 - 1017 = 10513, which
  // overlaps the slice before it by 674 pixels.
  for (int i = 0; i <= n; ++i) out << std::min(kChartStripWidth * i, kChartRange - kChartStripWidth);
  return out;
}

QStringList BmpSeriesNames(const QString& chosen, int count) {
  const QString name = chosen.mid(chosen.lastIndexOf(QLatin1Char('/')) + 1);
  const QLatin1String extension(".bmp");
  // The name must be longer than the extension, or a file called just .bmp would lose its whole
  // name; it is kept and gives .bmp0.bmp.
  const bool cut = name.size() > extension.size() && name.endsWith(extension, Qt::CaseInsensitive);
  const QString base = cut ? chosen.left(chosen.size() - extension.size()) : chosen;
  QStringList names;
  for (int i = 0; i < count; ++i) names << base + QString::number(i) + QStringLiteral(".bmp");
  return names;
}

bool WriteBmpFile(const QImage& picture, int columns, const QString& path, QString* error) {
  const QImage image = picture.convertToFormat(QImage::Format_RGB32);
  const int w = image.width(), h = image.height();
  columns = std::clamp(columns, 0, w);
  // BMP rows are padded to a multiple of 4 bytes: 11530 pixels take 34590 bytes, so the stride is
  // 34592. The padding keeps the zeros the array was filled with.
  const int stride = (w * 3 + 3) & ~3;
  const quint32 dataSize = quint32(stride) * quint32(h);
  QByteArray bytes(int(54 + dataSize), '\0');
  uchar* b = reinterpret_cast<uchar*>(bytes.data());
  b[0] = 'B';
  b[1] = 'M';
  qToLittleEndian<quint32>(54 + dataSize, b + 2);
  qToLittleEndian<quint32>(54, b + 10);
  qToLittleEndian<quint32>(40, b + 14);
  qToLittleEndian<qint32>(w, b + 18);
  qToLittleEndian<qint32>(h, b + 22);  // rows bottom up
  qToLittleEndian<quint16>(1, b + 26);
  qToLittleEndian<quint16>(24, b + 28);
  qToLittleEndian<quint32>(dataSize, b + 34);
  qToLittleEndian<qint32>(3780, b + 38);  // 96 pixels per inch
  qToLittleEndian<qint32>(3780, b + 42);
  for (int y = 0; y < h; ++y) {
    uchar* row = b + 54 + size_t(h - 1 - y) * stride;
    const QRgb* src = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < columns; ++x) {
      row[3 * x] = uchar(qBlue(src[x]));
      row[3 * x + 1] = uchar(qGreen(src[x]));
      row[3 * x + 2] = uchar(qRed(src[x]));
    }
    memset(row + 3 * columns, 0xFF, size_t(3 * (w - columns)));
  }
  QSaveFile file(path);
  // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed or
  // short write leaves an existing file as it was.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    if (error) *error = file.errorString();
    file.cancelWriting();
    return false;
  }
  return true;
}

QImage RenderChartStrip(const AncestorChartState& state, const AncestorChartFrame& frame, ChartPictureCache& pictures) {
  return RenderAncestorChart(state, frame, 0, QSize(kChartRange, kChartImageHeight), true, pictures);
}

}  // namespace kf
