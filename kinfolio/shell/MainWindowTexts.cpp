/*
 * Supplies the main window's rows of the language table, which TForm1::ApplyLanguage applies each
 * time the language is set. Each row ties a component name to a French and an English text, either
 * as a caption or as a hint.
 */
#include "kinfolio/shell/MainWindowTexts.h"

#include "platform/forms/LanguageText.h"

namespace kf {

// The texts go in the order French, then English; swapped, they would show the wrong language. The
// component names must stay equal to the object names given in the TForm1 constructor.
// ToolButton18 and ToolButton19 have no row because they are separators, and neither has
// ToolButton21, which the constructor hides.
void AddMainWindowTexts(LanguageTableBuilder& b) {
  // Comes first because the rows that follow carry only a component name and belong to this
  // window.
  b.window("TForm1");
  b.caption("Label105", "ID personne de ", "Person id from");
  b.caption("Label106", "à", "to");
  b.hint("ToolButton1", "Importer un fichier Gedcom", "Import from a Gedcom file");
  b.hint("ToolButton2", "Ouvrir une base de données existante", "Open an existing database");
  b.hint("ToolButton3", "Exporter comme fichier Excel", "Export as a Excel file");
  b.hint("ToolButton4", "Importer un fichier Excel", "Import from a Excel file");
  b.hint("ToolButton5", "Exporter comme fichier Gedcom", "Export as a Gedcom file");
  b.hint("ToolButton6", "Créer une nouvelle base de données", "Create a new database");
  b.hint("ToolButton7", "Rechercher les erreurs et des doublons", "Look for errors and doubles");
  b.hint("ToolButton8", "Ouvrir le calendrier perpetuel", "Open the perpetual calendar");
  b.hint("ToolButton9", "Détruire une base de données", "Delete a database");
  b.hint("ToolButton10", "Quitter Kinfolio", "Quit Kinfolio");
  b.hint("ToolButton11", "Ouvrir le fichier d'aide", "Open the help file");
  b.hint("ToolButton12", "Renommer une base de données", "Rename a database");
  b.hint("ToolButton13", "Faire une sauvegarde de la base de données actuellement ouverte",
         "Backup the currently opened database");
  b.hint("ToolButton14", "Remonter une sauvegarde (Restaure une base de données)", "Restore a database");
  b.hint("ToolButton15", "Ouvrir le bloc-notes 'Jotbook'", "Open the 'Jotbook' notepad");
  b.hint("ToolButton16", "Créer des fichiers html pour Internet", "Generate html files for Internet");
  b.hint("ToolButton17", "Configurer Kinfolio", "Configuration of Kinfolio");
  b.hint("ToolButton20", "Fermer la base de données actuelle", "Close the current database");
  b.hint("ToolButton22", "A propos", "About");
  b.hint("ToolButton23", "Exporte la base en tant que fichier PDF", "Export as a PDF file");
}

}  // namespace kf
