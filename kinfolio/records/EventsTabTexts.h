// The French and English texts of the EVENTS tab of the main window.
#pragma once

namespace kf {

class LanguageTableBuilder;

// Appends the rows of the EVENTS tab of the main window to the language table.
void AddEventsTabTexts(LanguageTableBuilder& b);

}  // namespace kf
