// The long commands of the Families tab in the real main window (offscreen) on generated databases
// of 10,000 and 200,000 persons: a click on the cleaning button to the summary box and the window
// drawn again (every family examined, the unused ones deleted from the table file), and a click on
// the couples-list button to the filled list drawn; each with its peak resident memory.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <memory>

#include "bench/support/BenchMain.h"
#include "bench/support/BigDatabase.h"
#include "bench/support/PeakMemory.h"
#include "kinfolio/app/DataModule.h"
#include "kinfolio/app/ProgramState.h"
#include "kinfolio/records/FamiliesTab.h"
#include "kinfolio/records/CoupleListWindow.h"
#include "kinfolio/shell/Forms.h"
#include "kinfolio/shell/MainWindow.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/system/HugePages.h"
#include "platform/system/Shell.h"

namespace {

using namespace kf;

// The shared generated database of each size (KF_BENCH_DIR keeps it between runs), copied before a
// run that changes it.
const bench::BigDatabase& Big(int persons) { return bench::SharedBigDatabase(persons); }

// The window drawn as the user sees it after the click.
void Draw(QWidget* w) {
  w->repaint();
  QCoreApplication::processEvents();
}

void OpenInMainWindow(const QString& descriptor) {
  PS.settings.CommandLineDatabase = descriptor;
  Form1->ToolButton2Click();
  Form1->PageControl1->setCurrentWidget(Form1->_families);
  Form1->_families->_familiesShow();
}

void BM_CleanUnusedFamilies(benchmark::State& state) {
  const bench::BigDatabase& db = Big(int(state.range(0)));
  QTemporaryDir work;
  ScopedFakeDialogs dialogs;
  int removed = 0, families = 0;
  bench::ResetPeakMemory();
  for (auto _ : state) {
    state.PauseTiming();
    OpenInMainWindow(bench::FreshCopy(db, work.path() + QStringLiteral("/run/")));
    const int before = DM->Families().RecordCount();
    dialogs.fake.messageAnswers.push_back(0);
    state.ResumeTiming();
    Form1->_families->BitBtn35->click();
    Draw(Form1);
    state.PauseTiming();
    removed = before - DM->Families().RecordCount();
    families = before;
    Form1->ResetToNoDatabase();
    state.ResumeTiming();
  }
  state.counters["families"] = families;
  state.counters["removed"] = removed;
  bench::ReportPeakMemory(state);
}

void BM_CouplesList(benchmark::State& state) {
  const bench::BigDatabase& db = Big(int(state.range(0)));
  QTemporaryDir work;
  ScopedFakeDialogs dialogs;
  OpenInMainWindow(bench::FreshCopy(db, work.path() + QStringLiteral("/run/")));
  bench::ResetPeakMemory();
  for (auto _ : state) {
    Form1->_families->BitBtn36->click();
    Draw(Form7);
  }
  state.counters["families"] = Form7->CoupleListCount;
  bench::ReportPeakMemory(state);
  Form7->hide();
  Form1->ResetToNoDatabase();
}

BENCHMARK(BM_CleanUnusedFamilies)->Arg(10000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CouplesList)->Arg(10000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  kf::RestartWithHugePages(argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  kf::bench::UseOwnUserFolders();
  QApplication app(argc, argv);
  {
    ScopedFakeDialogs quiet;
    ScopedFakeShell shell;
    CreateAllForms();
  }
  PS.settings.LanguageCode = 'E';
  PS.navigation.LocateCaseInsensitive = true;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  DestroyAllForms();
  return 0;
}
