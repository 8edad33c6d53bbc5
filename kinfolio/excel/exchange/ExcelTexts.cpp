#include "kinfolio/excel/exchange/ExcelTexts.h"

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
  return TrIn(french, ByCount(n, frOne, frMany), ByCount(n, enOne, enMany), n);
}

}  // namespace

QString ExportCounterCaption(LogicalTable sheet, bool french) {
  switch (sheet) {
    case LogicalTable::Repositories: return TrIn(french, "Conservatoires exportés", "Repositories exported");
    case LogicalTable::Sources: return TrIn(french, "Sources exportées", "Source exported");
    case LogicalTable::Multimedia: return TrIn(french, "Multimedia exportés", "Multimedia exported");
    case LogicalTable::Families: return TrIn(french, "Familles exportées", "Families exported");
    case LogicalTable::Events: return TrIn(french, "Evénements exportés", "Events exported");
    case LogicalTable::Persons: return TrIn(french, "Personnes exportées", "Persons exported");
  }
  return {};
}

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

QString ExportDoneText(const ExportResult& r, const QString& path, bool french) {
  QString text = TrIn(french, ByCount(r.personRows, "Fichier  %1 créè\n\nIl contient %2 entrée", "Fichier  %1 créè\n\nIl contient %2 entrées"),
                      "File \n\n%1 \n\nsuccessfully created.", path, r.personRows);
  const auto place = [&](const CellPlace& p) {
    return TrIn(french, "feuille %1, cellule %2%3", "sheet %1, cell %2%3", p.sheet, p.column, p.row);
  };
  QString remarks;
  if (const int n = int(r.refused.size()); n > 0)
    remarks += TrIn(french,
                    ByCount(n, "\n- %1 cellule n'a pas pu être écrite (%2).",
                            "\n- %1 cellules n'ont pas pu être écrites (la première : %2)."),
                    ByCount(n, "\n- %1 cell could not be written (%2).", "\n- %1 cells could not be written (the first: %2)."),
                    n, place(r.refused.front()));
  if (const int n = int(r.cut.size()); n > 0)
    remarks += TrIn(french,
                    ByCount(n, "\n- %1 texte de plus de %2 caractères a été coupé (%3).",
                            "\n- %1 textes de plus de %2 caractères ont été coupés (le premier : %3)."),
                    ByCount(n, "\n- %1 text longer than %2 characters was cut (%3).",
                            "\n- %1 texts longer than %2 characters were cut (the first: %3)."),
                    n, workbook::kMaxTextLength, place(r.cut.front()));
  if (!remarks.isEmpty()) text += TrIn(french, "\n\nRemarques :", "\n\nRemarks:") + remarks;
  return text;
}

QString ImportStatusText(LogicalTable sheet, bool french, const QString& name, const QString& extension) {
  const char* fr = nullptr;
  const char* en = nullptr;
  switch (sheet) {
    case LogicalTable::Families: fr = "Importation familles du fichier EXCEL "; en = "Importing families from "; break;
    case LogicalTable::Persons: fr = "Importation personnes du fichier EXCEL "; en = "Importing persons from "; break;
    case LogicalTable::Events: fr = "Importation événements du fichier EXCEL "; en = "Importing events from "; break;
    case LogicalTable::Multimedia: return {};
    case LogicalTable::Sources: fr = "Importation des sources du fichier EXCEL  "; en = "Importing sources from "; break;
    case LogicalTable::Repositories:
      fr = "Importation des conservatoires du fichier EXCEL  ";
      en = "Importing repositories from ";
      break;
  }
  return TrIn(french, QString::fromUtf8(fr) + QStringLiteral("\"%1\""), QString::fromUtf8(en) + QStringLiteral("\"%1%2\""),
              name, extension);
}

QString ImportSummaryText(const ImportResult& r, const QString& path, const QString& newDatabaseName, bool french) {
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
  for (const ExchangeSheet& s : ExchangeSheets()) {
    const SheetReport& sr = r.of(s.table);
    if (const int n = sr.rowsAfterEnd; n > 0)
      remarks += TrIn(french,
                      ByCount(n, "\n- feuille %1 : %2 ligne non vide après la ligne %3 n'a pas été importée.",
                              "\n- feuille %1 : %2 lignes non vides après la ligne %3 n'ont pas été importées."),
                      ByCount(n, "\n- sheet %1: %2 non-empty row after row %3 was not imported.",
                              "\n- sheet %1: %2 non-empty rows after row %3 were not imported."),
                      s.name, n, sr.endRow);
    if (const int n = sr.zeroed; n > 0)
      remarks += TrIn(french,
                      ByCount(n, "\n- feuille %1 : %2 identifiant qui n'est pas un nombre entier a été mis à 0 (en %3).",
                              "\n- feuille %1 : %2 identifiants qui ne sont pas des nombres entiers ont été mis à 0 "
                              "(le premier en %3)."),
                      ByCount(n, "\n- sheet %1: %2 id that is not a whole number was stored as 0 (in %3).",
                              "\n- sheet %1: %2 ids that are not whole numbers were stored as 0 (the first in %3)."),
                      s.name, n, sr.firstZeroed);
    if (const int n = sr.cut; n > 0)
      remarks += TrIn(french,
                      ByCount(n, "\n- feuille %1 : %2 texte plus long que son champ a été coupé (en %3).",
                              "\n- feuille %1 : %2 textes plus longs que leur champ ont été coupés (le premier en %3)."),
                      ByCount(n, "\n- sheet %1: %2 text longer than its field was cut (in %3).",
                              "\n- sheet %1: %2 texts longer than their field were cut (the first in %3)."),
                      s.name, n, sr.firstCut);
    if (const int n = sr.replaced; n > 0)
      remarks += TrIn(french,
                      ByCount(n, "\n- feuille %1 : %2 caractère que la base ne peut pas contenir a été remplacé par \"?\".",
                              "\n- feuille %1 : %2 caractères que la base ne peut pas contenir ont été remplacés par \"?\"."),
                      ByCount(n, "\n- sheet %1: %2 character that the database cannot hold was replaced by \"?\".",
                              "\n- sheet %1: %2 characters that the database cannot hold were replaced by \"?\"."),
                      s.name, n);
  }
  if (r.datesAsNumbers)
    remarks += TrIn(french, "\n- les styles du classeur n'ont pas pu être lus : les dates ont été importées comme des nombres.",
                    "\n- the styles of the workbook could not be read: dates were imported as numbers.");
  if (!remarks.isEmpty()) text += TrIn(french, "\n\nRemarques :", "\n\nRemarks:") + remarks;
  return text;
}

QString ImportFailureText(const ImportResult& r, const QString& path, bool french) {
  const SheetFailure& f = r.failure;
  const QString where = f.row > 0 ? TrIn(french, "feuille %1, ligne %2", "sheet %1, row %2", f.sheet, f.row)
                                  : TrIn(french, "feuille %1", "sheet %1", f.sheet);
  return TrIn(french,
              "Le fichier EXCEL\n%1\nn'a pas pu être importé (%2) :\n%3\n\nLes fichiers de la nouvelle base ont été "
              "supprimés.",
              "The EXCEL file\n%1\ncould not be imported (%2):\n%3\n\nThe files of the new database were removed.", path,
              where, f.detail);
}

}  // namespace kf::excel
