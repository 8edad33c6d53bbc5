// Moving a chart window to another person, and the guard that keeps chart input out while a move, a
// print or a save of a chart runs.
#pragma once

class QWidget;

namespace kf {

// A chart window as the move sees it.
class NavigableChart {
 public:
  virtual ~NavigableChart() = default;
  // Builds the chart again around the main window's current person (its show step).
  virtual void RebuildChart() = 0;
  // The window to repaint afterwards.
  virtual QWidget* ChartWidget() = 0;
};

// Makes the person current in the main window (without locate options; the not-found warning when
// the person list does not hold it), then rebuilds and repaints the chart. Ids of 0 and below do
// nothing.
void ChartNavigate(NavigableChart& chart, int personId);

// True while a chart move, print or save runs; chart input is ignored meanwhile.
bool ChartBusy();

// Marks a chart command as running for its lifetime; the cursor shows that it works.
class ChartBusyScope {
 public:
  explicit ChartBusyScope(QWidget* window);
  ~ChartBusyScope();
  ChartBusyScope(const ChartBusyScope&) = delete;
  ChartBusyScope& operator=(const ChartBusyScope&) = delete;

 private:
  QWidget* window_;
  bool outer_;
};

}  // namespace kf
