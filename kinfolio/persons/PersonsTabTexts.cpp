/*
 * Appends the tab's captions, column titles and hints in French and English to the language table.
 * They are filed under TForm1, the window the tab belongs to, so that window must be chosen before
 * the first row.
 */
#include "kinfolio/persons/PersonsTabTexts.h"

#include "kinfolio/app/LanguageTableHelpers.h"
#include "kinfolio/persons/PersonsTabColumns.h"
#include "platform/forms/LanguageText.h"

namespace kf {

void AddPersonsTabTexts(LanguageTableBuilder& b) {
  b.window("TForm1");
  b.caption("_persons", "PERSONNES", "PERSONS");
  // The titles are made from the same column tables that build the grids, so a column added there
  // needs no row here.
  PersonColumns(b, "DBGrid7", PersonsTabColumns(PersonsTabGrid::Upper), true);
  PersonColumns(b, "DBGrid8", PersonsTabColumns(PersonsTabGrid::Lower), false);
  b.caption("BitBtn2", "Modifier", "Modify");
  b.caption("BitBtn3", "Créer", "Create");
  b.caption("BitBtn4", "Détruire", "Delete");
  b.hints({"DBGrid7", "DBGrid8"}, "Click droit ou gauche sur un des titres de colonne pour trier cette colonne",
          "Left or right click on one of the column captions to sort this list");
  b.hint("BitBtn2", "Modifier la personne selectionnée", "Modify selected person");
  b.hint("BitBtn3", "Créer une nouvelle personne", "Create a new person");
  b.hint("BitBtn4", "Détruire la personne selectionnée", "Delete selected person");
}

}  // namespace kf
