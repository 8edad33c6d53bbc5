// The lock of the database open in the main window: taken by the open, given back by every reset
// and by the close of the program. The person dialog records in it the person that a create in
// progress has written.
#pragma once
#include "kinfolio/app/common/DatabaseLock.h"

namespace kf {

DatabaseLock& OpenDatabaseLock();

// True when another program holds the database (the database open in this window does not count).
bool HeldByAnotherProgram(const QString& descriptorPath, LockHolder* holder);

}  // namespace kf
