// The French and English texts of the event details window (TForm2).
#pragma once

namespace kf {

class LanguageTableBuilder;

// Appends the event details window (TForm2) to the language table.
void AddForm2Texts(LanguageTableBuilder& b);

}  // namespace kf
