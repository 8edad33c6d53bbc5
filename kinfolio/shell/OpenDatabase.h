// Names derived from a database's descriptor path, and the person list's update statements (defined in
// MainWindowDatabase.cpp).
#pragma once
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "platform/db/Query.h"
#include "platform/dialogs/ErrorBoundary.h"

namespace kf {

struct OpenDatabaseNames {
  QString folder;       // up to and including the last "/"; empty when there is none
  QString fileName;     // after it, at most 999 characters
  QString baseName;     // the file name without its last 4 characters
  QStringList tables;   // base + "_P", "_F", "_E", "_M", "_S", "_R"
  QString displayName;  // the base name with every "_" shown as a blank
};

OpenDatabaseNames DeriveDatabaseNames(const QString& descriptorPath);


// What the open database's status labels say in a language: the status line once the database is
// loaded, with its count of persons, and the caption of the search tabs' record counts.
QString LoadedStatusText(bool french, int persons);
QString RecordsFoundText(bool french);
// The count of persons of a loaded status line written in either language; nothing for any other
// text (a long command's status, an empty line).
std::optional<int> LoadedStatusCount(const QString& shown);

// The modify, insert and delete statements of the person list over the persons table.
void SetPersonListUpdateStatements(db::UpdateSql& update, const QString& table);

}  // namespace kf
