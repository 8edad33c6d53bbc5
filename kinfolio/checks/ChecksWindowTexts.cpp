/*
 * Adds the French and English wording of the checks window to the language table under
 * construction. Entries are keyed by control name, the same names that the TForm12 constructor
 * gives its controls, so a control renamed in one place must be renamed in the other.
 */
#include "kinfolio/checks/ChecksWindowTexts.h"

#include "platform/forms/LanguageText.h"

namespace kf {

void AddForm12Texts(LanguageTableBuilder& b) {
  b.window("TForm12");
  // The empty name stands for the window itself, so this pair is its title.
  b.caption("", "Outils d'analyse de cohérence", "Tools to analyse coherence");
  b.caption("Label1", "Recherche des erreurs et des doublons", "Look for errors and doubles");
  b.caption("Label4", "Age du décés.  Masquer les ages entre", "Age at death time. Do not list ages between ");
  b.caption("Label6", "Recherche des dates invalides", "Look for invalid dates");
  b.caption("Label7", "Enregistrements :", "Records found");
  b.caption("Label8", "Age du mariage.  Masquer les ages entre", "Age of marriage. Do not list ages between ");
  b.caption("Label10", "Différence d'age avec l'époux. Masquer différences entre",
            "Age difference with spouse. Do not list differences between ");
  b.caption("Label12", "Différence d'age avec parents. Masquer différences entre",
            "Age difference with parents. Do not list differences between ");
  b.caption("Label14", "Recherche des personnes isolées", "Look for isolated persons");
  b.caption("Label15", "Recherche des noms manquants", "Look for missing surnames");
  b.caption("Label16", "Contrôle des photos d'identité", "Check identity pictures");
  b.caption("Label17", "Contrôle des fichiers multimédia", "Check multimedia files");
  b.caption("BitBtn4", "Annuler", "Cancel");
  b.hint("BitBtn8", "Impression du résultat", "Print result");
  b.headerRow("SG2", " , , , , , , , , , ", " , , , , , , , , , , ");
  // The number is the position of the choice in RG1. The constructor makes eight empty items, 0 to
  // 7, so a choice added here needs one more item there. In Qt button texts a doubled ampersand
  // shows as one, while a single one would mark a shortcut key.
  b.item("RG1", 0, "Même nom && prénom", "Same surname && given");
  b.item("RG1", 1, "Même nom && date de naissance", "Same surname && birth date");
  b.item("RG1", 2, "Même nom && lieu de naissance", "Same surname && birth place");
  b.item("RG1", 3, "Même nom, prénom && date de naissance", "Same surname, given && birth date");
  b.item("RG1", 4, "Même nom, prénom && lieu de naissance", "Same surname, given && birth place");
  b.item("RG1", 5, "Même nom && date/lieu de naissance", "Same surname, birth date && birth place");
  b.item("RG1", 6, "Même nom, prénom && date/lieu de naissance", "Same surname, given, birth date && birth place");
  b.item("RG1", 7, "Même date de naissance && date de décés", "Same birth date && death date");
}

}  // namespace kf
