// The chart windows as the other subsystems see them (see kinfolio/app/ChartWindows.h).
#pragma once
#include "kinfolio/app/ChartWindows.h"

namespace kf {

// The one implementation, over the chart window instances.
ChartWindows& ChartWindowSet();

}  // namespace kf
