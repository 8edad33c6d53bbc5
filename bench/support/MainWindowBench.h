#pragma once
// The main of a benchmark over the real main window: an offscreen application with its own home
// folder, dialogs answered by a fake, every window created, English texts, the main window shown;
// then the registered benchmarks run and the windows are destroyed.
namespace kf::bench {

int RunWithMainWindow(int argc, char** argv, bool locateCaseInsensitive = true);

}  // namespace kf::bench
