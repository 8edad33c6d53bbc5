// The web site and the PDF export of generated databases of 10,000 and 200,000 persons: the whole
// command from the click to the closing message (tables open as after the open command, dialogs and
// beeps scripted), the site's files or the PDF file on disk. The PDF runs also time qpdf --check and
// pdftotext on the file written, and report the peak memory of the process.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <map>
#include <memory>

#include "bench/support/BenchMain.h"
#include "bench/support/BigDatabase.h"
#include "bench/support/PeakMemory.h"
#include "kinfolio/app/LongCommand.h"
#include "kinfolio/app/MainWindowPort.h"
#include "kinfolio/app/ProgramState.h"
#include "kinfolio/app/common/TableLayouts.h"
#include "kinfolio/app/common/UserFiles.h"
#include "kinfolio/publish/PublishCommands.h"
#include "platform/db/Session.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/system/Shell.h"

namespace {

using namespace kf;

const kf::bench::BigDatabase& Big(int persons) { return kf::bench::SharedBigDatabase(persons); }

// The open database as the open command leaves it: its six tables loaded under their names.
void OpenDatabase(int persons) {
  static int open = 0;
  db::Session& s = db::Session::Default();
  if (open == persons) return;
  if (open != 0)
    for (LogicalTable t : kAllTables) s.Detach(LogicalTableName(t));
  const kf::bench::BigDatabase& big = Big(persons);
  for (LogicalTable t : kAllTables) s.Attach(LogicalTableName(t), big.tablePath(TableSuffix(t)));
  open = persons;
  PS.database.DatabaseOpen = true;
  PS.database.OpenDatabaseDir = big.folder;
  PS.database.OpenDatabaseFileName = big.name + QStringLiteral(".kfo");
  PS.database.DatabaseDisplayName = big.name;
  PS.settings.LanguageCode = 'E';
}

// A main window without widgets: the long-command frame finds nothing to show.
class NoWindow : public MainWindowPort {
 public:
  QWidget* Window() override { return nullptr; }
  void ShowPedigree() override {}
  void LeaveFastFindMode() override {}
  void JumpToPerson(int, bool, JumpLocate, const NotFoundTexts&, JumpForm) override {}
  bool EventsTabShown() const override { return false; }
  void SetEventCount(int) override {}
  void PedigreeRedrawn() override {}
  void HighlightTab(QWidget*) override {}
  void ShowPedigreeSortOnPersonsTab(PersonField) override {}
  void ResetBeforeImport() override {}
  void ShowPedigreePage() override {}
  CommandPanel Panel() override { return {}; }
};

double PeakMegabytes() {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
  return 0;
}

double SecondsOf(const QString& program, const QStringList& args) {
  QElapsedTimer t;
  t.start();
  QProcess p;
  p.setStandardOutputFile(QProcess::nullDevice());
  p.start(program, args);
  p.waitForFinished(-1);
  return p.exitCode() == 0 ? t.elapsed() / 1000.0 : -1;
}

void BM_WebSite(benchmark::State& state) {
  const int persons = int(state.range(0));
  OpenDatabase(persons);
  QTemporaryDir out;
  PS.settings.ProgramDir = QStringLiteral(KF_PROGRAM_DIR "/");
  PS.settings.DatabasesDir = out.path() + u'/';
  NoWindow window;
  ScopedFakeDialogs dialogs;
  ScopedFakeShell shell;
  for (auto _ : state) {
    state.PauseTiming();
    QDir(out.path() + QStringLiteral("/html")).removeRecursively();
    dialogs.fake.messages.clear();
    dialogs.fake.messageAnswers.push_back(0);
    state.ResumeTiming();
    publish::WebSiteCommand(window);
    if (dialogs.fake.messages.size() != 1 || dialogs.fake.messages[0].icon != MsgIcon::Information)
      state.SkipWithError("the site was not written");
  }
  state.counters["files"] = double(QDir(out.path() + QStringLiteral("/html")).entryList(QDir::Files).size());
  state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_WebSite)->Arg(10000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PdfExport(benchmark::State& state) {
  const int persons = int(state.range(0));
  OpenDatabase(persons);
  QTemporaryDir program;
  QFile::copy(QStringLiteral(KF_PROGRAM_DIR "/Logo_Pdf.jpg"), program.filePath(QStringLiteral("Logo_Pdf.jpg")));
  PS.settings.ProgramDir = program.path() + u'/';
  // The export writes into the user's data folder, which is this run's own (UseOwnUserFolders).
  const QString pdf = publish::PdfOutputPath(UserDataFolder(), PS.database.OpenDatabaseFileName);
  NoWindow window;
  ScopedFakeDialogs dialogs;
  ScopedFakeShell shell;
  kf::bench::ResetPeakMemory();  // the export's own peak, the open tables included, a generator's not
  for (auto _ : state) {
    state.PauseTiming();
    QFile::remove(pdf);
    dialogs.fake.messages.clear();
    dialogs.fake.messageAnswers.push_back(0);
    state.ResumeTiming();
    publish::PdfCommand(window);
    if (dialogs.fake.messages.size() != 1 || dialogs.fake.messages[0].icon != MsgIcon::Information)
      state.SkipWithError(dialogs.fake.messages.isEmpty() ? "no message" : qPrintable(dialogs.fake.messages.last().text));
  }
  state.counters["peak_MB"] = PeakMegabytes();
  state.counters["file_MB"] = QFileInfo(pdf).size() / 1e6;
  state.counters["qpdf_check_s"] = SecondsOf(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
  state.counters["pdftotext_s"] = SecondsOf(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
}
BENCHMARK(BM_PdfExport)->Arg(10000)->Arg(200000)->Arg(983025)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return kf::bench::RunBenchmarks(argc, argv); }
