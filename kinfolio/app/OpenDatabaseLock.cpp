/*
 * Keeps the single lock and the single read-only cause of the open database, each made at its
 * first use and kept until the program ends, and words the refusals that follow from them.
 */
#include "kinfolio/app/OpenDatabaseLock.h"

#include "kinfolio/app/ProgramState.h"
#include "platform/db/TableFile.h"
#include "platform/dialogs/Dialogs.h"

namespace kf {

DatabaseLock& OpenDatabaseLock() {
  static DatabaseLock lock;
  return lock;
}

bool HeldByAnotherProgram(const QString& descriptorPath, LockHolder* holder) {
  return DatabaseHeldElsewhere(descriptorPath, holder, &OpenDatabaseLock());
}

ReadOnlyCause& OpenDatabaseReadOnly() {
  static ReadOnlyCause cause;
  return cause;
}

bool RefusedAsReadOnly() {
  // The cause counts only while a database is open, so one left from an earlier database refuses
  // nothing.
  if (!PS.database.DatabaseOpen || !OpenDatabaseReadOnly().readOnly()) return false;
  Dialogs().Error(ReadOnlyDatabaseText(PS.French(), PS.database.OpenDatabasePath, OpenDatabaseReadOnly()));
  return true;
}

QString ChangeFailedText(const QString& what, const db::DbError& error) {
  if (PS.database.DatabaseOpen && OpenDatabaseReadOnly().readOnly())
    return ReadOnlyDatabaseText(PS.French(), PS.database.OpenDatabasePath, OpenDatabaseReadOnly());
  return what + QStringLiteral("\n\n") + WriteFailureText(PS.French(), error.message());
}

}  // namespace kf
