// Record layouts of the six tables of a Kinfolio database, in their field order.
#pragma once
#include <QString>

#include "platform/db/TableFile.h"

namespace kf {

enum class LogicalTable { Persons, Families, Events, Multimedia, Sources, Repositories };

// "PERSONS", "FAMILIES", "EVENTS", "MULTIMED", "SOURCE", "REPOSIT": the names SQL text uses.
QString LogicalTableName(LogicalTable t);
// "_P", "_F", "_E", "_M", "_S", "_R": appended to a database's base name to name its table files.
QString TableSuffix(LogicalTable t);
const db::TableSchema& TableLayout(LogicalTable t);

inline constexpr LogicalTable kAllTables[] = {LogicalTable::Persons,    LogicalTable::Families,
                                              LogicalTable::Events,     LogicalTable::Multimedia,
                                              LogicalTable::Sources,    LogicalTable::Repositories};

// Width in the record of every long-text field; the rest of a longer text is kept in the memo file.
inline constexpr int kMemoFieldSize = 40;

}  // namespace kf
