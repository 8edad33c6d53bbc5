// The French and English texts of the main window itself: its toolbar and the person id range.
#pragma once

namespace kf {

class LanguageTableBuilder;

// Appends the rows of the main window itself (its toolbar and the person id range) to the language table.
void AddMainWindowTexts(LanguageTableBuilder& b);

}  // namespace kf
