// The French and English texts of the 5-level ancestor chart (TForm16).
#pragma once

namespace kf {

class LanguageTableBuilder;

// Appends the 5-level ancestor chart (TForm16) to the language table.
void AddForm16Texts(LanguageTableBuilder& b);

}  // namespace kf
