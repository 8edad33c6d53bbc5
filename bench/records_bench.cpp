// The long commands of the Families tab in the real main window (offscreen) on generated databases
// of 10,000 and 200,000 persons: a click on the cleaning button to the summary box (every family
// examined, the unused ones deleted from the table file), and a click on the couples-list button to
// the filled list.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <memory>

#include "bench/support/BigDatabase.h"
#include "kinfolio/app/DataModule.h"
#include "kinfolio/app/ProgramState.h"
#include "kinfolio/records/FamiliesTab.h"
#include "kinfolio/records/CoupleListWindow.h"
#include "kinfolio/shell/Forms.h"
#include "kinfolio/shell/MainWindow.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/system/Shell.h"

namespace {

using namespace kf;

// One generated database of each size, kept as the pristine copy that each run starts from.
const bench::BigDatabase& Big(int persons) {
  static std::map<int, std::pair<std::unique_ptr<QTemporaryDir>, bench::BigDatabase>> cache;
  auto it = cache.find(persons);
  if (it == cache.end()) {
    auto dir = std::make_unique<QTemporaryDir>();
    const QString name = QStringLiteral("Big%1").arg(persons);
    bench::BigDatabase db = bench::MakeBigDatabase(dir->path() + u'/', name, persons);
    it = cache.emplace(persons, std::make_pair(std::move(dir), db)).first;
  }
  return it->second.second;
}

void OpenInMainWindow(const QString& descriptor) {
  PS.CommandLineDatabase = descriptor;
  Form1->ToolButton2Click();
  Form1->PageControl1->setCurrentWidget(Form1->_families);
  Form1->_families->_familiesShow();
}

void BM_CleanUnusedFamilies(benchmark::State& state) {
  const bench::BigDatabase& db = Big(int(state.range(0)));
  QTemporaryDir work;
  ScopedFakeDialogs dialogs;
  int removed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    OpenInMainWindow(bench::FreshCopy(db, work.path() + QStringLiteral("/run/")));
    const int before = DM->Families().RecordCount();
    dialogs.fake.messageAnswers.push_back(0);
    state.ResumeTiming();
    Form1->_families->BitBtn35->click();
    state.PauseTiming();
    removed = before - DM->Families().RecordCount();
    Form1->ResetToNoDatabase();
    state.ResumeTiming();
  }
  state.counters["families"] = db.families;
  state.counters["removed"] = removed;
}

void BM_CouplesList(benchmark::State& state) {
  const bench::BigDatabase& db = Big(int(state.range(0)));
  QTemporaryDir work;
  ScopedFakeDialogs dialogs;
  OpenInMainWindow(bench::FreshCopy(db, work.path() + QStringLiteral("/run/")));
  for (auto _ : state) Form1->_families->BitBtn36->click();
  state.counters["families"] = Form7->CoupleListCount;
  Form7->hide();
  Form1->ResetToNoDatabase();
}

BENCHMARK(BM_CleanUnusedFamilies)->Arg(10000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_CouplesList)->Arg(10000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir home;
  qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
  {
    ScopedFakeDialogs quiet;
    ScopedFakeShell shell;
    CreateAllForms();
  }
  PS.LanguageCode = 'E';
  PS.LocateCaseInsensitive = true;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  DestroyAllForms();
  return 0;
}
