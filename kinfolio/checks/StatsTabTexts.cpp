/*
 * Hands the language table's builder the French text, then the English one, for captions and a
 * hint of TForm1, keyed by control name.
 */
#include "kinfolio/checks/StatsTabTexts.h"

#include "platform/forms/LanguageText.h"

namespace kf {

void AddStatsTabTexts(LanguageTableBuilder& b) {
  // Comes before the rows, which name their controls but not their window.
  b.window("TForm1");
  b.caption("_stats", "Outils", "Tools");
  b.caption("BitBtn78", "Annuler", "Cancel");
  b.caption("Label161", "Nombre d'enfants supérieur à ", "Number of children greater than ");
  b.caption("Label162", "Enregistrements : ", "Records found :");
  b.caption("Label165", "Chronogramme", "Timeline");
  // This label gets a hint row but no caption row.
  b.hint("Label167", "Date repèrée par la barre verticale", "Date marked by the vertical bar");
}

}  // namespace kf
