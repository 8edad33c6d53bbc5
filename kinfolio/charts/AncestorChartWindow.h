// Eight-level ancestor chart of the current person: a maximised, stay-on-top window that draws the
// strip of 127 boxes on black and sweeps it with the horizontal scroll bar.
#pragma once
#include <QDialog>
#include <QScrollBar>

#include "kinfolio/charts/AncestorChart.h"
#include "kinfolio/charts/ChartNavigation.h"

namespace kf {

class TForm10 : public QDialog, public NavigableChart {
  Q_OBJECT
 public:
  explicit TForm10(QWidget* parent = nullptr);

  // The title names the newly opened database.
  void DatabaseOpened();

  QWidget* Canvas;           // the drawing area (the window's client area without the scroll bar)
  QScrollBar* HorzScrollBar;  // 0 .. kChartRange - ClientWidth()

  AncestorChartState state;
  ChartPictureCache pictures;

  int ClientWidth() const;
  int ClientHeight() const;
  int Position() const { return HorzScrollBar->value(); }
  void SetPosition(int position);
  // The strip centred in the window again.
  void Recentre();

  // The chart of the current person, for the printouts and the image files: as the window shows it
  // now, one slice of the whole-tree print at `position`, the whole strip (all light, as printed).
  QImage RenderShown();
  QImage RenderSlice(const AncestorChartFrame& frame, int position);
  QImage RenderStrip();
  // The text printout of the chart (PrintAncestorText) for `frame`.
  bool PrintText(const AncestorChartFrame& frame, const QString& databaseName, QString* error, const QString& fileName,
                 bool french);

  // The show sequence: skin off, strip centred, root and ancestors loaded, background dark.
  // Database errors go to the caller.
  void FormShow();
  // What a paint reads besides the state, as the main window holds it now (all children rows, or
  // at most `limit`).
  AncestorChartFrame CurrentFrame(int limit = -1) const;
  // Paints the chart at the current position onto a painter the size of the client area.
  void FormPaint(QPainter& painter, const QRect& area);
  void FormMouseUp(Qt::MouseButton button, int x, int y);

  // NavigableChart
  // The chart of the new person, drawn at once: the canvas paints over the whole client area, so
  // an update of the window alone would leave the old chart on the screen.
  void RebuildChart() override {
    FormShow();
    Canvas->update();
  }
  QWidget* ChartWidget() override { return this; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void LayOut();
  bool centrePending_ = false;
};

extern TForm10* Form10;

// The chart button of the main window: disables the main window and shows the chart; a show that
// fails hides the chart again, enables the main window and says why.
void OpenAncestorChart();

}  // namespace kf
