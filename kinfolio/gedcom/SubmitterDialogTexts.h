// The French and English texts of the GEDCOM submitter dialog (TForm8).
#pragma once

namespace kf {

class LanguageTableBuilder;

// Appends the GEDCOM submitter dialog (TForm8) to the language table.
void AddForm8Texts(LanguageTableBuilder& b);

}  // namespace kf
