// The program folder, as every program of the system finds it at start.
#pragma once
#include <QString>

namespace kf {

// The registry entry's "Path" when it names a folder holding the program's files (the descriptor
// template of a new database), else the folder of the running executable, links resolved; with a
// final "/". Shows nothing: a missing or stale entry is not an error.
QString ReadRegistryProgramDirValue();

}  // namespace kf
