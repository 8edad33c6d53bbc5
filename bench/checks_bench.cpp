// Benchmarks of the checks window and the tools tab on a generated database of 200,000 persons
// (about 400,000 events), opened in the program's windows: each run from its click to its result
// in the grid, the children list and the timeline build, and one paint of the timeline.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>

#include <cstdlib>

#include "bench/support/BenchMain.h"
#include "bench/support/BigDatabase.h"
#include "bench/support/PeakMemory.h"
#include "kinfolio/app/ProgramState.h"
#include "kinfolio/checks/ChecksWindow.h"
#include "kinfolio/checks/StatsTab.h"
#include "kinfolio/shell/Forms.h"
#include "kinfolio/shell/MainWindow.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/ErrorBoundary.h"
#include "platform/system/HugePages.h"

namespace {

using namespace kf;

constexpr int kPersons = 200000;

// The database, opened once in the program's windows for the whole run.
void OpenBigDatabase() {
  // The library may call a benchmark function several times, and each one starts by calling this.
  // The flag lets only the first call load the tables, before any timing loop starts.
  static bool opened = false;
  if (opened) return;
  opened = true;
  const kf::bench::BigDatabase& db = kf::bench::SharedBigDatabase(kPersons);
  PS.settings.ProgramDir = QStringLiteral(KF_PROGRAM_DIR) + u'/';
  PS.settings.DatabasesDir = db.folder;
  PS.settings.LanguageCode = 'E';
  PS.settings.CommandLineDatabase = db.descriptor();
  // The settings must be filled in by now, because this click opens the database that
  // CommandLineDatabase names.
  Form1->ToolButton2Click();
  Form1->ToolButton7Click();
}

// Handles the events that a click left queued, so their work counts in the same pass.
void Settle() { QApplication::processEvents(); }

void BM_CheckRun(benchmark::State& state) {
  OpenBigDatabase();
  TForm12* w = Form12;
  // The benchmark's argument is an index into this table: 3 runs "age at marriage" through
  // BitBtn5Click. DenseRange(0, 9) below must match its ten rows.
  const std::pair<const char*, void (TForm12::*)()> runs[] = {
      {"duplicates", &TForm12::BitBtn1Click},    {"event dates", &TForm12::BitBtn2Click},
      {"age at death", &TForm12::BitBtn3Click},  {"age at marriage", &TForm12::BitBtn5Click},
      {"spouse ages", &TForm12::BitBtn6Click},   {"parent ages", &TForm12::BitBtn7Click},
      {"isolated", &TForm12::BitBtn9Click},      {"missing surnames", &TForm12::BitBtn10Click},
      {"missing pictures", &TForm12::BitBtn11Click}, {"missing multimedia", &TForm12::BitBtn12Click},
  };
  const auto& run = runs[state.range(0)];
  state.SetLabel(run.first);
  kf::bench::ResetPeakMemory();
  for (auto _ : state) {
    (w->*run.second)();
    w->SG2->repaint();
    Settle();
  }
  state.counters["findings"] = w->Label2->text().toDouble();
  kf::bench::ReportPeakMemory(state);
}
BENCHMARK(BM_CheckRun)->DenseRange(0, 9)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ChildrenList(benchmark::State& state) {
  OpenBigDatabase();
  StatsTab* tab = Form1->_stats;
  tab->Edit14->setText(QStringLiteral("3"));
  for (auto _ : state) {
    tab->BitBtn77Click();
    Settle();
  }
  state.counters["rows"] = tab->Label163->text().toDouble();
}
BENCHMARK(BM_ChildrenList)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TimelineBuild(benchmark::State& state) {
  OpenBigDatabase();
  StatsTab* tab = Form1->_stats;
  kf::bench::ResetPeakMemory();
  for (auto _ : state) {
    tab->BitBtn88Click();
    tab->SG4->repaint();
    Settle();
  }
  state.counters["rows"] = tab->Label163->text().toDouble();
  kf::bench::ReportPeakMemory(state);
}
// Measured by the wall clock, so time spent waiting or on other threads counts too.
BENCHMARK(BM_TimelineBuild)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TimelinePaint(benchmark::State& state) {
  OpenBigDatabase();
  StatsTab* tab = Form1->_stats;
  // With a benchmark filter this may run alone, so the timeline is built here, outside the timing,
  // unless the tab already holds it.
  if (!tab->HoldsTimeline) tab->BitBtn88Click();
  // A fixed size makes every run paint the same area.
  tab->SG4->resize(982, 499);
  for (auto _ : state) benchmark::DoNotOptimize(tab->SG4->viewport()->grab());
}
BENCHMARK(BM_TimelinePaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  kf::RestartWithHugePages(argv);
  kf::bench::UseOwnUserFolders();
  // Qt chooses its platform plugin when the application object is made, so this has to come first.
  // A platform set by the caller is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Takes the benchmark flags out of argv before Qt reads the rest.
  benchmark::Initialize(&argc, argv);
  GuardedApplication app(argc, argv);
  ScopedFakeDialogs quiet;
  UseDesignFont();
  CreateAllForms();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The windows go while the application object still exists, since widgets must not outlive it.
  DestroyAllForms();
  return 0;
}
