// The French and English texts of the ancestor chart's print dialog (TForm11).
#pragma once

namespace kf {

class LanguageTableBuilder;

// Appends the ancestor chart's print dialog (TForm11) to the language table.
void AddForm11Texts(LanguageTableBuilder& b);

}  // namespace kf
