/*
 * Builds the nine bookmark buttons of a chart window and maps a slot number to the stored id
 * behind it.
 */
#include "kinfolio/charts/ChartBookmarks.h"

#include "kinfolio/app/ProgramState.h"
#include "platform/forms/FormBuilder.h"

namespace kf {

BookmarkButtons MakeChartBookmarkButtons(QWidget* window, QPushButton** const (&members)[9], QPoint origin) {
  BookmarkButtons set;
  static const char* const kTexts[3] = {"M+", "Mr", "Mc"};
  MakeSeries("BitBtn", 1, 9, [&](int i, const char* name) {
    // The columns fill first: i = 5 gives kind 1 and slot 2, the "Mr" button 21 pixels right of
    // the origin and 42 below it.
    const int kind = i / 3, slot = i % 3;
    QPushButton* b = MakeButton(window, name, origin.x() + kind * 21, origin.y() + slot * 21, 21, 21,
                                QLatin1String(kTexts[kind]));
    QFont f = b->font();
    f.setBold(true);
    f.setPixelSize(11);
    b->setFont(f);
    b->setStyleSheet(BookmarkButtonStyle(slot + 1, QStringLiteral("padding: 0px; ")));
    b->setEnabled(false);
    *members[i] = b;
    set.buttons[i] = b;
  });
  return set;
}

int& BookmarkSlot(int slot) { return slot == 1 ? PS.navigation.BookmarkId1 : slot == 2 ? PS.navigation.BookmarkId2 : PS.navigation.BookmarkId3; }

}  // namespace kf
