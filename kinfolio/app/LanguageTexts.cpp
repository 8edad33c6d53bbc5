/*
 * Builds the table of French and English captions, column titles, hints and choices for the
 * program's windows. LanguageTextTable fills it on the first call by passing one builder through
 * six functions, and later calls return the finished table. Each function selects a window by name
 * and then adds rows for its controls, French text before English. The selected window is state
 * held in the builder and lasts until the next selection, so a row belongs to the nearest window
 * call before it. That is why the same control name can stand for different controls in different
 * windows.
 */
#include "kinfolio/app/LanguageTexts.h"

#include "platform/forms/FormBuilder.h"

namespace kf {

namespace {

using TableBuilder = LanguageTableBuilder;

// Titles of the PERSONS fields in table order, used by the person grids.
struct FieldTitle {
  // Both pointers refer to string literals, which live as long as the program, so the title table
  // needs no copies and no clean-up.
  const char* fr;
  const char* en;
};
// The position is the field number that the grid lists use: 6 gives Sexe / Sex and 22 gives Note.
// An entry inserted in the middle shifts those after it, so the enum below and the number lists
// must move with it. One entry too many does not compile, but one too few leaves null titles at
// the end.
const FieldTitle kPersonFieldTitles[29] = {
    {"Id personne", "Person id"},        {"Prénom", "Given"},
    {"Nom", "Surname"},                  {"Préfixe", "Prefix"},
    {"Suffixe", "Suffix"},               {"Surnom", "Nickname"},
    {"Sexe", "Sex"},                     {"Date naissance", "Birth date"},
    {"Lieu naissance", "Birth place"},   {"Date décès", "Death date"},
    {"Lieu décès", "Death place"},       {"Date inhumation", "Burial date"},
    {"Lieu inhumation", "Burial place"}, {"Afn", "Afn"},
    {"Ssn", "Ssn"},                      {"Reference", "Reference"},
    {"Famille", "Family"},               {"Date modification", "Change date"},
    {"Description", "Description"},      {"Residence", "Residence"},
    {"Date residence", "Residence date"}, {"Lieu residence", "Residence place"},
    {"Note", "Note"},                    {"Source", "Source"},
    {"Type objet", "Form object"},       {"Photo d'identité", "Identity picture"},
    {"Libellé photo", "Caption picture"}, {"Id père", "Father id"},
    {"Id mère", "Mother id"},
};
// Names for the field numbers, used by the shorter grid lists. A name without a value counts on
// from the one before it, so Birth_date is 7 and Death_place is 10; Sex restarts at 6 because
// suffix and nickname hold 4 and 5. The enum is unscoped so that its names convert to int inside
// the lists.
enum PersonField { Person_id, Given, Surname, Prefix, Sex = 6, Birth_date, Birth_place, Death_date, Death_place,
                   Note = 22, Famc = 16 };

// A person grid whose columns show the given fields; `prefixBlank` gives the English prefix title its
// trailing blank, as the pedigree list and the persons tab's left grid show it.
void PersonColumns(TableBuilder& b, const char* grid, std::initializer_list<int> fields, bool prefixBlank,
                   int firstColumn = 0) {
  // Columns are counted apart from the fields, since a list may leave fields out or reorder them.
  int col = firstColumn;
  // The order of the list is the order of the columns. An empty list adds no row, and a field
  // listed twice would title two columns.
  for (int f : fields) {
    // The number is used as an index without a range check, so a list may hold 0 to 28 and nothing
    // else.
    const FieldTitle& t = kPersonFieldTitles[f];
    // The blank concerns the English title of field 3 alone; the French one stays "Préfixe"
    // whatever the flag says. The column number is used first and then raised, so the first field
    // lands in firstColumn itself.
    b.column(grid, col++, t.fr, (prefixBlank && f == Prefix) ? "Prefix " : t.en);
  }
}

// Titles the grids of TForm1, then those of TForm4 and TForm7. Some grids take a whole header row
// as one comma-separated string, others one pair of texts for each column. In both forms the place
// in the list decides the column, so an entry added in the middle moves the titles after it.
void MainWindowHeadersAndColumns(TableBuilder& b) {
  b.window("TForm1");
  // Nine titles in each language, separated by commas. The two strings must keep the same count
  // and order, because a title is paired with its translation by place alone: the seventh is
  // IDConjoint in French and SpouseID in English.
  b.headerRow("SG1", "Evénement,Conjoint,Date,Place,Note,Source,IDConjoint,Gedcom,Date_US",
              "Event,Spouse,Date,Place,Note,Source,SpouseID,Gedcom,Date_US");
  // The same nine titles as SG1, written out again; a title changed in one row does not follow in
  // the other.
  b.headerRow("SG3", "Evénement,Conjoint,Date,Place,Note,Source,IDConjoint,Gedcom,Date_US",
              "Event,Spouse,Date,Place,Note,Source,SpouseID,Gedcom,Date_US");
  // Fields 0 to 28 in table order. The numbers live as long as this variable because it is
  // initialised from the braces; a braced list assigned to it later would be gone after that
  // statement.
  std::initializer_list<int> all = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                                    15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28};
  // With the full list, column number and field number are equal. DBGrid4 and DBGrid1 differ just
  // in the flag: column 3 reads "Prefix " in the first and "Prefix" in the second when English is
  // shown.
  PersonColumns(b, "DBGrid4", all, true);
  PersonColumns(b, "DBGrid1", all, false);
  // Fields 0 to 12, identity to burial, fill columns 0 to 12; DBGrid8 carries on from field 13.
  PersonColumns(b, "DBGrid7", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, true);
  // Family (16), Note (22) and the two parent ids (27 and 28) are left out, and the columns close
  // up over the gaps. Twelve fields fill columns 0 to 11, so Change date, field 17, lands in
  // column 3 and Source, field 23, in column 8.
  PersonColumns(b, "DBGrid8", {13, 14, 15, 17, 18, 19, 20, 21, 23, 24, 25, 26}, false);
  // This title is not in the field table, so it is written by hand, and the field list for the
  // same grid has to start one column further on.
  b.column("DBGrid14", 0, "Enfant : Prénom", "Child : Given");
  // Starting at 1 keeps the child title in column 0. Sex then goes to column 1, Note to column 4
  // and Death_place to column 7.
  PersonColumns(b, "DBGrid14", {Sex, Birth_date, Birth_place, Note, Person_id, Death_date, Death_place}, false, 1);
  // Surname stands before Given here, although the field table has them the other way round; the
  // list decides, not the table.
  PersonColumns(b, "DBGrid15", {Person_id, Surname, Given, Sex, Birth_date, Birth_place, Death_date, Death_place},
                false);
  // No column numbers are written in these lists: the first pair is column 0, so "Text" is column
  // 7 here.
  b.columns("DBGrid9", {{"Id personne", "Person id"},
                        {"Gedcom", "Gedcom"},
                        {"Date", "Date"},
                        {"Lieu", "Place"},
                        {"Note", "Note"},
                        {"Source", "Source"},
                        {"ID Conjoint", "Spouse ID"},
                        {"Texte", "Text"}});
  b.columns("DBGrid6", {{"Id personne", "Person id"},
                        {"Evénement", "Event"},
                        {"Date", "Date"},
                        {"Lieu", "Place"},
                        {"Note", "Note"},
                        {"Source", "Source"},
                        {"Conjoint", "Spouse"},
                        {"Libellé", "Text"}});
  // Close to DBGrid6 but not the same: it stops after seven columns, without a text column, and
  // its last title is the spouse's id rather than the spouse.
  b.columns("DBGrid12", {{"Id personne", "Person id"},
                         {"Evénement", "Event"},
                         {"Date", "Date"},
                         {"Lieu", "Place"},
                         {"Note", "Note"},
                         {"Source", "Source"},
                         {"ID conjoint", "Spouse ID"}});
  b.columns("DBGrid2", {{"ID Famille", "Family id"}, {"ID Homme", "Husband id"}, {"ID Femme", "Wife id"},
                        {"Note", "Note"}});
  // The same five titles are given to DBGrid1 of TForm4 further down, as a separate list; a new
  // wording has to be entered in both.
  b.columns("DBGrid3", {{"Id personne", "Person id"},
                        {"Type", "Form"},
                        {"Fichier", "File name"},
                        {"Titre", "Title"},
                        {"Note", "Note"}});
  b.columns("DBGrid10", {{"Id Source", "Source id"},
                         {"Auteur", "Author"},
                         {"Publication", "Publication"},
                         {"Conservatoire", "Repository"},
                         {"Texte", "Text"},
                         {"Abréviation", "Abbreviation"},
                         {"Titre", "Title"},
                         {"Note", "Note"}});
  b.columns("DBGrid11", {{"Id conservatoire", "Repository id"},
                         {"Nom", "Name"},
                         {"Adresse", "Address"},
                         {"Téléphone", "Phone"}});
  // From here on "DBGrid1" means the grid of TForm4. Without this call the five titles below would
  // be filed under TForm1, whose own DBGrid1 already has person titles.
  b.window("TForm4");
  b.columns("DBGrid1", {{"Id personne", "Person id"},
                        {"Type", "Form"},
                        {"Fichier", "File name"},
                        {"Titre", "Title"},
                        {"Note", "Note"}});
  b.window("TForm7");
  // The quotes enclose the English title that contains a blank; the French title avoids the need
  // by writing an underscore.
  b.headerRow("SG1", "Num_famille,Homme,Femme", "\"Num family\",Husband,Wife");
}

// Captions of the controls on TForm1. The groups by tab serve the reader and leave no trace in the
// rows: they all go to one window, so a label number can be used once across the tabs. Buttons
// that share a wording are listed together in one call.
void MainWindowCaptions(TableBuilder& b) {
  b.window("TForm1");
  b.caption("_pedigree", "PEDIGREE", "PEDIGREE");
  b.caption("_persons", "PERSONNES", "PERSONS");
  b.caption("_events", "EVÉNEMENTS", "EVENTS");
  b.caption("_multimedia", "MULTIMEDIA", "MULTIMEDIA");
  b.caption("_seek", "Cherche P.", "FIND Persons");
  b.caption("_seek_events", "Cherche Ev.", "FIND Events");
  b.caption("_families", "Familles", "Families");
  b.caption("_sources", "Sources", "Sources");
  b.caption("_repositories", "Conserv.", "Repositories");
  b.caption("_stats", "Outils", "Tools");

  b.caption("Button1", "Imprimer", "Print");
  b.caption("Button2", "Prévisualiser", "Preview");
  // Judging by their hints, the five buttons belong to persons, events, multimedia, sources and
  // repositories, in that order. The lists below follow the same order, but the numbers do not
  // follow one pattern: persons have modify 2, create 3, delete 4, while events have modify 10,
  // delete 11, create 12.
  b.captions({"BitBtn2", "BitBtn10", "BitBtn13", "BitBtn16", "BitBtn19"}, "Modifier", "Modify");
  b.captions({"BitBtn3", "BitBtn12", "BitBtn15", "BitBtn18", "BitBtn21"}, "Créer", "Create");
  b.captions({"BitBtn4", "BitBtn11", "BitBtn14", "BitBtn17", "BitBtn20"}, "Détruire", "Delete");
  b.captions({"BitBtn25", "BitBtn27", "BitBtn30", "BitBtn32"}, "Valider", "Apply");
  // The first four are the partners of the Apply buttons above, each one number higher: 25 with
  // 26, 27 with 28, 30 with 31, 32 with 33. BitBtn78 has no such partner in that list.
  b.captions({"BitBtn26", "BitBtn28", "BitBtn31", "BitBtn33", "BitBtn78"}, "Annuler", "Cancel");

  // PEDIGREE tab
  b.caption("Label3", "Nombre de familles", "Number of families");
  b.caption("Label4", "Nombre de personnes", "Number of persons");
  b.caption("Label5", "Nombre d'événements", "Number of events");
  b.caption("Label6", "Nombre de sources", "Number of sources");
  b.caption("Label7", "Nombre de conservatoires", "Number of repositories");
  b.caption("Label15", "          ", "         ");
  b.caption("Label128", "Recherche", "Fast find");
  // FIND Persons tab: the criteria labels, then the range and wildcard notes
  b.caption("Label1", "Prénom", "Given");
  b.caption("Label2", "Nom", "Surname");
  b.caption("Label8", "Préfixe", "Prefix");
  b.caption("Label9", "Suffixe", "Suffix");
  b.caption("Label10", "Surnom", "Nickname");
  b.caption("Label11", "Sexe", "Sex");
  b.caption("Label12", "Date naissance", "Birth date");
  b.caption("Label13", "Lieu naissance", "Birth place");
  b.caption("Label14", "Date décès", "Death date");
  // The run goes from Label14 to Label16 because Label15 is captioned with the PEDIGREE group
  // above.
  b.caption("Label16", "Lieu décès", "Death place");
  b.caption("Label17", "Date inhumation", "Burial date");
  b.caption("Label18", "Lieu inhumation", "Burial place");
  b.caption("Label19", "Afn", "Afn");
  b.caption("Label20", "Ssn", "Ssn");
  b.caption("Label21", "Référence", "Reference");
  b.caption("Label22", "Date modification", "Change date");
  b.caption("Label23", "Description", "Description");
  b.caption("Label24", "Résidence", "Residence");
  // The search labels continue at 46 and end with 127; the numbers between belong to other groups
  // or have no caption in this table.
  b.caption("Label46", "Date résidence", "Residence date");
  b.caption("Label47", "Lieu résidence", "Residence place");
  b.caption("Label48", "Source", "Source");
  b.caption("Label127", "Fichier", "File");
  // Label146 in the FIND Events group has the same message. They are two labels, so a new wording
  // must be entered twice.
  b.captions({"Label72"}, "Aucune base de données ouverte", "No database opened");
  // This note and the next are repeated for the FIND Events tab as Label150 and Label151.
  b.caption("Label73", "JOKERS :    %   = n'importe quel nombre de caractères (au moins 1)",
            "JOKERS :    %   = any number of characters (at least 1)");
  b.caption("Label74", " _   =  n'importe quel caractère", " _   =  any single character");
  // Labels 88 and 89 read as one phrase, "Person id from ... to ...", and 108 and 109 do the same
  // for families. Each half is translated alone, so the two must still fit together in both
  // languages.
  b.caption("Label88", "ID personne de ", "Person id from");
  b.caption("Label89", "à", "to");
  b.caption("Label108", "ID famille de ", "Family id from");
  b.caption("Label109", "à", "to");
  // FIND Events tab
  b.caption("Label130", "Evénement", "Event");
  b.caption("Label131", "Date", "Date");
  b.caption("Label132", "Lieu", "Place");
  b.caption("Label133", "Note", "Note");
  b.caption("Label134", "Source", "Source");
  b.caption("Label135", "Type d'événement", "Event type");
  b.caption("Label136", "Epoux n°", "Spouse n°");
  b.caption("Label137", "Libellé", "Text");
  b.caption("Label146", "Aucune base de données ouverte", "No database opened");
  b.caption("Label150", "JOKERS :    %   = n'importe quel nombre de caractères (au moins 1)",
            "JOKERS :    %   = any number of characters (at least 1)");
  b.caption("Label151", " _   =  n'importe quel caractère", " _   =  any single character");
  b.caption("Label168", "Evénement religieux", "Religious event");
  // EVENTS tab
  b.caption("Label81", "Evénement", "Event");
  // Date, place, source and note have labels of their own here, apart from those of FIND Events,
  // although the words are the same. A caption is tied to one control name, so equal words are
  // still separate rows.
  b.caption("Label82", "Date", "Date");
  b.caption("Label83", "Lieu", "Place");
  b.caption("Label84", "Source", "Source");
  b.caption("Label85", "Conjoint", "Spouse");
  b.caption("Label86", "Personne", "Person");
  b.caption("Label93", "Note", "Note");
  b.caption("Label113", "Texte", "Text");
  b.caption("Label154", "Evénement religieux", "Religious event");
  b.caption("Label156", "Evénements -->", "Events found -->");
  // MULTIMEDIA tab
  b.caption("Label77", "Id personne", "Person id");
  b.caption("Label78", "Type", "Form");
  b.caption("Label79", "Fichier", "File");
  b.caption("Label80", "Titre", "Title");
  b.caption("Label87", "Note", "Note");
  // Families tab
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
  // Sources tab
  b.caption("Label91", "Id source", "Source id");
  b.caption("Label112", "Auteur", "Author");
  b.caption("Label114", "Publication", "Publication");
  b.caption("Label116", "Conservatoire", "Repository");
  b.caption("Label117", "Texte", "Text");
  b.caption("Label118", "Abréviation", "Abbreviation");
  b.caption("Label119", "Titre", "Title");
  b.caption("Label120", "Note", "Note");
  // Repositories tab
  b.caption("Label121", "Id conservatoire", "Repository id");
  b.caption("Label122", "Nom", "Name");
  b.caption("Label123", "Adresse", "Address");
  b.caption("Label124", "Téléphone", "Phone");
  // Tools tab
  b.caption("Label161", "Nombre d'enfants supérieur à ", "Number of children greater than ");
  b.caption("Label162", "Enregistrements : ", "Records found :");
  b.caption("Label165", "Chronogramme", "Timeline");
  // On the window itself
  b.caption("Label105", "ID personne de ", "Person id from");
  // Completes "Person id from", the same pair of texts as labels 88 and 89 but for two other
  // labels.
  b.caption("Label106", "à", "to");

  // Event filter boxes of the EVENTS tab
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
  // The entry at index i belongs to the box numbered i + 1: index 0, Adoption, is CheckBox1 and
  // index 14, Marriage, is CheckBox15. The last entry, CheckBox30, is the warning about date
  // formats and not a kind of event. The bound is written as a number, so it must change together
  // with the list, and a new entry in the middle renames the boxes after it.
  for (int i = 0; i < 30; ++i) {
    // The name is kept in a local variable so that the pointer passed to caption() stays valid
    // during the call.
    const QByteArray name = "CheckBox" + QByteArray::number(i + 1);
    b.caption(name.constData(), kBoxes[i][0], kBoxes[i][1]);
  }

  // The number is the place of the choice in its group, counted from 0. Choice 0 limits the list
  // to the selected person and choice 1 shows the whole database; RadioGroup2 follows the same
  // order.
  b.item("RadioGroup1", 0, "Evénements pour la personne séléctionnée", "Show events for the selected person");
  b.item("RadioGroup1", 1, "Tous les événements de la base de données", "Show all events");
  b.item("RadioGroup2", 0, "Multimédia pour la personne séléctionnée seule", "Show multimedia only for selected person");
  b.item("RadioGroup2", 1, "Voir tous les multimédia de la base de données", "Show all multimedia");
}

// Captions of ten further windows. Label numbers start again in each: Label1 is the spouse in
// TForm2, the given name in TForm3 and the author in TForm5. Each block therefore depends on its
// window call, and a row moved to another block changes the control it describes.
void SecondaryWindowCaptions(TableBuilder& b) {
  b.window("TForm2");
  b.caption("Label1", "Conjoint", "Spouse");
  b.caption("Label2", "Date", "Date");
  b.caption("Label3", "Lieu", "Place");
  b.caption("Label4", "Note", "Note");
  b.caption("Label5", "Source", "Source");
  b.caption("Label7", "Texte", "Text");

  // The labels jump from 6 to 13 and from 17 to 21. In TForm4 the numbers between stand for birth,
  // death, burial and residence, which have no captions in this block.
  b.window("TForm3");
  b.caption("Label1", "Prénom", "Given");
  b.caption("Label2", "Nom", "Surname");
  b.caption("Label3", "Préfixe", "Prefix");
  b.caption("Label4", "Suffixe", "Suffix");
  b.caption("Label5", "Surnom", "Nickname");
  b.caption("Label6", "Sexe", "Sex");
  b.caption("Label13", "Afn", "Afn");
  b.caption("Label14", "Ssn", "Ssn");
  b.caption("Label15", "Référence", "Reference");
  b.caption("Label16", "Date modification", "Change date");
  b.caption("Label17", "Description", "Description");
  b.caption("Label21", "Source", "Source");
  b.caption("Label22", "Note", "Note");
  b.caption("Label23", "Famille du père", "Father family");
  b.caption("Label24", "ID personne", "Person id");
  b.caption("Label25", "Famille personne", "Person family");
  b.caption("Label26", "Père", "Father");
  b.caption("Label27", "Mère", "Mother");
  b.caption("Label28", "ID père", "Father id");
  b.caption("Label29", "ID mère", "Mother id");
  b.caption("Label30", "Famille de la mère", "Mother family");
  b.caption("Label31", "Photo d'identité", "Identity picture");
  b.caption("Label32", "Libellé photo", "Caption picture");

  // Largely numbered like TForm3, but not throughout, so rows cannot be copied blindly between the
  // two. Label23 is Multimedia here and the father's family there; Label30 is the father's family
  // here and the mother's there; Label31 is the mother's family here and the identity picture
  // there.
  b.window("TForm4");
  b.caption("Label1", "Prénom", "Given");
  b.caption("Label2", "Nom", "Surname");
  b.caption("Label3", "Préfixe", "Prefix");
  b.caption("Label4", "Suffixe", "Suffix");
  b.caption("Label5", "Surnom", "Nickname");
  b.caption("Label6", "Sexe", "Sex");
  b.caption("Label7", "Date de naissance", "Birth date");
  b.caption("Label8", "Lieu de naissance", "Birth place");
  b.caption("Label9", "Date de décés", "Death date");
  b.caption("Label10", "Lieu de décés", "Death place");
  b.caption("Label11", "Date d'inhumation", "Burial date");
  b.caption("Label12", "Lieu d'inhumation", "Burial place");
  b.caption("Label13", "Afn", "Afn");
  b.caption("Label14", "Ssn", "Ssn");
  b.caption("Label15", "Référence", "Reference");
  b.caption("Label16", "Date modification", "Change date");
  b.caption("Label17", "Description", "Description");
  b.caption("Label18", "Résidence", "Residence");
  b.caption("Label19", "Dates résidence", "Residence date");
  b.caption("Label20", "Lieu de résidence", "Residence place");
  b.caption("Label21", "Source", "Source");
  b.caption("Label22", "Note", "Note");
  b.caption("Label23", "Multimédia", "Multimedia");
  b.caption("Label24", "ID personne", "Person id");
  b.caption("Label25", "Famille personne", "Person family");
  b.caption("Label26", "Père", "Father");
  b.caption("Label27", "Mère", "Mother");
  b.caption("Label28", "ID père", "Father id");
  b.caption("Label29", "ID mère", "Mother id");
  b.caption("Label30", "Famille du père", "Father family");
  b.caption("Label31", "Famille de la mère", "Mother family");

  b.window("TForm5");
  b.caption("Label1", "Auteur", "Author");
  b.caption("Label2", "Publication", "Publication");
  b.caption("Label3", "Conservatoire", "Repository");
  b.caption("Label4", "Texte", "Text");
  b.caption("Label5", "Abréviation", "Abbreviation");
  b.caption("Label6", "Titre", "Title");
  b.caption("Label7", "Note", "Note");

  b.window("TForm6");
  b.caption("BitBtn1", "Créer", "Create");
  b.caption("BitBtn2", "Annuler la création", "Cancel creation");
  b.caption("BitBtn3", "Renommer", "Rename");
  b.caption("Label1", "Nom de la nouvelle base de données", "Name of the new database");

  // The other texts of this window are added elsewhere: its header row with the grid titles and
  // its button hints with the secondary hints.
  b.window("TForm7");
  b.caption("Label1", "**  ATTENDRE SVP  **", "**  PLEASE WAIT  **");

  b.window("TForm8");
  b.caption("BitBtn1", "Effacer", "Clear");
  b.caption("BitBtn2", "Exporter", "Export");
  b.caption("BitBtn3", "Annuler l'export", "Cancel export");
  b.caption("Label1", "Nom", "Name");
  b.caption("Label2", "Adresse", "Address");
  b.caption("Label3", "Téléphone", "Phone");
  b.caption("Label4", "Ville", "Town");
  b.caption("Label5", "Pays", "Country");
  b.caption("Label6", "Auteur de cette généalogie (sera indiqué dans le fichier Gedcom)",
            "Submitter (will be indicated in the Gedcom file)");

  b.window("TForm9");
  b.caption("Label1", "Langue", "Language");
  b.caption("Label2", "Répertoire des généalogies", "Directory for databases");
  b.caption("Label4", "Répertoire fichiers Gedcom", "Directory for Gedcom files");
  b.caption("Label5", "Répertoire fichiers Excel", "Directory for Excel files");
  // Cancel has the lower number here, the reverse of the Apply and Cancel pairs on the main
  // window.
  b.caption("BitBtn1", "Annuler", "Cancel");
  b.caption("BitBtn2", "Valider", "Apply");
  b.caption("CheckBox2", "Sauvegarde automatique", "Auto save");

  b.window("TForm11");
  b.caption("Label1", "Imprimer", "Print");
  b.caption("Label2", "Créer des fichiers", "Produce image files");
  b.caption("Label3", "Annuler", "Cancel");
  // This is the RadioGroup1 of TForm11; the main window has another group of that name. The file
  // count is part of the caption, so it has to be kept in step with what the export writes.
  b.item("RadioGroup1", 0, "BMP (12 fichiers)", "BMP (12 files)");
  b.item("RadioGroup1", 1, "JPG (1 fichier)", "JPG (1 file)");
  b.item("RadioGroup3", 0, "Texte seulement", "Text only");
  b.item("RadioGroup3", 1, "Impression photo  (fenêtre actuelle seule)", "Photographic print  (current window only)");
  b.item("RadioGroup3", 2, "Impression photo  (arbre complet)", "Photographic print  (complete 8 levels tree)");
  b.item("RadioGroup4", 0, "Fond blanc", "White background");
  b.item("RadioGroup4", 1, "Fond noir", "Black background");
  b.item("RadioGroup5", 0, "Horizontal", "Landscape");
  b.item("RadioGroup5", 1, "Vertical", "Portrait");

  b.window("TForm12");
  b.caption("", "Outils d'analyse de cohérence", "Tools to analyse coherence");
  b.caption("Label1", "Recherche des erreurs et des doublons", "Look for errors and doubles");
  // This caption and labels 8, 10 and 12 describe the range that is hidden: an age or difference
  // between the two limits is left out of the list, and the values outside it are the ones of
  // interest.
  b.caption("Label4", "Age du décés.  Masquer les ages entre", "Age at death time. Do not list ages between ");
  b.caption("Label6", "Recherche des dates invalides", "Look for invalid dates");
  b.caption("Label7", "Enregistrements :", "Records found");
  b.caption("Label8", "Age du mariage.  Masquer les ages entre", "Age of marriage. Do not list ages between ");
  b.caption("Label10", "Différence d'age avec l'époux. Masquer différences entre",
            "Age difference with spouse. Do not list differences between ");
  b.caption("Label12", "Différence d'age avec parents. Masquer différences entre",
            "Age difference with parents. Do not list differences between ");
  b.caption("Label14", "Recherche des personnes isolées", "Look for isolated persons");
  b.caption("Label15", "Recherche des noms manquants", "Look for missing surnames");
  b.caption("Label16", "Contrôle des photos d'identité", "Check identity pictures");
  b.caption("Label17", "Contrôle des fichiers multimédia", "Check multimedia files");
  b.caption("BitBtn4", "Annuler", "Cancel");
  // A hint, a header row and the choices of this window are kept here beside its captions, which
  // works because TForm12 is still the selected window.
  b.hint("BitBtn8", "Impression du résultat", "Print result");
  b.headerRow("SG2", " , , , , , , , , , ", " , , , , , , , , , , ");
  // Qt reads a single & in a button text as the mark of a shortcut key, so it is doubled to show
  // one. The choices combine the surname with other fields: 0 to 2 add one field, 3 to 6 add two
  // or three, and 7 is the one that compares dates without the surname.
  b.item("RG1", 0, "Même nom && prénom", "Same surname && given");
  b.item("RG1", 1, "Même nom && date de naissance", "Same surname && birth date");
  b.item("RG1", 2, "Même nom && lieu de naissance", "Same surname && birth place");
  b.item("RG1", 3, "Même nom, prénom && date de naissance", "Same surname, given && birth date");
  b.item("RG1", 4, "Même nom, prénom && lieu de naissance", "Same surname, given && birth place");
  b.item("RG1", 5, "Même nom && date/lieu de naissance", "Same surname, birth date && birth place");
  b.item("RG1", 6, "Même nom, prénom && date/lieu de naissance", "Same surname, given, birth date && birth place");
  b.item("RG1", 7, "Même date de naissance && date de décés", "Same birth date && death date");
}

// Hints of the controls on TForm1. They are rows apart from the captions, so one control may have
// both: BitBtn2 is captioned "Modify" and its hint says that the selected person is meant. Where
// several controls do the same thing, one call names them together.
void MainWindowHints(TableBuilder& b) {
  b.window("TForm1");
  // The tool buttons are listed by number, not by the order of their tasks; 18, 19 and 21 have no
  // hint in this table.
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

  // PEDIGREE tab
  b.hint("Label37", "Cliquer pour sauter au père", "Click to jump to the father");
  b.hint("Label40", "Cliquer pour sauter à la mère", "Click to jump to the mother");
  // The clickable names of the pedigree are three numbers apart: 25 and 31 are grandfathers, 28
  // and 34 grandmothers, 37 the father, 40 the mother and 43 the person shown. None of them has a
  // caption in this table.
  b.hints({"Label25", "Label31"}, "Cliquer pour sauter au grand-père", "Click to jump to the grandfather");
  b.hints({"Label28", "Label34"}, "Cliquer pour sauter à la grand-mère", "Click to jump to the grandmother");
  b.hint("Label43", "Click droit ou gauche = Voir détails pour cette personne",
         "Left or right click = See details for this person");
  // The picture numbers do not follow the order of the lists: 5 explains the events, 2 the
  // spouses, 6 the sources and 3 the children.
  b.hint("Image5", "Cliquer une des lignes ci-dessus pour voir le détail de l'événement",
         "Click one of the lines above to see details of the event");
  b.hint("Image2", "Cliquer une des lignes ci-dessus pour sauter au conjoint",
         "Click one of the lines above to jump to a spouse");
  b.hint("Image6", "Cliquer une des lignes ci-dessus pour voir le détail de la source",
         "Click one of the lines above to see details of the source");
  b.hint("Image3", "Cliquer une des lignes ci-dessus pour sauter à l'enfant",
         "Click one of the lines above to jump to a child");
  b.hint("DBGrid4", "Click droit ou gauche sur un des titres de colonne pour trier cette colonne",
         "Left or right click on one of the column captions to sort this list");
  b.hint("BitBtn34", "Abandonner l'export", "Abort export operation");
  // The line break splits the hint in two, so that the remark about direct printing stands on its
  // own line; both languages need it at the same point.
  b.hint("BitBtn37", "Imprimer la personne selectionnée\n(Impression directe, pas de prévisualisation)",
         "Print selected person\n(Direct print, no preview)");
  // Three charts are told apart by these hints alone: 39 opens eight levels of ancestors, 73 five
  // levels and 76 the descendants.
  b.hint("BitBtn39", "Arbre généalogique ascendant \nà 8 niveaux", "Ascending genealogy \ntree  (8 levels)");
  b.hint("BitBtn73", "Arbre généalogique ascendant \nà 5 niveaux", "Ascending genealogy \ntree  (5 levels)");
  b.hint("BitBtn76", "Arbre généalogique descendant", "Descending genealogy tree");
  b.hint("Label160", "Nombre d'enregistrements dans la base", "Number of records in the database");

  // The other tabs
  b.hint("DBGrid1",
         "Titres de colonnes : Click gauche et bouger pour déplacer la colonne.     Click droit pour trier cette "
         "colonne.",
         "Column captions : Left click and drag to move column.     Right click to order column.");
  // Either mouse button sorts these two grids, as it does DBGrid4. DBGrid1 above has a different
  // text because there the left button moves a column and the right one sorts.
  b.hints({"DBGrid7", "DBGrid8"}, "Click droit ou gauche sur un des titres de colonne pour trier cette colonne",
          "Left or right click on one of the column captions to sort this list");
  // Buttons 1 and 42, 5 and 41, and 6 and 43 are pairs with the same task, so each pair shares one
  // text.
  b.hints({"BitBtn1", "BitBtn42"}, "Visualiser ou imprimer les enregistrements trouvés",
          "Preview or print returned records");
  b.hint("BitBtn2", "Modifier la personne selectionnée", "Modify selected person");
  b.hint("BitBtn3", "Créer une nouvelle personne", "Create a new person");
  b.hint("BitBtn4", "Détruire la personne selectionnée", "Delete selected person");
  b.hints({"BitBtn5", "BitBtn41"}, "Lancer la recherche", "Launch find operation");
  b.hints({"BitBtn6", "BitBtn43"}, "Effacer les zones filtres et l'ancien résultat",
          "Empty the filtration arguments and the old result");
  b.hint("BitBtn7", "Imprimer les sources\n(Impression directe, pas de prévisualisation)",
         "Print all sources\n(Direct print, no preview)");
  b.hint("BitBtn8", "Imprimer les conservatoires\n(Impression directe, pas de prévisualisation)",
         "Print all repositories\n(Direct print, no preview)");
  b.hint("BitBtn9", "Réduire la largeur des colonnes", "Shrink column width");
  b.hint("BitBtn38", "Elargir les colonnes", "Widen column width");
  b.hint("BitBtn10", "Modifier l'événement selectionné", "Modify selected event");
  b.hint("BitBtn11", "Détruire l'événement selectionné", "Delete selected event");
  b.hint("BitBtn12", "Ajouter un nouvel événement", "Add a new event");
  b.hint("BitBtn13", "Modifier le multimédia selectionné", "Modify selected multimedia");
  b.hint("BitBtn14", "Détruire le multimédia selectionné", "Delete selected multimedia");
  b.hint("BitBtn15", "Ajouter un nouveau multimédia", "Add a new multimedia");
  b.hint("BitBtn16", "Modifier la source selectionnée", "Modify a source");
  b.hint("BitBtn17", "Détruire la source selectionnée", "Delete a source");
  b.hint("BitBtn18", "Créer une nouvelle source", "Create a new source");
  b.hint("BitBtn19", "Modifier un conservatoire", "Modify a repository");
  b.hint("BitBtn20", "Détruire un conservatoire", "Delete a repository");
  b.hint("BitBtn21", "Créer un nouveau conservatoire", "Create a new repository");
  // The same four buttons that are captioned "Apply" above; a fifth one would have to be added to
  // both lists.
  b.hints({"BitBtn25", "BitBtn27", "BitBtn30", "BitBtn32"}, "Ecrire les données ci-dessus", "Write above data");
  b.hint("BitBtn26", "Annuler la création d'événement", "Cancel event creation");
  b.hint("BitBtn28", "Annuler la création d'un multimédia", "Cancel multimedia creation");
  // These two cancel a change as well as a creation, while buttons 26 and 28 speak of creation
  // alone and so have their own texts.
  b.hints({"BitBtn31", "BitBtn33"}, "Annuler la création ou la modification", "Cancel creation or modification");
  b.hint("BitBtn29", "Choisir un fichier multimédia", "Choose a multimedia file");
  b.hint("BitBtn44", "Jouer le fichier séléctionné (Audio, Vidéo, Image, Exe...)",
         "Play the selected file (Audio, Video, Picture, Exe...)");
  b.hint("BitBtn35", "Nettoyer les numéros de familles inutilisés", "Clean unused family numbers");
  b.hint("BitBtn74", "Arreter le nettoyage des numéros de familles inutilisés", "Stop cleaning unused family numbers");
  b.hint("BitBtn36", "Visualiser la liste des couples", "Display the couples list");
  b.hint("BitBtn40", "Coche/Décoche tous les événements", "Check/Uncheck all events");
  b.hint("Label167", "Date repèrée par la barre verticale", "Date marked by the vertical bar");

  // Search fields of the two FIND tabs
  const char* search = "Entrez votre argument de recherche";
  const char* searchEn = "Type-in your search argument";
  // Gives Edit_1 to Edit_22 the same hint; the third argument is a count, not the last number. The
  // lambda captures the builder and both texts by reference, so it may run only while this
  // function is active.
  MakeSeries("Edit_", 1, 22, [&](int, const char* n) { b.hint(n, search, searchEn); });
  // Edit15 to Edit18. The series stops there because Edit19 takes the numerical hint below, and
  // Edit20 is therefore added by itself.
  MakeSeries("Edit", 15, 4, [&](int, const char* n) { b.hint(n, search, searchEn); });
  b.hint("Edit20", search, searchEn);
  // Fields that expect a number. The series above build plain numbers, so they make Edit_16 but
  // not Edit_16_a or Edit_16_b, and no field listed here receives two hints.
  b.hints({"Edit_0_a", "Edit_0_b", "Edit_16_a", "Edit_16_b", "Edit7", "Edit8", "Edit19"},
          "Entrez votre argument de recherche (Valeur numérique)", "Type-in your search argument (Numerical value)");
  b.hints({"ComboBox4", "ComboBox5"}, "Selectionnez votre argument de recherche \ndans la liste déroulante",
          "Select your search argument\nin the drop-list");
}

// Hints for eight windows. TForm15, TForm16 and TForm21 have no captions in this table, just
// hints. Edit1 occurs in three of the windows with three meanings: a picture file, a database name
// and a folder.
void SecondaryWindowHints(TableBuilder& b) {
  b.window("TForm3");
  b.hint("ComboBox3", "Selectionner le père dans une liste déroulante", "Select the father in the drop-down list");
  b.hint("ComboBox4", "Selectionner la mère dans une liste déroulante", "Select the mother in the drop-down list");
  // The limit of 60 characters is only told to the user here; if the field's length changes, both
  // strings must follow.
  b.hint("Edit1", "Selectionner un fichier Jpg ou Bmp pour cette personne (60 car. max)",
         "Select a Jpg or Bmp file for this person (60 char max)");
  b.window("TForm4");
  // The hint quotes the tab and the button by their captions, PERSONNES and Modifier in French,
  // PERSONS and Modify in English. If MainWindowCaptions renames either, this text has to change
  // too.
  b.hint("DBGrid1", "Pour modifier la photo d'identité : Selectionner l'onglet PERSONNES + appuyer sur Modifier",
         "To modify the identity picture : Select PERSONS tab + push Modify button");
  b.window("TForm6");
  b.hint("Edit1", "Tapez un nom pour cette base de données", "Type-in a name for this database");
  b.window("TForm7");
  b.hint("BitBtn1", "Imprimer cette liste de familles", "Print this family list");
  b.hint("BitBtn2", "Fermer cette fenêtre", "Close this window");
  b.window("TForm9");
  b.hint("BitBtn1", "Fermer cette fenêtre", "Close this window");
  b.hint("BitBtn2", "Ecrire les données ci-dessus", "Write above data");
  b.hint("Edit1", "Selectionner un répértoire où vos bases de données seront sauvegardées",
         "Select the Kinfolio directory for the databases");
  b.hint("Edit2", "Selectionner un répértoire où vos fichiers Excel seront sauvegardés",
         "Select a directory where your Excel files will be stored");
  b.hint("Edit3", "Selectionner un répértoire où vos fichiers Gedcom seront sauvegardés",
         "Select a directory where your Gedcom files will be stored");
  b.window("TForm15");
  b.hint("BitBtn_P1", "Imprimer cet arbre", "Print this tree");
  // TForm16 and TForm21 are selected again in BookmarkHints. A window may be chosen as often as
  // needed, and its rows need not stand together.
  b.window("TForm16");
  b.hint("BitBtn_Print5niv", "Imprimer cet arbre\n(Impression directe, pas de prévisualisation)",
         "Print selected person\n(Direct print, no preview)");
  b.window("TForm21");
  b.hint("BitBtn_PrintDesc", "Imprimer cet arbre\n(Impression directe, pas de prévisualisation)",
         "Print selected person\n(Direct print, no preview)");
}

// The store buttons of the three bookmark slots, slot by slot, on the main window and the two charts.
void BookmarkHints(TableBuilder& b) {
  // The index is the bookmark slot: slot 0 is BitBtn79 on the main window and BitBtn1 on the
  // charts. One list serves both charts because their buttons have the same names.
  static const char* const kMain[3] = {"BitBtn79", "BitBtn80", "BitBtn81"};
  static const char* const kChart[3] = {"BitBtn1", "BitBtn2", "BitBtn3"};
  // Three slots in three windows give nine rows.
  for (int slot = 0; slot < 3; ++slot) {
    // Selected anew on each pass: the pass before ended with TForm21, and BitBtn80 would otherwise
    // be filed under that window.
    b.window("TForm1");
    b.hint(kMain[slot], "Mémoriser la position actuelle", "Memorize current position");
    // Needed before the chart's button, since TForm1 has a BitBtn1, BitBtn2 and BitBtn3 of its own
    // with other hints.
    b.window("TForm16");
    b.hint(kChart[slot], "Mémoriser la position actuelle", "Memorize current position");
    b.window("TForm21");
    b.hint(kChart[slot], "Mémoriser la position actuelle", "Memorize current position");
  }
}

}  // namespace

// Hands out a reference to the one shared table, so a call after the first costs almost nothing.
// The table is const: a text is changed in the functions above, not by a caller.
const QVector<LanguageTextRow>& LanguageTextTable() {
  // The lambda is called on the spot and runs once, when the function is first entered; C++ makes
  // other threads wait until it is done. Filling a local list inside it lets the finished table be
  // const.
  static const QVector<LanguageTextRow> table = [] {
    QVector<LanguageTextRow> rows;
    // The builder works on this list, so the list is declared first and outlives it.
    TableBuilder b(rows);
    // Rows are added in the order of these calls. Each function selects its own window before its
    // first row, so none relies on the window the previous one left selected; a function added
    // here must do the same.
    MainWindowHeadersAndColumns(b);
    MainWindowCaptions(b);
    SecondaryWindowCaptions(b);
    MainWindowHints(b);
    SecondaryWindowHints(b);
    BookmarkHints(b);
    return rows;
  }();
  return table;
}

}  // namespace kf
