// Names derived from a database's descriptor path, and the person list's update statements (defined in
// MainWindowDatabase.cpp); the status texts of an open database (DatabaseStatusTexts.h).
#pragma once
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "kinfolio/app/DatabaseStatusTexts.h"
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


// The modify, insert and delete statements of the person list over the persons table.
void SetPersonListUpdateStatements(db::UpdateSql& update, const QString& table);

}  // namespace kf
