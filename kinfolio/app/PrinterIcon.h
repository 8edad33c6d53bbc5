// The picture of the print buttons of the charts and of the checks window.
#pragma once
#include <QIcon>

namespace kf {

// A printer with its sheet going in and coming out, 17 x 17, drawn rather than taken from the
// desktop's icon theme (which may have none).
QIcon PrinterIcon();

}  // namespace kf
