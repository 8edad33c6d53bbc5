// Benchmarks of the main window on generated databases of 10,000, 200,000 and 983,025 persons, offscreen, from
// the user's action to the window drawn: the open command (to the person list and the first pedigree
// shown, with the resident memory after it and the peak), and the steps of the pedigree page that must
// answer within a frame: a click on a relative, the events tab of the current person, a letter button,
// the fast find, and a title click that re-sorts the person list; and a person edit, from the person
// dialog's OK to the window redrawn.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <map>

#include "bench/support/BigDatabase.h"
#include "bench/support/FirstUse.h"
#include "bench/support/PeakMemory.h"
#include "bench/support/MainWindowBench.h"
#include "kinfolio/app/DataModule.h"
#include "kinfolio/app/PersonJump.h"
#include "kinfolio/app/ProgramState.h"
#include "kinfolio/persons/PersonDialog.h"
#include "kinfolio/persons/PedigreeTab.h"
#include "kinfolio/persons/PersonsTab.h"
#include "kinfolio/records/EventsTab.h"
#include "kinfolio/shell/Forms.h"
#include "kinfolio/shell/MainWindow.h"
#include "platform/dialogs/Dialogs.h"

namespace {

using namespace kf;

// One generated database of each size, in a temporary folder or in KF_BENCH_DIR (kept between runs).
// A copy of the shared database of that size, made once: the person dialog's benchmark writes to it.
QString Descriptor(int persons) {
  static QTemporaryDir work;
  static std::map<int, QString> copies;
  QString& copy = copies[persons];
  if (copy.isEmpty())
    copy = kf::bench::FreshCopy(kf::bench::SharedBigDatabase(persons), work.path() + QStringLiteral("/%1/").arg(persons));
  return copy;
}

int openPersons = 0;

void Open(int persons) {
  PS.settings.CommandLineDatabase = Descriptor(persons);
  Form1->ToolButton2Click();
  openPersons = persons;
}

void OpenInMainWindow(int persons) {
  if (openPersons != persons) Open(persons);
  Form1->PageControl1->setCurrentWidget(Form1->_pedigree);
}

void Draw(QWidget* w) {
  w->repaint();
  QCoreApplication::processEvents();
}

double StatusMegabytes(const char* key) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith(key)) return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toDouble() / 1024.0;
  return 0;
}

// The open command, from the command to the person list and the first pedigree drawn.
void BM_OpenDatabaseWindow(benchmark::State& state) {
  const int persons = int(state.range(0));
  Descriptor(persons);
  // The peak of the open alone: not of a database generated or opened before it.
  if (openPersons != 0) {
    Form1->CloseDatabaseTables();
    openPersons = 0;
  }
  kf::bench::ResetPeakMemory();
  for (auto _ : state) {
    Open(persons);
    Draw(Form1);
  }
  state.counters["resident_MB"] = StatusMegabytes("VmRSS:");
  state.counters["peak_MB"] = StatusMegabytes("VmHWM:");
  state.counters["persons"] = DM->PersonList().RecordCount();
}

// A click on the father (or the mother; a person without parents is left for another by a jump),
// the page redrawn for the new person.
void BM_RelativeClick(benchmark::State& state) {
  const int persons = int(state.range(0));
  OpenInMainWindow(persons);
  PedigreeTab* tab = Form1->_pedigree;
  int n = 0;
  kf::bench::FirstUse first(state);
  for (auto _ : state) {
    first.Start();
    if (PS.pedigree.PedigreeFatherId > 0)
      tab->Label37Click();
    else if (PS.pedigree.PedigreeMotherId > 0)
      tab->Label40Click();
    else
      tab->JumpToPerson(1 + (++n * 7919) % persons, false, JumpLocate::Options, kPersonNotFound, JumpForm::Plain);
    Draw(tab);
    first.Stop();
  }
}

// The events tab shown for another current person: its filter on the person's events, grid drawn.
void BM_EventsTabOfPerson(benchmark::State& state) {
  const int persons = int(state.range(0));
  OpenInMainWindow(persons);
  EventsTab* tab = Form1->_events;
  int n = 0;
  kf::bench::FirstUse first(state);
  for (auto _ : state) {
    state.PauseTiming();
    Form1->PageControl1->setCurrentWidget(Form1->_pedigree);
    Form1->_pedigree->JumpToPerson(1 + (++n * 104729) % persons, false, JumpLocate::Options, kPersonNotFound,
                                   JumpForm::Plain);
    state.ResumeTiming();
    first.Start();
    Form1->PageControl1->setCurrentWidget(tab);
    tab->_eventsShow();
    Draw(tab);
    first.Stop();
  }
  state.counters["events"] = DM->Events().RecordCount();
}

// A letter button, then another: the person list filtered on the initial and the page drawn.
void BM_LetterButton(benchmark::State& state) {
  OpenInMainWindow(int(state.range(0)));
  PedigreeTab* tab = Form1->_pedigree;
  int n = 0;
  kf::bench::FirstUse first(state);
  for (auto _ : state) {
    first.Start();
    tab->LetterClick((n++ % 2) ? 1 : 12);  // B, M
    Draw(tab);
    first.Stop();
  }
  state.counters["rows"] = DM->PersonList().RecordCount();
  tab->BitBtn72Click();
}

// The fast find with a typed surname prefix, one letter more at each step.
void BM_FastFind(benchmark::State& state) {
  OpenInMainWindow(int(state.range(0)));
  PedigreeTab* tab = Form1->_pedigree;
  const QString texts[] = {QStringLiteral("M"), QStringLiteral("Ma"), QStringLiteral("Mar")};
  int n = 0;
  kf::bench::FirstUse first(state);
  for (auto _ : state) {
    first.Start();
    tab->Edit21->setText(texts[n++ % 3]);
    tab->BitBtn75Click();
    Draw(tab);
    first.Stop();
  }
  state.counters["rows"] = DM->PersonList().RecordCount();
  tab->Edit21->clear();
  tab->BitBtn72Click();
}

// A click on the Given, then the Surname title of the person list: the whole list re-sorted.
void BM_TitleResort(benchmark::State& state) {
  OpenInMainWindow(int(state.range(0)));
  PedigreeTab* tab = Form1->_pedigree;
  int n = 0;
  kf::bench::FirstUse first(state);
  for (auto _ : state) {
    first.Start();
    const int column = (n++ % 2) ? 2 : 1;
    tab->DBGrid4TitleMouseUp(Qt::LeftButton, QPoint(tab->DBGrid4->columnViewportPosition(column) + 3, 5));
    Draw(tab);
    first.Stop();
  }
}

// The person dialog opened on another person with a changed given name (not timed), then its OK:
// the family looked up, the row written through to the files, the page and the letters refreshed.
void BM_PersonDialogOK(benchmark::State& state) {
  const int persons = int(state.range(0));
  OpenInMainWindow(persons);
  PedigreeTab* tab = Form1->_pedigree;
  int n = 0;
  kf::bench::FirstUse first(state);
  for (auto _ : state) {
    state.PauseTiming();
    tab->JumpToPerson(1 + (++n * 7919) % persons, false, JumpLocate::Options, kPersonNotFound, JumpForm::Plain);
    Form1->_persons->BitBtn2Click();
    DM->PersonList().Edit();
    DM->PersonList().FieldByName(QStringLiteral("Given")).SetAsString(QStringLiteral("Edited %1").arg(n));
    // The repaints the typing queued are done before the click, as the event loop does while the user
    // moves to the button.
    QCoreApplication::processEvents();
    state.ResumeTiming();
    first.Start();
    Form3->BitBtn1Click();
    Draw(Form1);
    first.Stop();
  }
  if (Form3->isVisible()) state.SkipWithError("the dialog stayed open");
}

BENCHMARK(BM_OpenDatabaseWindow)->Arg(10000)->Arg(200000)->Arg(983025)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RelativeClick)->Arg(10000)->Arg(200000)->Arg(983025)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EventsTabOfPerson)->Arg(10000)->Arg(200000)->Arg(983025)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LetterButton)->Arg(10000)->Arg(200000)->Arg(983025)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FastFind)->Arg(10000)->Arg(200000)->Arg(983025)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TitleResort)->Arg(10000)->Arg(200000)->Arg(983025)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PersonDialogOK)->Arg(10000)->Arg(200000)->Arg(983025)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return kf::bench::RunWithMainWindow(argc, argv); }
