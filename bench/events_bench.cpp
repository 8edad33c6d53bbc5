// Benchmarks of the events tab and the event search in the real main window, offscreen, on generated
// databases of 10,000, 200,000 and 983,025 persons (the most a database holds) (about two events a person): from the user's action to the
// grid drawn.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "bench/support/BigDatabase.h"
#include "bench/support/FirstUse.h"
#include "bench/support/MainWindowBench.h"
#include "kinfolio/app/DataModule.h"
#include "kinfolio/app/ProgramState.h"
#include "kinfolio/records/EventsTab.h"
#include "kinfolio/records/SeekEventsTab.h"
#include "kinfolio/shell/Forms.h"
#include "kinfolio/shell/MainWindow.h"
#include "platform/dialogs/Dialogs.h"

namespace {

using namespace kf;

// One generated database of each size, in a temporary folder or in KF_BENCH_DIR (kept between runs).
QString Descriptor(int persons) { return kf::bench::SharedBigDatabase(persons).descriptor(); }

// Opens the database in the main window, as the command line does.
void OpenInMainWindow(int persons) {
  static int open = 0;
  if (open == persons) return;
  PS.settings.CommandLineDatabase = Descriptor(persons);
  Form1->ToolButton2Click();
  open = persons;
}

void Draw(QWidget* w) {
  w->repaint();
  QCoreApplication::processEvents();
}

// FIND Events: a place pattern typed, Find pressed, the result grid drawn.
void BM_EventSearchByPlace(benchmark::State& state) {
  OpenInMainWindow(int(state.range(0)));
  SeekEventsTab* tab = Form1->_seek_events;
  Form1->PageControl1->setCurrentWidget(tab);
  tab->BitBtn43Click();
  tab->Edit16->setText(QStringLiteral("%par%"));
  kf::bench::FirstUse first(state);
  for (auto _ : state) {
    first.Start();
    tab->BitBtn41Click();
    Draw(tab->DBGrid6);
    first.Stop();
  }
  state.counters["rows"] = DM->EventSearch().RecordCount();
}

// FIND Events: a new place pattern at each Find (some of many rows): no pass reads the rows of the
// one before.
void BM_EventSearchNewPlace(benchmark::State& state) {
  OpenInMainWindow(int(state.range(0)));
  SeekEventsTab* tab = Form1->_seek_events;
  Form1->PageControl1->setCurrentWidget(tab);
  tab->BitBtn43Click();
  const char* pats[] = {"%par%", "%lyon%", "b%", "%ier", "le%", "%an%"};
  int n = 0;
  kf::bench::FirstUse first(state);
  for (auto _ : state) {
    first.Start();
    tab->Edit16->setText(QString::fromLatin1(pats[n++ % 6]));
    tab->BitBtn41Click();
    Draw(tab->DBGrid6);
    first.Stop();
  }
}
BENCHMARK(BM_EventSearchNewPlace)->Arg(10000)->Arg(200000)->Arg(983025)->Unit(benchmark::kMillisecond);

// FIND Events: a right click on the "Date" title re-sorts the whole result of the range.
void BM_EventSearchResortByDate(benchmark::State& state) {
  OpenInMainWindow(int(state.range(0)));
  SeekEventsTab* tab = Form1->_seek_events;
  Form1->PageControl1->setCurrentWidget(tab);
  tab->BitBtn43Click();
  tab->BitBtn41Click();
  kf::bench::FirstUse first(state);
  for (auto _ : state) {
    first.Start();
    tab->DBGrid6MouseUp(Qt::RightButton, true, 2);
    Draw(tab->DBGrid6);
    first.Stop();
  }
  state.counters["rows"] = DM->EventSearch().RecordCount();
}

// EVENTS: the view of all events chosen, the type filter applied and the grid drawn.
void BM_EventsTabAllEventsView(benchmark::State& state) {
  OpenInMainWindow(int(state.range(0)));
  EventsTab* tab = Form1->_events;
  Form1->PageControl1->setCurrentWidget(tab);
  kf::bench::FirstUse first(state);
  for (auto _ : state) {
    first.Start();
    tab->RadioGroup1->setItemIndex(1);
    tab->RadioGroup1Click();
    Draw(tab->DBGrid9);
    tab->RadioGroup1->setItemIndex(0);
    tab->RadioGroup1Click();
    first.Stop();
  }
  state.counters["rows"] = DM->Events().RecordCount();
}

// EVENTS: one box unticked in the view of all events (the filter rebuilt and applied, grid drawn).
void BM_EventsTabTypeBoxClick(benchmark::State& state) {
  OpenInMainWindow(int(state.range(0)));
  EventsTab* tab = Form1->_events;
  Form1->PageControl1->setCurrentWidget(tab);
  tab->RadioGroup1->setItemIndex(1);
  tab->RadioGroup1Click();
  kf::bench::FirstUse first(state);
  for (auto _ : state) {
    first.Start();
    tab->CheckBox3->setChecked(!tab->CheckBox3->isChecked());
    Draw(tab->DBGrid9);
    first.Stop();
  }
  tab->RadioGroup1->setItemIndex(0);
  tab->RadioGroup1Click();
}

// EVENTS: a click on an event row: the details with their two person look-ups.
void BM_EventsTabRowClick(benchmark::State& state) {
  OpenInMainWindow(int(state.range(0)));
  EventsTab* tab = Form1->_events;
  Form1->PageControl1->setCurrentWidget(tab);
  tab->_eventsShow();
  kf::bench::FirstUse first(state);
  for (auto _ : state) {
    first.Start();
    tab->DBGrid9MouseUp();
    Draw(tab);
    first.Stop();
  }
}

BENCHMARK(BM_EventSearchByPlace)->Arg(10000)->Arg(200000)->Arg(983025)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EventSearchResortByDate)->Arg(10000)->Arg(200000)->Arg(983025)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EventsTabAllEventsView)->Arg(10000)->Arg(200000)->Arg(983025)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EventsTabTypeBoxClick)->Arg(10000)->Arg(200000)->Arg(983025)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EventsTabRowClick)->Arg(10000)->Arg(200000)->Arg(983025)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return kf::bench::RunWithMainWindow(argc, argv); }
