/*
 * Appends caption rows, each a component name with its French and its English text, to the window
 * the builder is at. No window is chosen here, so the caller must call window() first, as
 * AddForm4Texts does with TForm4.
 */
#include "kinfolio/persons/PersonWindowTexts.h"

#include "platform/forms/LanguageText.h"

namespace kf {

void PersonWindowLabels(LanguageTableBuilder& b) {
  b.caption("Label1", "Prénom", "Given");
  b.caption("Label2", "Nom", "Surname");
  b.caption("Label3", "Préfixe", "Prefix");
  b.caption("Label4", "Suffixe", "Suffix");
  b.caption("Label5", "Surnom", "Nickname");
  b.caption("Label6", "Sexe", "Sex");
  // Label7 to Label12 are left out because AddForm4Texts words them itself, as it does Label18 to
  // Label20 and Label23.
  b.caption("Label13", "Afn", "Afn");
  b.caption("Label14", "Ssn", "Ssn");
  b.caption("Label15", "Référence", "Reference");
  b.caption("Label16", "Date modification", "Change date");
  b.caption("Label17", "Description", "Description");
  b.caption("Label21", "Source", "Source");
  b.caption("Label22", "Note", "Note");
  b.caption("Label24", "ID personne", "Person id");
  b.caption("Label25", "Famille personne", "Person family");
  b.caption("Label26", "Père", "Father");
  b.caption("Label27", "Mère", "Mother");
  b.caption("Label28", "ID père", "Father id");
  b.caption("Label29", "ID mère", "Mother id");
}

}  // namespace kf
