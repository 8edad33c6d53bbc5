// The French and English texts of the FIND Events tab of the main window.
#pragma once

namespace kf {

class LanguageTableBuilder;

// Appends the rows of the FIND Events tab of the main window to the language table.
void AddSeekEventsTabTexts(LanguageTableBuilder& b);

}  // namespace kf
