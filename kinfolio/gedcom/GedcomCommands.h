// The GEDCOM import and export commands of the main window's toolbar.
#pragma once
#include <QByteArray>

namespace kf {
class MainWindowPort;
}

namespace kf::gedcom {

// Imports a GEDCOM file that the user picks into a new database named after the file; no database
// is open afterwards.
void ImportGedcomCommand(MainWindowPort& window);

// The individual records of a GEDCOM file in an 8-bit or UTF-8 encoding: its lines of level 0 whose
// tag, after an optional cross-reference, is INDI. The import checks it against the person capacity.
qint64 CountIndividualRecords(const QByteArray& bytes);

// Exports the open database to GedcomDir + its base name + ".ged".
void ExportGedcomCommand(MainWindowPort& window);

}  // namespace kf::gedcom
