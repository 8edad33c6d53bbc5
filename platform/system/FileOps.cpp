/*
 * Wraps POSIX calls and Qt file classes so that each operation answers with a bool. Copy and
 * rename leave it to the kernel to refuse an existing target in the step that creates the name,
 * instead of asking the query functions first.
 */
#include "platform/system/FileOps.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kf {

bool FileExists(const QString& path) {
  QFileInfo fi(path);
  return fi.exists() && !fi.isDir();
}

bool IsFolder(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

// lstat does not follow links, so a symbolic link whose target is gone still counts, unlike in
// FileExists.
bool PathExists(const QString& path) {
  struct stat st;
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

bool CopyFileNoOverwrite(const QString& src, const QString& dst) {
  const QByteArray s = QFile::encodeName(src), d = QFile::encodeName(dst);
  const int in = ::open(s.constData(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat st;
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(in);
    return false;
  }
  // O_EXCL makes the existence check and the creation one step.
  const int out = ::open(d.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (out < 0) {
    ::close(in);
    return false;
  }
  bool ok = true;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(in, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    ssize_t done = 0;
    // write may take fewer bytes than asked: if 40000 of 65536 go out, the next call sends the
    // other 25536 from buf + done.
    while (done < n) {
      const ssize_t w = ::write(out, buf + done, size_t(n - done));
      if (w < 0) {
        if (errno == EINTR) continue;
        ok = false;
        break;
      }
      done += w;
    }
    if (!ok) break;
  }
  ::close(in);
  // close can report a write error that was held back, so its result counts too.
  if (::close(out) != 0) ok = false;
  if (!ok) ::unlink(d.constData());
  return ok;
}

bool RenameNoReplace(const QString& src, const QString& dst) {
  const QByteArray s = QFile::encodeName(src), d = QFile::encodeName(dst);
  if (::renameat2(AT_FDCWD, s.constData(), AT_FDCWD, d.constData(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // File systems without RENAME_NOREPLACE: a hard link fails when dst exists.
  if (::link(s.constData(), d.constData()) != 0) return false;
  // Both names now lead to the same file; if the old one cannot be removed, the new one is taken
  // back.
  if (::unlink(s.constData()) != 0) {
    ::unlink(d.constData());
    return false;
  }
  return true;
}

bool RemoveFile(const QString& path) { return ::unlink(QFile::encodeName(path).constData()) == 0; }

bool WriteFileAtomic(const QString& path, const QByteArray& bytes, QString* error) {
  QSaveFile f(path);
  // Without the fallback, open fails when no temporary file can be made beside path, instead of
  // writing into path itself.
  f.setDirectWriteFallback(false);
  if (!f.open(QIODevice::WriteOnly)) {
    if (error) *error = f.errorString();
    return false;
  }
  if (f.write(bytes) != bytes.size()) {
    if (error) *error = f.errorString();
    f.cancelWriting();
    return false;
  }
  if (!f.commit()) {
    if (error) *error = f.errorString();
    return false;
  }
  return true;
}

bool ReadWholeFile(const QString& path, QByteArray& out) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  out = f.readAll();
  // readAll returns no status of its own; after a read error, out may hold only part of the file.
  return f.error() == QFileDevice::NoError;
}

}  // namespace kf
