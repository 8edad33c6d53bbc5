/*
 * Lists the French and English wording of the configuration dialog's labels, buttons, automatic
 * backup box and hints, keyed by control name under one window entry.
 */
#include "kinfolio/shell/ConfigurationDialogTexts.h"

#include "platform/forms/LanguageText.h"

namespace kf {

// The keys repeat the names the TForm9 constructor gives its controls, so a control renamed there
// must be renamed here. CheckBox1 has no entry: this table leaves its caption "Skin" alone.
void AddForm9Texts(LanguageTableBuilder& b) {
  b.window("TForm9");
  b.caption("Label1", "Langue", "Language");
  b.caption("Label2", "Répertoire des généalogies", "Directory for databases");
  b.caption("Label4", "Répertoire fichiers Gedcom", "Directory for Gedcom files");
  b.caption("Label5", "Répertoire fichiers Excel", "Directory for Excel files");
  b.caption("BitBtn1", "Annuler", "Cancel");
  // The English text differs from the "Validation" set by the constructor.
  b.caption("BitBtn2", "Valider", "Apply");
  b.caption("CheckBox2", "Sauvegarde automatique", "Auto save");
  b.hint("BitBtn1", "Fermer cette fenêtre", "Close this window");
  b.hint("BitBtn2", "Ecrire les données ci-dessus", "Write above data");
  b.hint("Edit1", "Selectionner un répértoire où vos bases de données seront sauvegardées",
         "Select the Kinfolio directory for the databases");
  b.hint("Edit2", "Selectionner un répértoire où vos fichiers Excel seront sauvegardés",
         "Select a directory where your Excel files will be stored");
  b.hint("Edit3", "Selectionner un répértoire où vos fichiers Gedcom seront sauvegardés",
         "Select a directory where your Gedcom files will be stored");
}

}  // namespace kf
