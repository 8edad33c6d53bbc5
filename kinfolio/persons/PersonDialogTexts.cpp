/*
 * Gives the language table the French and English texts of the person editor: the window is named
 * first, the labels of PersonWindowLabels follow, and the captions and hints added here come last,
 * each pair under the name of its widget.
 */
#include "kinfolio/persons/PersonDialogTexts.h"

#include "kinfolio/persons/PersonWindowTexts.h"
#include "platform/forms/LanguageText.h"

namespace kf {

void AddForm3Texts(LanguageTableBuilder& b) {
  b.window("TForm3");
  PersonWindowLabels(b);
  b.caption("Label23", "Famille du père", "Father family");
  b.caption("Label30", "Famille de la mère", "Mother family");
  b.caption("Label31", "Photo d'identité", "Identity picture");
  b.caption("Label32", "Libellé photo", "Caption picture");
  b.hint("ComboBox3", "Selectionner le père dans une liste déroulante", "Select the father in the drop-down list");
  b.hint("ComboBox4", "Selectionner la mère dans une liste déroulante", "Select the mother in the drop-down list");
  b.hint("Edit1", "Selectionner un fichier Jpg ou Bmp pour cette personne (60 car. max)",
         "Select a Jpg or Bmp file for this person (60 char max)");
}

}  // namespace kf
