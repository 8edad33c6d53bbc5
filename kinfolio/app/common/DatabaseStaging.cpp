#include "kinfolio/app/common/DatabaseStaging.h"

#include <QDir>
#include <QFile>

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

int RemoveStagingLeftovers(const QString& folder) {
  return RemoveWorkFilesOfEndedProcesses(WithTrailingSlash(folder), kPrefix, UndoPartialPlacing);
}

StagedBuild BuildStagedDatabase(const QString& folder, const QString& name,
                                const std::function<bool(const QString& stagingFolder)>& build) {
  StagedBuild out;
  const QString dir = WithTrailingSlash(folder);
  RemoveStagingLeftovers(dir);
  const QStringList targets = FilesOf(dir, name);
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
