#include "kinfolio/excel/exchange/ExcelTexts.h"

#include "kinfolio/app/common/Texts.h"
#include "kinfolio/excel/exchange/ExcelExport.h"
#include "kinfolio/excel/exchange/ExcelImport.h"
#include "platform/workbook/WorkbookWriter.h"

namespace kf::excel {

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
  QString text = TrIn(french, "Fichier  %1 créè\n\nIl contient %2 entrées", "File \n\n%1 \n\nsuccessfully created.", path,
                      r.personRows);
  const auto place = [&](const CellPlace& p) {
    return TrIn(french, "feuille %1, cellule %2%3", "sheet %1, cell %2%3", p.sheet, p.column, p.row);
  };
  QString remarks;
  if (!r.refused.isEmpty())
    remarks += TrIn(french, "\n- %1 cellules n'ont pas pu être écrites (la première : %2).",
                    "\n- %1 cells could not be written (the first: %2).", int(r.refused.size()), place(r.refused.front()));
  if (!r.cut.isEmpty())
    remarks += TrIn(french, "\n- %1 textes de plus de %2 caractères ont été coupés (le premier : %3).",
                    "\n- %1 texts longer than %2 characters were cut (the first: %3).", int(r.cut.size()),
                    workbook::kMaxTextLength, place(r.cut.front()));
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
                      "Le fichier EXCEL\n\"%1\" \na été importé.\n\nIl comprenait : \n- %2 familles,\n- %3 personnes,\n- "
                      "%4 évenements,\n- %5 sources,\n- %6 conservatoires. \n\nVous pouvez à présent ouvrir la base  "
                      "\"%7.kfo\"",
                      "The EXCEL file\n%1\nhas been imported successfully.\n\nIt made reference to : \n- %2 families,\n- "
                      "%3 individuals,\n- %4 events,\n- %5 sources,\n- %6 repositories. \n\nYou can now open the "
                      "database  \"%7.kfo\"",
                      path, r.of(LogicalTable::Families).posted, r.of(LogicalTable::Persons).posted,
                      r.of(LogicalTable::Events).posted, r.of(LogicalTable::Sources).posted,
                      r.of(LogicalTable::Repositories).posted, newDatabaseName);
  QString remarks;
  for (const ExchangeSheet& s : ExchangeSheets()) {
    const SheetReport& sr = r.of(s.table);
    if (sr.rowsAfterEnd > 0)
      remarks += TrIn(french, "\n- feuille %1 : %2 lignes non vides après la ligne %3 n'ont pas été importées.",
                      "\n- sheet %1: %2 non-empty rows after row %3 were not imported.", s.name, sr.rowsAfterEnd,
                      sr.endRow);
    if (sr.zeroed > 0)
      remarks += TrIn(french, "\n- feuille %1 : %2 identifiants qui ne sont pas des nombres entiers ont été mis à 0 "
                              "(le premier en %3).",
                      "\n- sheet %1: %2 ids that are not whole numbers were stored as 0 (the first in %3).", s.name,
                      sr.zeroed, sr.firstZeroed);
    if (sr.cut > 0)
      remarks += TrIn(french, "\n- feuille %1 : %2 textes plus longs que leur champ ont été coupés (le premier en %3).",
                      "\n- sheet %1: %2 texts longer than their field were cut (the first in %3).", s.name, sr.cut,
                      sr.firstCut);
    if (sr.replaced > 0)
      remarks += TrIn(french, "\n- feuille %1 : %2 caractères que la base ne peut pas contenir ont été remplacés par \"?\".",
                      "\n- sheet %1: %2 characters that the database cannot hold were replaced by \"?\".", s.name,
                      sr.replaced);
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
