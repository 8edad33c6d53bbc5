// The columns of the families tab's grid of a family's children (DBGrid15), read by the grid and its
// titles (FamiliesTabTexts.cpp).
#pragma once
#include "kinfolio/app/PersonGridColumns.h"

namespace kf::families_columns {

using F = PersonField;
inline constexpr PersonGridColumn kChildren[] = {
    {F::Person_id},        {F::Surname},          {F::Given, 110},      {F::Sex, 40},
    {F::Birth_date, 110},  {F::Birth_place, 110}, {F::Death_date, 110}, {F::Death_place, 110},
};

}  // namespace kf::families_columns
