// 5-level ancestor chart of the current person.
#pragma once
#include "kinfolio/charts/FiveLevelChart.h"
#include "kinfolio/charts/PrintableChartWindow.h"

namespace kf {

class TForm16 : public PrintableChartWindow {
  Q_OBJECT
 public:
  explicit TForm16(QWidget* parent = nullptr);

  QPushButton* BitBtn_Print5niv;

  AncestorSlots places;  // Sosa 2 to 15 of the last rebuild
  std::array<int, kChartChildSlots> ChildRowIds{};

  // The rebuild: the walk over the families of Sosa 1 to 7, the dark background, the caption.
  void FormShow();
  // The root and its children as the main window holds them now.
  FiveLevelFrame CurrentFrame() const;
  void FormPaint(QPainter& painter, bool dark) override;
  int HitTest(int x, int y) const override { return FiveLevelHit(x, y, places, ChildRowIds); }
  bool HoverTest(int x, int y) const override { return FiveLevelHover(x, y); }
  void RebuildChart() override { FormShow(); }
  // Portrait, the chart on white without its buttons, at its screen size.
  void BitBtn_Print5nivClick();

 protected:
  void showEvent(QShowEvent* event) override;
};

extern TForm16* Form16;

}  // namespace kf
