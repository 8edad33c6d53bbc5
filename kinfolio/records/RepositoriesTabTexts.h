// The French and English texts of the Repositories tab of the main window.
#pragma once

namespace kf {

class LanguageTableBuilder;

// Appends the rows of the Repositories tab of the main window to the language table.
void AddRepositoriesTabTexts(LanguageTableBuilder& b);

}  // namespace kf
