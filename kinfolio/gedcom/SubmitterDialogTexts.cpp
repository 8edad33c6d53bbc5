/*
 * Supplies the submitter dialog's captions, French before English, each under the name that the
 * form's constructor gives the widget.
 */
#include "kinfolio/gedcom/SubmitterDialogTexts.h"

#include "platform/forms/LanguageText.h"

namespace kf {

void AddForm8Texts(LanguageTableBuilder& b) {
  b.window("TForm8");
  b.caption("BitBtn1", "Effacer", "Clear");
  b.caption("BitBtn2", "Exporter", "Export");
  b.caption("BitBtn3", "Annuler l'export", "Cancel export");
  b.caption("Label1", "Nom", "Name");
  b.caption("Label2", "Adresse", "Address");
  // Numbers follow the widgets, not the rows: Label3, the phone, is shown below Label5.
  b.caption("Label3", "Téléphone", "Phone");
  b.caption("Label4", "Ville", "Town");
  b.caption("Label5", "Pays", "Country");
  b.caption("Label6", "Auteur de cette généalogie (sera indiqué dans le fichier Gedcom)",
            "Submitter (will be indicated in the Gedcom file)");
}

}  // namespace kf
