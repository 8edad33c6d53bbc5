// The French and English texts of the configuration dialog (TForm9).
#pragma once

namespace kf {

class LanguageTableBuilder;

// Appends the configuration dialog (TForm9) to the language table.
void AddForm9Texts(LanguageTableBuilder& b);

}  // namespace kf
