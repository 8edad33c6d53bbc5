// The columns of the persons tab's two grids: the one place a column of them is added. The grids,
// their titles (PersonsTabTexts.cpp), the orders their titles choose and the title colours read them.
#pragma once
#include <QString>

#include <optional>

#include "kinfolio/app/PersonGridColumns.h"

namespace kf {

enum class PersonsTabGrid { Upper, Lower };  // DBGrid7, DBGrid8

// The grid's columns, left to right.
PersonColumnList PersonsTabColumns(PersonsTabGrid grid);

// The ORDER BY line for a release on the title of `column` of a grid: ascending for the left button,
// descending (on the first key only) for any other; nothing for a column that does not sort.
std::optional<QString> PersonsTabOrderLine(PersonsTabGrid grid, int column, bool leftButton);

}  // namespace kf
