// Pieces of the language table that several windows share: the titles of the person fields, as the
// person grids show them, and the hint of the position-memorizing buttons.
#pragma once
#include <initializer_list>

#include "platform/forms/LanguageText.h"

namespace kf {

// The PERSONS fields in table order, as indexes into the person field titles; in a namespace of their
// own so that their short names stay with the person grids' column lists.
namespace person_fields {
enum : int {
  Person_id,
  Given,
  Surname,
  Prefix,
  Sex = 6,
  Birth_date,
  Birth_place,
  Death_date,
  Death_place,
  Note = 22,
  Count = 29,
};
}  // namespace person_fields

// A person grid whose columns, from `firstColumn` on, show the given fields; `prefixBlank` gives the
// English prefix title its trailing blank, as the pedigree list and the persons tab's left grid show it.
void PersonColumns(LanguageTableBuilder& b, const char* grid, std::initializer_list<int> fields, bool prefixBlank,
                   int firstColumn = 0);
// A person grid that shows every field in table order.
void AllPersonColumns(LanguageTableBuilder& b, const char* grid, bool prefixBlank);

// The hints of the store buttons of the three bookmark slots, named `prefix` first, first + 1, first + 2.
void BookmarkStoreHints(LanguageTableBuilder& b, const char* prefix, int first);

}  // namespace kf
