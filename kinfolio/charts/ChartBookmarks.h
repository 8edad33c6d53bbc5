// The nine bookmark buttons of a chart window: "M+" (store), "Mr" (return) and "Mc" (clear) for the
// three slots, named BitBtn1 to BitBtn9, disabled until a database is open.
#pragma once
#include <QPushButton>

namespace kf {

void MakeChartBookmarkButtons(QWidget* window, QPushButton* (&buttons)[9]);

}  // namespace kf
