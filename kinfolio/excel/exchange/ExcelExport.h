// The export of a database's six tables into an exchange workbook: the rows are read from the
// table files, so that nothing of the data module (filters, current rows, queries) changes.
#pragma once
#include <QString>
#include <QVector>

#include <array>
#include <functional>

#include "kinfolio/app/common/CommandUser.h"
#include "kinfolio/excel/exchange/ExchangeWorkbook.h"

namespace kf::excel {

// A cell that could not go as it stands: sheet, row (as the sheet numbers it) and column letters.
struct CellPlace {
  QString sheet;
  int row = 0;
  QString column;
};

// The counter of the command's panel that shows the rows written.
inline constexpr int kExportCounter = 4;

// Whom the export speaks to, and in which words. Each sheet starts with the counter's caption, its
// status, the progress at 0 and a poll; every 64 rows and at a sheet's last the counter shows the
// row's index, the progress how far the sheet is written, and the window turns; a stop asked for
// after a row ends the export, which then leaves no file.
struct ExportUser {
  CommandUser* user = nullptr;
  bool french = false;
};

struct ExportResult {
  enum class Outcome { Written, Aborted, TooManyRows, ReadFailed, WriteFailed };
  Outcome outcome = Outcome::Written;
  QString detail;         // the table or the writer's message for a failure
  QString tooLongSheet;   // the sheet over the row limit
  int tooLongRows = 0;
  int personRows = 0;
  QVector<CellPlace> refused;  // cells the workbook did not take
  QVector<CellPlace> cut;      // texts cut to the longest text a cell holds
  bool ok() const { return outcome == Outcome::Written; }
};

// The table files (.db) of a database, by LogicalTable.
using TableFiles = std::array<QString, 6>;

// Writes the workbook to `path` (replacing a file there only once the whole workbook is written).
// A table over the row limit of a sheet is refused before anything is written.
ExportResult ExportWorkbook(const QString& path, const TableFiles& tables, const ExportUser& user = {});

}  // namespace kf::excel
