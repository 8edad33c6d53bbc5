// Columns of the person grids.
#pragma once
#include <QString>
#include <QVector>

#include <initializer_list>

#include "platform/dbaware/DBGrid.h"

namespace kf {

// The person grids show the 29 fields of a person row: Person_id, Given, Surname, then the others in
// table order. Columns are chosen by their place in that order.
inline constexpr int kPersonGridFieldCount = 29;
QString PersonGridField(int gridIndex);
QVector<DBGridColumn> PersonGridColumns(std::initializer_list<int> gridIndexes, int width = 80);
QVector<DBGridColumn> AllPersonGridColumns(int width = 80);

}  // namespace kf
