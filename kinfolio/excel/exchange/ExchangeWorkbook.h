// The exchange workbook: six sheets, one per table of a database, one table row per sheet row
// under a caption row, every column one field of the table in the table's field order.
#pragma once
#include <QString>
#include <QVector>

#include "kinfolio/app/common/TableLayouts.h"

namespace kf::excel {

// What a column holds, and how the import turns its text into the field.
enum class ColumnKind {
  Integer,    // a whole-number field (an id), written as a number
  Text,       // a text or long-text field, written and read as it stands
  UpperText,  // a text field that the import upper-cases (a-z only): the events' dates
};

struct ExchangeColumn {
  QString letters;  // "A" ... "AC"
  QString field;    // the field of the table
  QString caption;  // row 1
  ColumnKind kind;
};

struct ExchangeSheet {
  QString name;         // the same in every language
  int position;         // 1 to 6 in the workbook
  LogicalTable table;
  QVector<ExchangeColumn> columns;  // in column order, which is the table's field order
};

// The six sheets in workbook order: Persons, Events, Families, Multimedia, Sources, Repositories.
const QVector<ExchangeSheet>& ExchangeSheets();
const ExchangeSheet& SheetFor(LogicalTable table);

// The order in which the export fills the sheets (Repositories first) and the import reads them
// (Families first).
inline constexpr LogicalTable kExportOrder[] = {LogicalTable::Repositories, LogicalTable::Sources,
                                                LogicalTable::Multimedia,   LogicalTable::Families,
                                                LogicalTable::Events,       LogicalTable::Persons};
inline constexpr LogicalTable kImportOrder[] = {LogicalTable::Families,   LogicalTable::Persons,
                                                LogicalTable::Events,     LogicalTable::Multimedia,
                                                LogicalTable::Sources,    LogicalTable::Repositories};

}  // namespace kf::excel
