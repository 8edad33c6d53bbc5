#include "kinfolio/app/OpenDatabaseLock.h"

namespace kf {

DatabaseLock& OpenDatabaseLock() {
  static DatabaseLock lock;
  return lock;
}

bool HeldByAnotherProgram(const QString& descriptorPath, LockHolder* holder) {
  return DatabaseHeldElsewhere(descriptorPath, holder, &OpenDatabaseLock());
}

}  // namespace kf
