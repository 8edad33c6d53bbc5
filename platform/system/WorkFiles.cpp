/*
 * Names work files after the process that owns them and clears away those whose process has ended.
 * The pid written into a name is the only link between the two halves, so the naming and the
 * parsing must change together.
 */
#include "platform/system/WorkFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>

#include <signal.h>
#include <unistd.h>

#include "platform/system/FileOps.h"

namespace kf {

QString UnusedWorkName(const QString& dir, const QString& prefix) {
  for (;;) {
    // The pid keeps processes apart and the random number keeps one process's files apart; the
    // name is only free at the moment of the check.
    const QString path = dir + prefix + QString::number(qint64(::getpid())) + QLatin1Char('-') +
                         QStringLiteral("%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
    if (!PathExists(path)) return path;
  }
}

int RemoveWorkFilesOfEndedProcesses(const QString& dir, const QString& prefix, const std::function<void(const QString&)>& beforeRemoving,
                                    const std::function<bool(qint64 pid)>& mayRemove) {
  const QDir folder(dir);
  int removed = 0;
  const QStringList names =
      folder.entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QString& name : names) {
    const QString rest = name.mid(prefix.size());
    const qsizetype dash = rest.indexOf(QLatin1Char('-'));
    bool number = false;
    const qint64 pid = dash > 0 ? rest.left(dash).toLongLong(&number) : 0;
    // With prefix "w", "w1234-ab" gives pid 1234; names without a positive number before the dash
    // are left alone, as are this process's own.
    if (!number || pid <= 0 || pid == qint64(::getpid())) continue;
    // kill(pid, 0) fails with ESRCH only when no process has that pid.
    if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH) continue;
    if (mayRemove && !mayRemove(pid)) continue;
    const QString path = folder.filePath(name);
    if (beforeRemoving) beforeRemoving(path);
    const QFileInfo info(path);
    // isDir follows links, so a link to a folder is removed as a link and its target's contents
    // stay.
    const bool gone = info.isDir() && !info.isSymLink() ? QDir(path).removeRecursively() : RemoveFile(path);
    removed += gone;
  }
  return removed;
}

}  // namespace kf
