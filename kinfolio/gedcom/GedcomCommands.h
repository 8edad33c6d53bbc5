// The GEDCOM import and export commands of the main window's toolbar.
#pragma once

namespace kf {
class MainWindowPort;
}

namespace kf::gedcom {

// Imports a GEDCOM file that the user picks into a new database named after the file; no database
// is open afterwards.
void ImportGedcomCommand(MainWindowPort& window);

// Exports the open database to GedcomDir + its base name + ".ged".
void ExportGedcomCommand(MainWindowPort& window);

}  // namespace kf::gedcom
