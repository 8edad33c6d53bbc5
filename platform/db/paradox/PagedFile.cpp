#include "platform/db/paradox/PagedFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "platform/db/TableFile.h"
#include "platform/db/paradox/ParadoxTesting.h"

namespace kf::db::paradox {
namespace {

WriteFault gFault;

QString ErrnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

[[noreturn]] void Fail(const QString& path, const QString& what) {
  throw DbError(QStringLiteral("%1: %2").arg(path, what));
}

bool WriteAll(int fd, const char* data, qint64 size, qint64 offset) {
  while (size > 0) {
    const ssize_t n = ::pwrite(fd, data, size_t(size), offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= n;
    offset += n;
  }
  return true;
}

bool ReadAll(int fd, char* data, qint64 size, qint64 offset) {
  while (size > 0) {
    const ssize_t n = ::pread(fd, data, size_t(size), offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = EIO;
      return false;
    }
    data += n;
    size -= n;
    offset += n;
  }
  return true;
}

// Makes a creation or removal of a file in the folder durable.
bool SyncFolderOf(const QString& path) {
  const QByteArray dir = QFile::encodeName(QFileInfo(path).absolutePath());
  const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// A 64-bit FNV-1a checksum: tells a complete journal from one torn by a crash while it was written.
quint64 Checksum(const char* data, qint64 size) {
  quint64 h = 1469598103934665603ull;
  for (qint64 i = 0; i < size; ++i) {
    h ^= static_cast<unsigned char>(data[i]);
    h *= 1099511628211ull;
  }
  return h;
}

constexpr char kMagic[8] = {'K', 'F', 'J', 'R', 'N', 'L', '0', '1'};

void Put32(QByteArray& b, quint32 v) {
  char c[4];
  for (int i = 0; i < 4; ++i) c[i] = char(v >> (8 * i));
  b.append(c, 4);
}
void Put64(QByteArray& b, quint64 v) {
  char c[8];
  for (int i = 0; i < 8; ++i) c[i] = char(v >> (8 * i));
  b.append(c, 8);
}

// Journal layout: magic, file count, per file (name length, name, original length), entry count,
// per entry (file number, offset, size, original bytes), checksum of everything before it.
struct JournalEntry {
  int file;
  qint64 offset;
  QByteArray bytes;
};
struct Journal {
  QVector<QString> names;  // file names, in the journal's folder
  QVector<qint64> lengths;
  std::vector<JournalEntry> entries;
};

QByteArray EncodeJournal(const Journal& j) {
  QByteArray b(kMagic, 8);
  Put32(b, quint32(j.names.size()));
  for (int i = 0; i < j.names.size(); ++i) {
    const QByteArray n = QFile::encodeName(j.names[i]);
    Put32(b, quint32(n.size()));
    b.append(n);
    Put64(b, quint64(j.lengths[i]));
  }
  Put32(b, quint32(j.entries.size()));
  for (const JournalEntry& e : j.entries) {
    Put32(b, quint32(e.file));
    Put64(b, quint64(e.offset));
    Put32(b, quint32(e.bytes.size()));
    b.append(e.bytes);
  }
  Put64(b, Checksum(b.constData(), b.size()));
  return b;
}

// The files a journal may restore: the .db, .px and .mb of its own table, named after the journal
// ("T.db-journal" covers T.db, T.px and T.mb), never after what the journal says.
QStringList OwnFileNames(const QString& journalPath) {
  const QString name = QFileInfo(journalPath).fileName();
  const QLatin1String suffix(".db-journal");
  if (!name.endsWith(suffix) || name.size() == suffix.size()) return {};
  const QString base = name.chopped(suffix.size());
  return {base + QStringLiteral(".db"), base + QStringLiteral(".px"), base + QStringLiteral(".mb")};
}

// False when the journal is incomplete or not one of ours: one naming a file outside `own` is not.
bool DecodeJournal(const QByteArray& b, const QStringList& own, Journal& j) {
  if (b.size() < 8 + 4 + 4 + 8 || std::memcmp(b.constData(), kMagic, 8) != 0) return false;
  const qint64 body = b.size() - 8;
  quint64 sum = 0;
  for (int i = 0; i < 8; ++i) sum |= quint64(static_cast<unsigned char>(b[body + i])) << (8 * i);
  if (sum != Checksum(b.constData(), body)) return false;
  qint64 p = 8;
  auto get = [&](int n, quint64& v) {
    if (p + n > body) return false;
    v = 0;
    for (int i = 0; i < n; ++i) v |= quint64(static_cast<unsigned char>(b[p + i])) << (8 * i);
    p += n;
    return true;
  };
  quint64 count = 0, v = 0;
  if (!get(4, count) || count > 16) return false;
  for (quint64 i = 0; i < count; ++i) {
    if (!get(4, v) || p + qint64(v) > body) return false;
    const QString name = QFile::decodeName(b.mid(p, qint64(v)));
    p += qint64(v);
    if (!own.contains(name) || j.names.contains(name)) return false;
    if (!get(8, v)) return false;
    j.names.append(name);
    j.lengths.append(qint64(v));
  }
  if (!get(4, count)) return false;
  for (quint64 i = 0; i < count; ++i) {
    quint64 file = 0, off = 0, size = 0;
    if (!get(4, file) || !get(8, off) || !get(4, size)) return false;
    if (file >= quint64(j.names.size()) || p + qint64(size) > body) return false;
    j.entries.push_back({int(file), qint64(off), b.mid(p, qint64(size))});
    p += qint64(size);
  }
  return p == body;
}

// The next in-place step under an injected fault: false with errno set for a write error; throws for
// a simulated crash. Without a fault, one comparison.
bool FaultAllows(const QString& path) {
  if (gFault.failAfterWrites < 0) return true;
  if (gFault.failAfterWrites > 0) {
    --gFault.failAfterWrites;
    return true;
  }
  gFault.failAfterWrites = -1;
  if (gFault.crash) {
    gFault.crash = false;
    throw SimulatedCrash(QStringLiteral("%1: simulated crash").arg(path));
  }
  errno = ENOSPC;
  return false;
}

// Writes the original bytes back and cuts each file to its original length; `dir` is the journal's
// folder. Each write and each cut is an in-place step of the fault injection: a recovery interrupted
// at any of them leaves the journal for the next open, which plays it back again.
bool PlayBack(const Journal& j, const QVector<int>& fds, const QString& dir) {
  const auto allows = [&](int file) { return gFault.failAfterWrites < 0 || FaultAllows(dir + j.names[file]); };
  bool ok = true;
  for (const JournalEntry& e : j.entries)
    ok = allows(e.file) && WriteAll(fds[e.file], e.bytes.constData(), e.bytes.size(), e.offset) && ok;
  for (int i = 0; i < fds.size(); ++i) {
    ok = allows(i) && ::ftruncate(fds[i], j.lengths[i]) == 0 && ok;
    ok = ::fsync(fds[i]) == 0 && ok;
  }
  return ok;
}

}  // namespace

void SetWriteFault(const WriteFault& fault) { gFault = fault; }

PagedFile::~PagedFile() { close(); }

void PagedFile::open(const QString& path) {
  close();
  path_ = path;
  const QByteArray p = QFile::encodeName(path);
  fd_ = ::open(p.constData(), O_RDWR | O_CLOEXEC);
  writable_ = fd_ >= 0;
  if (fd_ < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
    fd_ = ::open(p.constData(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) Fail(path, QStringLiteral("cannot open the file (%1)").arg(ErrnoText()));
  struct stat st;
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    close();
    Fail(path, QStringLiteral("not a regular file"));
  }
  diskLen_ = len_ = keepLen_ = st.st_size;
  pages_.clear();
}

void PagedFile::openBytes(const QString& name, const QByteArray& bytes) {
  close();
  path_ = name;
  inMemory_ = true;
  memory_ = bytes;
  writable_ = false;
  diskLen_ = len_ = keepLen_ = bytes.size();
}

void PagedFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  inMemory_ = false;
  memory_.clear();
  pages_.clear();
}

void PagedFile::setLayout(qint64 headerSize, qint64 pageSize) {
  headerSize_ = headerSize;
  pageSize_ = pageSize;
}

PagedFile::Region PagedFile::regionOf(qint64 offset) const {
  if (offset < headerSize_) return {0, headerSize_};
  const qint64 k = (offset - headerSize_) / pageSize_;
  return {headerSize_ + k * pageSize_, pageSize_};
}

void PagedFile::readDisk(qint64 offset, char* out, qint64 size) const {
  if (inMemory_) {
    if (offset < 0 || size < 0 || offset + size > memory_.size())
      Fail(path_, QStringLiteral("cannot read the file (%1)").arg(QString::fromLocal8Bit(std::strerror(EIO))));
    std::memcpy(out, memory_.constData() + offset, size_t(size));
    return;
  }
  if (ReadAll(fd_, out, size, offset)) return;
  const QString why = ErrnoText();
  // Another program may have cut the file short while it was open: an error, like any bad read.
  struct stat st;
  if (::fstat(fd_, &st) == 0 && st.st_size < offset + size)
    Fail(path_, QStringLiteral("the file is shorter than when it was opened (%1 bytes instead of %2)")
                    .arg(qint64(st.st_size))
                    .arg(diskLen_));
  Fail(path_, QStringLiteral("cannot read the file (%1)").arg(why));
}

QByteArray PagedFile::diskBytes(qint64 offset, qint64 size) const {
  QByteArray b(size, '\0');
  const qint64 avail = std::min(keepLen_, diskLen_) - offset;
  if (avail > 0) readDisk(offset, b.data(), std::min(avail, size));
  return b;
}

void PagedFile::readInto(qint64 offset, char* out, qint64 size) const {
  if (offset < 0 || size < 0 || offset + size > len_)
    Fail(path_, QStringLiteral("the file is shorter than its header says"));
  // The disk's bytes in one read (zero past what a pending truncation keeps), then the pending pages.
  const qint64 onDisk = std::clamp<qint64>(std::min(keepLen_, diskLen_) - offset, 0, size);
  if (onDisk > 0) readDisk(offset, out, onDisk);
  if (onDisk < size) std::memset(out + onDisk, 0, size_t(size - onDisk));
  if (pages_.empty()) return;
  auto it = pages_.upper_bound(offset);
  if (it != pages_.begin()) --it;
  for (; it != pages_.end() && it->first < offset + size; ++it) {
    const qint64 from = std::max(offset, it->first);
    const qint64 to = std::min(offset + size, it->first + qint64(it->second.size()));
    if (to > from) std::memcpy(out + (from - offset), it->second.constData() + (from - it->first), size_t(to - from));
  }
}

QByteArray PagedFile::read(qint64 offset, qint64 size) const {
  if (offset < 0 || size < 0 || offset + size > len_)
    Fail(path_, QStringLiteral("the file is shorter than its header says"));
  QByteArray out(size, Qt::Uninitialized);
  readInto(offset, out.data(), size);
  return out;
}

void PagedFile::write(qint64 offset, const QByteArray& bytes) {
  if (!writable_) Fail(path_, QStringLiteral("the file is read-only"));
  qint64 done = 0;
  const qint64 size = bytes.size();
  while (done < size) {
    const qint64 at = offset + done;
    const Region r = regionOf(at);
    const qint64 n = std::min(size - done, r.start + r.size - at);
    auto it = pages_.find(r.start);
    if (it == pages_.end()) {
      QByteArray page = diskBytes(r.start, r.size);
      if (std::memcmp(page.constData() + (at - r.start), bytes.constData() + done, size_t(n)) != 0 ||
          at + n > len_) {
        std::memcpy(page.data() + (at - r.start), bytes.constData() + done, size_t(n));
        pages_.emplace(r.start, std::move(page));
      }
    } else {
      std::memcpy(it->second.data() + (at - r.start), bytes.constData() + done, size_t(n));
    }
    done += n;
  }
  len_ = std::max(len_, offset + size);
}

void PagedFile::truncate(qint64 length) {
  if (length >= len_) return;
  len_ = length;
  keepLen_ = std::min(keepLen_, length);
  for (auto it = pages_.begin(); it != pages_.end();) {
    if (it->first >= length) {
      it = pages_.erase(it);
    } else {
      const qint64 keep = length - it->first;
      if (keep < it->second.size()) std::memset(it->second.data() + keep, 0, size_t(it->second.size() - keep));
      ++it;
    }
  }
}

void PagedFile::discard() {
  pages_.clear();
  len_ = keepLen_ = diskLen_;
}

void PagedFile::afterCommit() {
  pages_.clear();
  diskLen_ = keepLen_ = len_;
}

void CommitFiles(const QString& journalPath, std::initializer_list<PagedFile*> files) {
  std::vector<PagedFile*> touched;
  for (PagedFile* f : files)
    if (f && f->isOpen() && f->dirty()) touched.push_back(f);
  if (touched.empty()) return;

  Journal j;
  QVector<int> fds;
  for (size_t i = 0; i < touched.size(); ++i) {
    PagedFile* f = touched[i];
    j.names.append(QFileInfo(f->path_).fileName());
    j.lengths.append(f->diskLen_);
    fds.append(f->fd_);
    for (const auto& [start, bytes] : f->pages_) {
      if (start >= f->diskLen_) continue;
      QByteArray orig(std::min<qint64>(bytes.size(), f->diskLen_ - start), Qt::Uninitialized);
      f->readDisk(start, orig.data(), orig.size());
      j.entries.push_back({int(i), start, std::move(orig)});
    }
  }

  // 1. The journal, durable before anything changes in place. Its bytes and its length are flushed
  // (fdatasync flushes the metadata a later read needs, the size among them, and leaves the times);
  // its name is made durable by the folder's flush.
  const QByteArray jp = QFile::encodeName(journalPath);
  {
    const QByteArray image = EncodeJournal(j);
    const int jfd = ::open(jp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (jfd < 0) Fail(journalPath, QStringLiteral("cannot write the journal (%1)").arg(ErrnoText()));
    const bool ok = WriteAll(jfd, image.constData(), image.size(), 0) && ::fdatasync(jfd) == 0;
    const QString why = ErrnoText();
    ::close(jfd);
    if (!ok || !SyncFolderOf(journalPath)) {
      ::unlink(jp.constData());
      Fail(journalPath, QStringLiteral("cannot write the journal (%1)").arg(why));
    }
  }

  // 2. The pages in place.
  QString failure;
  for (PagedFile* f : touched) {
    for (const auto& [start, bytes] : f->pages_) {
      const qint64 n = std::min<qint64>(bytes.size(), f->len_ - start);
      if (n <= 0) continue;
      if (!FaultAllows(f->path_) || !WriteAll(f->fd_, bytes.constData(), n, start)) {
        failure = QStringLiteral("%1: cannot write the file (%2)").arg(f->path_, ErrnoText());
        break;
      }
    }
    if (!failure.isEmpty()) break;
    if (f->len_ > f->diskLen_ && ::ftruncate(f->fd_, f->len_) != 0) {
      failure = QStringLiteral("%1: cannot extend the file (%2)").arg(f->path_, ErrnoText());
      break;
    }
    // The pages and a grown length are durable before the journal goes; the file's times need not be.
    if (::fdatasync(f->fd_) != 0) {
      failure = QStringLiteral("%1: cannot flush the file (%2)").arg(f->path_, ErrnoText());
      break;
    }
  }
  if (!failure.isEmpty()) {
    // Put the old bytes back; when even that fails the journal stays for the next open.
    if (PlayBack(j, fds, QFileInfo(journalPath).absolutePath() + QLatin1Char('/')) && ::unlink(jp.constData()) == 0)
      SyncFolderOf(journalPath);
    for (PagedFile* f : touched) f->discard();
    throw DbError(failure);
  }

  // 3. The change is complete once the journal is gone.
  if (::unlink(jp.constData()) != 0 || !SyncFolderOf(journalPath))
    Fail(journalPath, QStringLiteral("cannot remove the journal (%1)").arg(ErrnoText()));
  for (PagedFile* f : touched) {
    if (f->len_ < f->diskLen_) {
      // Cutting the tail after the commit: a crash before it only leaves unused bytes behind.
      if (::ftruncate(f->fd_, f->len_) != 0) f->len_ = f->diskLen_;
    }
    f->afterCommit();
  }
}

void ReplaceFiles(const QString& journalPath, const std::vector<std::pair<QString, QString>>& moves) {
  const QByteArray jp = QFile::encodeName(journalPath);
  auto dropNew = [&](size_t from) {
    for (size_t i = from; i < moves.size(); ++i) ::unlink(QFile::encodeName(moves[i].first).constData());
  };
  // 1. The targets as they are, whole, in the journal.
  Journal j;
  for (size_t i = 0; i < moves.size(); ++i) {
    const QString& target = moves[i].second;
    const int fd = ::open(QFile::encodeName(target).constData(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0) {
      const QString why = ErrnoText();
      if (fd >= 0) ::close(fd);
      dropNew(0);
      Fail(target, QStringLiteral("cannot read the file (%1)").arg(why));
    }
    QByteArray bytes(st.st_size, Qt::Uninitialized);
    const bool ok = ReadAll(fd, bytes.data(), bytes.size(), 0);
    const QString why = ErrnoText();
    ::close(fd);
    if (!ok) {
      dropNew(0);
      Fail(target, QStringLiteral("cannot read the file (%1)").arg(why));
    }
    // The new file gets the permissions of the one it replaces.
    ::chmod(QFile::encodeName(moves[i].first).constData(), st.st_mode & 07777);
    j.names.append(QFileInfo(target).fileName());
    j.lengths.append(st.st_size);
    if (!bytes.isEmpty()) j.entries.push_back({int(i), 0, std::move(bytes)});
  }
  {
    const QByteArray image = EncodeJournal(j);
    const int jfd = ::open(jp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (jfd < 0) {
      dropNew(0);
      Fail(journalPath, QStringLiteral("cannot write the journal (%1)").arg(ErrnoText()));
    }
    const bool ok = WriteAll(jfd, image.constData(), image.size(), 0) && ::fsync(jfd) == 0;
    const QString why = ErrnoText();
    ::close(jfd);
    if (!ok || !SyncFolderOf(journalPath)) {
      ::unlink(jp.constData());
      dropNew(0);
      Fail(journalPath, QStringLiteral("cannot write the journal (%1)").arg(why));
    }
  }
  // 2. The new files over the old ones.
  QString failure;
  size_t moved = 0;
  for (; moved < moves.size(); ++moved) {
    const auto& [from, to] = moves[moved];
    if (!FaultAllows(to) ||
        ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
      failure = QStringLiteral("%1: cannot replace the file (%2)").arg(to, ErrnoText());
      break;
    }
  }
  if (failure.isEmpty() && (!SyncFolderOf(journalPath) || !FaultAllows(journalPath)))
    failure = QStringLiteral("%1: cannot replace the files (%2)").arg(journalPath, ErrnoText());
  if (!failure.isEmpty()) {
    dropNew(moved);
    // The journal puts the old bytes back; when even that fails it stays for the next open.
    try {
      RecoverJournal(journalPath);
    } catch (const DbError&) {
    }
    throw DbError(failure);
  }
  // 3. The change is complete once the journal is gone.
  if (::unlink(jp.constData()) != 0 || !SyncFolderOf(journalPath))
    Fail(journalPath, QStringLiteral("cannot remove the journal (%1)").arg(ErrnoText()));
}

void RecoverJournal(const QString& journalPath) {
  const QByteArray jp = QFile::encodeName(journalPath);
  QFile jf(journalPath);
  if (!jf.exists()) return;
  if (!jf.open(QIODevice::ReadOnly)) Fail(journalPath, QStringLiteral("cannot read the journal"));
  const QByteArray image = jf.readAll();
  jf.close();
  Journal j;
  if (!DecodeJournal(image, OwnFileNames(journalPath), j)) {
    // Torn while it was written (nothing had been changed in place yet), or not this table's.
    if (::unlink(jp.constData()) != 0) Fail(journalPath, QStringLiteral("cannot remove an incomplete journal"));
    SyncFolderOf(journalPath);
    return;
  }
  const QString dir = QFileInfo(journalPath).absolutePath() + QLatin1Char('/');
  // The files are closed however the play-back ends, a simulated crash among the ways.
  struct Files {
    QVector<int> fds;
    ~Files() {
      for (int fd : fds)
        if (fd >= 0) ::close(fd);
    }
  } files;
  bool ok = true;
  for (const QString& name : j.names) {
    const int fd = ::open(QFile::encodeName(dir + name).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) ok = false;
    files.fds.append(fd);
  }
  if (ok) ok = PlayBack(j, files.fds, dir);
  if (!ok) Fail(journalPath, QStringLiteral("cannot restore the table from its journal (%1)").arg(ErrnoText()));
  if (::unlink(jp.constData()) != 0) Fail(journalPath, QStringLiteral("cannot remove the journal"));
  SyncFolderOf(journalPath);
}

}  // namespace kf::db::paradox
