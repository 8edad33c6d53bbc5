// Work files that only their own process uses, named "<prefix><pid>-<random>" in the folder they
// serve. A process killed while it held some leaves them behind; the next process that works in the
// folder recognises them by their pid being gone and removes them.
#pragma once
#include <QString>

#include <functional>

namespace kf {

// A name "<dir><prefix><pid>-<16 hex digits>" that nothing in dir uses yet (nothing is created).
// `dir` ends with "/".
QString UnusedWorkName(const QString& dir, const QString& prefix);

// Removes, files and folders alike, every "<prefix><pid>-..." of dir whose process has ended;
// `beforeRemoving` (when set) sees each one first, and `mayRemove` (when set) may keep one of an
// ended process (asked once its process is known to be gone). Gives how many went.
int RemoveWorkFilesOfEndedProcesses(const QString& dir, const QString& prefix,
                                    const std::function<void(const QString& path)>& beforeRemoving = {},
                                    const std::function<bool(qint64 pid)>& mayRemove = {});

}  // namespace kf
