// The French and English texts of the Tools tab of the main window.
#pragma once

namespace kf {

class LanguageTableBuilder;

// Appends the rows of the Tools tab of the main window to the language table.
void AddStatsTabTexts(LanguageTableBuilder& b);

}  // namespace kf
