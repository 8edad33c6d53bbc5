// One writer per database. A program that opens a database, or changes its files (a restore over
// it, its rename, its destroy, a new database built under its name), first takes the database's lock:
// a hidden file beside its descriptor, ".<name>.kf-lock" (a name no list of databases shows), locked
// with flock while it is held and naming the process and the host that hold it. Another program (or
// another holder in the same program) is refused while it is held; a lock whose holder ended, killed
// or not, is free again (the system drops the flock of a process that is gone) and is taken over.
// A lock that exists but cannot be read or taken (another user's, a folder or a link in its place)
// counts as held: what would take it is refused. The lock file is readable by all and writable by
// whoever may write the database's folder, whatever the umask of the user who made it.
#pragma once
#include <QString>
#include <QtGlobal>

#include <utility>

namespace kf {

// Why a lock that nobody may be holding cannot be taken all the same.
enum class LockRefusal {
  None,         // held by the process and host named
  Unreadable,   // the lock file exists and this user may not read it
  Folder,       // a folder stands where the lock file goes
  Link,         // a symbolic link stands there (never followed)
  NotAFile,     // something else than a plain file stands there
  CannotWrite,  // the lock is free but this user can neither write its name into it nor replace it
  Failed,       // the lock file cannot be made
};

// Who holds a database's lock, as its lock file names it.
struct LockHolder {
  qint64 pid = 0;
  QString host;
  qint64 creating = 0;  // the person row of a create in progress, 0 when none
  LockRefusal refusal = LockRefusal::None;  // otherwise the lock cannot be taken, for this reason
  QString lockPath;                         // with a refusal: the lock file
  QString why;                              // with a refusal: the system's words, when it gave any
};

// The lock file of the database whose descriptor is `descriptorPath` (folder + name + ".kfo").
QString DatabaseLockPath(const QString& descriptorPath);

class DatabaseLock {
 public:
  enum class Outcome {
    Taken,          // held by this object until Release or its end
    HeldElsewhere,  // another program (or another lock of this one) holds it, or the lock cannot be
                    // taken (holder().refusal says why): holder() says who
    Unavailable,    // no lock file can be made there and nobody holds one (a folder that this user
                    // cannot write): not held; the database can then only be read
  };

  DatabaseLock() = default;
  ~DatabaseLock() { Release(); }
  DatabaseLock(const DatabaseLock&) = delete;
  DatabaseLock& operator=(const DatabaseLock&) = delete;
  // The lock held passes to the new object; the old one holds nothing.
  DatabaseLock(DatabaseLock&& other) noexcept { *this = std::move(other); }
  DatabaseLock& operator=(DatabaseLock&& other) noexcept;

  // Takes the lock of the database of descriptorPath (what this object held before is released).
  Outcome Take(const QString& descriptorPath);
  // Gives the lock back; its file goes.
  void Release();
  bool Held() const { return fd_ >= 0; }
  // The descriptor whose lock is held, empty when none.
  const QString& descriptor() const { return descriptor_; }
  // True when the lock held is the one of that database (under any spelling of its folder).
  bool Covers(const QString& descriptorPath) const;
  // After HeldElsewhere: the holder that the lock file names.
  const LockHolder& holder() const { return holder_; }
  // After Taken: the person row whose create was in progress when the previous holder ended without
  // giving the lock back (a program killed while its new-person dialog was open); 0 when none. Take
  // has already removed that row when it was still blank.
  qint64 interruptedCreate() const { return interruptedCreate_; }
  // Records in the lock file the person row that a create in progress has written (id > 0), or that
  // none is in progress (0). Nothing is done when the lock is not held.
  void RecordCreate(qint64 personId);

 private:
  bool Write();
  Outcome Refuse(LockRefusal why, const QString& path, int error);
  int ReplaceLockFile(const QString& path, int* error);

  int fd_ = -1;
  bool flocked_ = false;  // false on a file system without flock: the file's pid and host decide
  QString descriptor_, path_;
  LockHolder holder_;
  qint64 creating_ = 0;
  qint64 interruptedCreate_ = 0;
};

// True when another holder than `own` (a lock of this program, may be null) holds the lock of the
// database: a look that takes nothing, for a question asked before a command changes anything.
bool DatabaseHeldElsewhere(const QString& descriptorPath, LockHolder* holder, const DatabaseLock* own = nullptr);

// Removes the lock files of `folder` that nobody holds (their holders ended without giving them
// back), except those that record a create in progress: the next open of their database reads them.
int RemoveFreeLocks(const QString& folder);

// Removes the row `personId` of the persons table file `personsTable` (.db) when every field but
// its id is empty: the row that a create wrote before its dialog was filled. A person saved on
// purpose, even empty, was given its sex ("?" at least) and stays. True when the row went.
bool RemoveBlankPersonRow(const QString& personsTable, qint64 personId);

// The refusal of a command on a database that another program holds, in the program's language:
// it names the database and the process and host that hold it, or says why its lock cannot be taken.
QString OpenElsewhereText(bool french, const QString& descriptorPath, const LockHolder& holder);

}  // namespace kf
