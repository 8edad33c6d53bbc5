#pragma once
// The mains of the benchmarks: the application they need, then the registered benchmarks.
#include <functional>

namespace kf::bench {

// Gives the process user folders of its own, in a temporary folder removed at its end: the home
// folder, the settings (XDG_CONFIG_HOME) and the data folder (XDG_DATA_HOME, where the PDF export goes). A benchmark then
// writes nothing into the folders of the user who runs it, and each run starts from the same state.
// Called first by every main of the benchmarks (the mains below call it).
void UseOwnUserFolders();

enum class BenchApp { Core, Offscreen };

// Runs the registered benchmarks under a QCoreApplication or an offscreen QApplication.
int RunBenchmarks(int argc, char** argv, BenchApp app = BenchApp::Offscreen);

// Runs them under an offscreen application with every window created: dialogs and shell answered by
// fakes, the design font, English texts, the program folder set. `ready` runs before the benchmarks
// (a database opened...), `done` after them, before the windows are destroyed.
int RunWithAllWindows(int argc, char** argv, const std::function<void()>& ready = {},
                      const std::function<void()>& done = {});

// The user's own time between two steps (reading, typing, moving the pointer): the event loop runs
// for `ms` milliseconds, idle when it has nothing to do.
void UserPause(int ms);

}  // namespace kf::bench
