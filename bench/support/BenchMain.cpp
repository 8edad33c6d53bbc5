/*
 * Prepares the process for a benchmark program and runs the registered benchmarks in it. Both
 * runners set the environment before they construct the application object, because Qt picks its
 * platform plugin during that construction. One runner needs only an application; the other also
 * builds every window and keeps it alive until the benchmarks are over.
 */
#include "bench/support/BenchMain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

#include "kinfolio/app/ProgramState.h"
#include "kinfolio/shell/Forms.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/system/HugePages.h"
#include "platform/system/Shell.h"

namespace kf::bench {

void UseOwnUserFolders() {
  static QTemporaryDir home;
  // The initialiser of a static runs once, so a second call changes nothing and the folder stays
  // the same until the process exits.
  static const bool set = [] {
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    return true;
  }();
  Q_UNUSED(set);
}

int RunBenchmarks(int argc, char** argv, BenchApp kind) {
  RestartWithHugePages(argv);
  UseOwnUserFolders();
  std::unique_ptr<QCoreApplication> app;
  if (kind == BenchApp::Offscreen) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app = std::make_unique<QApplication>(argc, argv);
  } else {
    app = std::make_unique<QCoreApplication>(argc, argv);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

int RunWithAllWindows(int argc, char** argv, const std::function<void()>& ready, const std::function<void()>& done) {
  RestartWithHugePages(argv);
  UseOwnUserFolders();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  // The fakes come before the windows and, as locals, outlive DestroyAllForms, so they cover
  // creation and destruction too.
  ScopedFakeDialogs quiet;
  ScopedFakeShell shell;
  UseDesignFont();
  const QString cwd = QDir::currentPath();  // the creation of the windows moves into the program folder
  CreateAllForms();
  QDir::setCurrent(cwd);
  PS.settings.ProgramDir = QStringLiteral(KF_PROGRAM_DIR "/");
  PS.settings.LanguageCode = 'E';
  PS.navigation.LocateCaseInsensitive = true;
  if (ready) ready();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (done) done();
  DestroyAllForms();
  return 0;
}

void UserPause(int ms) {
  QEventLoop loop;
  // The loop is the timer's context object, so the quit reaches this loop only.
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace kf::bench
