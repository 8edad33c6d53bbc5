// The labels that the person editor (TForm3) and the person sheet (TForm4) share: the same
// components with the same texts.
#pragma once

namespace kf {

class LanguageTableBuilder;

// Appends the shared labels' rows to the window that `b` is at.
void PersonWindowLabels(LanguageTableBuilder& b);

}  // namespace kf
