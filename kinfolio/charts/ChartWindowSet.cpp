/*
 * Passes the program's chart requests on to the global window pointers. Each pointer is tested
 * before use, so a window that does not exist is skipped. Opening and closing a database go
 * through here as well: the first passes the news on, the second hides the windows.
 */
#include "kinfolio/charts/ChartWindowSet.h"

#include "kinfolio/app/MainWindowPort.h"
#include "kinfolio/charts/AncestorChartPrintDialog.h"
#include "kinfolio/charts/PhotoTreeWindow.h"
#include "kinfolio/charts/FiveLevelChartWindow.h"
#include "kinfolio/charts/DescendantChartWindow.h"
#include "kinfolio/charts/AncestorChartWindow.h"

namespace kf {

namespace {

class Set : public ChartWindows {
 public:
  void ShowChart(ChartKind kind) override {
    switch (kind) {
      case ChartKind::AncestorChart:
        // The main window waits, disabled, until the chart is hidden.
        OpenAncestorChart();
        return;
      case ChartKind::PhotoTree:
        if (Form15) Form15->show();
        return;
      case ChartKind::FiveLevelChart:
        if (Form16) Form16->show();
        return;
      case ChartKind::DescendantChart:
        if (Form21) Form21->show();
        return;
    }
  }

  void DatabaseOpened() override {
    if (Form10) Form10->DatabaseOpened();
    if (Form11) Form11->DatabaseOpened();
    // The casts give both pointers their common base type, which the braced list needs.
    for (PrintableChartWindow* w : {static_cast<PrintableChartWindow*>(Form16), static_cast<PrintableChartWindow*>(Form21)})
      if (w) w->DatabaseOpened();
  }

  void DatabaseClosed() override {
    for (QWidget* w : {static_cast<QWidget*>(Form10), static_cast<QWidget*>(Form11), static_cast<QWidget*>(Form15),
                       static_cast<QWidget*>(Form16), static_cast<QWidget*>(Form21)})
      if (w) w->hide();
  }

  QVector<BookmarkButtons> BookmarkPanels() override {
    QVector<BookmarkButtons> out;
    // A window that does not exist adds no entry, so a position in the result does not tell which
    // window it belongs to.
    if (Form16) out.push_back(Form16->BookmarkPanel());
    if (Form21) out.push_back(Form21->BookmarkPanel());
    return out;
  }
};

}  // namespace

ChartWindows& ChartWindowSet() {
  // Made at the first call and kept until the program ends.
  static Set set;
  return set;
}

}  // namespace kf
