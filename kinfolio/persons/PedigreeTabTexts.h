// The French and English texts of the PEDIGREE tab of the main window.
#pragma once

namespace kf {

class LanguageTableBuilder;

// Appends the rows of the PEDIGREE tab of the main window to the language table.
void AddPedigreeTabTexts(LanguageTableBuilder& b);

}  // namespace kf
