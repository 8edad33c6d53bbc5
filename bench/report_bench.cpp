// The list reports and the person sheet in the real main window, offscreen, on generated databases:
// the persons report laid out over the person search's whole result (200,000 rows), the events
// report over an event search of about 10,000 rows shown in its preview (click to pages drawn) and
// printed from the preview to a PDF file, and the sheet of a person with 1,000 events printed to a
// PDF file (click to file written). Page counts are reported as counters.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>

#include <map>
#include <memory>

#include "bench/support/BigDatabase.h"
#include "bench/support/MainWindowBench.h"
#include "kinfolio/app/DataModule.h"
#include "kinfolio/app/ProgramState.h"
#include "kinfolio/app/common/TableLayouts.h"
#include "kinfolio/persons/PedigreeTab.h"
#include "kinfolio/persons/SeekTab.h"
#include "kinfolio/publish/PersonListReport.h"
#include "kinfolio/publish/EventListReport.h"
#include "kinfolio/records/SeekEventsTab.h"
#include "kinfolio/shell/Forms.h"
#include "kinfolio/shell/MainWindow.h"
#include "platform/db/TableFile.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/print/Print.h"

namespace {

using namespace kf;

// One generated database of each size, in a temporary folder or in KF_BENCH_DIR (kept between runs).
QString Descriptor(int persons) { return kf::bench::SharedBigDatabase(persons).descriptor(); }

// A database of 2,000 persons in which person 1 has 1,000 events more (with partners, places, notes).
QString SheetDescriptor() {
  static QTemporaryDir dir;
  static QString path;
  if (!path.isEmpty()) return path;
  const QString folder = kf::bench::DataFolder(dir);
  const QString name = QStringLiteral("Sheet1000");
  path = folder + name + QStringLiteral(".kfo");
  if (QFile::exists(path)) return path;
  kf::bench::MakeBigDatabase(folder, name, 2000);
  auto events = db::OpenParadoxTable(folder + name + TableSuffix(LogicalTable::Events) + QStringLiteral(".db"));
  const db::TableSchema& schema = TableLayout(LogicalTable::Events);
  const char* const tags[] = {"RESI", "OCCU", "CENS", "MARR", "EVEN"};
  for (int i = 0; i < 1000; ++i) {
    db::Row row(schema.fields.size());
    auto set = [&](const char* field, QVariant v) { row[schema.indexOf(QLatin1String(field))] = std::move(v); };
    set("Person_id", qint64(1));
    set("Event", QString::fromLatin1(tags[i % 5]));
    set("Date_ev", QStringLiteral("%1 JAN %2").arg(1 + i % 28).arg(1800 + i / 10));
    set("Place", QStringLiteral("Besançon, Doubs, France"));
    set("Note", QStringLiteral("Event note number %1, with a little text").arg(i));
    set("Source", QStringLiteral("Registre paroissial"));
    if (tags[i % 5] == QLatin1String("MARR")) set("Spouse", qint64(2 + i % 100));
    events->insertRow(row);
  }
  return path;
}

// Opens the database in the main window, as the command line does.
void OpenInMainWindow(const QString& descriptor) {
  static QString open;
  if (open == descriptor) return;
  PS.settings.CommandLineDatabase = descriptor;
  Form1->ToolButton2Click();
  open = descriptor;
}

// The preview as the user gets it: shown, its pages drawn, then closed; or printed from it to a PDF.
struct PreviewRun {
  int pages = 0;
  QString pdf;  // print from the preview to this file when set
};
std::function<int(QDialog&)> ShowPreview(PreviewRun* run) {
  return [run](QDialog& d) {
    auto* widget = d.findChild<QPrintPreviewWidget*>();
    d.show();
    QCoreApplication::processEvents();
    if (widget) {
      widget->repaint();
      run->pages = widget->pageCount();
      if (!run->pdf.isEmpty()) {
        static_cast<QPrintPreviewDialog&>(d).printer()->setOutputFileName(run->pdf);
        widget->print();
      }
    }
    d.hide();
    return int(QDialog::Rejected);
  };
}

// FIND Persons, nothing narrowing the search: the persons report laid out over every person.
void BM_PersonsReportLayout(benchmark::State& state) {
  OpenInMainWindow(Descriptor(int(state.range(0))));
  SeekTab* tab = Form1->_seek;
  Form1->PageControl1->setCurrentWidget(tab);
  tab->BitBtn6Click();
  tab->BitBtn5Click();
  int pages = 0;
  for (auto _ : state) pages = Form_Print_1->LayOutReport().PageCount();
  state.counters["rows"] = DM->PersonSearch().RecordCount();
  state.counters["pages"] = pages;
}

// FIND Events over a range of ids: the preview button clicked, the report laid out and shown.
void SearchEvents(int lastId) {
  SeekEventsTab* tab = Form1->_seek_events;
  Form1->PageControl1->setCurrentWidget(tab);
  tab->BitBtn43Click();
  tab->Edit8->setText(QString::number(lastId));
  tab->BitBtn41Click();
}

// Times the search tab's preview button, the preview shown through `run`, and counts its rows and pages.
void ClickEventsPreview(benchmark::State& state, PreviewRun& run) {
  for (auto _ : state) {
    ScopedFakeDialogs dialogs;
    dialogs.fake.modalAnswers.push_back(ShowPreview(&run));
    Form1->_seek_events->BitBtn42->click();
  }
  state.counters["rows"] = DM->EventSearch().RecordCount();
  state.counters["pages"] = run.pages;
}

void BM_EventsReportPreview(benchmark::State& state) {
  OpenInMainWindow(Descriptor(10000));
  SearchEvents(int(state.range(0)));
  PreviewRun run;
  ClickEventsPreview(state, run);
}

// The same preview, printed from it to a PDF file before it is closed.
void BM_EventsReportPreviewAndPdf(benchmark::State& state) {
  OpenInMainWindow(Descriptor(10000));
  SearchEvents(int(state.range(0)));
  QTemporaryDir out;
  PreviewRun run;
  run.pdf = out.filePath(QStringLiteral("events.pdf"));
  ClickEventsPreview(state, run);
  state.counters["pdf_kB"] = double(QFile(run.pdf).size()) / 1024;
}

// The pedigree tab's print button on a person with 1,000 events: the sheet laid out and printed to a
// PDF file at 300 dpi.
void BM_PersonSheetOf1000Events(benchmark::State& state) {
  OpenInMainWindow(SheetDescriptor());
  DM->PersonList().Locate(QStringLiteral("Person_id"), 1, false);
  Form1->ShowPedigree();
  QTemporaryDir out;
  print::ScopedPrintTarget<print::PdfFileTarget> pdf(out.path(), QStringLiteral("sheet"));
  for (auto _ : state) Form1->_pedigree->BitBtn37->click();
  const QStringList files = pdf.target.Files();
  state.counters["events"] = double(Form1->PedigreeEventRows().size());
  state.counters["files"] = double(files.size());
  state.counters["pdf_kB"] = files.isEmpty() ? 0 : double(QFile(files.last()).size()) / 1024;
}

BENCHMARK(BM_PersonsReportLayout)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EventsReportPreview)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EventsReportPreviewAndPdf)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PersonSheetOf1000Events)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return kf::bench::RunWithMainWindow(argc, argv, false); }
