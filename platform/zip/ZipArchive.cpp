#include "platform/zip/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <climits>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <zip.h>

#include "platform/system/FileOps.h"
#include "platform/system/Paths.h"
#include "platform/system/WorkFiles.h"
#include "platform/system/WorkSteps.h"

namespace kf::zip {

namespace {

#ifdef ZIP_LENGTH_TO_END
constexpr zip_int64_t kWholeFile = ZIP_LENGTH_TO_END;
#else
constexpr zip_int64_t kWholeFile = 0;  // libzip before 1.8: 0 means up to the end of the file
#endif

// Formats whose data is already compressed: deflating them again costs time and gains nothing.
bool StoredUncompressed(const QString& name) {
  static const char* const kSuffixes[] = {".zip", ".jpg", ".jpeg", ".png", ".gif", ".gz",
                                          ".bz2", ".xz",  ".7z",   ".rar", ".mp3", ".mp4"};
  for (const char* s : kSuffixes)
    if (name.endsWith(QLatin1String(s), Qt::CaseInsensitive)) return true;
  return false;
}

QString LibzipError(int code) {
  zip_error_t err;
  zip_error_init_with_code(&err, code);
  const QString text = QString::fromLocal8Bit(zip_error_strerror(&err));
  zip_error_fini(&err);
  return text;
}

}  // namespace

QString NameHeldTwice(const QString& zipPath) {
  int code = 0;
  zip_t* za = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &code);
  QString twice;
  if (za) {
    QSet<QString> seen;
    const zip_int64_t count = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < count && twice.isEmpty(); ++i)
      if (const char* raw = zip_get_name(za, zip_uint64_t(i), ZIP_FL_ENC_GUESS)) {
        const QString name = QString::fromUtf8(raw);
        if (seen.contains(name)) twice = name;
        seen.insert(name);
      }
    zip_discard(za);
  }
  return twice;
}

namespace {

// The refusal of an archive that holds one name twice (the consistency check refuses it).
QString TwiceHeldError(const QString& zipPath) {
  const QString twice = NameHeldTwice(zipPath);
  if (twice.isEmpty()) return QStringLiteral("The zip file \"%1\" holds a file twice.").arg(zipPath);
  return QStringLiteral("The zip file \"%1\" holds the file \"%2\" twice.").arg(zipPath, twice);
}

// Opens an archive; on failure *error says why in the archive's terms.
zip_t* OpenArchive(const QString& zipPath, int flags, QString* error) {
  int code = 0;
  zip_t* za = zip_open(QFile::encodeName(zipPath).constData(), flags, &code);
  if (!za && error) {
    if (code == ZIP_ER_NOZIP)
      *error = QStringLiteral("\"%1\" is not a zip file.").arg(zipPath);
    else if (code == ZIP_ER_INCONS)
      *error = QStringLiteral("The zip file \"%1\" is damaged.").arg(zipPath);
    else if (code == ZIP_ER_EXISTS && (flags & ZIP_CHECKCONS))
      *error = TwiceHeldError(zipPath);
    else
      *error = QStringLiteral("The zip file \"%1\" cannot be opened: %2.").arg(zipPath, LibzipError(code));
  }
  return za;
}

QString SamePathKey(const QString& path) {
  const QFileInfo fi(path);
  const QString canonical = fi.canonicalFilePath();
  return canonical.isEmpty() ? fi.absoluteFilePath() : canonical;
}

// The checks that come before anything is written.
QString CheckSources(const QString& zipPath, const QStringList& files) {
  if (files.isEmpty()) return QStringLiteral("No file to put into the zip file.");
  const QString archiveKey = SamePathKey(zipPath);
  QSet<QString> names;
  for (const QString& path : files) {
    const QFileInfo fi(path);
    if (!fi.isFile()) return QStringLiteral("The file \"%1\" does not exist.").arg(path);
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly)) return QStringLiteral("The file \"%1\" cannot be read.").arg(path);
    if (SamePathKey(path) == archiveKey)
      return QStringLiteral("The zip file \"%1\" would replace one of the files to save.").arg(zipPath);
    const QString name = fi.fileName();
    if (names.contains(name))
      return QStringLiteral("Two files to save have the same name \"%1\".").arg(name);
    names.insert(name);
  }
  return {};
}

// The part of an entry name after its last separator; archives made on Windows may use "\".
QString BaseNameOfEntry(const QString& entry) {
  QString name = entry;
  name.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
}

// A name the folder can hold: not empty, not "." or "..", no control characters, and no longer
// than the file system allows (in the bytes it is stored as, whole path included).
bool UsableFileName(const QString& name, const QString& dir) {
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
  for (const QChar c : name)
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
  return QFile::encodeName(name).size() <= NAME_MAX && QFile::encodeName(dir + name).size() < PATH_MAX;
}

bool IsSymlinkEntry(zip_t* za, zip_uint64_t index) {
  zip_uint8_t opsys = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(za, index, 0, &opsys, &attributes) != 0) return false;
  return opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

ExtractPlan PlanOpen(zip_t* za, const QString& folder, const QStringList& onlyNames) {
  ExtractPlan plan;
  const QString dir = WithTrailingSlash(folder);
  QSet<QString> taken;
  const zip_int64_t count = zip_get_num_entries(za, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* raw = zip_get_name(za, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
    if (!raw) continue;
    const QString entry = QString::fromUtf8(raw);
    if (entry.endsWith(QLatin1Char('/')) || entry.endsWith(QLatin1Char('\\'))) continue;  // a folder
    const QString name = BaseNameOfEntry(entry);
    const QString target = dir + name;
    if (!UsableFileName(name, dir) || taken.contains(name) || IsSymlinkEntry(za, zip_uint64_t(i)) ||
        (!onlyNames.isEmpty() && !onlyNames.contains(name)) || (IsFolder(target) && !QFileInfo(target).isSymLink())) {
      plan.refused << entry;
      continue;
    }
    taken.insert(name);
    plan.files.push_back({i, entry, target, PathExists(target)});
  }
  if (!onlyNames.isEmpty() && !plan.refused.isEmpty())
    plan.error = QStringLiteral("The entry \"%1\" is not a file this archive may restore.").arg(plan.refused.first());
  return plan;
}

const QString kStagingPrefix = QStringLiteral(".kf-extract-");

// A new file in the folder that nobody else opens; its name starts with "." so it stays out of the
// way, and carries this process's id so that the next extraction removes it if this one is killed.
int CreateStagingFile(const QString& dir, QString& path) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    path = UnusedWorkName(dir, kStagingPrefix);
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool WriteAll(int fd, const char* data, zip_int64_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size_t(size));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= n;
  }
  return true;
}

// Reads up to `want` bytes of an entry; fewer only at its end. Negative after a failed read.
zip_int64_t ReadUpTo(zip_file_t* zf, char* out, zip_int64_t want) {
  zip_int64_t got = 0;
  while (got < want) {
    const zip_int64_t n = zip_fread(zf, out + got, zip_uint64_t(want - got));
    if (n < 0) return n;
    if (n == 0) break;
    got += n;
  }
  return got;
}

// Reads one entry completely into a staging file; the checksum is verified at its end. `check` sees
// the entry's first bytes before anything is written; an entry that inflates to more than it says
// is refused.
QString StageEntry(zip_t* za, const PlannedFile& file, const QString& dir, QString& stagingPath,
                   const ExtractChecks& checks, QString& checkedBad) {
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(za, zip_uint64_t(file.index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
    return QStringLiteral("The entry \"%1\" cannot be read: %2.").arg(file.entry, QString::fromLocal8Bit(zip_strerror(za)));
  const qint64 declared = qint64(std::min<zip_uint64_t>(st.size, zip_uint64_t(LLONG_MAX)));
  zip_file_t* zf = zip_fopen_index(za, zip_uint64_t(file.index), 0);
  if (!zf) return QStringLiteral("The entry \"%1\" cannot be read: %2.").arg(file.entry, QString::fromLocal8Bit(zip_strerror(za)));
  QByteArray head(int(kEntryHeadBytes), Qt::Uninitialized);
  const zip_int64_t headSize = ReadUpTo(zf, head.data(), kEntryHeadBytes);
  if (headSize < 0) {
    const QString why = QString::fromLocal8Bit(zip_file_strerror(zf));
    zip_fclose(zf);
    return QStringLiteral("The entry \"%1\" is damaged: %2.").arg(file.entry, why);
  }
  head.truncate(qsizetype(headSize));
  if (checks.beforeWriting) {
    const QString name = QFileInfo(file.target).fileName();
    const QString refused = checks.beforeWriting(name, declared, head);
    if (!refused.isEmpty()) {
      zip_fclose(zf);
      checkedBad = name;
      return refused;
    }
  }
  const int fd = CreateStagingFile(dir, stagingPath);
  if (fd < 0) {
    zip_fclose(zf);
    stagingPath.clear();
    return QStringLiteral("Cannot write into the folder \"%1\": %2.").arg(dir, QString::fromLocal8Bit(std::strerror(errno)));
  }
  QString error;
  if (!WriteAll(fd, head.constData(), head.size()))
    error = QStringLiteral("Cannot write \"%1\": %2.").arg(file.target, QString::fromLocal8Bit(std::strerror(errno)));
  char buf[65536];
  qint64 total = head.size();
  while (error.isEmpty() && headSize == kEntryHeadBytes) {
    const zip_int64_t n = zip_fread(zf, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      error = QStringLiteral("The entry \"%1\" is damaged: %2.").arg(file.entry, QString::fromLocal8Bit(zip_file_strerror(zf)));
      break;
    }
    total += n;
    if (total > declared) {
      error = QStringLiteral("The entry \"%1\" is damaged: it holds more than its size.").arg(file.entry);
      break;
    }
    WorkStep();
    if (!WriteAll(fd, buf, n)) {
      error = QStringLiteral("Cannot write \"%1\": %2.").arg(file.target, QString::fromLocal8Bit(std::strerror(errno)));
      break;
    }
  }
  if (error.isEmpty() && ::fsync(fd) != 0)
    error = QStringLiteral("Cannot write \"%1\": %2.").arg(file.target, QString::fromLocal8Bit(std::strerror(errno)));
  if (::close(fd) != 0 && error.isEmpty())
    error = QStringLiteral("Cannot write \"%1\": %2.").arg(file.target, QString::fromLocal8Bit(std::strerror(errno)));
  const int closeCode = zip_fclose(zf);
  if (closeCode != 0 && error.isEmpty())
    error = QStringLiteral("The entry \"%1\" is damaged: %2.").arg(file.entry, LibzipError(closeCode));
  return error;
}

int gRenameFault = -1;
int gExitAfterRenames = -1;
int gKillAfterStaged = -1;

const QString kJournalPrefix = QStringLiteral(".kf-restore-");

bool SyncFolder(const QString& dir) {
  const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// One line a file: "<staged>\t<target>\t<aside>", base names in the folder, aside empty when the
// target did not exist. Names of entries never hold a control character (PlanOpen refuses them).
QByteArray JournalText(const std::vector<PlannedFile>& files, const QStringList& staged, const QStringList& asides) {
  QByteArray text;
  for (size_t i = 0; i < files.size(); ++i) {
    const qsizetype k = qsizetype(i);
    text += QFileInfo(staged[k]).fileName().toUtf8() + '\t' + QFileInfo(files[i].target).fileName().toUtf8() + '\t' +
            (asides[k].isEmpty() ? QByteArray() : QFileInfo(asides[k]).fileName().toUtf8()) + '\n';
  }
  return text;
}

// Writes the journal whole under a work name, then gives it its own name: it exists complete or not
// at all. Its name is the decision that the staged files go in place.
QString WriteJournal(const QString& dir, const QByteArray& text, QString& journal) {
  QString work;
  const int fd = CreateStagingFile(dir, work);
  const QString failure = QStringLiteral("Cannot write into the folder \"%1\": %2.");
  if (fd < 0) return failure.arg(dir, QString::fromLocal8Bit(std::strerror(errno)));
  const bool written = WriteAll(fd, text.constData(), text.size()) && ::fsync(fd) == 0;
  const int saved = errno;
  ::close(fd);
  journal = UnusedWorkName(dir, kJournalPrefix);
  if (!written || !RenameNoReplace(work, journal) || !SyncFolder(dir)) {
    const QString why = QString::fromLocal8Bit(std::strerror(written ? errno : saved));
    RemoveFile(work);
    RemoveFile(journal);
    journal.clear();
    return failure.arg(dir, why);
  }
  return {};
}

// Finishes the placing that a journal records for a process that ended during it: every staged
// file still there goes onto its target, then the moved-aside files go. Run again after a kill in
// the middle, it ends the same way.
void RollForward(const QString& journalPath) {
  const QString name = QFileInfo(journalPath).fileName();
  if (name.indexOf(u'.', kJournalPrefix.size()) >= 0) return;  // not a journal of ours
  QFile f(journalPath);
  if (!f.open(QIODevice::ReadOnly)) return;
  const QString dir = FolderOf(journalPath);
  const auto ours = [](const QString& n) { return n.startsWith(kStagingPrefix) && !n.contains(u'/'); };
  QStringList asides;
  for (const QByteArray& line : f.readAll().split('\n')) {
    const QList<QByteArray> parts = line.split('\t');
    if (parts.size() != 3) continue;
    const QString staged = QString::fromUtf8(parts[0]), target = QString::fromUtf8(parts[1]),
                  aside = QString::fromUtf8(parts[2]);
    if (!ours(staged) || target.isEmpty() || target.contains(u'/') || target == u"." || target == u"..") continue;
    if (!aside.isEmpty() && ours(aside)) asides << dir + aside;
    if (PathExists(dir + staged))
      ::rename(QFile::encodeName(dir + staged).constData(), QFile::encodeName(dir + target).constData());
  }
  SyncFolder(dir);
  for (const QString& a : asides) RemoveFile(a);
}

// Renames the staged files onto their targets. A journal names every step first, so that a process
// killed in the middle leaves a placing that the next extraction into the folder (or the next open
// of a database there) finishes. A file already at a target is moved aside first; on any failure
// every target gets back what it held before (its old file, or nothing), and the staged files stay
// for the caller to remove. On success the old files are deleted.
QString PlaceStagedFiles(const std::vector<PlannedFile>& files, QStringList& staged, const QString& dir) {
  struct Step {
    QString target, aside;  // aside: where the old target goes, empty when there was none
    bool movedAside = false, placed = false;
  };
  auto rename = [&](const QString& from, const QString& to, bool replace) {
    WorkStep();
    if (gExitAfterRenames == 0) ::_exit(3);
    if (gExitAfterRenames > 0) --gExitAfterRenames;
    if (gRenameFault == 0) {
      gRenameFault = -1;
      errno = EIO;
      return false;
    }
    if (gRenameFault > 0) --gRenameFault;
    if (!replace) return RenameNoReplace(from, to);
    // rename() replaces a symbolic link itself rather than the file it points to.
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
  };
  std::vector<Step> steps;
  QStringList asides;
  for (const PlannedFile& file : files) {
    struct stat st;
    const bool exists = ::lstat(QFile::encodeName(file.target).constData(), &st) == 0;
    steps.push_back({file.target, exists ? UnusedWorkName(dir, kStagingPrefix) : QString()});
    asides << steps.back().aside;
  }
  QString journal;
  WorkStep();
  QString error = WriteJournal(dir, JournalText(files, staged, asides), journal);
  if (!error.isEmpty()) return error;
  const auto cannot = [](const QString& target) {
    return QStringLiteral("Cannot write \"%1\": %2.").arg(target, QString::fromLocal8Bit(std::strerror(errno)));
  };
  size_t i = 0;
  for (; i < steps.size(); ++i) {
    Step& step = steps[i];
    if (!step.aside.isEmpty()) {
      if (!rename(step.target, step.aside, false)) {
        error = cannot(step.target);
        break;
      }
      step.movedAside = true;
    }
    if (!rename(staged[qsizetype(i)], step.target, true)) {
      error = cannot(step.target);
      break;
    }
    step.placed = true;
  }
  if (error.isEmpty()) {
    SyncFolder(dir);
    for (QString& s : staged) s.clear();
    for (const Step& s : steps)
      if (!s.aside.isEmpty()) RemoveFile(s.aside);
    RemoveFile(journal);
    return error;
  }
  // Each placed file goes back to its staged name before the old one returns, so that a kill during
  // this undoing still leaves the journal a placing it can finish whole.
  for (size_t k = i + 1; k-- > 0;) {
    const Step& s = steps[k];
    const QByteArray target = QFile::encodeName(s.target);
    if (s.placed) ::rename(target.constData(), QFile::encodeName(staged[qsizetype(k)]).constData());
    if (s.movedAside) ::rename(QFile::encodeName(s.aside).constData(), target.constData());
  }
  SyncFolder(dir);
  RemoveFile(journal);
  return error;
}

// The staged files and journal work files of extractions whose process ended. Those of a process
// whose journal is still there stay: they are the files its placing puts in place when it is finished.
// A journal is only ever written by its own living process, so once the process is gone and its
// journal is not there, none will come.
void RemoveStagingOfEndedProcesses(const QString& dir) {
  RemoveWorkFilesOfEndedProcesses(dir, kStagingPrefix, {}, [&](qint64 pid) {
    const QString journals = kJournalPrefix + QString::number(pid) + QStringLiteral("-*");
    return QDir(dir).entryList({journals}, QDir::Files | QDir::Hidden | QDir::System).isEmpty();
  });
}

}  // namespace

void SetRenameFault(int failAfterRenames) { gRenameFault = failAfterRenames; }
void SetKillAfterStagedEntries(int entries) { gKillAfterStaged = entries; }
void SetExitAfterRenames(int renames) { gExitAfterRenames = renames; }

int FinishInterruptedRestores(const QString& folder) {
  const QString dir = WithTrailingSlash(folder);
  const int finished = RemoveWorkFilesOfEndedProcesses(dir, kJournalPrefix, RollForward);
  RemoveStagingOfEndedProcesses(dir);
  return finished;
}

AddResult AddFiles(const QString& zipPath, const QStringList& files, AddMode mode) {
  AddResult result;
  result.error = CheckSources(zipPath, files);
  if (!result.ok()) return result;

  // ZIP_TRUNCATE empties the archive in memory only: the file on disk is replaced at zip_close.
  zip_t* za = OpenArchive(zipPath, ZIP_CREATE | (mode == AddMode::Replace ? ZIP_TRUNCATE : 0), &result.error);
  if (!za) return result;
  for (const QString& path : files) {
    const QString name = QFileInfo(path).fileName();
    zip_source_t* src = zip_source_file(za, QFile::encodeName(path).constData(), 0, kWholeFile);
    zip_int64_t index = -1;
    if (src) {
      const QByteArray utf8 = name.toUtf8();
      index = zip_file_add(za, utf8.constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
      if (index < 0) zip_source_free(src);
    }
    if (index < 0 || zip_set_file_compression(za, zip_uint64_t(index),
                                              StoredUncompressed(name) ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0) != 0) {
      result.error = QStringLiteral("Cannot add \"%1\" to the zip file: %2.").arg(path, QString::fromLocal8Bit(zip_strerror(za)));
      zip_discard(za);
      return result;
    }
  }
  if (zip_close(za) != 0) {
    result.error = QStringLiteral("The zip file \"%1\" cannot be written: %2.").arg(zipPath, QString::fromLocal8Bit(zip_strerror(za)));
    zip_discard(za);
    return result;
  }
  result.added = int(files.size());
  return result;
}

bool ListEntries(const QString& zipPath, QStringList& names, QString* error) {
  names.clear();
  zip_t* za = OpenArchive(zipPath, ZIP_RDONLY | ZIP_CHECKCONS, error);
  if (!za) return false;
  const zip_int64_t count = zip_get_num_entries(za, 0);
  for (zip_int64_t i = 0; i < count; ++i)
    if (const char* name = zip_get_name(za, zip_uint64_t(i), ZIP_FL_ENC_GUESS)) names << QString::fromUtf8(name);
  zip_discard(za);
  return true;
}

QStringList ExtractPlan::existingTargets() const {
  QStringList out;
  for (const auto& f : files)
    if (f.exists) out << f.target;
  return out;
}

ExtractPlan PlanExtraction(const QString& zipPath, const QString& folder, const QStringList& onlyNames) {
  ExtractPlan plan;
  if (!IsFolder(folder)) {
    plan.error = QStringLiteral("The folder \"%1\" does not exist.").arg(folder);
    return plan;
  }
  zip_t* za = OpenArchive(zipPath, ZIP_RDONLY | ZIP_CHECKCONS, &plan.error);
  if (!za) return plan;
  plan = PlanOpen(za, folder, onlyNames);
  zip_discard(za);
  return plan;
}

ExtractResult ExtractAll(const QString& zipPath, const QString& folder, const QStringList& onlyNames,
                         const ExtractChecks& checks) {
  ExtractResult result;
  if (!IsFolder(folder)) {
    result.error = QStringLiteral("The folder \"%1\" does not exist.").arg(folder);
    return result;
  }
  zip_t* za = OpenArchive(zipPath, ZIP_RDONLY | ZIP_CHECKCONS, &result.error);
  if (!za) return result;
  const QString dir = WithTrailingSlash(folder);
  FinishInterruptedRestores(dir);
  const ExtractPlan plan = PlanOpen(za, dir, onlyNames);
  result.refused = plan.refused;
  if (!plan.ok()) {
    zip_discard(za);
    result.error = plan.error;
    return result;
  }

  QStringList staged;
  for (const auto& file : plan.files) {
    QString stagingPath;
    result.error = StageEntry(za, file, dir, stagingPath, checks, result.checkedBad);
    if (!stagingPath.isEmpty()) staged << stagingPath;
    if (!result.ok()) break;
    if (gKillAfterStaged > 0 && qsizetype(gKillAfterStaged) == staged.size()) ::raise(SIGKILL);
  }
  zip_discard(za);
  if (result.ok() && checks.whenWritten) {
    QHash<QString, QString> written;
    for (size_t i = 0; i < plan.files.size(); ++i)
      written.insert(QFileInfo(plan.files[i].target).fileName(), staged[qsizetype(i)]);
    result.error = checks.whenWritten(written, result.checkedBad);
  }

  if (result.ok()) {
    result.error = PlaceStagedFiles(plan.files, staged, dir);
    if (result.ok()) result.written = int(plan.files.size());
  }
  for (const QString& left : staged)
    if (!left.isEmpty()) RemoveFile(left);
  return result;
}

}  // namespace kf::zip
