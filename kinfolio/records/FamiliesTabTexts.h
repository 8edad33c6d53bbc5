// The French and English texts of the Families tab of the main window.
#pragma once

namespace kf {

class LanguageTableBuilder;

// Appends the rows of the Families tab of the main window to the language table.
void AddFamiliesTabTexts(LanguageTableBuilder& b);

}  // namespace kf
