// The French and English texts of the list of couples (TForm7).
#pragma once

namespace kf {

class LanguageTableBuilder;

// Appends the list of couples (TForm7) to the language table.
void AddForm7Texts(LanguageTableBuilder& b);

}  // namespace kf
