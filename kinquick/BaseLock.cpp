/*
 * Holds a non-blocking exclusive flock on a base's table file for as long as its descriptor is
 * kept; Take gives up an earlier hold before it tries the new file.
 */
#include "kinquick/BaseLock.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kf::kinquick {

bool BaseLock::Take(const QString& dbFile, bool* heldElsewhere) {
  Release();
  if (heldElsewhere) *heldElsewhere = false;
  const int fd = ::open(QFile::encodeName(dbFile).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Read errno before close(), which may overwrite it.
    if (heldElsewhere) *heldElsewhere = errno == EWOULDBLOCK;
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

void BaseLock::Release() {
  if (fd_ < 0) return;
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
  fd_ = -1;
}

}  // namespace kf::kinquick
