// A GEDCOM file turned into a new database: the rows of the reader written into the table files
// made from the templates. Nothing of it stays behind when it fails.
#pragma once
#include <QByteArray>
#include <QString>

#include "kinfolio/gedcom/format/GedcomReader.h"
#include "kinfolio/app/common/DatabaseFiles.h"

namespace kf::gedcom {

struct NewDatabaseImport {
  bool ok = false;
  // Why it failed: the file could not be read (report.ok false, report's error texts), the files
  // could not be created (creation), or a table could not be written (errorFr, errorEn).
  CreateResult creation;
  QString errorFr, errorEn;
  ImportReport report;
  DatabaseFileSet files;
};

// Reads the GEDCOM bytes, creates database `name` (already normalized) in `folder` from the
// templates of `programDir` once the bytes are known to be GEDCOM, and writes the rows into the six
// tables as they are read. On any failure after the creation, the 15 files made by this call are
// removed. The user (when given) sees each pass's status and counter as the rows are read.
NewDatabaseImport ImportGedcomIntoNewDatabase(const QByteArray& bytes, const QString& programDir, const QString& folder,
                                              const QString& name, const PassProgress& user = {});

}  // namespace kf::gedcom
