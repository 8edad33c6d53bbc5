/*
 * Appends the French and English texts of TForm4 to the language table: label captions, the
 * headings of DBGrid1 and that grid's hint. The builder is first moved to the TForm4 window,
 * because the rows that follow, those of PersonWindowLabels included, go to the window it is at.
 */
#include "kinfolio/persons/PersonSheetTexts.h"

#include "kinfolio/persons/PersonWindowTexts.h"
#include "platform/forms/LanguageText.h"

namespace kf {

void AddForm4Texts(LanguageTableBuilder& b) {
  b.window("TForm4");
  // Supplies Label1 to 6, 13 to 17, 21, 22 and 24 to 29. The captions below fill the numbers
  // between, so the two sets must not overlap.
  PersonWindowLabels(b);
  b.columns("DBGrid1", {{"Id personne", "Person id"},
                        {"Type", "Form"},
                        {"Fichier", "File name"},
                        {"Titre", "Title"},
                        {"Note", "Note"}});
  b.caption("Label7", "Date de naissance", "Birth date");
  b.caption("Label8", "Lieu de naissance", "Birth place");
  b.caption("Label9", "Date de décés", "Death date");
  b.caption("Label10", "Lieu de décés", "Death place");
  b.caption("Label11", "Date d'inhumation", "Burial date");
  b.caption("Label12", "Lieu d'inhumation", "Burial place");
  b.caption("Label18", "Résidence", "Residence");
  b.caption("Label19", "Dates résidence", "Residence date");
  b.caption("Label20", "Lieu de résidence", "Residence place");
  b.caption("Label23", "Multimédia", "Multimedia");
  b.caption("Label30", "Famille du père", "Father family");
  b.caption("Label31", "Famille de la mère", "Mother family");
  b.hint("DBGrid1", "Pour modifier la photo d'identité : Selectionner l'onglet PERSONNES + appuyer sur Modifier",
         "To modify the identity picture : Select PERSONS tab + push Modify button");
}

}  // namespace kf
