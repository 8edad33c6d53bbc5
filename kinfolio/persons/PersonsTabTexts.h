// The French and English texts of the PERSONS tab of the main window.
#pragma once

namespace kf {

class LanguageTableBuilder;

// Appends the rows of the PERSONS tab of the main window to the language table.
void AddPersonsTabTexts(LanguageTableBuilder& b);

}  // namespace kf
