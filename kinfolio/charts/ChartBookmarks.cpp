#include "kinfolio/charts/ChartBookmarks.h"

#include "kinfolio/shell/FormBuilder.h"

namespace kf {

void MakeChartBookmarkButtons(QWidget* window, QPushButton* (&buttons)[9]) {
  static const char* const kTexts[3] = {"M+", "Mr", "Mc"};
  MakeSeries("BitBtn", 1, 9, [&](int i, const char* name) {
    const int kind = i / 3, slot = i % 3;
    buttons[i] = MakeButton(window, name, 8 + kind * 26, 8 + slot * 26, 24, 24, QLatin1String(kTexts[kind]));
    buttons[i]->setEnabled(false);
  });
}

}  // namespace kf
