// 5-level ancestor chart of the current person.
#pragma once
#include "kinfolio/charts/PrintableChartWindow.h"

namespace kf {

class TForm16 : public PrintableChartWindow {
  Q_OBJECT
 public:
  explicit TForm16(QWidget* parent = nullptr);

  QPushButton* BitBtn_Print5niv;
};

extern TForm16* Form16;

}  // namespace kf
