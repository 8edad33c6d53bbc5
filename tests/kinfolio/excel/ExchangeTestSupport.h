// Databases and workbooks for the exchange tests: a small database of every table, written through
// the table files, and the six tables read back for comparison.
#pragma once
#include <QString>
#include <QVector>

#include <array>

#include "kinfolio/app/common/TableLayouts.h"
#include "platform/db/TableFile.h"

namespace kf::test {

using Tables = std::array<QVector<db::Row>, 6>;  // by LogicalTable

// A row of a table with the given values from its first field on; the other fields are null.
db::Row RowOf(LogicalTable t, const QVariantList& values);
// A fixture of every table: accents, CR LF memos, signs of XML, digits and dates held as text.
Tables SampleTables();
// Creates database `name` in `folder` from the build's templates and writes the rows.
void WriteDatabase(const QString& folder, const QString& name, const Tables& tables);
Tables ReadDatabase(const QString& folder, const QString& name);
// The .db paths of a database, by LogicalTable.
std::array<QString, 6> TablePaths(const QString& folder, const QString& name);
// Writes an exchange workbook with openpyxl: `rows` by sheet name, each a Python list literal of
// rows (the captions are added); false (with a failure) when Python cannot do it.
bool WriteWithOpenpyxl(const QString& path, const QString& sheetsPython);
bool HavePython(const char* module);

}  // namespace kf::test
