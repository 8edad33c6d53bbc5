// The orders of the person list that the titles of the persons tab's grids choose.
#pragma once
#include <QString>

#include <optional>

namespace kf {

enum class PersonsTabGrid { Upper, Lower };  // DBGrid7, DBGrid8

// The ORDER BY line for a release on the title of `column` of a grid: ascending for the left button,
// descending (on the first key only) for any other; nothing for a column that does not sort.
std::optional<QString> PersonsTabOrderLine(PersonsTabGrid grid, int column, bool leftButton);

}  // namespace kf
