/*
 * Moves a chart to another person under a busy flag that the chart commands share.
 */
#include "kinfolio/charts/ChartNavigation.h"

#include <QWidget>

#include "kinfolio/app/MainWindowPort.h"
#include "kinfolio/app/PersonJump.h"

namespace kf {

namespace {
bool g_busy = false;
}

bool ChartBusy() { return g_busy; }

// outer_ is read before the body sets the flag, so a nested scope leaves both the flag and the
// cursor to the outermost one.
ChartBusyScope::ChartBusyScope(QWidget* window) : window_(window), outer_(!g_busy) {
  g_busy = true;
  if (window_ && outer_) window_->setCursor(Qt::WaitCursor);
}

ChartBusyScope::~ChartBusyScope() {
  if (!outer_) return;
  g_busy = false;
  if (window_) window_->unsetCursor();
}

void ChartNavigate(NavigableChart& chart, int personId) {
  if (personId <= 0) return;
  ChartBusyScope busy(chart.ChartWidget());
  if (MainWindow())
    MainWindow()->JumpToPerson(personId, true, JumpLocate::NoOptions, kPersonNotFound, JumpForm::Plain);
  chart.RebuildChart();
  if (QWidget* w = chart.ChartWidget()) w->update();
}

}  // namespace kf
