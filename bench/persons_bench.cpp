// Benchmarks of the person windows over a generated database of 10,000, 200,000 or 983,025 persons, in the
// real main window (offscreen): a search from the click to the filled result grid, the father
// picker's drop-down (its list filled, and from the click to the list drawn), a title click of the
// persons tab that re-sorts the list and redraws the page, and a person saved from the dialog.
#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <map>
#include <memory>

#include "bench/support/BenchMain.h"
#include "bench/support/BigDatabase.h"
#include "bench/support/FirstUse.h"
#include "kinfolio/app/DataModule.h"
#include "kinfolio/app/ProgramState.h"
#include "kinfolio/persons/PedigreeTab.h"
#include "kinfolio/persons/PersonDialog.h"
#include "kinfolio/persons/PersonsTab.h"
#include "kinfolio/persons/SeekTab.h"
#include "kinfolio/shell/Forms.h"
#include "kinfolio/shell/MainWindow.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/system/Shell.h"

namespace {

using namespace kf;

// Opens a copy of the benchmarks' database of that size (the kept one of KF_BENCH_DIR, when set)
// with the open command, copied once per run: the benchmarks write to it.
void OpenBig(int persons) {
  static QTemporaryDir work;
  static std::map<int, QString> copies;
  static int open = 0;
  QString& copy = copies[persons];
  if (copy.isEmpty())
    copy = bench::FreshCopy(bench::SharedBigDatabase(persons), work.path() + QStringLiteral("/%1/").arg(persons));
  if (open == persons) return;
  PS.settings.DatabasesDir = QFileInfo(copy).absolutePath() + u'/';
  PS.settings.CommandLineDatabase = copy;
  Form1->ToolButton2Click();
  open = persons;
}

void BM_SearchClick(benchmark::State& state) {
  OpenBig(int(state.range(0)));
  SeekTab* tab = Form1->_seek;
  tab->BitBtn6Click();
  tab->Edit_2->setText(QStringLiteral("mart%"));
  kf::bench::FirstUse first(state);
  for (auto _ : state) {
    first.Start();
    tab->BitBtn5Click();
    benchmark::DoNotOptimize(tab->DBGrid1->model()->rowCount());
    first.Stop();
  }
  state.counters["found"] = DM->PersonSearch().RecordCount();
}
BENCHMARK(BM_SearchClick)->Arg(10000)->Arg(200000)->Arg(983025)->Unit(benchmark::kMillisecond);

// A new search at each click (another surname pattern each time, some of many rows): no pass reads
// the rows of the one before.
void BM_SearchClickNewPattern(benchmark::State& state) {
  OpenBig(int(state.range(0)));
  SeekTab* tab = Form1->_seek;
  tab->BitBtn6Click();
  const char* pats[] = {"mart%", "dup%", "b%", "%ier", "le%", "%an%"};
  int n = 0;
  kf::bench::FirstUse first(state);
  for (auto _ : state) {
    first.Start();
    tab->Edit_2->setText(QString::fromLatin1(pats[n++ % 6]));
    tab->BitBtn5Click();
    benchmark::DoNotOptimize(tab->DBGrid1->model()->rowCount());
    first.Stop();
  }
}
BENCHMARK(BM_SearchClickNewPattern)->Arg(10000)->Arg(200000)->Arg(983025)->Unit(benchmark::kMillisecond);

// The person dialog opened as the user opens it, the user's pointer then moving to the father
// picker (300 ms, not timed), and the drop-down: the first after the open takes the list the
// dialog started to make when it showed; first_ms is that one alone.
void BM_FatherPickerDropDown(benchmark::State& state) {
  OpenBig(int(state.range(0)));
  Form1->_persons->BitBtn2Click();
  bench::UserPause(300);
  double first = -1;
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    Form3->ComboBox3DropDown();
    benchmark::DoNotOptimize(Form3->ComboBox3->count());
    if (first < 0) first = double(clock.nsecsElapsed()) / 1e6;
  }
  state.counters["items"] = Form3->ComboBox3->count();
  state.counters["first_ms"] = first;
  Form3->BitBtn2Click();
}
BENCHMARK(BM_FatherPickerDropDown)->Arg(10000)->Arg(200000)->Arg(983025)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same after each change of a person (not timed), written through the person list as the
// person dialog writes it, as the first drop-down after a save: the changed persons are read again.
void BM_FatherPickerDropDownAfterAChange(benchmark::State& state) {
  OpenBig(int(state.range(0)));
  db::Query& persons = DM->PersonList();
  int n = 0;
  kf::bench::FirstUse first(state);
  for (auto _ : state) {
    state.PauseTiming();
    persons.First();
    persons.Edit();
    persons.FieldByName(QStringLiteral("Nickname")).SetAsString(QStringLiteral("c%1").arg(++n));
    persons.Post();
    state.ResumeTiming();
    first.Start();
    Form3->ComboBox3DropDown();
    benchmark::DoNotOptimize(Form3->ComboBox3->count());
    first.Stop();
  }
  state.counters["items"] = Form3->ComboBox3->count();
}
BENCHMARK(BM_FatherPickerDropDownAfterAChange)->Arg(10000)->Arg(200000)->Arg(983025)->Unit(benchmark::kMillisecond)->Iterations(5);

// The father picker clicked in the dialog the user opened (the pointer moving to it in 300 ms, not
// timed): its list filled, the list dropped down and drawn; first_ms is the first click alone.
void BM_FatherPickerClickToDrawnList(benchmark::State& state) {
  OpenBig(int(state.range(0)));
  Form1->_persons->BitBtn2Click();
  bench::UserPause(300);
  QAbstractItemView* list = Form3->ComboBox3->view();
  double first = -1;
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    Form3->ComboBox3->showPopup();
    list->window()->repaint();
    QCoreApplication::processEvents();
    if (first < 0) first = double(clock.nsecsElapsed()) / 1e6;
    state.PauseTiming();
    if (!list->isVisible()) state.SkipWithError("the list did not drop down");
    Form3->ComboBox3->hidePopup();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["items"] = Form3->ComboBox3->count();
  state.counters["first_ms"] = first;
  Form3->BitBtn2Click();
}
BENCHMARK(BM_FatherPickerClickToDrawnList)->Arg(10000)->Arg(200000)->Arg(983025)->Unit(benchmark::kMillisecond)->Iterations(5);

// The button pressed on a title of the persons tab's upper grid, held for a click's 80 ms (neither
// timed), then released: from the release to the grid drawn again.
void ClickTitle(PersonsTab* tab, QPoint at, Qt::MouseButton button) {
  QWidget* titles = tab->DBGrid7->horizontalHeader()->viewport();
  const QPointF global = titles->mapToGlobal(QPointF(at));
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, button, button, Qt::NoModifier);
  QCoreApplication::sendEvent(titles, &press);
  bench::UserPause(80);
}
// The paints a widget receives while it lives.
class PaintCount : public QObject {
 public:
  explicit PaintCount(QWidget* widget) : widget_(widget) { widget_->installEventFilter(this); }
  ~PaintCount() override { widget_->removeEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++count;
    return false;
  }
  int count = 0;

 private:
  QWidget* widget_;
};

// The release, then the event loop draws what the click changed, as it does after the user's
// click: the command draws the sorted grid itself, and a repaint of the whole tab forced after it
// would draw the grids a second time. False when the grid was not drawn.
bool ReleaseTitle(PersonsTab* tab, QPoint at, Qt::MouseButton button) {
  QWidget* titles = tab->DBGrid7->horizontalHeader()->viewport();
  PaintCount paints(tab->DBGrid7->viewport());
  const QPointF global = titles->mapToGlobal(QPointF(at));
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, button, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(titles, &release);
  QCoreApplication::processEvents();
  return paints.count > 0;
}

// The persons tab of the database of that size, shown and drawn.
PersonsTab* ShowPersonsTab(int persons) {
  OpenBig(persons);
  PersonsTab* tab = Form1->_persons;
  Form1->PageControl1->setCurrentWidget(tab);
  tab->_personsShow();
  tab->repaint();
  QCoreApplication::processEvents();
  return tab;
}

// The birth date title clicked on the shown persons tab, from the release to the grid drawn again;
// first_ms is the first click after the open alone, whose press starts ranking the birth dates.
void BM_PersonsTabTitleSort(benchmark::State& state) {
  PersonsTab* tab = ShowPersonsTab(int(state.range(0)));
  const QPoint birthDate(tab->DBGrid7->columnViewportPosition(7) + 3, 5);
  bool left = true;
  double first = -1;
  for (auto _ : state) {
    state.PauseTiming();
    const Qt::MouseButton button = left ? Qt::LeftButton : Qt::RightButton;
    ClickTitle(tab, birthDate, button);
    state.ResumeTiming();
    QElapsedTimer clock;
    clock.start();
    if (!ReleaseTitle(tab, birthDate, button)) state.SkipWithError("the grid was not drawn after the click");
    if (first < 0) first = double(clock.nsecsElapsed()) / 1e6;
    left = !left;
  }
  state.counters["first_ms"] = first;
  if (DM->PersonList().SQL().Lines().value(1).left(10) != QStringLiteral("order by 8"))
    state.SkipWithError("the clicks did not sort by the birth date");
  Form1->PageControl1->setCurrentWidget(Form1->_pedigree);
}
BENCHMARK(BM_PersonsTabTitleSort)->Arg(10000)->Arg(200000)->Arg(983025)->Unit(benchmark::kMillisecond)->Iterations(4);

// The same title clicked after each person saved from the dialog (not timed): the first sort after
// a change, which finds the list changed under it.
void BM_PersonsTabTitleSortAfterASave(benchmark::State& state) {
  PersonsTab* tab = ShowPersonsTab(int(state.range(0)));
  const QPoint birthDate(tab->DBGrid7->columnViewportPosition(7) + 3, 5);
  bool left = true;
  int n = 0;
  kf::bench::FirstUse first(state);
  for (auto _ : state) {
    state.PauseTiming();
    tab->BitBtn2Click();
    DM->PersonList().Edit();
    DM->PersonList().FieldByName(QStringLiteral("Nickname")).SetAsString(QStringLiteral("s%1").arg(++n));
    Form3->BitBtn1Click();
    tab->repaint();
    QCoreApplication::processEvents();
    const Qt::MouseButton button = left ? Qt::LeftButton : Qt::RightButton;
    ClickTitle(tab, birthDate, button);
    state.ResumeTiming();
    first.Start();
    if (!ReleaseTitle(tab, birthDate, button)) state.SkipWithError("the grid was not drawn after the click");
    first.Stop();
    left = !left;
  }
  Form1->PageControl1->setCurrentWidget(Form1->_pedigree);
}
BENCHMARK(BM_PersonsTabTitleSortAfterASave)->Arg(10000)->Arg(200000)->Arg(983025)->Unit(benchmark::kMillisecond)->Iterations(4);

// Modify, a typed given name, Validation: the family look-up, the row written, the page redrawn.
void BM_PersonDialogSave(benchmark::State& state) {
  OpenBig(int(state.range(0)));
  PersonsTab* tab = Form1->_persons;
  int n = 0;
  kf::bench::FirstUse first(state);
  for (auto _ : state) {
    first.Start();
    tab->BitBtn2Click();
    DM->PersonList().Edit();
    DM->PersonList().FieldByName(QStringLiteral("Nickname")).SetAsString(QStringLiteral("n%1").arg(++n));
    Form3->BitBtn1Click();
    first.Stop();
  }
}
BENCHMARK(BM_PersonDialogSave)->Arg(10000)->Arg(200000)->Arg(983025)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  // The main window is on screen, as the user has it: the steps are timed until it is drawn.
  return kf::bench::RunWithAllWindows(argc, argv, [] { kf::Form1->show(); }, [] {
    kf::Form3->hide();
    kf::Form1->hide();
  });
}
