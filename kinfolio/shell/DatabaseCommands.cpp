#include "kinfolio/shell/DatabaseCommands.h"

#include <QDir>
#include <QFileInfo>

#include "kinfolio/app/common/DatabaseStaging.h"
#include "platform/db/TableFile.h"
#include "platform/system/FileOps.h"
#include "platform/system/Paths.h"
#include "platform/zip/ZipArchive.h"

namespace kf {

namespace {

QStringList WithPrefix(const QString& prefix, const QStringList& suffixes) {
  QStringList out;
  out.reserve(suffixes.size());
  for (const QString& s : suffixes) out << prefix + s;
  return out;
}

// A path in the form that compares equal for every spelling of the same file: the resolved folder
// (symbolic links and "..") followed by the file name.
QString PathKey(const QString& path) {
  const QFileInfo fi(path);
  const QString folder = QFileInfo(fi.absolutePath()).canonicalFilePath();
  return (folder.isEmpty() ? fi.absolutePath() : folder) + QLatin1Char('/') + fi.fileName();
}

}  // namespace

const QStringList& BackupSuffixes() {
  static const QStringList s{".kfo",  "_E.db", "_F.db", "_M.db", "_P.db", "_R.db", "_S.db", "_E.mb",
                             "_F.mb", "_P.mb", "_S.mb", "_F.px", "_P.px", "_R.px", "_S.px"};
  return s;
}

const QStringList& RenameSuffixes() {
  static const QStringList s{".kfo",  "_F.db", "_P.db", "_E.db", "_M.db", "_S.db", "_R.db", "_F.px",
                             "_P.px", "_S.px", "_R.px", "_F.mb", "_P.mb", "_E.mb", "_S.mb"};
  return s;
}

const QStringList& DestroySuffixes() {
  static const QStringList s{"_P.db", "_P.mb", "_P.px", "_E.db", "_E.mb", "_F.db", "_F.mb",
                             "_F.px", "_M.db", "_S.db", "_S.mb", "_S.px", "_R.db", "_R.px"};
  return s;
}

QStringList BackupFileList(const QString& folder, const QString& baseName) {
  return WithPrefix(folder + baseName, BackupSuffixes());
}

bool IsDescriptorPath(const QString& path) {
  return FileNameOf(path).size() > 4 && path.endsWith(QLatin1String(".kfo"), Qt::CaseInsensitive);
}

bool SameDatabase(const QString& descriptorA, const QString& descriptorB) {
  if (descriptorA.isEmpty() || descriptorB.isEmpty()) return false;
  return DropLast4(PathKey(descriptorA)) == DropLast4(PathKey(descriptorB));
}

// ---- Rename -------------------------------------------------------------------------------------

RenameResult RenameDatabaseFiles(const QString& descriptorPath, const QString& newBase,
                                 const QString& openDescriptorPath) {
  RenameResult r;
  if (SameDatabase(descriptorPath, openDescriptorPath)) {
    r.status = RenameResult::OpenDatabase;
    return r;
  }
  DatabaseLock lock;
  if (lock.Take(descriptorPath) == DatabaseLock::Outcome::HeldElsewhere) {
    r.status = RenameResult::OpenElsewhere;
    r.holder = lock.holder();
    return r;
  }
  const QString oldBase = DropLast4(descriptorPath);
  QVector<FileMove> moves;
  for (const QString& s : RenameSuffixes())
    moves.push_back({s == QLatin1String(".kfo") ? descriptorPath : oldBase + s, newBase + s});

  // Everything is checked before the first file moves, so that a refused rename changes nothing.
  for (const FileMove& m : moves)
    if (!FileExists(m.from) || PathExists(m.to)) r.failed.push_back(m);
  if (!r.failed.isEmpty()) {
    r.status = RenameResult::Refused;
    return r;
  }

  int done = 0;
  for (; done < moves.size(); ++done)
    if (!RenameNoReplace(moves[done].from, moves[done].to)) break;
  if (done == moves.size()) {
    r.status = RenameResult::Renamed;
    return r;
  }
  // A move failed (another program took the name meanwhile, the file cannot be moved): the files
  // already moved get their old names back, so the database is never split across two names.
  r.status = RenameResult::RolledBack;
  r.failed.push_back(moves[done]);
  for (int i = done - 1; i >= 0; --i)
    if (!RenameNoReplace(moves[i].to, moves[i].from)) r.rollbackFailed.push_back({moves[i].to, moves[i].from});
  return r;
}

// ---- Destroy ------------------------------------------------------------------------------------

DestroyResult DestroyDatabaseFiles(const QString& descriptorPath) {
  DestroyResult r;
  DatabaseLock lock;
  if (lock.Take(descriptorPath) == DatabaseLock::Outcome::HeldElsewhere) {
    r.openElsewhere = true;
    r.holder = lock.holder();
    return r;
  }
  const QString base = DropLast4(descriptorPath);
  for (const QString& path : WithPrefix(base, DestroySuffixes()))
    if (PathExists(path) && !RemoveFile(path)) r.notDeleted << path;
  if (!r.notDeleted.isEmpty()) return r;
  if (!FileExists(descriptorPath)) return r;  // gone meanwhile: not a destroy of ours
  r.complete = RemoveFile(descriptorPath);
  if (!r.complete) r.notDeleted << descriptorPath;
  return r;
}

// ---- Zip backups --------------------------------------------------------------------------------

QString BackupZipPath(const QString& databasesDir, const QString& baseName) {
  return databasesDir + baseName + QStringLiteral(".zip");
}

QString AutoSaveZipPath(const QString& databasesDir, const QString& baseName) {
  return databasesDir + baseName + QStringLiteral("_AutoSave.zip");
}

bool IsOneOfFiles(const QString& zipPath, const QStringList& files) {
  const QString key = PathKey(zipPath);
  for (const QString& f : files)
    if (PathKey(f) == key) return true;
  return false;
}

BackupResult WriteBackupZip(const QString& zipPath, const QString& sourceDir, const QString& baseName,
                            bool replaceArchive) {
  BackupResult r;
  const zip::AddResult a = zip::AddFiles(zipPath, BackupFileList(sourceDir, baseName),
                                         replaceArchive ? zip::AddMode::Replace : zip::AddMode::Update);
  r.count = a.added;
  r.error = a.error;
  return r;
}

QString RestorePlan::askedPath() const {
  if (namedDescriptorExists) return namedDescriptor;
  for (const QString& t : existingTargets)
    if (IsDescriptorPath(t)) return t;
  return existingTargets.value(0);
}

bool RestorePlan::askedIsDatabase() const { return IsDescriptorPath(askedPath()); }

namespace {

// The base name of the database a restore writes: the one whose descriptor the archive holds (an
// automatic backup is named otherwise than its database), else the one named like the zip.
QString RestoredBase(const QString& zipPath) {
  QStringList entries;
  zip::ListEntries(zipPath, entries);
  QStringList bases;
  for (QString e : entries) {
    e.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString name = FileNameOf(e);
    if (IsDescriptorPath(name) && !bases.contains(DropLast4(name))) bases << DropLast4(name);
  }
  return bases.size() == 1 ? bases[0] : DropLast4(FileNameOf(zipPath));
}

// The 15 file names a restore may write.
QStringList RestoreNames(const QString& zipPath) { return WithPrefix(RestoredBase(zipPath), BackupSuffixes()); }

QString RestoredDescriptor(const QString& zipPath) {
  return FolderOf(QFileInfo(zipPath).absoluteFilePath()) + RestoredBase(zipPath) + QStringLiteral(".kfo");
}

}  // namespace

RestorePlan PlanRestore(const QString& zipPath) {
  RestorePlan p;
  p.folder = FolderOf(QFileInfo(zipPath).absoluteFilePath());
  p.namedDescriptor = DropLast4(zipPath) + QStringLiteral(".kfo");
  p.namedDescriptorExists = FileExists(p.namedDescriptor);
  p.restoredDescriptor = RestoredDescriptor(zipPath);
  const zip::ExtractPlan plan = zip::PlanExtraction(zipPath, p.folder, RestoreNames(zipPath));
  if (!plan.ok()) {
    p.error = plan.error;
    p.heldTwice = zip::NameHeldTwice(zipPath);
    return p;
  }
  p.existingTargets = plan.existingTargets();
  return p;
}

namespace {

bool IsTableFileName(const QString& name) {
  for (const char* end : {".db", ".px", ".mb"})
    if (name.endsWith(QLatin1String(end), Qt::CaseInsensitive)) return true;
  return false;
}

// The checks of a backup's files before any file of the folder is replaced: each table file's header
// against its size before it is written out, then every table read whole from the files written out.
zip::ExtractChecks BackupChecks(const QStringList& names) {
  zip::ExtractChecks checks;
  checks.beforeWriting = [](const QString& name, qint64 size, const QByteArray& head) {
    return IsTableFileName(name) ? db::CheckParadoxFileStart(name, head, size) : QString();
  };
  checks.whenWritten = [names](const QHash<QString, QString>& written, QString& badName) -> QString {
    for (const QString& n : names)
      if (!written.contains(n)) {
        badName = n;
        return QStringLiteral("The backup holds no file \"%1\".").arg(n);
      }
    for (const QString& n : names) {
      if (!n.endsWith(QLatin1String(".db"))) continue;
      const QString base = n.left(n.size() - 3);
      try {
        db::CheckParadoxTableFiles(written.value(n), written.value(base + QStringLiteral(".px")),
                                   written.value(base + QStringLiteral(".mb")));
      } catch (const db::DbError& e) {
        // The message names the work files: it is given the names of the backup's files.
        QString why = e.message();
        badName = n;
        for (auto it = written.begin(); it != written.end(); ++it) {
          if (why.contains(it.value())) badName = it.key();
          why.replace(it.value(), it.key());
        }
        return why;
      }
    }
    return QString();
  };
  return checks;
}

}  // namespace

RestoreResult RestoreZip(const QString& zipPath) {
  RestoreResult r;
  r.descriptor = RestoredDescriptor(zipPath);
  DatabaseLock lock;
  if (lock.Take(r.descriptor) == DatabaseLock::Outcome::HeldElsewhere) {
    r.openElsewhere = true;
    r.holder = lock.holder();
    r.error = OpenElsewhereText(false, r.descriptor, r.holder);
    return r;
  }
  const QStringList names = RestoreNames(zipPath);
  const zip::ExtractResult e =
      zip::ExtractAll(zipPath, FolderOf(QFileInfo(zipPath).absoluteFilePath()), names, BackupChecks(names));
  r.written = e.written;
  r.error = e.error;
  r.damagedFile = e.checkedBad;
  return r;
}

void FinishInterruptedWork(const QString& folder) {
  if (folder.isEmpty() || !IsFolder(folder)) return;
  zip::FinishInterruptedRestores(folder);
  RemoveStagingLeftovers(folder);  // and the lock files of holders that are gone
}

}  // namespace kf
