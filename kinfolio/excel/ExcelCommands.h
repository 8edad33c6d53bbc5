// The workbook export and import commands of the main window's toolbar.
#pragma once

namespace kf {
class MainWindowPort;
}

namespace kf::excel {

// Exports the open database to ExcelDir + its base name + ".xlsx".
void ExportExcelCommand(MainWindowPort& window);

// Imports a workbook (.xlsx or .xls) that the user picks into a new database named after the file;
// the open database is closed only once the file, its sheets and the new name have passed.
void ImportExcelCommand(MainWindowPort& window);

}  // namespace kf::excel
