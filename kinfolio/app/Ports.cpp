// The installed implementations of the interfaces through which the subsystems reach each other.
#include "kinfolio/app/ChartWindows.h"
#include "kinfolio/app/MainWindowPort.h"
#include "kinfolio/app/Printouts.h"

namespace kf {

namespace {
MainWindowPort* g_mainWindow = nullptr;
ChartWindows* g_charts = nullptr;
Printouts* g_printouts = nullptr;
}  // namespace

MainWindowPort* MainWindow() { return g_mainWindow; }
void SetMainWindow(MainWindowPort* window) { g_mainWindow = window; }

ChartWindows* Charts() { return g_charts; }
void SetCharts(ChartWindows* charts) { g_charts = charts; }

Printouts* Reports() { return g_printouts; }
void SetReports(Printouts* printouts) { g_printouts = printouts; }

}  // namespace kf
