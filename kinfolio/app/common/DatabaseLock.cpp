#include "kinfolio/app/common/DatabaseLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <cstring>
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

// The mode of a lock file: readable by all, so that every user who may open the database can see
// who holds it, and writable by whoever may write the database's folder, so that one user's lock
// always stops another (the user's umask does not cut it).
mode_t LockFileMode(const QString& path) {
  struct stat st;
  mode_t mode = 0644;
  if (::stat(QFile::encodeName(FolderOf(path).isEmpty() ? QStringLiteral(".") : FolderOf(path)).constData(), &st) == 0)
    mode |= st.st_mode & (S_IWGRP | S_IWOTH);
  return mode;
}

bool CannotWriteThere(int error) { return error == EACCES || error == EPERM || error == EROFS; }

constexpr int kOpenFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;

// The work name of a lock file being made to replace one that cannot be written.
QString ReplacementName(const QString& path) {
  return path + QStringLiteral("-new-") + QString::number(qint64(::getpid()));
}

}  // namespace

QString DatabaseLockPath(const QString& descriptorPath) {
  return FolderOf(descriptorPath) + QLatin1Char('.') + DropLast4(FileNameOf(descriptorPath)) +
         QStringLiteral(".kf-lock");
}

DatabaseLock::Outcome DatabaseLock::Refuse(LockRefusal why, const QString& path, int error) {
  holder_ = {};
  holder_.refusal = why;
  holder_.lockPath = path;
  if (error != 0) holder_.why = QString::fromLocal8Bit(std::strerror(error));
  return Outcome::HeldElsewhere;
}

// A new lock file in place of `path`, already locked and naming this process: made under a work name
// and renamed over the old one, so that whoever opens the lock's name meets one whole file or the
// other. -1 with *error set when it cannot be made or put in place; -2 when nothing can be made in
// the folder (this user may not write it).
int DatabaseLock::ReplaceLockFile(const QString& path, int* error) {
  const QString work = ReplacementName(path);
  const QByteArray workName = QFile::encodeName(work);
  ::unlink(workName.constData());  // one left by an earlier process of this id
  const int fd = ::open(workName.constData(), O_RDWR | O_CREAT | O_EXCL | kOpenFlags, 0644);
  if (fd < 0) {
    *error = errno;
    return CannotWriteThere(*error) ? -2 : -1;
  }
  ::fchmod(fd, LockFileMode(path));
  const int previous = std::exchange(fd_, fd);
  const bool written = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && Write();
  fd_ = previous;
  if (!written || ::rename(workName.constData(), QFile::encodeName(path).constData()) != 0) {
    *error = errno;
    ::unlink(workName.constData());
    ::close(fd);
    return -1;
  }
  return fd;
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
    bool writable = true, created = false;
    int fd = ::open(name.constData(), O_RDWR | kOpenFlags);
    if (fd < 0 && errno == ENOENT) {
      fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | kOpenFlags, 0644);
      if (fd < 0 && errno == EEXIST) continue;  // made meanwhile by another taker
      // No lock file can be made and none is there: a folder that this user cannot write.
      if (fd < 0 && CannotWriteThere(errno)) return Outcome::Unavailable;
      if (fd < 0) return Refuse(LockRefusal::Failed, path, errno);
      created = true;
    } else if (fd < 0 && CannotWriteThere(errno)) {
      // Another user's lock, or one on a file system mounted read-only: still looked at.
      fd = ::open(name.constData(), O_RDONLY | kOpenFlags);
      if (fd < 0) return Refuse(LockRefusal::Unreadable, path, errno);
      writable = false;
    } else if (fd < 0) {
      const int why = errno;
      if (why == ELOOP) return Refuse(LockRefusal::Link, path, 0);
      if (why == EISDIR) return Refuse(LockRefusal::Folder, path, 0);
      if (why == ENXIO || why == ENODEV || why == ETXTBSY) return Refuse(LockRefusal::NotAFile, path, 0);
      return Refuse(LockRefusal::Failed, path, why);
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      const bool folder = S_ISDIR(st.st_mode);
      ::close(fd);
      return Refuse(folder ? LockRefusal::Folder : LockRefusal::NotAFile, path, 0);
    }
    if (created) ::fchmod(fd, LockFileMode(path));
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
    // What a holder that ended without giving the lock back left: taken over, with this process's
    // name in it. A lock that names another process is not held: when this user cannot write it, a
    // new lock file takes its place, or the lock is refused.
    interruptedCreate_ = ReadHolder(fd).creating;
    creating_ = 0;
    fd_ = fd;
    if (!writable || !Write()) {
      int error = writable ? errno : 0;
      const int replaced = ReplaceLockFile(path, &error);
      ::close(fd);
      fd_ = -1;
      if (replaced < 0) {
        interruptedCreate_ = 0;
        // Nothing can be written in that folder: the database can only be read there.
        if (replaced == -2 && !writable) return Outcome::Unavailable;
        return Refuse(LockRefusal::CannotWrite, path, error);
      }
      fd = replaced;
      flocked = true;
    }
    fd_ = fd;
    flocked_ = flocked;
    descriptor_ = descriptorPath;
    path_ = path;
    // A person whose create the ended holder left blank goes before anything else reads the database.
    if (interruptedCreate_ > 0) RemoveBlankPersonRow(DropLast4(descriptorPath) + QStringLiteral("_P.db"), interruptedCreate_);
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
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | kOpenFlags);
    if (fd < 0) continue;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      continue;
    }
    const bool flocked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    const LockHolder h = ReadHolder(fd);
    if ((flocked || (errno != EWOULDBLOCK && !StillThere(h))) && h.creating == 0 && SameFile(fd, path))
      removed += ::unlink(QFile::encodeName(path).constData()) == 0;
    ::close(fd);
  }
  // A replacement that a process ended before it put it in place.
  for (const QString& name : QDir(dir).entryList({QStringLiteral(".*.kf-lock-new-*")}, QDir::Files | QDir::Hidden | QDir::System)) {
    bool ok = false;
    const qint64 pid = name.mid(name.lastIndexOf(QLatin1Char('-')) + 1).toLongLong(&ok);
    if (ok && pid > 0 && pid != qint64(::getpid()) && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
      removed += ::unlink(QFile::encodeName(dir + name).constData()) == 0;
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
  // Written over the old text, then cut to its length: the blocks the file has are used again.
  for (qsizetype done = 0; done < text.size();) {
    const ssize_t n = ::pwrite(fd_, text.constData() + done, size_t(text.size() - done), off_t(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    done += n;
  }
  return ::ftruncate(fd_, off_t(text.size())) == 0;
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
  if (holder.refusal != LockRefusal::None) {
    const QString why = holder.why.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(holder.why);
    QString cause;
    switch (holder.refusal) {
      case LockRefusal::Unreadable:
        cause = TrIn(french, "son fichier de verrou %1 ne peut pas être lu par cet utilisateur%2",
                     "its lock file %1 cannot be read by this user%2", holder.lockPath, why);
        break;
      case LockRefusal::Folder:
        cause = TrIn(french, "un dossier se trouve à la place de son fichier de verrou %1",
                     "a folder stands where its lock file %1 goes", holder.lockPath);
        break;
      case LockRefusal::Link:
        cause = TrIn(french, "un lien symbolique se trouve à la place de son fichier de verrou %1",
                     "a symbolic link stands where its lock file %1 goes", holder.lockPath);
        break;
      case LockRefusal::NotAFile:
        cause = TrIn(french, "autre chose qu'un fichier se trouve à la place de son fichier de verrou %1",
                     "something other than a file stands where its lock file %1 goes", holder.lockPath);
        break;
      case LockRefusal::CannotWrite:
        cause = TrIn(french, "son fichier de verrou %1 ne peut être ni écrit ni remplacé par cet utilisateur%2",
                     "its lock file %1 can neither be written nor replaced by this user%2", holder.lockPath, why);
        break;
      case LockRefusal::Failed:
      case LockRefusal::None:
        cause = TrIn(french, "son fichier de verrou %1 ne peut pas être créé%2", "its lock file %1 cannot be made%2",
                     holder.lockPath, why);
        break;
    }
    return TrIn(french,
                "La base de données :\n%1\nne peut pas être verrouillée : %2.\n\nElle est peut-être utilisée par un "
                "autre programme ou un autre utilisateur : rien n'a été modifié.",
                "The database :\n%1\ncannot be locked: %2.\n\nIt may be in use by another program or another user: "
                "nothing has been changed.",
                descriptorPath, cause);
  }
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
