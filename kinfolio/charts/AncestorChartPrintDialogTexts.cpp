/*
 * Supplies the print dialog's captions and radio items in French and English, each tied to a
 * control by the object name that TForm11's constructor gives it.
 */
#include "kinfolio/charts/AncestorChartPrintDialogTexts.h"

#include "platform/forms/LanguageText.h"

namespace kf {

void AddForm11Texts(LanguageTableBuilder& b) {
  b.window("TForm11");
  b.caption("Label1", "Imprimer", "Print");
  b.caption("Label2", "Créer des fichiers", "Produce image files");
  b.caption("Label3", "Annuler", "Cancel");
  // The indices are the ones the click handlers branch on, so texts may change but their order may
  // not: here 1 must remain the JPEG.
  b.item("RadioGroup1", 0, "BMP (12 fichiers)", "BMP (12 files)");
  b.item("RadioGroup1", 1, "JPG (1 fichier)", "JPG (1 file)");
  b.item("RadioGroup3", 0, "Texte seulement", "Text only");
  b.item("RadioGroup3", 1, "Impression photo  (fenêtre actuelle seule)", "Photographic print  (current window only)");
  b.item("RadioGroup3", 2, "Impression photo  (arbre complet)", "Photographic print  (complete 8 levels tree)");
  b.item("RadioGroup4", 0, "Fond blanc", "White background");
  b.item("RadioGroup4", 1, "Fond noir", "Black background");
  b.item("RadioGroup5", 0, "Horizontal", "Landscape");
  b.item("RadioGroup5", 1, "Vertical", "Portrait");
}

}  // namespace kf
