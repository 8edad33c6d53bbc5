/*
 * Registers the French and English texts of the TForm6 controls, keyed by the object names its
 * constructor sets. The window title is not among them: TForm6::Ask sets it at each call.
 */
#include "kinfolio/shell/DatabaseNameDialogTexts.h"

#include "platform/forms/LanguageText.h"

namespace kf {

void AddForm6Texts(LanguageTableBuilder& b) {
  b.window("TForm6");
  b.caption("BitBtn1", "Créer", "Create");
  b.caption("BitBtn2", "Annuler la création", "Cancel creation");
  b.caption("BitBtn3", "Renommer", "Rename");
  b.caption("Label1", "Nom de la nouvelle base de données", "Name of the new database");
  b.hint("Edit1", "Tapez un nom pour cette base de données", "Type-in a name for this database");
}

}  // namespace kf
