// Columns of the person grids. Each grid's columns are one list of named fields, kept beside the
// grid's page (PersonsTabColumns.h, ...): the grid's columns and widths, its titles
// (LanguageTableHelpers.h), the sorts of its titles and its title colours are all read from it.
#pragma once
#include <QString>
#include <QVector>

#include <optional>
#include <span>

#include "platform/dbaware/DBGrid.h"

namespace kf {

// The fields of a person row, in the persons table's order (common/TableLayouts.cpp): in an ORDER BY a
// field is numbered by its value + 1.
enum class PersonField : int {
  Person_id, Surname, Given, Prefix, Suffix, Nickname, Sex, Birth_date, Birth_place, Death_date,
  Death_place, Burial_date, Burial_place, Afn, Ssn, Reference, Famc, Change_date, Description, Residence,
  Resid_date, Resid_place, Note, Source, Form_objet, File_objet, Title_objet, Father_id, Mother_id,
};
inline constexpr int kPersonFieldCount = 29;

// What a click on a column's title does to the person list.
enum class PersonSort {
  None,        // nothing: the title does not sort
  Alone,       // sorts by the field only
  ThenByName,  // sorts by the field, then by surname and given name (those of them it is not)
};

struct PersonGridColumn {
  PersonField field;
  int width = -1;  // -1 hides the column
  PersonSort sort = PersonSort::None;
};
using PersonColumnList = std::span<const PersonGridColumn>;

QString PersonFieldName(PersonField field);
// The grid columns of a list, each titled by its field's name until the language table names it.
QVector<DBGridColumn> PersonGridColumns(PersonColumnList columns);
// The ORDER BY line for a release on the title of `column` of a list: ascending for the left button,
// descending (on the first key only) for any other; nothing for a column past the list's end or one
// that does not sort.
std::optional<QString> PersonOrderLine(PersonColumnList columns, int column, bool leftButton);
// The first column of a list that shows `field`, or -1.
int PersonColumnOf(PersonColumnList columns, PersonField field);
// Gives the title of every column of the list that sorts the colour `face`: no title shows a sort.
void ClearSortTitleColors(DBGrid& grid, PersonColumnList columns, const QColor& face);

}  // namespace kf
