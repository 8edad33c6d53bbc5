// The French and English texts of the photo tree (TForm15).
#pragma once

namespace kf {

class LanguageTableBuilder;

// Appends the photo tree (TForm15) to the language table.
void AddForm15Texts(LanguageTableBuilder& b);

}  // namespace kf
