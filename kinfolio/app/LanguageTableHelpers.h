// Pieces of the language table that several windows share: the titles of the person fields, as the
// person grids show them, and the hint of the position-memorizing buttons.
#pragma once
#include "kinfolio/app/PersonGridColumns.h"
#include "platform/forms/LanguageText.h"

namespace kf {

// The titles of a person grid (PersonGridColumns.h) from its column `firstColumn` on, one a column of
// the list; `prefixBlank` gives the English prefix title its trailing blank, as the pedigree list and
// the persons tab's upper grid show it.
void PersonColumns(LanguageTableBuilder& b, const char* grid, PersonColumnList columns, bool prefixBlank,
                   int firstColumn = 0);

// The hints of the store buttons of the three bookmark slots, named `prefix` first, first + 1, first + 2.
void BookmarkStoreHints(LanguageTableBuilder& b, const char* prefix, int first);

}  // namespace kf
