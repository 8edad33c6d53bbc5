#include "kinfolio/gedcom/GedcomImport.h"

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
  const ImportResult read = ReadGedcom(bytes, progress);
  out.report = read.report;
  if (!read.report.ok) return out;

  out.creation = CreateDatabaseFiles(programDir, folder, name, out.files);
  if (!out.creation.ok()) return out;

  const QString dir = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
  QString table;
  try {
    for (int i = 0; i < 6; ++i) {
      table = dir + out.files.tableNames[i];
      const std::unique_ptr<db::TableFile> file = db::OpenParadoxTable(table);
      file->beginBatch();
      for (const db::Row& row : read.tables.of(kFileOrder[i])) file->insertRow(row);
      file->commitBatch();
    }
  } catch (const db::DbError& e) {
    RemoveDatabaseFiles(out.files);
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
