// The columns of the seek tab's grid of found persons (DBGrid1), read by the grid and its titles
// (SeekTabTexts.cpp).
#pragma once
#include "kinfolio/app/PersonGridColumns.h"

namespace kf::seek_columns {

using F = PersonField;
inline constexpr PersonGridColumn kFound[] = {
    {F::Person_id, 64},    {F::Given, 130},       {F::Surname, 174},     {F::Prefix, 64},
    {F::Suffix, 64},       {F::Nickname, 64},     {F::Sex, 27},          {F::Birth_date, 64},
    {F::Birth_place, 93},  {F::Death_date, 69},   {F::Death_place, 103}, {F::Burial_date, 70},
    {F::Burial_place, 84}, {F::Afn, 64},          {F::Ssn, 64},          {F::Reference, 69},
    {F::Famc, 64},         {F::Change_date, 82},  {F::Description, 75},  {F::Residence, 69},
    {F::Resid_date, 95},   {F::Resid_place, 100}, {F::Note},             {F::Source, 50},
    {F::Form_objet},       {F::File_objet, 60},   {F::Title_objet, 64},  {F::Father_id},
    {F::Mother_id},
};

}  // namespace kf::seek_columns
