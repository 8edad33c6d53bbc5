// The Tools tab of the main window: persons by number of children and the timeline, both in the
// grid SG4, whose own paint draws the timeline's lanes, bars and marker.
#pragma once
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "kinfolio/checks/CheckRules.h"
#include "platform/dbaware/RadioGroup.h"
#include "platform/dbaware/StringGrid.h"
#include "platform/dbaware/TabSheet.h"

namespace kf {

class StatsTab;

// SG4: a string grid that paints the timeline over its cells while it holds one.
class ToolsGrid : public StringGrid {
  Q_OBJECT
 public:
  ToolsGrid(StatsTab* tab, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  StatsTab* tab_;
};

class StatsTab : public TabSheet {
  Q_OBJECT
 public:
  explicit StatsTab(QWidget* parent = nullptr);

  QLabel *Label161, *Label162, *Label163, *Label164, *Label165, *Label166, *Label167;
  QLineEdit* Edit14;
  QPushButton *BitBtn77, *BitBtn78, *BitBtn88;
  QPushButton *BitBtn89, *BitBtn90, *BitBtn91, *BitBtn92, *BitBtn93, *BitBtn94;
  QProgressBar* ProgressBar4;
  RadioGroup* RadioGroup3;
  ToolsGrid* SG4;

  void BitBtn77Click();  // the children list
  void BitBtn78Click();  // abort the running list
  void BitBtn88Click();  // build the timeline
  void RadioGroup3Click();
  // Forward (+) or back (-) by 25, 100 or 1000 rows.
  void ScrollTimeline(int rows);
  void SG4MouseMove(QPoint pos);
  void SG4MouseUp(Qt::MouseButton button, QPoint pos);
  void _statsShow();
  void _statsHide();

  // Shows or hides the scroll buttons for the grid's rows and the rows scrolled past.
  void UpdateScrollButtons();
  // Paints the timeline on the grid's surface (from the grid's own paint).
  void PaintTimeline(QPainter& painter, int width);

  int TimelineFirstRow = 0;
  int TimelineMarkerYear = 0;
  bool HoldsTimeline = false;
  int Period() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BlankGrid();
  void FillRows(const ResultRows& rows);
  // The timeline's table (TimelineTable, laid out as the grid's rows after the header's) into the
  // grid, each row numbered.
  void FillTimeline(std::vector<QString> cells);
};

}  // namespace kf
