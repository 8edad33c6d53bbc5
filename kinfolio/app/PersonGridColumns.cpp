#include "kinfolio/app/PersonGridColumns.h"

#include "kinfolio/app/common/TableLayouts.h"

namespace kf {

QString PersonGridField(int gridIndex) {
  // The grids show Given before Surname; the table stores Surname first.
  const int tableIndex = gridIndex == 1 ? 2 : gridIndex == 2 ? 1 : gridIndex;
  return TableLayout(LogicalTable::Persons).fields.at(tableIndex).name;
}

QVector<DBGridColumn> PersonGridColumns(std::initializer_list<int> gridIndexes, int width) {
  QVector<DBGridColumn> cols;
  for (int i : gridIndexes) cols.push_back({PersonGridField(i), PersonGridField(i), width});
  return cols;
}

QVector<DBGridColumn> AllPersonGridColumns(int width) {
  QVector<DBGridColumn> cols;
  for (int i = 0; i < kPersonGridFieldCount; ++i) cols.push_back({PersonGridField(i), PersonGridField(i), width});
  return cols;
}

}  // namespace kf
