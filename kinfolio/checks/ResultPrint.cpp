/*
 * Copies the result grid into plain texts and paints them as a paged table. PrintResultGrid drives
 * the steps: check the printer, copy the grid, start the job, paint, then end or abort it.
 * Positions are in design units, and the painter's scale turns them into page units.
 */
#include "kinfolio/checks/ResultPrint.h"

#include <QFontMetrics>
#include <QPainter>

#include "kinfolio/app/Texts.h"
#include "platform/dbaware/StringGrid.h"
#include "platform/print/Print.h"

namespace kf {

namespace {

constexpr double kDesignWidth = 2450;
constexpr int kColumnX[8] = {50, 250, 550, 850, 1150, 1550, 1850, 2150};
constexpr int kRight = 2400;
constexpr int kHeaderY = 80;
constexpr int kRuleY = 160;
constexpr int kRowPitch = 60;
constexpr int kBottomMargin = 60;
constexpr int kFontHeight = 40;

// The painter's font must be set before the call, because the titles are shortened to widths
// measured with it. The last column has no right neighbour and runs to kRight: 2400 - 2150 - 10
// leaves it 240 units.
void PaintHeader(QPainter& p, const QStringList& header) {
  const QFontMetrics fm(p.font());
  for (int c = 0; c < 8; ++c) {
    const int width = (c + 1 < 8 ? kColumnX[c + 1] : kRight) - kColumnX[c] - 10;
    p.drawText(kColumnX[c], kHeaderY, fm.elidedText(header.value(c), Qt::ElideRight, width));
  }
  p.setPen(QPen(Qt::black, 1));
  p.drawLine(50, kRuleY, kRight, kRuleY);
}

}  // namespace

ResultPrintout PrintoutOf(const StringGrid& grid) {
  ResultPrintout out;
  for (int c = 1; c <= 8; ++c) out.header << grid.cell(c, 0);
  // Stops at the first row without a number, so a blank row under the findings is not printed.
  for (int r = 1; r < grid.rowCount() && !grid.cell(0, r).isEmpty(); ++r) {
    QStringList cells;
    for (int c = 1; c <= 8; ++c) cells << grid.cell(c, r);
    out.rows.push_back(cells);
  }
  return out;
}

// A height of 3460 gives (3460 - 60 - 160) / 60 = 54, less one is 53 rows; the closing rule then
// stands at 160 + 60 * 54 = 3400, just above the bottom margin. The minimum of one row keeps the
// paging loop moving on a very low page.
int ResultRowsPerPage(double designHeight) {
  // Row r of a page stands at y 160 + 60 r; the closing rule needs one pitch more.
  return qMax(1, int((designHeight - kBottomMargin - kRuleY) / kRowPitch) - 1);
}

bool PaintResultPrintout(print::PrintJob& job, const ResultPrintout& printout) {
  QPainter& p = job.Painter();
  const QRect page = job.PageRect();
  const double scale = double(page.width()) / kDesignWidth;
  const int perPage = ResultRowsPerPage(double(page.height()) / scale);
  const int total = int(printout.rows.size());
  int next = 0;
  // The body runs at least once, so an empty result still prints its header and closing rule.
  do {
    if (next > 0 && !job.NewPage()) return false;
    // Each page starts from a clean transform; otherwise the scale could be applied twice.
    p.resetTransform();
    p.translate(page.topLeft());
    p.scale(scale, scale);
    QFont font = p.font();
    font.setPixelSize(kFontHeight);
    font.setBold(false);
    p.setFont(font);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    PaintHeader(p, printout.header);
    const QFontMetrics fm(p.font());
    int r = 1;
    for (; r <= perPage && next < total; ++r, ++next) {
      const QStringList& cells = printout.rows[size_t(next)];
      for (int c = 0; c < 8; ++c) {
        const int width = (c + 1 < 8 ? kColumnX[c + 1] : kRight) - kColumnX[c] - 10;
        p.drawText(kColumnX[c], kRuleY + kRowPitch * r, fm.elidedText(cells.value(c), Qt::ElideRight, width));
      }
    }
    // Here r is the first free row position, 1 when there were no findings, so the rule follows
    // the last row directly.
    if (next >= total) {
      p.setPen(QPen(Qt::black, 6));
      p.drawLine(50, kRuleY + kRowPitch * r, kRight, kRuleY + kRowPitch * r);
      p.setPen(QPen(Qt::black, 1));
    }
  } while (next < total);
  return true;
}

void PrintResultGrid(const StringGrid& grid, const QString& fileName) {
  if (!print::RequirePrinter(PS.French())) return;
  const ResultPrintout printout = PrintoutOf(grid);
  print::JobOptions options;
  options.fileName = fileName;
  options.french = PS.French();
  std::unique_ptr<print::PrintJob> job = print::StartPrint(options);
  if (!job) return;
  QString error;
  // End is called only after all pages were painted; if either step fails, the job is aborted
  // before the error box appears.
  if (PaintResultPrintout(*job, printout) && job->End(&error)) return;
  job->Abort();
  print::ReportPrintFailure(PS.French(), error);
}

}  // namespace kf

