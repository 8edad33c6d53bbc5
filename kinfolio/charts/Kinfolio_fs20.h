// Descendant chart of the current person.
#pragma once
#include "kinfolio/charts/PrintableChartWindow.h"

namespace kf {

class TForm21 : public PrintableChartWindow {
  Q_OBJECT
 public:
  explicit TForm21(QWidget* parent = nullptr);

  QPushButton* BitBtn_PrintDesc;
};

extern TForm21* Form21;

}  // namespace kf
