#include "kinfolio/app/common/DatabaseLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kinfolio/app/common/Texts.h"
#include "platform/db/TableFile.h"
#include "platform/system/FileOps.h"
#include "platform/system/Paths.h"

namespace kf {
namespace {

QString ThisHost() { return QSysInfo::machineHostName(); }

// The lock file's lines: "pid <n>", "host <name>" and, while a create is in progress, "creating <id>".
LockHolder ReadHolder(int fd) {
  LockHolder h;
  QByteArray text;
  char buf[512];
  for (off_t at = 0; text.size() < 4096;) {
    const ssize_t n = ::pread(fd, buf, sizeof buf, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buf, qsizetype(n));
    at += n;
  }
  for (const QByteArray& line : text.split('\n')) {
    const qsizetype blank = line.indexOf(' ');
    if (blank <= 0) continue;
    const QByteArray key = line.left(blank), value = line.mid(blank + 1).trimmed();
    if (key == "pid") h.pid = value.toLongLong();
    else if (key == "host") h.host = QString::fromUtf8(value);
    else if (key == "creating") h.creating = value.toLongLong();
  }
  if (h.pid < 0) h.pid = 0;
  if (h.creating < 0) h.creating = 0;
  return h;
}

bool SameFile(int fd, const QString& path) {
  struct stat a, b;
  if (::fstat(fd, &a) != 0 || ::stat(QFile::encodeName(path).constData(), &b) != 0) return false;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A holder that a file system without flock cannot vouch for: it still holds the database unless
// its process is known to be gone (on this host, no process of that id).
bool StillThere(const LockHolder& h) {
  if (h.pid <= 0) return false;
  if (h.host != ThisHost()) return true;
  if (h.pid == qint64(::getpid())) return false;
  return ::kill(pid_t(h.pid), 0) == 0 || errno != ESRCH;
}

// A holder named by a lock file that is locked all the same: nobody (a file being made or removed),
// or a process of this host that is gone. The lock is then about to be free.
bool Passing(const LockHolder& h) {
  if (h.pid <= 0) return true;
  return h.host == ThisHost() && h.pid != qint64(::getpid()) && ::kill(pid_t(h.pid), 0) != 0 && errno == ESRCH;
}

// The lock file, made when missing. One that this user may not write is still locked for reading.
int OpenLockFile(const QByteArray& name) {
  const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd >= 0 || (errno != EACCES && errno != EROFS && errno != EPERM)) return fd;
  return ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
}

}  // namespace

QString DatabaseLockPath(const QString& descriptorPath) {
  return FolderOf(descriptorPath) + QLatin1Char('.') + DropLast4(FileNameOf(descriptorPath)) +
         QStringLiteral(".kf-lock");
}

DatabaseLock::Outcome DatabaseLock::Take(const QString& descriptorPath) {
  Release();
  holder_ = {};
  interruptedCreate_ = 0;
  const QString path = DatabaseLockPath(descriptorPath);
  const QByteArray name = QFile::encodeName(path);
  // A holder that gives the lock back removes its file: a file locked after it went is not the lock,
  // and the lock is asked for again on the file now of that name.
  for (int attempt = 0; attempt < 64; ++attempt) {
    const int fd = OpenLockFile(name);
    if (fd < 0) return Outcome::Unavailable;
    bool flocked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (!flocked) {
      const int why = errno;
      const LockHolder h = ReadHolder(fd);
      if (why == EWOULDBLOCK || why == EINTR) {
        // Locked for a moment by a clean-up or by a holder still writing its name: asked again.
        if (Passing(h) && attempt + 1 < 64) {
          ::close(fd);
          ::usleep(2000);
          continue;
        }
        holder_ = h;
        ::close(fd);
        return Outcome::HeldElsewhere;
      }
      if (StillThere(h)) {
        holder_ = h;
        ::close(fd);
        return Outcome::HeldElsewhere;
      }
    }
    if (!SameFile(fd, path)) {
      ::close(fd);
      continue;
    }
    // What a holder that ended without giving the lock back left: taken over.
    interruptedCreate_ = ReadHolder(fd).creating;
    fd_ = fd;
    flocked_ = flocked;
    descriptor_ = descriptorPath;
    path_ = path;
    creating_ = 0;
    Write();
    return Outcome::Taken;
  }
  return Outcome::Unavailable;
}

DatabaseLock& DatabaseLock::operator=(DatabaseLock&& other) noexcept {
  if (this == &other) return *this;
  Release();
  fd_ = std::exchange(other.fd_, -1);
  flocked_ = std::exchange(other.flocked_, false);
  descriptor_ = std::exchange(other.descriptor_, QString());
  path_ = std::exchange(other.path_, QString());
  holder_ = std::exchange(other.holder_, LockHolder());
  creating_ = std::exchange(other.creating_, 0);
  interruptedCreate_ = std::exchange(other.interruptedCreate_, 0);
  return *this;
}

bool DatabaseLock::Covers(const QString& descriptorPath) const {
  if (fd_ < 0) return false;
  const QString other = DatabaseLockPath(descriptorPath);
  return SameFile(fd_, other) || QFileInfo(path_).absoluteFilePath() == QFileInfo(other).absoluteFilePath();
}

bool DatabaseHeldElsewhere(const QString& descriptorPath, LockHolder* holder, const DatabaseLock* own) {
  if (own && own->Covers(descriptorPath)) return false;
  DatabaseLock probe;
  if (probe.Take(descriptorPath) != DatabaseLock::Outcome::HeldElsewhere) return false;
  if (holder) *holder = probe.holder();
  return true;
}

int RemoveFreeLocks(const QString& folder) {
  const QString dir = WithTrailingSlash(folder);
  int removed = 0;
  const QStringList names = QDir(dir).entryList({QStringLiteral(".*.kf-lock")}, QDir::Files | QDir::Hidden | QDir::System);
  for (const QString& name : names) {
    const QString path = dir + name;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) continue;
    const bool flocked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    const LockHolder h = ReadHolder(fd);
    if ((flocked || (errno != EWOULDBLOCK && !StillThere(h))) && h.creating == 0 && SameFile(fd, path))
      removed += ::unlink(QFile::encodeName(path).constData()) == 0;
    ::close(fd);
  }
  return removed;
}

bool RemoveBlankPersonRow(const QString& personsTable, qint64 personId) {
  if (personId <= 0 || !FileExists(personsTable)) return false;
  try {
    auto file = db::OpenParadoxTable(personsTable);
    const int n = int(file->schema().fields.size());
    int index = -1, at = 0;
    bool blank = false;
    file->scanAll([&](const db::FieldValue* v) {
      if (index < 0 && v[0].kind == db::FieldValue::Integer && v[0].integer == personId) {
        index = at;
        blank = true;
        for (int i = 1; i < n && blank; ++i) blank = v[i].kind == db::FieldValue::Null;
      }
      ++at;
    });
    if (index < 0 || !blank) return false;
    file->deleteRow(index);
    return true;
  } catch (const db::DbError&) {
    // A table that cannot be read or written keeps its row: the open then says what is wrong.
    return false;
  }
}

bool DatabaseLock::Write() {
  QByteArray text = "pid " + QByteArray::number(qint64(::getpid())) + "\nhost " + ThisHost().toUtf8() + '\n';
  if (creating_ > 0) text += "creating " + QByteArray::number(creating_) + '\n';
  if (::ftruncate(fd_, 0) != 0) return false;
  for (qsizetype done = 0; done < text.size();) {
    const ssize_t n = ::pwrite(fd_, text.constData() + done, size_t(text.size() - done), off_t(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += n;
  }
  return true;
}

void DatabaseLock::RecordCreate(qint64 personId) {
  if (fd_ < 0 || creating_ == personId) return;
  creating_ = personId;
  Write();
}

void DatabaseLock::Release() {
  if (fd_ < 0) return;
  // Removed while still locked, so that nobody takes a lock on the file being removed.
  if (SameFile(fd_, path_)) ::unlink(QFile::encodeName(path_).constData());
  if (flocked_) ::flock(fd_, LOCK_UN);
  ::close(fd_);
  fd_ = -1;
  flocked_ = false;
  descriptor_.clear();
  path_.clear();
  creating_ = 0;
}

QString OpenElsewhereText(bool french, const QString& descriptorPath, const LockHolder& holder) {
  const QString who = holder.pid > 0
                          ? TrIn(french, " (processus %1 sur %2)", " (process %1 on %2)", holder.pid, holder.host)
                          : QString();
  return TrIn(french,
              "La base de données :\n%1\nest ouverte dans un autre programme%2.\n\nFermez-la d'abord dans ce "
              "programme : rien n'a été modifié.",
              "The database :\n%1\nis open in another program%2.\n\nFirst close it in that program: nothing has "
              "been changed.",
              descriptorPath, who);
}

}  // namespace kf
