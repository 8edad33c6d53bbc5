// The French and English static texts of the main window and of the language-switched secondary
// windows, one row per text (see platform/forms/LanguageText.h for their assignment).
#pragma once
#include "platform/forms/LanguageText.h"

namespace kf {

// Every row, in the order in which they are applied.
const QVector<LanguageTextRow>& LanguageTextTable();

}  // namespace kf
