// The nine bookmark buttons of a chart window: "M+" (store), "Mr" (return) and "Mc" (clear) for the
// three slots, named BitBtn1 to BitBtn9, 21 x 21, bold, in the slot's colour, disabled until a
// database is open.
#pragma once
#include <QPoint>
#include <QPushButton>

#include "kinfolio/app/ChartWindows.h"

namespace kf {

// Makes the buttons into the window's nine members and returns them as one set; `origin` is the top
// left corner of slot 1's "M+" button, the columns and rows 21 pixels apart.
BookmarkButtons MakeChartBookmarkButtons(QWidget* window, QPushButton** const (&members)[9], QPoint origin);

// The slot's stored id (PS.navigation.BookmarkId1 to 3).
int& BookmarkSlot(int slot);

}  // namespace kf
