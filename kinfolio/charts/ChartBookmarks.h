// The nine bookmark buttons of a chart window: "M+" (store), "Mr" (return) and "Mc" (clear) for the
// three slots, named BitBtn1 to BitBtn9, disabled until a database is open.
#pragma once
#include <QPushButton>

#include "kinfolio/app/ChartWindows.h"

namespace kf {

// Makes the buttons into the window's nine members and returns them as one set.
BookmarkButtons MakeChartBookmarkButtons(QWidget* window, QPushButton** const (&members)[9]);

}  // namespace kf
