/*
 * Adds the French and English wording of the Repositories tab's widgets to a language table that
 * is being built, French first in each row. The widgets are found by the object names that the
 * tab's constructor gives them, so a rename there has to be repeated here.
 */
#include "kinfolio/records/RepositoriesTabTexts.h"

#include "platform/forms/LanguageText.h"

namespace kf {

void AddRepositoriesTabTexts(LanguageTableBuilder& b) {
  b.window("TForm1");
  b.caption("_repositories", "Conserv.", "Repositories");
  // Matched by position to the columns built from the tab's fields: id, name, address, phone.
  b.columns("DBGrid11", {{"Id conservatoire", "Repository id"},
                         {"Nom", "Name"},
                         {"Adresse", "Address"},
                         {"Téléphone", "Phone"}});
  b.caption("BitBtn19", "Modifier", "Modify");
  b.caption("BitBtn21", "Créer", "Create");
  b.caption("BitBtn20", "Détruire", "Delete");
  b.caption("BitBtn32", "Valider", "Apply");
  b.caption("BitBtn33", "Annuler", "Cancel");
  b.caption("Label121", "Id conservatoire", "Repository id");
  b.caption("Label122", "Nom", "Name");
  b.caption("Label123", "Adresse", "Address");
  b.caption("Label124", "Téléphone", "Phone");
  // The print button has a hint but no caption row; its "Pr" comes from BuildRecordListTab.
  b.hint("BitBtn8", "Imprimer les conservatoires\n(Impression directe, pas de prévisualisation)",
         "Print all repositories\n(Direct print, no preview)");
  b.hint("BitBtn19", "Modifier un conservatoire", "Modify a repository");
  b.hint("BitBtn20", "Détruire un conservatoire", "Delete a repository");
  b.hint("BitBtn21", "Créer un nouveau conservatoire", "Create a new repository");
  b.hint("BitBtn32", "Ecrire les données ci-dessus", "Write above data");
  b.hint("BitBtn33", "Annuler la création ou la modification", "Cancel creation or modification");
}

}  // namespace kf
