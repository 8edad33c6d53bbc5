// The printed sheet of the pedigree page's person and the lists of every source and repository,
// straight to the printer; the previews of the two list reports. Each print checks for a printer
// first, reads the database with queries of its own (the grids' queries stay as they are), and
// reports a job that fails on the way, which then prints nothing.
#pragma once
#include <QVector>

#include "kinfolio/app/Printouts.h"
#include "kinfolio/publish/PrintedSheets.h"

namespace kf {

// The sheet of one person: the row by id, the events and children as the pedigree page drew them
// for that person, the multimedia rows in the order they were added.
PersonSheetData ReadPersonSheet(int personId);
// Every source, every repository, by id.
QVector<QStringList> ReadSheetList(SheetList list);

void PrintPersonSheet();                 // BitBtn37
void PrintSheetList(SheetList list);     // BitBtn7, BitBtn8

// The implementation that CreateAllForms installs.
Printouts& PublishPrintouts();

}  // namespace kf
