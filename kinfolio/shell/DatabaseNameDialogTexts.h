// The French and English texts of the database name dialog (TForm6).
#pragma once

namespace kf {

class LanguageTableBuilder;

// Appends the database name dialog (TForm6) to the language table.
void AddForm6Texts(LanguageTableBuilder& b);

}  // namespace kf
