// The French and English static texts of the main window and of the language-switched secondary
// windows, one row per text (see platform/forms/LanguageText.h for their assignment). Each window
// and each tab sheet of the main window keeps its own rows beside it; the table puts them together.
#pragma once
#include "platform/forms/LanguageText.h"

namespace kf {

// Every row, in the order in which they are applied: the main window and its tab sheets first, then
// the other windows in their creation order.
const QVector<LanguageTextRow>& LanguageTextTable();

}  // namespace kf
