// The French and English texts of the source details window (TForm5).
#pragma once

namespace kf {

class LanguageTableBuilder;

// Appends the source details window (TForm5) to the language table.
void AddForm5Texts(LanguageTableBuilder& b);

}  // namespace kf
