/*
 * Holds a long run's frame: the constructor enters a LongCommand and, if that succeeds, disables
 * the controls registered earlier through RegisterRunControls. During the run SetProgress only
 * stores a percentage, and Poll passes it to the bar once a pump has taken place. Two helpers size
 * grid columns, one from the header text, the other from the cells.
 */
#include "kinfolio/checks/ToolRun.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QProgressBar>
#include <QWidget>

#include "kinfolio/app/LongCommand.h"
#include "kinfolio/app/MainWindowPort.h"
#include "platform/dbaware/StringGrid.h"
#include "platform/dialogs/Dialogs.h"

namespace kf {

namespace {

// A QPointer turns null when its widget is destroyed, so entries may outlive their windows; the
// constructor skips the null ones.
QVector<QPointer<QWidget>>& Controls() {
  static QVector<QPointer<QWidget>> controls;
  return controls;
}

constexpr qint64 kPumpIntervalMs = 50;
// Columns this narrow hold row numbers, ids and counts; a cell's text needs this much room beside it.
constexpr int kNarrowColumnWidth = 55, kCellPadding = 8;

}  // namespace

int FittedColumnWidth(const QWidget* grid, int width, const QString& header) {
  if (width < 0) return width;
  const QFontMetrics fm(grid->font());
  return qMax(width, fm.horizontalAdvance(header) + 12);
}

void WidenNarrowColumnsToTheirCells(StringGrid* grid) {
  const QFontMetrics fm(grid->font());
  for (int c = 0; c < grid->columnCount(); ++c) {
    const int width = grid->gridColumnWidth(c);
    if (width < 0 || width > kNarrowColumnWidth) continue;
    // The widest of the longest texts: the cells of a narrow column are numbers.
    qsizetype longest = 0;
    for (int r = 1; r < grid->rowCount(); ++r) longest = qMax(longest, grid->cell(c, r).size());
    int needed = 0;
    for (int r = 1; r < grid->rowCount(); ++r) {
      const QString text = grid->cell(c, r);
      // With a longest text of 5 characters, those of 4 and 5 are measured, since the shorter can
      // be wider in a proportional font.
      if (text.size() >= longest - 1 && !text.isEmpty()) needed = qMax(needed, fm.horizontalAdvance(text) + kCellPadding);
    }
    if (needed > width) grid->setGridColumnWidth(c, needed);
  }
}

void RegisterRunControls(const QVector<QWidget*>& controls) {
  for (QWidget* w : controls) Controls().push_back(w);
}

ToolRun::ToolRun() {
  CommandPanel panel;
  if (MainWindowPort* main = MainWindow()) {
    const CommandPanel full = main->Panel();
    panel.toolbar = full.toolbar;
    panel.tabBar = full.tabBar;
  }
  command_ = std::make_unique<LongCommand>(panel);
  // A refused run disables nothing and leaves the pump timer unstarted, so callers check entered()
  // before they pump.
  if (!command_->entered()) return;
  QVector<QWidget*> off;
  for (const QPointer<QWidget>& w : Controls())
    if (w) off.push_back(w);
  command_->Disable(off);
  sincePump_.start();
}

// Defined here because unique_ptr needs the complete LongCommand to delete it.
ToolRun::~ToolRun() = default;

bool ToolRun::entered() const { return command_->entered(); }

void ToolRun::KeepLive(QWidget* stopButton) { command_->KeepLive(stopButton); }

bool ToolRun::AbortPending() const { return command_->AbortPending(); }

void ToolRun::Poll() {
  // A skipped pump keeps percent_: 10 then 12 within one interval shows only 12.
  if (!Pump()) return;
  if (bar_ && percent_ >= 0) bar_->setValue(percent_);
  percent_ = -1;
}

bool ToolRun::Ask(const QString& text, const QString& yes, const QString& no) {
  return Dialogs().Ask(text, yes, no);
}

void ToolRun::Warn(const QString& text) { Dialogs().Warning(text); }

bool ToolRun::Pump(bool force) {
  if (!force && sincePump_.elapsed() < kPumpIntervalMs) return false;
  QCoreApplication::processEvents();
  // Restarted after the events, so time spent in their handlers does not count towards the
  // interval.
  sincePump_.restart();
  return true;
}

}  // namespace kf
