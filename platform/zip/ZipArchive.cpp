#include "platform/zip/ZipArchive.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <zip.h>

#include "platform/system/FileOps.h"
#include "platform/system/Paths.h"
#include "platform/system/WorkFiles.h"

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

// Opens an archive; on failure *error says why in the archive's terms.
zip_t* OpenArchive(const QString& zipPath, int flags, QString* error) {
  int code = 0;
  zip_t* za = zip_open(QFile::encodeName(zipPath).constData(), flags, &code);
  if (!za && error) {
    if (code == ZIP_ER_NOZIP)
      *error = QStringLiteral("\"%1\" is not a zip file.").arg(zipPath);
    else if (code == ZIP_ER_INCONS)
      *error = QStringLiteral("The zip file \"%1\" is damaged.").arg(zipPath);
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

// A file name in dir that nothing uses yet (the name only: nothing is created).
QString UnusedName(const QString& dir, const char* prefix) {
  for (;;) {
    const QString path = dir + QLatin1String(prefix) +
                         QStringLiteral("%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
    if (!PathExists(path)) return path;
  }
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

// Reads one entry completely into a staging file; the checksum is verified at its end.
QString StageEntry(zip_t* za, const PlannedFile& file, const QString& dir, QString& stagingPath) {
  zip_file_t* zf = zip_fopen_index(za, zip_uint64_t(file.index), 0);
  if (!zf) return QStringLiteral("The entry \"%1\" cannot be read: %2.").arg(file.entry, QString::fromLocal8Bit(zip_strerror(za)));
  const int fd = CreateStagingFile(dir, stagingPath);
  if (fd < 0) {
    zip_fclose(zf);
    stagingPath.clear();
    return QStringLiteral("Cannot write into the folder \"%1\": %2.").arg(dir, QString::fromLocal8Bit(std::strerror(errno)));
  }
  QString error;
  char buf[65536];
  for (;;) {
    const zip_int64_t n = zip_fread(zf, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      error = QStringLiteral("The entry \"%1\" is damaged: %2.").arg(file.entry, QString::fromLocal8Bit(zip_file_strerror(zf)));
      break;
    }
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

// Renames the staged files onto their targets. A file already at a target is moved aside first; on
// any failure every target gets back what it held before (its old file, or nothing), and the staged
// files stay for the caller to remove. On success the old files are deleted.
QString PlaceStagedFiles(const std::vector<PlannedFile>& files, QStringList& staged, const QString& dir) {
  struct Step {
    QString target, aside;  // aside: where the old target went, empty when there was none
    bool placed = false;
  };
  std::vector<Step> done;
  QString error;
  auto rename = [&](const QString& from, const QString& to, bool replace) {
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
  for (size_t i = 0; i < files.size() && error.isEmpty(); ++i) {
    Step step{files[i].target, QString()};
    struct stat st;
    if (::lstat(QFile::encodeName(step.target).constData(), &st) == 0) {
      step.aside = UnusedName(dir, ".kf-restore-old-");
      if (!rename(step.target, step.aside, false)) {
        error = QStringLiteral("Cannot write \"%1\": %2.").arg(step.target, QString::fromLocal8Bit(std::strerror(errno)));
        break;
      }
    }
    done.push_back(step);
    if (!rename(staged[qsizetype(i)], step.target, true)) {
      error = QStringLiteral("Cannot write \"%1\": %2.").arg(step.target, QString::fromLocal8Bit(std::strerror(errno)));
      break;
    }
    done.back().placed = true;
    staged[qsizetype(i)].clear();
  }
  if (error.isEmpty()) {
    for (const Step& s : done)
      if (!s.aside.isEmpty()) RemoveFile(s.aside);
    return error;
  }
  for (auto it = done.rbegin(); it != done.rend(); ++it) {
    const QByteArray target = QFile::encodeName(it->target);
    if (!it->aside.isEmpty()) {
      ::rename(QFile::encodeName(it->aside).constData(), target.constData());
    } else if (it->placed) {
      ::unlink(target.constData());
    }
  }
  return error;
}

}  // namespace

void SetRenameFault(int failAfterRenames) { gRenameFault = failAfterRenames; }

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

ExtractResult ExtractAll(const QString& zipPath, const QString& folder, const QStringList& onlyNames) {
  ExtractResult result;
  if (!IsFolder(folder)) {
    result.error = QStringLiteral("The folder \"%1\" does not exist.").arg(folder);
    return result;
  }
  zip_t* za = OpenArchive(zipPath, ZIP_RDONLY | ZIP_CHECKCONS, &result.error);
  if (!za) return result;
  const QString dir = WithTrailingSlash(folder);
  RemoveWorkFilesOfEndedProcesses(dir, kStagingPrefix);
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
    result.error = StageEntry(za, file, dir, stagingPath);
    if (!stagingPath.isEmpty()) staged << stagingPath;
    if (!result.ok()) break;
  }
  zip_discard(za);

  if (result.ok()) {
    result.error = PlaceStagedFiles(plan.files, staged, dir);
    if (result.ok()) result.written = int(plan.files.size());
  }
  for (const QString& left : staged)
    if (!left.isEmpty()) RemoveFile(left);
  return result;
}

}  // namespace kf::zip
