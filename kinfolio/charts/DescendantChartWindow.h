// Descendant chart of the current person.
#pragma once
#include "kinfolio/charts/DescendantChart.h"
#include "kinfolio/charts/PrintableChartWindow.h"

namespace kf {

class TForm21 : public PrintableChartWindow {
  Q_OBJECT
 public:
  explicit TForm21(QWidget* parent = nullptr);

  QPushButton* BitBtn_PrintDesc;

  DescendantModel model;  // what the chart shows, built outside the paint
  ProgramPictures pictures;

  // The rebuild: the model for the main window's current person, the dark background, the caption.
  void FormShow();
  void FormPaint(QPainter& painter, bool dark) override;
  int HitTest(int x, int y) const override { return DescendantHit(x, y, model); }
  bool HoverTest(int x, int y) const override { return DescendantHover(x, y); }
  void RebuildChart() override { FormShow(); }
  // Landscape, the chart on white with its bookmark buttons and without its print button, fitted.
  void BitBtn_PrintDescClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildModel();
  bool rebuildQueued_ = false;
};

extern TForm21* Form21;

}  // namespace kf
