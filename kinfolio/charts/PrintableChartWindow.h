// A chart window with the charts' nine bookmark buttons and a print button: it paints itself through
// its chart's drawing routine, moves to the person clicked and returns to a bookmarked person.
#pragma once
#include <QDialog>
#include <QPushButton>

#include "kinfolio/app/ChartWindows.h"
#include "kinfolio/charts/ChartNavigation.h"

namespace kf {

struct ChartWindowLayout {
  const char* name;
  const char* printName;
  QSize client;
  QPoint printAt;
  QPoint bookmarksAt;  // slot 1's "M+" button
};

class PrintableChartWindow : public QDialog, public NavigableChart {
  Q_OBJECT
 public:
  QPushButton *BitBtn1, *BitBtn2, *BitBtn3;  // store bookmark slots 1 to 3
  QPushButton *BitBtn4, *BitBtn5, *BitBtn6;  // return to slots 1 to 3
  QPushButton *BitBtn7, *BitBtn8, *BitBtn9;  // clear slots 1 to 3
  BookmarkButtons bookmarks;                 // the nine above, as one set
  // The window's bookmark buttons, which the main window enables and disables with its own.
  const BookmarkButtons& BookmarkPanel() const { return bookmarks; }

  bool DarkBackground = false;

  // A database is open: the three store buttons are enabled.
  void DatabaseOpened();

  // The handlers of the nine buttons: store, recall (then this window's rebuild), clear.
  void BookmarkStore(int slot);
  void BookmarkRecall(int slot);
  void BookmarkClear(int slot);

  // The chart as the window shows it, on black or on white.
  virtual void FormPaint(QPainter& painter, bool dark) = 0;
  virtual int HitTest(int x, int y) const = 0;
  virtual bool HoverTest(int x, int y) const = 0;
  // The click handler: a left button on a person moves there.
  void FormMouseUp(Qt::MouseButton button, int x, int y);
  void FormMouseMove(int x, int y);

  QWidget* ChartWidget() override { return this; }

 protected:
  PrintableChartWindow(QWidget* parent, const ChartWindowLayout& layout);
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

  QPushButton* printButton;
};

}  // namespace kf
