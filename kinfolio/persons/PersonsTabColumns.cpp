/*
 * Holds the column tables of the two grids and answers from them which columns a grid has and
 * which order a click on a title chooses. A column number is an index into these tables, hidden
 * columns included, so Given, the first visible column of the upper grid, is 1 and not 0.
 */
#include "kinfolio/persons/PersonsTabColumns.h"

namespace kf {

namespace {

using F = PersonField;
constexpr PersonSort kNone = PersonSort::None, kAlone = PersonSort::Alone, kByName = PersonSort::ThenByName;

// Field, width (-1 hidden), what a click on the title sorts.
constexpr PersonGridColumn kUpper[] = {
    {F::Person_id, -1, kNone},      {F::Given, 121, kByName},       {F::Surname, 139, kByName},
    {F::Prefix, -1, kNone},         {F::Suffix, -1, kNone},         {F::Nickname, -1, kNone},
    {F::Sex, 44, kByName},          {F::Birth_date, 95, kByName},   {F::Birth_place, 155, kByName},
    {F::Death_date, 90, kByName},   {F::Death_place, 140, kByName}, {F::Burial_date, 78, kByName},
    {F::Burial_place, 82, kByName},
};
// The picture titles are given room for their whole caption.
constexpr PersonGridColumn kLower[] = {
    {F::Afn, 54, kAlone},          {F::Ssn, 65, kAlone},           {F::Reference, 96, kByName},
    {F::Change_date, 104, kByName}, {F::Description, 110, kByName}, {F::Residence, 83, kByName},
    {F::Resid_date, 89, kByName},   {F::Resid_place, 105, kByName}, {F::Source, 65, kByName},
    {F::Form_objet, -1, kByName},   {F::File_objet, 100, kByName},  {F::Title_objet, 100, kByName},
};

}  // namespace

PersonColumnList PersonsTabColumns(PersonsTabGrid grid) {
  return grid == PersonsTabGrid::Upper ? PersonColumnList(kUpper) : PersonColumnList(kLower);
}

// The number is looked up in the table of the same grid, since it means different fields in each:
// 2 is Surname in the upper grid and Reference in the lower.
std::optional<QString> PersonsTabOrderLine(PersonsTabGrid grid, int column, bool leftButton) {
  return PersonOrderLine(PersonsTabColumns(grid), column, leftButton);
}

}  // namespace kf
