// The French and English texts of the checks window (TForm12).
#pragma once

namespace kf {

class LanguageTableBuilder;

// Appends the checks window (TForm12) to the language table.
void AddForm12Texts(LanguageTableBuilder& b);

}  // namespace kf
