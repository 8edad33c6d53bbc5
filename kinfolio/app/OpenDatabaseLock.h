// The lock of the database open in the main window: taken by the open, given back by every reset
// and by the close of the program. The person dialog records in it the person that a create in
// progress has written. Beside it, why that database can only be read, when it can.
#pragma once
#include "kinfolio/app/common/DatabaseAccess.h"
#include "kinfolio/app/common/DatabaseLock.h"

namespace kf::db {
class DbError;
}

namespace kf {

DatabaseLock& OpenDatabaseLock();

// True when another program holds the database (the database open in this window does not count).
bool HeldByAnotherProgram(const QString& descriptorPath, LockHolder* holder);

// Why the open database can only be read (set by the open, cleared with its lock).
ReadOnlyCause& OpenDatabaseReadOnly();

// A change to the open database that can only be read is refused before it starts: the message says
// why, and true is returned. False when the database can be written.
bool RefusedAsReadOnly();

// The message of a change that failed: `what` (the command's own words) and its cause, or the
// read-only notice alone when the open database can only be read.
QString ChangeFailedText(const QString& what, const db::DbError& error);

}  // namespace kf
