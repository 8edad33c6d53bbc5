/*
 * Supplies the wording of the sources tab, French first and English second, for its title, grid,
 * buttons and labels. Each row is tied to a widget by the object name given in SourcesTab.cpp, so
 * names must be changed in both files. The window is named before the first row.
 */
#include "kinfolio/records/SourcesTabTexts.h"

#include "platform/forms/LanguageText.h"

namespace kf {

void AddSourcesTabTexts(LanguageTableBuilder& b) {
  b.window("TForm1");
  b.caption("_sources", "Sources", "Sources");
  // Matched by position: the first seven follow the field table of the tab, and Note is last
  // because the constructor appends that column at the end.
  b.columns("DBGrid10", {{"Id Source", "Source id"},
                         {"Auteur", "Author"},
                         {"Publication", "Publication"},
                         {"Conservatoire", "Repository"},
                         {"Texte", "Text"},
                         {"Abréviation", "Abbreviation"},
                         {"Titre", "Title"},
                         {"Note", "Note"}});
  b.caption("BitBtn16", "Modifier", "Modify");
  b.caption("BitBtn18", "Créer", "Create");
  b.caption("BitBtn17", "Détruire", "Delete");
  b.caption("BitBtn30", "Valider", "Apply");
  b.caption("BitBtn31", "Annuler", "Cancel");
  b.caption("Label91", "Id source", "Source id");
  b.caption("Label112", "Auteur", "Author");
  b.caption("Label114", "Publication", "Publication");
  b.caption("Label116", "Conservatoire", "Repository");
  b.caption("Label117", "Texte", "Text");
  b.caption("Label118", "Abréviation", "Abbreviation");
  b.caption("Label119", "Titre", "Title");
  b.caption("Label120", "Note", "Note");
  // The print button has a hint but no caption row here.
  b.hint("BitBtn7", "Imprimer les sources\n(Impression directe, pas de prévisualisation)",
         "Print all sources\n(Direct print, no preview)");
  b.hint("BitBtn16", "Modifier la source selectionnée", "Modify a source");
  b.hint("BitBtn17", "Détruire la source selectionnée", "Delete a source");
  b.hint("BitBtn18", "Créer une nouvelle source", "Create a new source");
  b.hint("BitBtn30", "Ecrire les données ci-dessus", "Write above data");
  b.hint("BitBtn31", "Annuler la création ou la modification", "Cancel creation or modification");
}

}  // namespace kf
