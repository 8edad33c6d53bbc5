#pragma once
#include <QString>

namespace kf {

// The ancestor chart window's caption: the open database's display name, 15 blanks and the hint on
// how to use the chart, in the current language. The open command and the configuration's OK set it.
QString AncestorChartCaption();

}  // namespace kf
