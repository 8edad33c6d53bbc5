// The frame of a run of the checks window or of the tools tab's lists. While one runs, the main
// window's toolbar and tab bar, every run button, the prints and the row clicks of both places are
// off (so that nothing re-queries or closes what the run reads); its progress bar and its stop
// button stay live. Everything is put back when the frame ends, whichever way the run ends.
#pragma once
#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QVector>

#include <memory>

#include "kinfolio/app/common/CommandUser.h"

class QProgressBar;
class QWidget;

namespace kf {

class LongCommand;
class StringGrid;

// The width of a result column: the design width, widened where the header's text would not fit in
// the grid's font; -1 (hidden) stays.
int FittedColumnWidth(const QWidget* grid, int width, const QString& header);
// After the rows are shown: a narrow column (a row number, an id, a count) keeps its design width
// unless one of its texts would not show whole, and is then made as wide as that text needs.
void WidenNarrowColumnsToTheirCells(StringGrid* grid);

// The controls a run switches off; the checks window and the tools tab register theirs.
void RegisterRunControls(const QVector<QWidget*>& controls);

// The run is the user its scan speaks to: the progress goes to the run's bar when the windows are
// let repaint, at most once in 50 ms.
class ToolRun : public CommandUser {
 public:
  ToolRun();
  ~ToolRun() override;
  ToolRun(const ToolRun&) = delete;
  ToolRun& operator=(const ToolRun&) = delete;

  // False when another run or long command is going on: this one must return at once.
  bool entered() const;
  // Lets the windows repaint and take clicks, at most once in 50 ms unless forced; true when it did.
  bool Pump(bool force = false);
  // The run's stop button, which takes clicks while the run ignores the main window's input.
  void KeepLive(QWidget* stopButton);
  // Whether the user asked the run to stop (its stop button, or a close of the main window).
  bool AbortPending() const override;
  // The bar that shows the scan's progress.
  void SetProgressBar(QProgressBar* bar) { bar_ = bar; }

  void SetStatus(const QString&) override {}
  // Kept until the next pump, which shows it.
  void SetProgress(int percent) override { percent_ = percent; }
  void SetCount(int, int) override {}
  void SetCountCaption(int, const QString&) override {}
  void Poll() override;
  bool Ask(const QString& text, const QString& yes, const QString& no) override;
  void Warn(const QString& text) override;

 private:
  std::unique_ptr<LongCommand> command_;
  QElapsedTimer sincePump_;
  QPointer<QProgressBar> bar_;
  int percent_ = -1;  // the progress not shown yet
};

}  // namespace kf
