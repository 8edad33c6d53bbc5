// The French and English texts of the FIND Persons tab of the main window.
#pragma once

namespace kf {

class LanguageTableBuilder;

// Appends the rows of the FIND Persons tab of the main window to the language table.
void AddSeekTabTexts(LanguageTableBuilder& b);

}  // namespace kf
