// The banded report: rows to pages without a painter (band tops, rows per page, title and date on the
// first page, header and page number on each, print if empty, hooks and the enabled flag), and the
// drawing of a page (colours, frames, a text cut at its box).
#include "platform/print/Print.h"
#include "platform/report/Report.h"
#include "support/ReportRows.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>

using namespace kf::report;
using kf::test::RowsOf;

namespace {

RowsOf Numbered(int n) {
  QVector<QStringList> rows;
  for (int i = 1; i <= n; ++i) rows << QStringList{QStringLiteral("row%1").arg(i)};
  return RowsOf({"Name"}, rows);
}

ReportDefinition FourBands(double detailHeight = 10.6) {
  ReportDefinition d;
  ReportElement title{"Title", ElementKind::Label, QRectF(60, 2.6, 90, 6), "The title", {}, {}, Qt::black, Qt::white, true};
  ReportElement date{"Date", ElementKind::PrintDate, QRectF(155, 2.6, 0, 0), {}, {}, {}, Qt::black, Qt::white, true};
  ReportElement head{"Head", ElementKind::Label, QRectF(1, 0, 30, 5), "Name", {}, {}, Qt::black, Qt::yellow, true};
  ReportElement name{"Name", ElementKind::DataText, QRectF(1, 0.5, 30, 4.5), {}, "Name", {}, Qt::blue, Qt::white, true};
  ReportElement page{"Page", ElementKind::PageNumber, QRectF(88, 4.8, 0, 0), {}, {}, {}, Qt::black, Qt::white, true};
  d.bands = {{"B1", BandKind::Title, 10.6, Qt::white, FrameNone, {title, date}, {}},
             {"B2", BandKind::ColumnHeader, 10.6, Qt::yellow, FrameTop | FrameBottom | FrameLeft | FrameRight, {head}, {}},
             {"B3", BandKind::Detail, detailHeight, Qt::white, FrameBottom | FrameLeft | FrameRight, {name}, {}},
             {"B4", BandKind::PageFooter, 10.6, Qt::white, FrameNone, {page}, {}}};
  return d;
}

std::vector<double> TopsOf(const ReportPage& p, const QString& band) {
  std::vector<double> out;
  for (const PlacedBand& b : p.bands)
    if (b.name == band) out.push_back(b.box.top());
  return out;
}

TEST(ReportLayout, RowsFillThePagesBetweenTheHeadsAndTheFooter) {
  struct Case {
    int rows;
    std::vector<int> perPage;
  };
  // 277 mm between the margins: 23 rows of 10.6 mm under title and header, 24 under the header alone.
  const Case cases[] = {{0, {0}}, {1, {1}}, {23, {23}}, {24, {23, 1}}, {47, {23, 24}}, {50, {23, 24, 3}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    ReportDefinition d = FourBands();
    RowsOf rows = Numbered(c.rows);
    const ReportPages pages = LayOut(d, rows, {"15/12/2026"});
    ASSERT_EQ(pages.PageCount(), int(c.perPage.size()));
    QStringList all;
    for (int i = 0; i < pages.PageCount(); ++i) {
      const ReportPage& p = pages.pages[size_t(i)];
      EXPECT_EQ(TopsOf(p, "B3").size(), size_t(c.perPage[size_t(i)]));
      EXPECT_EQ(p.TextsOf("Page"), QStringList{QString::number(i + 1)});
      EXPECT_EQ(p.TextsOf("Head"), QStringList{"Name"});
      EXPECT_EQ(p.TextsOf("Title").size(), i == 0 ? 1 : 0);
      EXPECT_EQ(p.TextsOf("Date"), i == 0 ? QStringList{"15/12/2026"} : QStringList{});
      // Header at the top (under the title on page 1), details one under the other, footer at the bottom.
      const double headerTop = i == 0 ? 20.6 : 10;
      EXPECT_EQ(TopsOf(p, "B2"), std::vector<double>{headerTop});
      const auto details = TopsOf(p, "B3");
      for (size_t k = 0; k < details.size(); ++k) EXPECT_NEAR(details[k], headerTop + 10.6 * double(k + 1), 1e-9);
      if (!details.empty()) {
        EXPECT_LE(details.back() + 10.6, 297 - 10 - 10.6 + 1e-9);
      }
      ASSERT_EQ(TopsOf(p, "B4").size(), 1u);
      EXPECT_NEAR(TopsOf(p, "B4")[0], 297 - 10 - 10.6, 1e-9);
      all << p.TextsOf("Name");
    }
    // Every row once, in order.
    QStringList expected;
    for (int r = 1; r <= c.rows; ++r) expected << QStringLiteral("row%1").arg(r);
    EXPECT_EQ(all, expected);
  }
}

TEST(ReportLayout, EmptyReportPrintsOnlyWhenAskedTo) {
  ReportDefinition d = FourBands();
  RowsOf none = Numbered(0);
  d.printIfEmpty = false;
  EXPECT_EQ(LayOut(d, none, {}).PageCount(), 0);
  d.printIfEmpty = true;
  const ReportPages one = LayOut(d, none, {});
  ASSERT_EQ(one.PageCount(), 1);
  EXPECT_EQ(one.pages[0].TextsOf("Title"), QStringList{"The title"});
}

TEST(ReportLayout, HooksRunBeforeEachBandAndDisabledElementsAreLeftOut) {
  ReportDefinition d = FourBands();
  std::vector<int> seen;
  d.Band("B2")->beforePrint = [](ReportBand& b, int row) {
    EXPECT_EQ(row, -1);
    b.Element("Head")->text = "Set by the hook";
  };
  d.Band("B3")->beforePrint = [&](ReportBand& b, int row) {
    seen.push_back(row);
    b.Element("Name")->enabled = row % 2 == 0;
  };
  RowsOf rows({"Name"}, {{"a"}, {"b\r\nc"}, {"d\ne"}, {"f"}});
  const ReportPages pages = LayOut(d, rows, {});
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(pages.pages[0].TextsOf("Head"), QStringList{"Set by the hook"});
  // Rows 1 and 3 have their element off; line breaks become blanks.
  EXPECT_EQ(pages.pages[0].TextsOf("Name"), (QStringList{"a", "d e"}));
}

TEST(ReportLayout, BandTallerThanAPageStillGoesOnAPageOfItsOwn) {
  ReportDefinition d = FourBands(300);
  RowsOf rows = Numbered(2);
  const ReportPages pages = LayOut(d, rows, {});
  ASSERT_EQ(pages.PageCount(), 2);
  EXPECT_EQ(pages.pages[0].TextsOf("Name"), QStringList{"row1"});
  EXPECT_EQ(pages.pages[1].TextsOf("Name"), QStringList{"row2"});
}

int DarkPixels(const QImage& image, QRect area) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (qGray(image.pixel(x, y)) < 128) ++n;
  return n;
}

TEST(ReportRender, BandColoursFramesAndATextCutAtItsBox) {
  ReportDefinition d = FourBands();
  RowsOf rows({"Name"}, {{QString(300, u'W')}});
  const ReportPages pages = LayOut(d, rows, {});
  const double dpi = 200, k = dpi / 25.4;
  QImage image(qRound(210 * k), qRound(297 * k), QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    RenderPage(pages.pages[0], painter, dpi);
  }
  // The header band is yellow inside, framed in black.
  const QPoint inHeader(qRound(150 * k), qRound(26 * k));
  EXPECT_EQ(image.pixelColor(inHeader), QColor(Qt::yellow));
  EXPECT_LT(qGray(image.pixel(qRound(150 * k), qRound(20.6 * k))), 128);
  // The long value inks its box (x 11 to 41 mm on the detail row) and nothing beyond.
  const int top = qRound(31.2 * k), bottom = qRound(36 * k);
  EXPECT_GT(DarkPixels(image, QRect(QPoint(qRound(12 * k), top), QPoint(qRound(40 * k), bottom))), 100);
  EXPECT_EQ(DarkPixels(image, QRect(QPoint(qRound(41.5 * k), top + 2), QPoint(qRound(195 * k), bottom))), 0);
}

TEST(ReportRender, EveryFrameLineShowsOnAPageDrawnSmall) {
  // A preview on screen draws the page at a fraction of the printer's resolution: a 0.2 mm line is
  // then less than a pixel high, and must still show under every row.
  ReportDefinition d = FourBands();
  RowsOf rows = Numbered(23);
  const ReportPages pages = LayOut(d, rows, {});
  for (const double dpi : {40.0, 55.0, 72.0}) {
    SCOPED_TRACE(dpi);
    const double k = dpi / 25.4;
    QImage image(qRound(210 * k), qRound(297 * k), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      QPainter painter(&image);
      RenderPage(pages.pages[0], painter, dpi);
    }
    const int x = qRound(150 * k);
    for (const PlacedBand& b : pages.pages[0].bands) {
      if (b.name != "B3") continue;
      const int y = qRound(b.box.bottom() * k);
      int darkest = 255;
      for (int dy = -1; dy <= 1; ++dy) darkest = std::min(darkest, qGray(image.pixel(x, y + dy)));
      EXPECT_LT(darkest, 200) << b.row;
    }
  }
}

TEST(ReportRender, PagesGoToAPrintJob) {
  kf::print::ScopedPrintTarget<kf::print::RecordingPrintTarget> rec(100);
  ReportDefinition d = FourBands();
  RowsOf rows = Numbered(50);
  const ReportPages pages = LayOut(d, rows, {});
  auto job = kf::print::Printer().Begin({});
  ASSERT_TRUE(job);
  QString error;
  ASSERT_TRUE(PrintPages(pages, *job, &error)) << error.toStdString();
  ASSERT_EQ(rec.target.Printed().size(), 1);
  EXPECT_EQ(rec.target.Printed()[0].pages.size(), 3);
}

TEST(ReportRender, APrinterWithMarginsPrintsThePageWhereThePreviewShowsIt) {
  // The preview draws the full page from the paper's corner; a printer whose printable area starts
  // 6.35 mm from the left and 4.23 mm from the top must print the same paper, not shift it by that much.
  ReportDefinition d = FourBands();
  RowsOf rows = Numbered(30);
  const ReportPages pages = LayOut(d, rows, {"15/12/2026"});
  const int dpi = 100;
  kf::print::ScopedPrintTarget<kf::print::RecordingPrintTarget> rec(dpi, QSizeF(210 / 25.4, 297 / 25.4));
  rec.target.printableMargins = QMarginsF(6.35, 4.23, 5, 8);
  auto job = kf::print::Printer().Begin({});
  ASSERT_TRUE(job);
  const QPoint offset = job->PaperOffset();
  EXPECT_EQ(offset, QPoint(qRound(6.35 * dpi / 25.4), qRound(4.23 * dpi / 25.4)));
  QString error;
  ASSERT_TRUE(PrintPages(pages, *job, &error)) << error.toStdString();
  const QVector<QImage> printed = rec.target.Printed().value(0).pages;
  ASSERT_EQ(printed.size(), pages.PageCount());
  for (int i = 0; i < pages.PageCount(); ++i) {
    SCOPED_TRACE(i);
    QImage paper(qRound(210 / 25.4 * dpi), qRound(297 / 25.4 * dpi), QImage::Format_RGB32);
    paper.fill(Qt::white);
    {
      QPainter painter(&paper);
      RenderPage(pages.pages[size_t(i)], painter, dpi);
    }
    const QImage& p = printed[i];
    // Every printed pixel is the paper's pixel under it.
    const QImage expected = paper.copy(QRect(offset, p.size()));
    EXPECT_EQ(p, expected);
    // And the page is not blank: the header band's yellow is where the paper has it.
    EXPECT_GT(DarkPixels(p, p.rect()), 1000);
  }
}

TEST(ReportRender, ThePrintableOffsetOfAPageLayout) {
  struct Case {
    QMarginsF margins;  // millimetres
    QPageLayout::Mode mode;
    int resolution;
    QPoint offset;
  };
  const Case cases[] = {{QMarginsF(0, 0, 0, 0), QPageLayout::StandardMode, 600, QPoint(0, 0)},
                        {QMarginsF(6.35, 4.23, 6.35, 4.23), QPageLayout::StandardMode, 600, QPoint(150, 100)},
                        {QMarginsF(6.35, 4.23, 6.35, 4.23), QPageLayout::StandardMode, 300, QPoint(75, 50)},
                        {QMarginsF(6.35, 4.23, 6.35, 4.23), QPageLayout::FullPageMode, 600, QPoint(0, 0)}};
  for (const Case& c : cases) {
    QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, c.margins, QPageLayout::Millimeter);
    layout.setMode(c.mode);
    EXPECT_EQ(kf::print::PrintableOffset(layout, c.resolution), c.offset) << c.resolution;
  }
}

}  // namespace
