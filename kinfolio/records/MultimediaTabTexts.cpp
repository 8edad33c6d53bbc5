/*
 * Adds the French and English wording of the MULTIMEDIA tab's widgets to a language table that is
 * being built. A single function goes through the widgets by object name: the tab's caption, the
 * grid's titles, the captions of buttons and labels, the two radio items and the hints. In each
 * row the French text stands before the English one, so swapping the two arguments would swap the
 * languages.
 */
#include "kinfolio/records/MultimediaTabTexts.h"

#include "platform/forms/LanguageText.h"

namespace kf {

void AddMultimediaTabTexts(LanguageTableBuilder& b) {
  b.window("TForm1");
  b.caption("_multimedia", "MULTIMEDIA", "MULTIMEDIA");
  // These pairs carry no field name, so position alone ties a title to its column: keep them in
  // the grid's column order.
  b.columns("DBGrid3", {{"Id personne", "Person id"},
                        {"Type", "Form"},
                        {"Fichier", "File name"},
                        {"Titre", "Title"},
                        {"Note", "Note"}});
  b.caption("BitBtn13", "Modifier", "Modify");
  b.caption("BitBtn15", "Créer", "Create");
  b.caption("BitBtn14", "Détruire", "Delete");
  b.caption("BitBtn27", "Valider", "Apply");
  b.caption("BitBtn28", "Annuler", "Cancel");
  b.caption("Label77", "Id personne", "Person id");
  b.caption("Label78", "Type", "Form");
  b.caption("Label79", "Fichier", "File");
  b.caption("Label80", "Titre", "Title");
  b.caption("Label87", "Note", "Note");
  // The number is the item's place in the group, counted from 0.
  b.item("RadioGroup2", 0, "Multimédia pour la personne séléctionnée seule", "Show multimedia only for selected person");
  b.item("RadioGroup2", 1, "Voir tous les multimédia de la base de données", "Show all multimedia");
  b.hint("BitBtn13", "Modifier le multimédia selectionné", "Modify selected multimedia");
  b.hint("BitBtn14", "Détruire le multimédia selectionné", "Delete selected multimedia");
  b.hint("BitBtn15", "Ajouter un nouveau multimédia", "Add a new multimedia");
  b.hint("BitBtn27", "Ecrire les données ci-dessus", "Write above data");
  b.hint("BitBtn28", "Annuler la création d'un multimédia", "Cancel multimedia creation");
  b.hint("BitBtn29", "Choisir un fichier multimédia", "Choose a multimedia file");
  b.hint("BitBtn44", "Jouer le fichier séléctionné (Audio, Vidéo, Image, Exe...)",
         "Play the selected file (Audio, Video, Picture, Exe...)");
}

}  // namespace kf
