/*
 * Prepares the environment, builds the application and its windows, runs the registered benchmarks
 * on them, and destroys the windows while the application still exists.
 */
#include "bench/support/MainWindowBench.h"

#include "bench/support/BenchMain.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include "kinfolio/app/ProgramState.h"
#include "kinfolio/shell/Forms.h"
#include "kinfolio/shell/MainWindow.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/system/HugePages.h"

namespace kf::bench {

int RunWithMainWindow(int argc, char** argv, bool locateCaseInsensitive) {
  RestartWithHugePages(argv);
  UseOwnUserFolders();
  // Set before the QApplication is constructed, because Qt chooses its platform plugin there.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ScopedFakeDialogs quiet;  // the registry warning and the like are answered, never shown
  UseDesignFont();
  CreateAllForms();
  PS.settings.ProgramDir = QStringLiteral(KF_PROGRAM_DIR "/");
  PS.settings.LanguageCode = 'E';
  if (locateCaseInsensitive) PS.navigation.LocateCaseInsensitive = true;
  Form1->ApplyLanguage();
  Form1->show();
  // Takes the benchmark flags from the arguments QApplication has left.
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Form1->hide();
  DestroyAllForms();
  return 0;
}

}  // namespace kf::bench
