// The export of a database's six tables into an exchange workbook: the rows are read from the
// table files, so that nothing of the data module (filters, current rows, queries) changes.
#pragma once
#include <QString>
#include <QVector>

#include <array>
#include <functional>

#include "kinfolio/excel/exchange/ExchangeWorkbook.h"

namespace kf::excel {

// A cell that could not go as it stands: sheet, row (as the sheet numbers it) and column letters.
struct CellPlace {
  QString sheet;
  int row = 0;
  QString column;
};

struct ExportCallbacks {
  // Before the rows of a sheet.
  std::function<void(const ExchangeSheet&, int rowCount)> sheetStarted;
  // After each row: its index from 0 and the sheet's row count.
  std::function<void(int rowIndex, int rowCount)> rowWritten;
  // Asked after each row; true stops the export, which then leaves no file.
  std::function<bool()> abortRequested;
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
ExportResult ExportWorkbook(const QString& path, const TableFiles& tables, const ExportCallbacks& callbacks = {});

}  // namespace kf::excel
