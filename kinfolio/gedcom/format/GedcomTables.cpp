/*
 * Maps a table to its row list and reads single fields, with absent values coming back as empty
 * text or 0.
 */
#include "kinfolio/gedcom/format/GedcomTables.h"

namespace kf::gedcom {

QVector<db::Row>& GedcomTables::of(LogicalTable t) {
  switch (t) {
    case LogicalTable::Persons: return persons;
    case LogicalTable::Families: return families;
    case LogicalTable::Events: return events;
    case LogicalTable::Multimedia: return multimedia;
    case LogicalTable::Sources: return sources;
    case LogicalTable::Repositories: return repositories;
  }
  // Reached only when t matches no case; a reference must still be returned.
  return persons;
}

const QVector<db::Row>& GedcomTables::of(LogicalTable t) const { return const_cast<GedcomTables*>(this)->of(t); }

QString RowText(const db::Row& row, int field) {
  // The size test comes first because row[field] must not index past a short row.
  if (field >= row.size() || row[field].isNull()) return {};
  return row[field].toString();
}

qint64 RowNumber(const db::Row& row, int field) {
  if (field >= row.size() || row[field].isNull()) return 0;
  bool ok = false;
  const qint64 n = row[field].toLongLong(&ok);
  // Text such as "12a" gives 0, indistinguishable from a stored 0.
  return ok ? n : 0;
}

}  // namespace kf::gedcom
