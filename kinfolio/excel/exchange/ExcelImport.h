// The import of an exchange workbook into a new database: the checks that come before anything
// is changed, and the whole import, sheet by sheet, which removes the new database's files again
// when it fails or is aborted.
#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <functional>
#include <memory>

#include "kinfolio/app/common/CommandUser.h"
#include "kinfolio/app/common/DatabaseFiles.h"
#include "kinfolio/excel/exchange/ExchangeWorkbook.h"
#include "platform/workbook/WorkbookReader.h"

namespace kf::db {
class TableFile;
}

namespace kf::excel {

// An integer cell's text as the import reads it.
struct IntegerCell {
  enum Kind { Empty, Number, NotNumber };
  Kind kind = Empty;
  qint32 value = 0;  // 0 unless Number
};
// Blanks around it are allowed, then an optional sign and decimal digits, or hexadecimal digits
// after "$", "x" or "0x"; a decimal with only zeros after the point ("12.0") is its whole number.
// Anything else, and a value outside the 32-bit signed range, is NotNumber.
IntegerCell ConvertIntegerCell(const QString& text);

// The name of a new database from a chosen workbook: its file name without the last extension,
// and that extension with its dot ("" when there is none).
struct WorkbookName {
  QString name;
  QString extension;
};
WorkbookName WorkbookNameOf(const QString& path);

// Opens the workbook and checks its first six sheets' names; the reader when it passes.
struct WorkbookCheck {
  enum class Outcome { Ok, Unreadable, NotExchangeWorkbook };
  Outcome outcome = Outcome::Unreadable;
  QString detail;
  std::unique_ptr<workbook::WorkbookReader> reader;
};
WorkbookCheck OpenExchangeWorkbook(const QString& path, const workbook::ReadLimits& limits = {});

// What reading one sheet found beside its rows.
struct SheetReport {
  int posted = 0;        // rows written into the table
  int endRow = 0;        // the first row whose column A is empty (the sheet's end)
  int rowsAfterEnd = 0;  // rows below the end whose column A is not empty: not imported
  int cut = 0;           // texts cut to their field's length
  int zeroed = 0;        // integer cells that held no whole number and were stored as 0
  int replaced = 0;      // characters the table cannot hold, stored as "?"
  QString firstCut, firstZeroed;  // where the first of each was ("B12")
};

// Whom the import speaks to, and in which words. Each sheet starts with its status (naming the new
// database as the user typed it, with the workbook's extension), the progress at 0 and a poll; after
// each posted row the sheet's counter (the families, persons, events, sources and repositories are
// the counters 0 to 4; the objects have none) shows the rows posted, the progress how far the sheet
// has been read (at most 99), the window turns every 64 rows, and a stop asked for ends the import.
// Between rows too, at each new percent of the sheet's bytes read (or tenth of a second), the
// progress moves, the window turns and a stop is taken: a long run of blanks gives no row.
struct SheetProgress {
  CommandUser* user = nullptr;
  bool french = false;
  QString databaseName, extension;
};

// Thrown by the reading of a sheet: a row the table refused, a damaged sheet, or an abort.
struct SheetFailure {
  QString sheet;
  int row = 0;  // 0 when the failure concerns no one row
  QString detail;
  bool aborted = false;
  // An id used twice: the id, and the row that holds it first (0 for any other failure).
  qint64 id = 0;
  int firstRow = 0;
};

// The persons sheet's rows (from row 2 to the first row whose column A is empty) when they are more
// than a database holds (PersonCapacity), else 0. The sheet's declared size answers at once; only a
// sheet that declares more rows, or none, is counted row by row.
qint64 PersonRowsAboveCapacity(workbook::WorkbookReader& reader);

struct ImportResult {
  enum class Outcome { Imported, Aborted, CreateFailed, Failed };
  Outcome outcome = Outcome::Failed;
  CreateResult creation;
  SheetFailure failure;
  DatabaseFileSet files;
  std::array<SheetReport, 6> sheets;  // by LogicalTable
  bool datesAsNumbers = false;        // the workbook's styles could not be read: no cell was a date
  const SheetReport& of(LogicalTable t) const { return sheets[int(t)]; }
};

// Creates database `name` (normalized, checked) in `folder` from the templates of `programDir`,
// empties its six tables and reads the six sheets into them, Families first. Whenever it does not
// end Imported, the files it created are removed.
ImportResult ImportWorkbook(workbook::WorkbookReader& reader, const QString& programDir, const QString& folder,
                            const QString& name, const SheetProgress& user = {});

}  // namespace kf::excel
