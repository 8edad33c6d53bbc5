/*
 * Supplies the wording of the event search tab in both languages, French first and English second
 * in each pair. Rows find their widget by its object name, so a widget renamed in
 * SeekEventsTabLayout.cpp must be renamed here too. The window is named before the first row is
 * added.
 */
#include "kinfolio/records/SeekEventsTabTexts.h"

#include "platform/forms/FormBuilder.h"
#include "platform/forms/LanguageText.h"

namespace kf {

void AddSeekEventsTabTexts(LanguageTableBuilder& b) {
  b.window("TForm1");
  b.caption("_seek_events", "Cherche Ev.", "FIND Events");
  // Matched by position with the columns set in the constructor of the tab. The titles are also
  // what a right click on them is resolved by, so a new wording must still be known to
  // EventSortKeyOfTitle.
  b.columns("DBGrid6", {{"Id personne", "Person id"},
                        {"Evénement", "Event"},
                        {"Date", "Date"},
                        {"Lieu", "Place"},
                        {"Note", "Note"},
                        {"Source", "Source"},
                        {"Conjoint", "Spouse"},
                        {"Libellé", "Text"}});
  b.caption("Label130", "Evénement", "Event");
  b.caption("Label131", "Date", "Date");
  b.caption("Label132", "Lieu", "Place");
  b.caption("Label133", "Note", "Note");
  b.caption("Label134", "Source", "Source");
  b.caption("Label135", "Type d'événement", "Event type");
  b.caption("Label136", "Epoux n°", "Spouse n°");
  b.caption("Label137", "Libellé", "Text");
  // The text for the state without a database; DatabaseOpened and DatabaseClosed replace it at run
  // time.
  b.caption("Label146", "Aucune base de données ouverte", "No database opened");
  b.caption("Label150", "JOKERS :    %   = n'importe quel nombre de caractères (au moins 1)",
            "JOKERS :    %   = any number of characters (at least 1)");
  b.caption("Label151", " _   =  n'importe quel caractère", " _   =  any single character");
  b.caption("Label168", "Evénement religieux", "Religious event");
  b.hint("BitBtn42", "Visualiser ou imprimer les enregistrements trouvés",
          "Preview or print returned records");
  b.hint("BitBtn41", "Lancer la recherche", "Launch find operation");
  b.hint("BitBtn43", "Effacer les zones filtres et l'ancien résultat",
          "Empty the filtration arguments and the old result");
  const char* search = "Entrez votre argument de recherche";
  const char* searchEn = "Type-in your search argument";
  // Covers Edit15 to Edit18. Edit20 follows on its own because Edit19, which lies between them,
  // takes a number and gets the numeric hint below.
  MakeSeries("Edit", 15, 4, [&](int, const char* n) { b.hint(n, search, searchEn); });
  b.hint("Edit20", search, searchEn);
  b.hints({"Edit7", "Edit8", "Edit19"},
          "Entrez votre argument de recherche (Valeur numérique)", "Type-in your search argument (Numerical value)");
  b.hints({"ComboBox4", "ComboBox5"}, "Selectionnez votre argument de recherche \ndans la liste déroulante",
          "Select your search argument\nin the drop-list");
}

}  // namespace kf
