/*
 * Puts TForm16 in the language table: the window first, then its print hint and the bookmark hints
 * that follow it.
 */
#include "kinfolio/charts/FiveLevelChartWindowTexts.h"

#include "kinfolio/app/LanguageTableHelpers.h"
#include "platform/forms/LanguageText.h"

namespace kf {

void AddForm16Texts(LanguageTableBuilder& b) {
  b.window("TForm16");
  b.hint("BitBtn_Print5niv", "Imprimer cet arbre\n(Impression directe, pas de prévisualisation)",
         "Print selected person\n(Direct print, no preview)");
  BookmarkStoreHints(b, "BitBtn", 1);
}

}  // namespace kf
