// The French and English texts of the MULTIMEDIA tab of the main window.
#pragma once

namespace kf {

class LanguageTableBuilder;

// Appends the rows of the MULTIMEDIA tab of the main window to the language table.
void AddMultimediaTabTexts(LanguageTableBuilder& b);

}  // namespace kf
