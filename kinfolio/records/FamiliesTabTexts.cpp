/*
 * Adds the French and English wording of the families tab to the language table. After the window
 * is named, each caption, title list and hint is entered under the name of its widget, French
 * first. The children grid takes its titles from the column list it shares with the grid, so a
 * column added there needs no second entry here.
 */
#include "kinfolio/records/FamiliesTabTexts.h"

#include "kinfolio/app/LanguageTableHelpers.h"
#include "kinfolio/records/FamiliesTabColumns.h"
#include "platform/forms/LanguageText.h"

namespace kf {

void AddFamiliesTabTexts(LanguageTableBuilder& b) {
  b.window("TForm1");
  b.caption("_families", "Familles", "Families");
  PersonColumns(b, "DBGrid15", families_columns::kChildren, false);
  // Each pair holds only the French and the English title, with no field name, so the order of the
  // pairs has to follow the order of the grid's columns.
  b.columns("DBGrid12", {{"Id personne", "Person id"},
                         {"Evénement", "Event"},
                         {"Date", "Date"},
                         {"Lieu", "Place"},
                         {"Note", "Note"},
                         {"Source", "Source"},
                         {"ID conjoint", "Spouse ID"}});
  b.columns("DBGrid2", {{"ID Famille", "Family id"}, {"ID Homme", "Husband id"}, {"ID Femme", "Wife id"},
                        {"Note", "Note"}});
  b.caption("Label92", "Note", "Note");
  b.caption("Label96", "ID famille", "Family id");
  b.caption("Label97", "Mari", "Husband");
  b.caption("Label98", "Epouse", "Wife");
  b.caption("Label99", "Personne selectionnée", "Person selected");
  b.caption("Label103", "Mariages", "Marriages");
  b.caption("Label104", "Enfants", "Children");
  b.caption("Label115", "Familles lues", "Families read");
  b.caption("Label125", "Familles supprimées", "Families erased");
  b.caption("Label152", "Familles trouvées ", "Families found ");
  b.hint("BitBtn35", "Nettoyer les numéros de familles inutilisés", "Clean unused family numbers");
  b.hint("BitBtn74", "Arreter le nettoyage des numéros de familles inutilisés", "Stop cleaning unused family numbers");
  b.hint("BitBtn36", "Visualiser la liste des couples", "Display the couples list");
}

}  // namespace kf
