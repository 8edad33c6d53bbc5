// The French and English texts of the descendant chart (TForm21).
#pragma once

namespace kf {

class LanguageTableBuilder;

// Appends the descendant chart (TForm21) to the language table.
void AddForm21Texts(LanguageTableBuilder& b);

}  // namespace kf
