// Helpers of the GEDCOM tests: sample files, row look-ups and GEDCOM snippets.
#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <mutex>

#include "kinfolio/gedcom/format/GedcomImport.h"
#include "kinfolio/gedcom/format/GedcomReader.h"
#include "kinfolio/gedcom/format/GedcomWriter.h"
#include "platform/db/TableFile.h"
#include "support/RecordingUser.h"
#include "support/TestSupport.h"

namespace kf::gedcom::test {

// Each row as its fields joined by "|" (a null as "<null>"), sorted: rows compared whatever their order.
inline QStringList SortedTexts(const QVector<db::Row>& rows) {
  QStringList out;
  for (const db::Row& r : rows) {
    QStringList f;
    for (const QVariant& v : r) f << (v.isNull() ? QStringLiteral("<null>") : v.toString());
    out << f.join(QLatin1Char('|'));
  }
  out.sort();
  return out;
}

inline QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A file from lines joined by LF (Latin-1/UTF-8 text as given), with a header and a trailer around.
inline QByteArray Ged(const QStringList& body, const QByteArray& charset = "UTF-8", bool trailer = true) {
  QByteArray b = "0 HEAD\n1 CHAR " + charset + "\n";
  for (const QString& l : body) b += l.toUtf8() + '\n';
  if (trailer) b += "0 TRLR\n";
  return b;
}

struct ImportResult {
  GedcomTables tables;  // empty when the import failed
  ImportReport report;
  NewDatabaseImport import;
};

// The tables in the order of DatabaseFileSet::tableNames.
inline constexpr LogicalTable kFileOrder[] = {LogicalTable::Families,   LogicalTable::Persons, LogicalTable::Events,
                                              LogicalTable::Multimedia, LogicalTable::Sources, LogicalTable::Repositories};

// A GEDCOM file imported as the import command does it, into a new database of a temporary folder,
// and the six tables read back from its files.
inline ImportResult Import(const QByteArray& bytes, CommandUser* user = nullptr) {
  QTemporaryDir dir;
  ImportResult r;
  r.import = ImportGedcomIntoNewDatabase(bytes, kf::test::BuildProgramDir(), dir.path() + QStringLiteral("/"),
                                         QStringLiteral("Test"), PassProgress{user, false, QStringLiteral("Test")});
  r.report = r.import.report;
  if (!r.import.ok) return r;
  for (int i = 0; i < 6; ++i)
    r.tables.of(kFileOrder[i]) = db::OpenParadoxTable(dir.filePath(r.import.files.tableNames[i]))->readAll();
  return r;
}

// The rows of the reader in the order it gives them, table by table.
inline ImportResult ReaderRows(const QByteArray& bytes) {
  ImportResult r;
  std::mutex mutex;
  r.report = ReadGedcomRows(bytes, [&](LogicalTable t, db::Row&& row) {
    const std::lock_guard<std::mutex> lock(mutex);
    r.tables.of(t).append(std::move(row));
  });
  if (!r.report.ok) r.tables = {};
  return r;
}

// The row of a keyed table with this id, or null.
inline const db::Row* FindRow(const QVector<db::Row>& rows, qint64 id) {
  for (const db::Row& r : rows)
    if (RowNumber(r, 0) == id) return &r;
  return nullptr;
}

inline ExportOptions TestExportOptions() {
  ExportOptions o;
  o.databaseBaseName = QStringLiteral("Test");
  o.today = QDate(2006, 3, 5);
  return o;
}

// The lines of an exported file (CR LF removed).
inline QStringList ExportLines(const GedcomTables& t) {
  const QByteArray bytes = WriteGedcom(t, TestExportOptions()).bytes;
  QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

}  // namespace kf::gedcom::test
