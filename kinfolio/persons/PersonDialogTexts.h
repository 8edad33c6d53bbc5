// The French and English texts of the person editor (TForm3).
#pragma once

namespace kf {

class LanguageTableBuilder;

// Appends the person editor (TForm3) to the language table.
void AddForm3Texts(LanguageTableBuilder& b);

}  // namespace kf
