// The French and English texts of the Sources tab of the main window.
#pragma once

namespace kf {

class LanguageTableBuilder;

// Appends the rows of the Sources tab of the main window to the language table.
void AddSourcesTabTexts(LanguageTableBuilder& b);

}  // namespace kf
