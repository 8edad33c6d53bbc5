/*
 * Mouse and paint events become plain calls here: FormPaint draws, FormMouseUp passes the id found
 * by HitTest to ChartNavigate, and FormMouseMove sets the cursor by HoverTest. What is drawn and
 * what is hit is left to the derived chart. Storing and clearing a bookmark go straight to the
 * main window, while a recall also rebuilds and repaints this chart. Clicks, hovering and recalls
 * are ignored while ChartBusy() holds.
 */
#include "kinfolio/charts/PrintableChartWindow.h"

#include <QMouseEvent>
#include <QPainter>

#include "kinfolio/app/MainWindowPort.h"
#include "kinfolio/app/PersonJump.h"
#include "kinfolio/app/PrinterIcon.h"
#include "kinfolio/charts/ChartBookmarks.h"
#include "kinfolio/charts/ChartDrawing.h"
#include "platform/dialogs/Connect.h"
#include "platform/forms/FormBuilder.h"

namespace kf {

PrintableChartWindow::PrintableChartWindow(QWidget* parent, const ChartWindowLayout& layout) : QDialog(parent) {
  SetupWindow(this, layout.name, QString(), layout.client.width(), layout.client.height(), Qt::Window);
  // Qt does not erase the window before a paint, so FormPaint has to cover the whole area itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Without tracking, move events come only while a button is held, and the hand cursor would not
  // follow the pointer.
  setMouseTracking(true);
  bookmarks = MakeChartBookmarkButtons(this, {&BitBtn1, &BitBtn2, &BitBtn3, &BitBtn4, &BitBtn5, &BitBtn6, &BitBtn7,
                                              &BitBtn8, &BitBtn9},
                                       layout.bookmarksAt);
  printButton = MakeButton(this, layout.printName, layout.printAt.x(), layout.printAt.y(), 27, 29, QString());
  printButton->setIcon(PrinterIcon());
  printButton->setIconSize(QSize(17, 17));
  for (int slot = 1; slot <= 3; ++slot) {
    // The slot is captured by value: the handlers run long after the loop variable is gone.
    kf::Connect(bookmarks.store(slot), &QPushButton::clicked, this, [this, slot] { BookmarkStore(slot); });
    kf::Connect(bookmarks.recall(slot), &QPushButton::clicked, this, [this, slot] { BookmarkRecall(slot); });
    kf::Connect(bookmarks.clear(slot), &QPushButton::clicked, this, [this, slot] { BookmarkClear(slot); });
  }
}

void PrintableChartWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  FormPaint(p, DarkBackground);
}

void PrintableChartWindow::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  FormMouseUp(event->button(), at.x(), at.y());
}

void PrintableChartWindow::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  FormMouseMove(at.x(), at.y());
}

void PrintableChartWindow::FormMouseUp(Qt::MouseButton button, int x, int y) {
  if (button != Qt::LeftButton || ChartBusy()) return;
  const int id = HitTest(x, y);
  if (id > 0) ChartNavigate(*this, id);
}

void PrintableChartWindow::FormMouseMove(int x, int y) {
  if (ChartBusy()) return;
  if (HoverTest(x, y))
    setCursor(Qt::PointingHandCursor);
  else
    unsetCursor();
}

void PrintableChartWindow::DatabaseOpened() {
  for (int slot = 1; slot <= 3; ++slot)
    if (QPushButton* b = bookmarks.store(slot)) b->setEnabled(true);
}

void PrintableChartWindow::BookmarkStore(int slot) {
  if (MainWindow()) MainWindow()->BookmarkStore(slot);
}

void PrintableChartWindow::BookmarkClear(int slot) {
  if (MainWindow()) MainWindow()->BookmarkClear(slot);
}

void PrintableChartWindow::BookmarkRecall(int slot) {
  const int id = BookmarkSlot(slot);
  if (id <= 0 || ChartBusy()) return;
  // Taken after the ChartBusy() test and held until the function returns, over both the jump and
  // the rebuild.
  ChartBusyScope busy(this);
  if (MainWindow()) MainWindow()->JumpToPerson(id, true, JumpLocate::Options, kPersonNotFound, JumpForm::Plain);
  RebuildChart();
  update();
}

}  // namespace kf
