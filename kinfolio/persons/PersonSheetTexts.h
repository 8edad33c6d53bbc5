// The French and English texts of the person sheet (TForm4).
#pragma once

namespace kf {

class LanguageTableBuilder;

// Appends the person sheet (TForm4) to the language table.
void AddForm4Texts(LanguageTableBuilder& b);

}  // namespace kf
