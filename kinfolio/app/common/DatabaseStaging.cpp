#include "kinfolio/app/common/DatabaseStaging.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "platform/system/FileOps.h"
#include "platform/system/Paths.h"
#include "platform/system/WorkFiles.h"
#include "platform/system/WorkSteps.h"

namespace kf {
namespace {

const QString kPrefix = QStringLiteral(".kf-new-");
// Written into the staging folder before the first rename: the database name being placed.
const QString kPlacingMark = QStringLiteral(".placing");

QStringList FilesOf(const QString& folder, const QString& name) {
  const DatabaseFileSet set = MakeDatabaseFileSet(folder, name);
  QStringList all = set.tableFiles;
  all.append(set.descriptor);  // last
  return all;
}

// A staging folder left by a killed build. When it was killed while placing and its descriptor
// never arrived, the table files it had placed are taken back out of the target folder.
void UndoPartialPlacing(const QString& staging) {
  QFile mark(WithTrailingSlash(staging) + kPlacingMark);
  if (!mark.open(QIODevice::ReadOnly)) return;
  const QString name = QString::fromUtf8(mark.readAll());
  if (!IsUsableDatabaseName(name)) return;
  const QString target = FolderOf(QDir::cleanPath(staging));
  const QStringList placed = FilesOf(target, name);
  const QStringList staged = FilesOf(WithTrailingSlash(staging), name);
  if (PathExists(placed.last())) return;  // the database arrived whole
  for (int i = 0; i + 1 < placed.size(); ++i)
    if (!PathExists(staged[i])) RemoveFile(placed[i]);  // moved out of the staging folder, so ours
}

}  // namespace

QString NamedAsPlaced(const QString& message, const QString& folder) {
  // The staging folder's name goes out of a path through it, the folder's own spelling staying; a
  // staging name that starts a path becomes the folder.
  static const QRegularExpression inPath(QStringLiteral("/\\.kf-new-[0-9]+-[0-9a-fA-F]+/"));
  static const QRegularExpression alone(QStringLiteral("(^|[^/])\\.kf-new-[0-9]+-[0-9a-fA-F]+/"));
  static const QRegularExpression work(QStringLiteral("(\\.(db|px|mb))-new\\b"), QRegularExpression::CaseInsensitiveOption);
  QString text = message;
  text.replace(inPath, QStringLiteral("/"));
  QString dir = WithTrailingSlash(folder);
  text.replace(alone, QStringLiteral("\\1") + dir.replace(QLatin1Char('\\'), QStringLiteral("\\\\")));
  text.replace(work, QStringLiteral("\\1"));
  return text;
}

int RemoveStagingLeftovers(const QString& folder) {
  const int removed = RemoveWorkFilesOfEndedProcesses(WithTrailingSlash(folder), kPrefix, UndoPartialPlacing);
  // A killed build held the lock of its name.
  RemoveFreeLocks(folder);
  return removed;
}

StagedBuild BuildStagedDatabase(const QString& folder, const QString& name,
                                const std::function<bool(const QString& stagingFolder)>& build) {
  StagedBuild out;
  const QString dir = WithTrailingSlash(folder);
  const QStringList targets = FilesOf(dir, name);
  DatabaseLock lock;
  if (IsUsableDatabaseName(name) && lock.Take(targets.last()) == DatabaseLock::Outcome::HeldElsewhere) {
    out.placing = {CreateFailure::OpenElsewhere, targets.last()};
    out.holder = lock.holder();
    return out;
  }
  RemoveStagingLeftovers(dir);
  for (const QString& t : targets)
    if (PathExists(t)) {
      out.placing = {CreateFailure::TargetExists, t};
      return out;
    }
  const QString staging = UnusedWorkName(dir, kPrefix) + QLatin1Char('/');
  if (!QDir().mkdir(staging)) {
    out.placing = {CreateFailure::CopyFailed, staging};
    return out;
  }
  struct Cleanup {
    QString path;
    ~Cleanup() { QDir(path).removeRecursively(); }
  } cleanup{staging};

  out.built = build(staging);
  if (!out.built) return out;
  const QStringList sources = FilesOf(staging, name);
  for (const QString& s : sources)
    if (!FileExists(s)) {
      out.placing = {CreateFailure::CopyFailed, s};
      return out;
    }
  {
    WorkStep();
    QFile mark(staging + kPlacingMark);
    if (!mark.open(QIODevice::WriteOnly) || mark.write(name.toUtf8()) < 0 || !mark.flush()) {
      out.placing = {CreateFailure::CopyFailed, mark.fileName()};
      return out;
    }
  }
  // The descriptor is the last name of the list: once it is there, the database is whole.
  for (int i = 0; i < targets.size(); ++i) {
    WorkStep();
    if (RenameNoReplace(sources[i], targets[i])) continue;
    out.placing = {PathExists(targets[i]) ? CreateFailure::TargetExists : CreateFailure::CopyFailed, targets[i]};
    for (int k = i - 1; k >= 0; --k) RenameNoReplace(targets[k], sources[k]);
    return out;
  }
  return out;
}

}  // namespace kf
