// The columns of the pedigree page's person grids: the person list (DBGrid4) and the children of the
// current person (DBGrid14). The grids, their titles (PedigreeTabTexts.cpp) and the list's sorts and
// title colours read them.
#pragma once
#include "kinfolio/app/PersonGridColumns.h"

namespace kf::pedigree_columns {

using F = PersonField;
// Only the given name and the surname show, and only they sort; the other 27 columns are there for
// the readers by column.
inline constexpr PersonGridColumn kList[] = {
    {F::Person_id},   {F::Given, 140, PersonSort::ThenByName}, {F::Surname, 85, PersonSort::ThenByName},
    {F::Prefix},      {F::Suffix},       {F::Nickname},     {F::Sex},         {F::Birth_date},
    {F::Birth_place}, {F::Death_date},   {F::Death_place},  {F::Burial_date}, {F::Burial_place},
    {F::Afn},         {F::Ssn},          {F::Reference},    {F::Famc},        {F::Change_date},
    {F::Description}, {F::Residence},    {F::Resid_date},   {F::Resid_place}, {F::Note},
    {F::Source},      {F::Form_objet},   {F::File_objet},   {F::Title_objet}, {F::Father_id},
    {F::Mother_id},
};
// The first column is titled as the child's given name; the parents' ids have no title.
inline constexpr PersonGridColumn kChildren[] = {
    {F::Given, 136}, {F::Sex, 37},        {F::Birth_date, 91},  {F::Birth_place, 161}, {F::Note},
    {F::Person_id},  {F::Death_date, 87}, {F::Death_place, 159}, {F::Father_id},       {F::Mother_id},
};
inline constexpr int kChildrenTitled = 8;

}  // namespace kf::pedigree_columns
