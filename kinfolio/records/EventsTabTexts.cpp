/*
 * Fills the language table for the events tab, with the French text first and the English second
 * in each pair. Rows are tied to widgets by the object names given in the tab's constructor, so
 * renaming a widget there means renaming its row here. Grid columns, radio items and filter boxes
 * are matched by position or index instead, and their order has to follow the layout.
 */
#include "kinfolio/records/EventsTabTexts.h"

#include "platform/forms/FormBuilder.h"
#include "platform/forms/LanguageText.h"

namespace kf {

// The window is named first, and the rows after it give only widget names. Swapping the two texts
// of a row would show each language in place of the other.
void AddEventsTabTexts(LanguageTableBuilder& b) {
  b.window("TForm1");
  b.caption("_events", "EVÉNEMENTS", "EVENTS");
  // Eight pairs for the eight columns of DBGrid9, in the same order: the seventh, for instance,
  // belongs to the Spouse field.
  b.columns("DBGrid9", {{"Id personne", "Person id"},
                        {"Gedcom", "Gedcom"},
                        {"Date", "Date"},
                        {"Lieu", "Place"},
                        {"Note", "Note"},
                        {"Source", "Source"},
                        {"ID Conjoint", "Spouse ID"},
                        {"Texte", "Text"}});
  b.caption("BitBtn10", "Modifier", "Modify");
  b.caption("BitBtn12", "Créer", "Create");
  b.caption("BitBtn11", "Détruire", "Delete");
  b.caption("BitBtn25", "Valider", "Apply");
  b.caption("BitBtn26", "Annuler", "Cancel");
  b.caption("Label81", "Evénement", "Event");
  b.caption("Label82", "Date", "Date");
  b.caption("Label83", "Lieu", "Place");
  b.caption("Label84", "Source", "Source");
  b.caption("Label85", "Conjoint", "Spouse");
  b.caption("Label86", "Personne", "Person");
  b.caption("Label93", "Note", "Note");
  b.caption("Label113", "Texte", "Text");
  b.caption("Label154", "Evénement religieux", "Religious event");
  // The two captions differ in length, so changing the language resizes this label, and the resize
  // hook in the layout then places the count again.
  b.caption("Label156", "Evénements -->", "Events found -->");
  // The event type filter boxes, then the date-format warning box
  static const char* const kBoxes[][2] = {
      {"Adoption", "Adoption"},         {"Baptème", "Baptism"},          {"Naissance", "Birth"},
      {"Inhumation", "Burial"},         {"Recensement", "Census"},       {"Confirmation", "Confirmation"},
      {"Crémation", "Cremation"},       {"Décés", "Death"},              {"Divorce", "Divorce"},
      {"Emigration", "Emigration"},     {"Evénement", "Event"},          {"Communion", "Communion"},
      {"Diplôme", "Graduation"},        {"Immigration", "Immigration"},  {"Mariage", "Marriage"},
      {"Naturalisation", "Naturalization"}, {"Profession", "Occupation"}, {"Religion", "Religion"},
      {"Résidence", "Residence"},       {"Titre", "Title"},              {"Fiançailles", "Engagement"},
      {"Testament", "Will"},            {"B. Mitzvah", "B. Mitzvah"},    {"Bénédiction", "Blessing"},
      {"Endowment", "Endowment"},       {"Ordination", "Ordination"},    {"Sealing", "Sealing"},
      {"Acquisition", "Property"},      {"Retraite", "Retirement"},
      {"Avertissement format dates", "Warning for dates format"},
  };
  // Row i of kBoxes belongs to the box numbered i + 1: row 26, Sealing, goes to CheckBox27, and
  // row 29, the date warning, to CheckBox30. The count of 30 must equal the number of rows, since
  // a larger one would read past the array.
  MakeSeries("CheckBox", 1, 30, [&](int i, const char* n) { b.caption(n, kBoxes[i][0], kBoxes[i][1]); });

  // Item numbers follow the order of the items in RadioGroup1, where 0 limits the grid to the
  // selected person.
  b.item("RadioGroup1", 0, "Evénements pour la personne séléctionnée", "Show events for the selected person");
  b.item("RadioGroup1", 1, "Tous les événements de la base de données", "Show all events");
  b.hint("BitBtn10", "Modifier l'événement selectionné", "Modify selected event");
  b.hint("BitBtn11", "Détruire l'événement selectionné", "Delete selected event");
  b.hint("BitBtn12", "Ajouter un nouvel événement", "Add a new event");
  b.hint("BitBtn25", "Ecrire les données ci-dessus", "Write above data");
  b.hint("BitBtn26", "Annuler la création d'événement", "Cancel event creation");
  // BitBtn40 gets only a hint here, no caption row.
  b.hint("BitBtn40", "Coche/Décoche tous les événements", "Check/Uncheck all events");
}

}  // namespace kf
