/*
 * Builds the French and English wording for the Excel export and import: captions and status lines
 * while sheets are handled, then a closing message from the finished ExportResult or ImportResult.
 * Both wordings of a message are written side by side and handed to TrIn with the values for their
 * numbered places, so a change to one language's places must agree with the shared argument order.
 * The result texts do not look at an outcome: the caller has to choose between ImportSummaryText
 * and ImportFailureText. Failure details arrive in English, and ImportFailureText sends them
 * through ReaderDetailText for a French user. The only state kept between calls is that function's
 * phrase table, built once.
 */
#include "kinfolio/excel/exchange/ExcelTexts.h"

#include <QRegularExpression>

#include <utility>
#include <vector>

#include "kinfolio/app/common/Texts.h"
#include "kinfolio/excel/exchange/ExcelExport.h"
#include "kinfolio/excel/exchange/ExcelImport.h"
#include "platform/workbook/WorkbookWriter.h"

namespace kf::excel {

namespace {

// The wording of a count of one, or of any other count.
const char* ByCount(int n, const char* one, const char* many) { return n == 1 ? one : many; }

// A count and its noun in the language, singular for one: "1 family", "3 familles".
QString Counted(bool french, int n, const char* frOne, const char* frMany, const char* enOne, const char* enMany) {
  // The count does two jobs: it picks the singular or plural wording, then fills %1 in it. Only 1
  // is singular, so an empty sheet reads "0 families" and "0 familles".
  return TrIn(french, ByCount(n, frOne, frMany), ByCount(n, enOne, enMany), n);
}

}  // namespace

// The switch has no default, so a compiler that checks switches over enums can point out a
// LogicalTable value added without a caption here.
QString ExportCounterCaption(LogicalTable sheet, bool french) {
  switch (sheet) {
    case LogicalTable::Repositories: return TrIn(french, "Conservatoires exportés", "Repositories exported");
    case LogicalTable::Sources: return TrIn(french, "Sources exportées", "Source exported");
    case LogicalTable::Multimedia: return TrIn(french, "Multimedia exportés", "Multimedia exported");
    case LogicalTable::Families: return TrIn(french, "Familles exportées", "Families exported");
    case LogicalTable::Events: return TrIn(french, "Evénements exportés", "Events exported");
    case LogicalTable::Persons: return TrIn(french, "Personnes exportées", "Persons exported");
  }
  // Reached only by a value that matches no case; the caller then gets an empty caption.
  return {};
}

// Covers the same tables as ExportCounterCaption, so a table added to one needs its case in the
// other as well.
QString ExportStatusText(LogicalTable sheet, bool french) {
  switch (sheet) {
    case LogicalTable::Repositories:
      return TrIn(french, "Exportation des CONSERVATOIRES vers Excel...", "Exporting REPOSITORIES to Excel...");
    case LogicalTable::Sources: return TrIn(french, "Exportation des SOURCES vers Excel...", "Exporting SOURCES to Excel...");
    case LogicalTable::Multimedia: return TrIn(french, "Exportation MULTIMEDIA vers Excel...", "Exporting MULTIMEDIA to Excel...");
    case LogicalTable::Families: return TrIn(french, "Exportation des FAMILLES vers Excel...", "Exporting FAMILIES to Excel...");
    case LogicalTable::Events: return TrIn(french, "Exportation des EVÉNEMENTS vers Excel...", "Exporting EVENTS to Excel...");
    case LogicalTable::Persons: return TrIn(french, "Exportation des PERSONNES vers Excel...", "Exporting PERSONS to Excel...");
  }
  return {};
}

// Starts with the sentence that names the file, then adds a remark for each kind of loss the
// export recorded. An export that lost nothing gets the first sentence alone.
QString ExportDoneText(const ExportResult& r, const QString& path, bool french) {
  // The number of person rows chooses between "entrée" and "entrées" and also fills %2. The
  // English pattern has no %2: it names the file and gives no count.
  QString text = TrIn(french, ByCount(r.personRows, "Fichier  %1 créè\n\nIl contient %2 entrée", "Fichier  %1 créè\n\nIl contient %2 entrées"),
                      "File \n\n%1 \n\nsuccessfully created.", path, r.personRows);
  // Column and row stand next to each other without a space, as a spreadsheet writes a cell:
  // column B and row 12 give "cell B12".
  const auto place = [&](const CellPlace& p) {
    return TrIn(french, "feuille %1, cellule %2%3", "sheet %1, cell %2%3", p.sheet, p.column, p.row);
  };
  // Collected apart from the main text, so that whether a heading is needed can be decided once
  // all remarks are known.
  QString remarks;
  // The test for more than zero also protects front(), which must not be called on an empty list.
  // One refused cell is simply named; with several, the same place is introduced as the first of
  // them, so the list's order decides which cell the user is sent to.
  if (const int n = int(r.refused.size()); n > 0)
    remarks += TrIn(french,
                    ByCount(n, "\n- %1 cellule n'a pas pu être écrite (%2).",
                            "\n- %1 cellules n'ont pas pu être écrites (la première : %2)."),
                    ByCount(n, "\n- %1 cell could not be written (%2).", "\n- %1 cells could not be written (the first: %2)."),
                    n, place(r.refused.front()));
  // All four wordings share one argument order: the count, the length limit, the place of the
  // first cut. The limit comes from the workbook writer's own constant, so the message follows it
  // if it changes.
  if (const int n = int(r.cut.size()); n > 0)
    remarks += TrIn(french,
                    ByCount(n, "\n- %1 texte de plus de %2 caractères a été coupé (%3).",
                            "\n- %1 textes de plus de %2 caractères ont été coupés (le premier : %3)."),
                    ByCount(n, "\n- %1 text longer than %2 characters was cut (%3).",
                            "\n- %1 texts longer than %2 characters were cut (the first: %3)."),
                    n, workbook::kMaxTextLength, place(r.cut.front()));
  // Each remark begins with its own line break and dash, so the heading ends at its colon and the
  // remarks can be appended directly.
  if (!remarks.isEmpty()) text += TrIn(french, "\n\nRemarques :", "\n\nRemarks:") + remarks;
  return text;
}

// Gives the status that SheetReporter shows when a sheet's turn begins. The two languages name the
// source differently: for the name "tree" and the extension ".xlsx", English ends in "tree.xlsx"
// and French in "tree", both within quotes.
QString ImportStatusText(LogicalTable sheet, bool french, const QString& name, const QString& extension) {
  // Each case below either sets both pointers or returns, so for the listed tables neither is
  // still null when the text is put together.
  const char* fr = nullptr;
  const char* en = nullptr;
  switch (sheet) {
    case LogicalTable::Families: fr = "Importation familles du fichier EXCEL "; en = "Importing families from "; break;
    case LogicalTable::Persons: fr = "Importation personnes du fichier EXCEL "; en = "Importing persons from "; break;
    case LogicalTable::Events: fr = "Importation événements du fichier EXCEL "; en = "Importing events from "; break;
    // An empty text tells SheetReporter to skip SetStatus, so this sheet sets no status of its
    // own.
    case LogicalTable::Multimedia: return {};
    case LogicalTable::Sources: fr = "Importation des sources du fichier EXCEL  "; en = "Importing sources from "; break;
    case LogicalTable::Repositories:
      fr = "Importation des conservatoires du fichier EXCEL  ";
      en = "Importing repositories from ";
      break;
  }
  // The places are joined to the fixed wording before TrIn fills them. The name and extension go
  // in only as arguments and never become part of the pattern. The extension already holds its
  // dot, so %2 follows %1 directly.
  return TrIn(french, QString::fromUtf8(fr) + QStringLiteral("\"%1\""), QString::fromUtf8(en) + QStringLiteral("\"%1%2\""),
              name, extension);
}

// Meant for an import that ended as Imported, since it says so without testing the outcome. The
// counts are the rows the loader accepted, which can be fewer than the rows counted on screen
// during the reading: a row left out for a repeated id of 0 was handed over but not posted.
QString ImportSummaryText(const ImportResult& r, const QString& path, const QString& newDatabaseName, bool french) {
  // Five tables are listed; the multimedia rows have no line here. The arguments follow the
  // numbers in the patterns: the path is %1, the five counted nouns are %2 to %6, and the database
  // name is %7. Each noun phrase is already complete when it is put in, because its singular or
  // plural depends on its own count.
  QString text = TrIn(french,
                      "Le fichier EXCEL\n\"%1\" \na été importé.\n\nIl comprenait : \n- %2,\n- %3,\n- %4,\n- %5,\n- %6. "
                      "\n\nVous pouvez à présent ouvrir la base  \"%7.kfo\"",
                      "The EXCEL file\n%1\nhas been imported successfully.\n\nIt made reference to : \n- %2,\n- %3,\n- %4,"
                      "\n- %5,\n- %6. \n\nYou can now open the database  \"%7.kfo\"",
                      path,
                      Counted(french, r.of(LogicalTable::Families).posted, "%1 famille", "%1 familles", "%1 family",
                              "%1 families"),
                      Counted(french, r.of(LogicalTable::Persons).posted, "%1 personne", "%1 personnes", "%1 individual",
                              "%1 individuals"),
                      Counted(french, r.of(LogicalTable::Events).posted, "%1 évenement", "%1 évenements", "%1 event",
                              "%1 events"),
                      Counted(french, r.of(LogicalTable::Sources).posted, "%1 source", "%1 sources", "%1 source",
                              "%1 sources"),
                      Counted(french, r.of(LogicalTable::Repositories).posted, "%1 conservatoire", "%1 conservatoires",
                              "%1 repository", "%1 repositories"),
                      newDatabaseName);
  QString remarks;
  // Remarks are grouped by sheet in the order of ExchangeSheets(), while the reports are stored by
  // table, so each one is looked up through the sheet's table.
  for (const ExchangeSheet& s : ExchangeSheets()) {
    const SheetReport& sr = r.of(s.table);
    // endRow is the first row whose column A is empty, and only later rows with something in
    // column A are counted. If rows 2 to 10 are filled, row 11 is empty and rows 12 and 13 are
    // filled, the remark speaks of 2 rows after row 11.
    if (const int n = sr.rowsAfterEnd; n > 0)
      remarks += TrIn(french,
                      ByCount(n, "\n- feuille %1 : %2 ligne non vide après la ligne %3 n'a pas été importée.",
                              "\n- feuille %1 : %2 lignes non vides après la ligne %3 n'ont pas été importées."),
                      ByCount(n, "\n- sheet %1: %2 non-empty row after row %3 was not imported.",
                              "\n- sheet %1: %2 non-empty rows after row %3 were not imported."),
                      s.name, n, sr.endRow);
    // The count comes from cells in integer columns whose text is not a whole number, such as
    // "12.5"; "12.0" is accepted as 12, and an empty cell becomes 0 without being counted. A row
    // left out because its id became a second 0 is counted here although it is missing from the
    // posted rows.
    if (const int n = sr.zeroed; n > 0)
      remarks += TrIn(french,
                      ByCount(n, "\n- feuille %1 : %2 identifiant qui n'est pas un nombre entier a été mis à 0 (en %3).",
                              "\n- feuille %1 : %2 identifiants qui ne sont pas des nombres entiers ont été mis à 0 "
                              "(le premier en %3)."),
                      ByCount(n, "\n- sheet %1: %2 id that is not a whole number was stored as 0 (in %3).",
                              "\n- sheet %1: %2 ids that are not whole numbers were stored as 0 (the first in %3)."),
                      s.name, n, sr.firstZeroed);
    // Counts texts, not lost characters: a text 3 characters too long and one 300 too long each
    // add 1. firstCut is set only when the count leaves 0, so it is filled whenever this remark is
    // written.
    if (const int n = sr.cut; n > 0)
      remarks += TrIn(french,
                      ByCount(n, "\n- feuille %1 : %2 texte plus long que son champ a été coupé (en %3).",
                              "\n- feuille %1 : %2 textes plus longs que leur champ ont été coupés (le premier en %3)."),
                      ByCount(n, "\n- sheet %1: %2 text longer than its field was cut (in %3).",
                              "\n- sheet %1: %2 texts longer than their field were cut (the first in %3)."),
                      s.name, n, sr.firstCut);
    // Counts characters, so one cell with three of them adds 3, and no place is recorded to name.
    // Letters are composed before the test: an "e" followed by a combining acute accent becomes
    // one "é", which the table can hold, and is not counted. Replacement comes before cutting, so
    // characters in the part cut off are included.
    if (const int n = sr.replaced; n > 0)
      remarks += TrIn(french,
                      ByCount(n, "\n- feuille %1 : %2 caractère que la base ne peut pas contenir a été remplacé par \"?\".",
                              "\n- feuille %1 : %2 caractères que la base ne peut pas contenir ont été remplacés par \"?\"."),
                      ByCount(n, "\n- sheet %1: %2 character that the database cannot hold was replaced by \"?\".",
                              "\n- sheet %1: %2 characters that the database cannot hold were replaced by \"?\"."),
                      s.name, n);
  }
  // This concerns the whole workbook and not one sheet, so it stands once, after the sheets'
  // remarks.
  if (r.datesAsNumbers)
    remarks += TrIn(french, "\n- les styles du classeur n'ont pas pu être lus : les dates ont été importées comme des nombres.",
                    "\n- the styles of the workbook could not be read: dates were imported as numbers.");
  if (!remarks.isEmpty()) text += TrIn(french, "\n\nRemarques :", "\n\nRemarks:") + remarks;
  return text;
}

// Describes the failure that ImportWorkbook recorded. The closing sentence about the removed files
// relies on that function having deleted what it created before it returned the failure.
QString ImportFailureText(const ImportResult& r, const QString& path, bool french) {
  const SheetFailure& f = r.failure;
  // Row 0 means that no single row is to blame, as with a failed commit or a damaged sheet, and
  // then only the sheet is named.
  const QString where = f.row > 0 ? TrIn(french, "feuille %1, ligne %2", "sheet %1, row %2", f.sheet, f.row)
                                  : TrIn(french, "feuille %1", "sheet %1", f.sheet);
  // Data rows start at 2, so a firstRow above 0 can only mean an id used twice. That sentence is
  // built anew from the numbers, because the phrase table has no entry for the English one kept in
  // detail. With id 17 in rows 4 and 9 it reads "the id 17 of row 9 is already that of row 4."
  const QString detail =
      f.firstRow > 0 ? TrIn(french, "l'identifiant %1 de la ligne %2 est déjà celui de la ligne %3.",
                            "the id %1 of row %2 is already that of row %3.", f.id, f.row, f.firstRow)
                     : ReaderDetailText(f.detail, french);
  // Both languages use the same three places: the path, where the import stopped, and the reason.
  return TrIn(french,
              "Le fichier EXCEL\n%1\nn'a pas pu être importé (%2) :\n%3\n\nLes fichiers de la nouvelle base ont été "
              "supprimés.",
              "The EXCEL file\n%1\ncould not be imported (%2):\n%3\n\nThe files of the new database were removed.", path,
              where, detail);
}

// Translates by replacing known phrases wherever they occur in the detail, since one detail can
// join several of them. Whatever no phrase matches, such as a system's or the database's own
// message, stays as it came.
QString ReaderDetailText(const QString& detail, bool french) {
  // The reader's messages are written in English, so they pass through unchanged and the table is
  // never built for an English user.
  if (!french) return detail;
  // Each phrase of the reader with its French; "\1" and the like keep what the phrase names. The
  // longer phrases come before the shorter ones that they hold.
  static const std::vector<std::pair<QRegularExpression, QString>> phrases = [] {
    // The patterns are raw strings with the delimiter "re" because several contain a closing
    // parenthesis followed by a quote, which would end a plain raw string. Order matters: were the
    // short "is larger than" phrase before the one with "it inflates to", it would match first and
    // leave ": it inflates to 900" in English. A pattern must also follow the reader's wording
    // exactly, or that message stays untranslated.
    const std::pair<const char*, const char*> table[] = {
        {R"re(the part (\S+) is larger than (\d+) bytes: it inflates to (\d+))re",
         "la partie \\1 dépasse \\2 octets : elle se décompresse en \\3"},
        {R"re(the part (\S+) is larger than (\d+) bytes)re", "la partie \\1 dépasse \\2 octets"},
        {R"re(the part (\S+) is missing)re", "la partie \\1 manque"},
        {R"re(the part (\S+) cannot be opened: )re", "la partie \\1 ne peut pas être ouverte : "},
        {R"re(the part (\S+) cannot be read: out of memory)re", "la partie \\1 ne peut pas être lue : mémoire épuisée"},
        {R"re(the part (\S+) is damaged: )re", "la partie \\1 est endommagée : "},
        {R"re(the part ends too early)re", "la partie s'arrête trop tôt"},
        {R"re(a document type or entity declaration, which no workbook holds)re",
         "une déclaration de type de document ou d'entité, qu'aucun classeur ne contient"},
        {R"re(a text longer than any cell holds)re", "un texte plus long que ce qu'une cellule peut contenir"},
        {R"re(a tag longer than any cell holds)re", "une balise plus longue que ce qu'une cellule peut contenir"},
        {R"re(text outside the document's element)re", "du texte hors de l'élément du document"},
        {R"re(Opening and ending tag mismatch\.)re", "Balises d'ouverture et de fermeture différentes."},
        {R"re(Invalid XML name\.)re", "Nom XML invalide."},
        {R"re(Expected '>'\.)re", "'>' attendu."},
        {R"re(Extra content at end of document\.)re", "Contenu en trop à la fin du document."},
        {R"re(Expected whitespace between attributes\.)re", "Blanc attendu entre deux attributs."},
        {R"re(Invalid attribute\.)re", "Attribut invalide."},
        {R"re(Expected '='\.)re", "'=' attendu."},
        {R"re(Expected a quoted attribute value\.)re", "Valeur d'attribut entre guillemets attendue."},
        {R"re('<' in an attribute value\.)re", "'<' dans une valeur d'attribut."},
        {R"re(Attribute redefined\.)re", "Attribut défini deux fois."},
        {R"re(Invalid XML character\.)re", "Caractère XML invalide."},
        {R"re(Unterminated entity reference\.)re", "Référence d'entité non terminée."},
        {R"re(Invalid character reference\.)re", "Référence de caractère invalide."},
        {R"re(Entity '([^']*)' not declared\.)re", "Entité '\\1' non déclarée."},
        {R"re(\bline (\d+): )re", "ligne \\1 : "},
        {R"re(not a workbook: the archive cannot be read \()re", "pas un classeur : l'archive ne peut pas être lue ("},
        {R"re(not a workbook: the file is neither an \.xlsx nor an \.xls workbook)re",
         "pas un classeur : le fichier n'est ni un classeur .xlsx ni un classeur .xls"},
        {R"re(the legacy file is damaged: )re", "l'ancien fichier est endommagé : "},
        {R"re(its header is missing)re", "son en-tête manque"},
        {R"re(its sector size is not one of the format)re", "sa taille de secteur n'est pas une de celles du format"},
        {R"re(its small sector size is not the format's)re", "sa taille de petit secteur n'est pas celle du format"},
        {R"re(its sector table is larger than the file)re", "sa table des secteurs est plus grande que le fichier"},
        {R"re(its sector table is cut short)re", "sa table des secteurs est tronquée"},
        {R"re(its sector table names a sector beyond the end of the file)re",
         "sa table des secteurs nomme un secteur au-delà de la fin du fichier"},
        {R"re(its directory has no root)re", "son répertoire n'a pas de racine"},
        {R"re(its workbook stream is cut short)re", "le flux de son classeur est tronqué"},
        {R"re(its workbook stream does not begin with a workbook)re", "le flux de son classeur ne commence pas par un classeur"},
        {R"re(a chain of its sectors leaves the file)re", "une chaîne de ses secteurs sort du fichier"},
        {R"re(a chain of its sectors runs in a loop)re", "une chaîne de ses secteurs tourne en boucle"},
        {R"re(a record runs past the end of its stream)re", "un enregistrement dépasse la fin de son flux"},
        {R"re(a record ends before its data)re", "un enregistrement s'arrête avant ses données"},
        {R"re(a text is cut inside a character)re", "un texte est coupé au milieu d'un caractère"},
        {R"re(a text runs past the end of its record)re", "un texte dépasse la fin de son enregistrement"},
        {R"re(a sheet's entry is cut short)re", "l'entrée d'une feuille est tronquée"},
        {R"re(a cell format is cut short)re", "un format de cellule est tronqué"},
        {R"re(the sheet "([^"]*)" is not where the workbook says)re", "la feuille \"\\1\" n'est pas là où le classeur l'indique"},
        {R"re(a cell of the sheet "([^"]*)" is cut short)re", "une cellule de la feuille \"\\1\" est tronquée"},
        {R"re(the sheet "([^"]*)" names shared string (\d+), which is missing)re",
         "la feuille \"\\1\" nomme le texte partagé \\2, qui manque"},
        {R"re(the sheet "([^"]*)" is cut short)re", "la feuille \"\\1\" est tronquée"},
        {R"re(it holds no workbook)re", "il ne contient aucun classeur"},
        {R"re(a workbook of Excel 5 or older, which is not read: save it as an \.xlsx workbook)re",
         "un classeur d'Excel 5 ou plus ancien, qui n'est pas lu : enregistrez-le comme classeur .xlsx"},
        {R"re(not a workbook: its sheets cannot be listed)re", "pas un classeur : ses feuilles ne peuvent pas être listées"},
        {R"re(not a workbook: sheet (\d+) has no name)re", "pas un classeur : la feuille \\1 n'a pas de nom"},
        {R"re(not a workbook: )re", "pas un classeur : "},
        {R"re(it lists no sheet)re", "il ne liste aucune feuille"},
        {R"re(the sheet "([^"]*)" has no part)re", "la feuille \"\\1\" n'a pas de partie"},
        {R"re(the shared strings exceed (\d+) entries or (\d+) characters)re",
         "les textes partagés dépassent \\1 entrées ou \\2 caractères"},
        {R"re(the shared strings: )re", "les textes partagés : "},
        {R"re(shared string (\d+) missing)re", "le texte partagé \\1 manque"},
        {R"re(the styles: )re", "les styles : "},
        {R"re(the workbook has no sheet (\d+))re", "le classeur n'a pas de feuille \\1"},
        {R"re(sheet "([^"]*)", cell (\S+) cannot be read)re", "feuille \"\\1\", la cellule \\2 ne peut pas être lue"},
        {R"re(sheet "([^"]*)" cannot be read)re", "la feuille \"\\1\" ne peut pas être lue"},
        {R"re(sheet "([^"]*)", )re", "feuille \"\\1\", "},
        {R"re(row number "([^"]*)" out of range)re", "numéro de ligne \"\\1\" hors limites"},
        {R"re(row (\d+) comes after row (\d+))re", "la ligne \\1 vient après la ligne \\2"},
        {R"re(more than (\d+) rows)re", "plus de \\1 lignes"},
        {R"re(more than (\d+) cells)re", "plus de \\1 cellules"},
        {R"re(row (\d+) has more than 16384 columns)re", "la ligne \\1 a plus de 16384 colonnes"},
        {R"re(cell reference "([^"]*)" outside the sheet)re", "référence de cellule \"\\1\" hors de la feuille"},
        {R"re(cell (\S+) in row (\d+))re", "cellule \\1 dans la ligne \\2"},
        {R"re(the file cannot be read: )re", "le fichier ne peut pas être lu : "},
        {R"re(the file is larger than (\d+) bytes)re", "le fichier dépasse \\1 octets"},
        {R"re(the legacy workbook is damaged: reading it went past the limits of time and size)re",
         "l'ancien classeur est endommagé : sa lecture a dépassé les limites de temps et de taille"},
        {R"re(the legacy workbook is damaged: its reader stopped on it)re",
         "l'ancien classeur est endommagé : son lecteur s'est arrêté dessus"},
        {R"re(the legacy workbook is damaged: its reader gave no cells)re",
         "l'ancien classeur est endommagé : son lecteur n'a donné aucune cellule"},
        {R"re(the legacy workbook is damaged: its reader gave incomplete cells)re",
         "l'ancien classeur est endommagé : son lecteur a donné des cellules incomplètes"},
        {R"re(the reader of legacy workbooks (\S+) is missing)re", "le lecteur des anciens classeurs \\1 manque"},
        {R"re(the reader of legacy workbooks cannot start: )re", "le lecteur des anciens classeurs ne peut pas démarrer : "},
        {R"re(the table has no field (\S+))re", "la table n'a pas de champ \\1"},
    };
    // The patterns are compiled here, once, on the first French call; later calls reuse them. C++
    // makes this initialization of a local static safe when several threads arrive together.
    std::vector<std::pair<QRegularExpression, QString>> out;
    // The accented French letters are stored as UTF-8 bytes, so both columns are decoded as such.
    for (const auto& [en, fr] : table) out.emplace_back(QRegularExpression(QString::fromUtf8(en)), QString::fromUtf8(fr));
    return out;
  }();
  QString s = detail;
  // Each replacement works on the result of those before it, so a French text must not contain
  // anything a later pattern matches. For the detail: sheet "X", row 9 comes after row 12, the
  // sheet phrase is replaced first and the row phrase next, giving: feuille "X", la ligne 9 vient
  // après la ligne 12.
  for (const auto& [pattern, fr] : phrases) s.replace(pattern, fr);
  return s;
}

}  // namespace kf::excel
