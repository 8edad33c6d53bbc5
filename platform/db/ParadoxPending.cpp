// Placeholder until the Paradox table files are merged: opening or creating a table file fails.
#include "platform/db/TableFile.h"

namespace kf::db {

std::unique_ptr<TableFile> OpenParadoxTable(const QString& path) {
  throw DbError(QStringLiteral("%1: Paradox tables are not available in this build").arg(path));
}

void CreateParadoxTable(const QString& path, const TableSchema&) {
  throw DbError(QStringLiteral("%1: Paradox tables are not available in this build").arg(path));
}

}  // namespace kf::db
