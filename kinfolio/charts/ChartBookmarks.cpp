#include "kinfolio/charts/ChartBookmarks.h"

#include "platform/forms/FormBuilder.h"

namespace kf {

BookmarkButtons MakeChartBookmarkButtons(QWidget* window, QPushButton** const (&members)[9]) {
  BookmarkButtons set;
  static const char* const kTexts[3] = {"M+", "Mr", "Mc"};
  MakeSeries("BitBtn", 1, 9, [&](int i, const char* name) {
    const int kind = i / 3, slot = i % 3;
    *members[i] = MakeButton(window, name, 8 + kind * 26, 8 + slot * 26, 24, 24, QLatin1String(kTexts[kind]));
    (*members[i])->setEnabled(false);
    (*members[i])->setStyleSheet(BookmarkSlotColourStyle(slot + 1));
    set.buttons[i] = *members[i];
  });
  return set;
}

}  // namespace kf
