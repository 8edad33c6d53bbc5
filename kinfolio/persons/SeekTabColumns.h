// The columns of the seek tab's grid of found persons (DBGrid1): the one place a column of it is added.
// The grid, its titles (SeekTabTexts.cpp), the orders its titles choose and its title colours
// (SeekTab.cpp) read them.
#pragma once
#include <QString>

#include <optional>

#include "kinfolio/app/PersonGridColumns.h"

namespace kf::seek_columns {

using F = PersonField;
inline constexpr PersonSort kNone = PersonSort::None, kAlone = PersonSort::Alone, kByName = PersonSort::ThenByName;

// Field, width (-1 hidden), what a click on the title sorts.
inline constexpr PersonGridColumn kFound[] = {
    {F::Person_id, 64, kAlone},       {F::Given, 130, kByName},        {F::Surname, 174, kByName},
    {F::Prefix, 64, kByName},         {F::Suffix, 64, kByName},        {F::Nickname, 64, kByName},
    {F::Sex, 27, kByName},            {F::Birth_date, 64, kByName},    {F::Birth_place, 93, kByName},
    {F::Death_date, 69, kByName},     {F::Death_place, 103, kByName},  {F::Burial_date, 70, kByName},
    {F::Burial_place, 84, kByName},   {F::Afn, 64, kByName},           {F::Ssn, 64, kByName},
    {F::Reference, 69, kByName},      {F::Famc, 64, kByName},          {F::Change_date, 82, kByName},
    {F::Description, 75, kByName},    {F::Residence, 69, kByName},     {F::Resid_date, 95, kByName},
    {F::Resid_place, 100, kByName},   {F::Note, -1, kNone},            {F::Source, 50, kByName},
    {F::Form_objet, -1, kByName},     {F::File_objet, 60, kByName},    {F::Title_objet, 64, kByName},
    {F::Father_id, -1, kNone},        {F::Mother_id, -1, kNone},
};

// The ORDER BY line a title of the grid chooses (always ascending); nothing for a column that does
// not sort.
inline std::optional<QString> SeekTabOrderLine(int column) { return PersonOrderLine(kFound, column, true); }

}  // namespace kf::seek_columns
