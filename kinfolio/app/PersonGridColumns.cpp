/*
 * Turns a page's column list into grid columns, an ORDER BY line and title colours; a column's
 * position in the list serves as its index in the grid.
 */
#include "kinfolio/app/PersonGridColumns.h"

#include "kinfolio/app/common/TableLayouts.h"

namespace kf {

QString PersonFieldName(PersonField field) {
  // The enum value indexes the layout's fields directly, so both must keep the same order.
  return TableLayout(LogicalTable::Persons).fields.at(int(field)).name;
}

QVector<DBGridColumn> PersonGridColumns(PersonColumnList columns) {
  QVector<DBGridColumn> cols;
  for (const PersonGridColumn& c : columns) cols.push_back({PersonFieldName(c.field), PersonFieldName(c.field), c.width});
  return cols;
}

std::optional<QString> PersonOrderLine(PersonColumnList columns, int column, bool leftButton) {
  if (column < 0 || column >= int(columns.size()) || columns[column].sort == PersonSort::None) return std::nullopt;
  const PersonField field = columns[column].field;
  // The left button on Surname (value 1) with ThenByName gives "order by 2, 3"; another button on
  // Sex (value 6) gives "order by 7 DESC, 2, 3".
  QString line = QStringLiteral("order by %1").arg(int(field) + 1);
  if (!leftButton) line += QStringLiteral(" DESC");
  if (columns[column].sort == PersonSort::ThenByName)
    for (const PersonField name : {PersonField::Surname, PersonField::Given})
      if (name != field) line += QStringLiteral(", %1").arg(int(name) + 1);
  return line;
}

int PersonColumnOf(PersonColumnList columns, PersonField field) {
  for (int i = 0; i < int(columns.size()); ++i)
    if (columns[i].field == field) return i;
  return -1;
}

void ClearSortTitleColors(DBGrid& grid, PersonColumnList columns, const QColor& face) {
  for (int c = 0; c < int(columns.size()); ++c)
    if (columns[c].sort != PersonSort::None) grid.setColumnTitleColor(c, face);
}

}  // namespace kf
