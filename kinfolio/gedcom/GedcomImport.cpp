#include "kinfolio/gedcom/GedcomImport.h"

#include <array>
#include <atomic>
#include <memory>

#include "platform/db/TableFile.h"
#include "platform/system/FileOps.h"

namespace kf::gedcom {
namespace {

// The tables in the order of DatabaseFileSet::tableNames.
constexpr LogicalTable kFileOrder[] = {LogicalTable::Families, LogicalTable::Persons,  LogicalTable::Events,
                                       LogicalTable::Multimedia, LogicalTable::Sources, LogicalTable::Repositories};

void RemoveDatabaseFiles(const DatabaseFileSet& files) {
  RemoveFile(files.descriptor);
  for (const QString& f : files.tableFiles) RemoveFile(f);
}

}  // namespace

NewDatabaseImport ImportGedcomIntoNewDatabase(const QByteArray& bytes, const QString& programDir, const QString& folder,
                                              const QString& name, const ImportProgress& progress) {
  NewDatabaseImport out;
  const QString dir = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
  // The rows go to the table files as the passes make them: each table's loader writes its files
  // in one pass beside the new ones and puts them in place at the end, so the rows are never held
  // whole.
  std::array<std::unique_ptr<db::TableFile>, 6> files;  // by LogicalTable
  std::array<std::unique_ptr<db::RowLoader>, 6> loaders;
  QString table;
  bool created = false;
  auto tableOf = [&](LogicalTable t) {
    for (int i = 0; i < 6; ++i)
      if (kFileOrder[i] == t) return dir + out.files.tableNames[i];
    return QString();
  };
  const auto ready = [&] {
    out.creation = CreateDatabaseFiles(programDir, folder, name, out.files);
    if (!out.creation.ok()) return false;
    created = true;
    for (LogicalTable t : kAllTables) {
      table = tableOf(t);
      files[int(t)] = db::OpenParadoxTable(table);
      loaders[int(t)] = files[int(t)]->replaceRows();
    }
    return true;
  };
  // Called from the reader's threads, one table per thread: a failing table is named for the message.
  std::atomic<int> failedTable{-1};
  const auto sink = [&](LogicalTable t, db::Row&& row) {
    try {
      loaders[int(t)]->append(row);
    } catch (const db::DbError&) {
      int none = -1;
      failedTable.compare_exchange_strong(none, int(t));
      throw;
    }
  };
  auto dropFiles = [&] {
    for (auto& l : loaders) l.reset();
    for (auto& f : files) f.reset();
    if (created) RemoveDatabaseFiles(out.files);
  };
  try {
    out.report = ReadGedcomRows(bytes, sink, ready, progress);
    if (!out.report.ok || !out.creation.ok()) {
      dropFiles();
      return out;
    }
    for (LogicalTable t : kAllTables) {
      table = tableOf(t);
      loaders[int(t)]->commit();
      loaders[int(t)].reset();
      files[int(t)].reset();
    }
  } catch (const db::DbError& e) {
    if (failedTable >= 0) table = tableOf(LogicalTable(failedTable.load()));
    dropFiles();
    out.errorFr = QStringLiteral("La table \"") + table + QStringLiteral("\" n'a pas pu être écrite :\n") + e.message() +
                  QStringLiteral("\n\nLes fichiers de la nouvelle base ont été supprimés.");
    out.errorEn = QStringLiteral("The table \"") + table + QStringLiteral("\" could not be written:\n") + e.message() +
                  QStringLiteral("\n\nThe files of the new database were removed.");
    return out;
  }
  out.ok = true;
  return out;
}

}  // namespace kf::gedcom
