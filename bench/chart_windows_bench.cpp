// Benchmarks of the five-level chart, the descendant chart and the photo tree in the real windows
// (offscreen) over the generated 200,000-person database, to which a family of our own is added: a
// root with four full generations of ancestors, each with a one-megapixel JPEG picture, and ten
// children with eight children each. Each benchmark goes from the user's action to the drawn window.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include "bench/support/BenchMain.h"
#include "bench/support/BigDatabase.h"
#include "kinfolio/app/DataModule.h"
#include "kinfolio/app/ProgramState.h"
#include "kinfolio/app/common/TableLayouts.h"
#include "kinfolio/charts/PhotoTreeWindow.h"
#include "kinfolio/charts/FiveLevelChartWindow.h"
#include "kinfolio/charts/DescendantChartWindow.h"
#include "kinfolio/persons/PedigreeTab.h"
#include "kinfolio/shell/Forms.h"
#include "kinfolio/shell/MainWindow.h"
#include "platform/db/TableFile.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/image/Picture.h"
#include "platform/system/Shell.h"

namespace {

using namespace kf;

constexpr int kPersons = 200000;
// Our rows, above the generated ids.
constexpr int kRoot = 500001;      // Sosa 1; Sosa n is kRoot + n - 1 up to 31
constexpr int kPartner = 500100;   // the root's husband, father of her children
constexpr int kFirstChild = 500200;
constexpr int kFirstGrandchild = 500300;
constexpr int kFirstFamily = 900001;  // the family of origin of Sosa k is kFirstFamily + k - 1
const QString kPictures = QStringLiteral("/tmp/kf-chart-bench-pictures/");

db::Row Person(int id, const QString& surname, const QString& given, const char* sex, int famc, int father,
               int mother, const QString& picture = QString()) {
  const db::TableSchema& s = TableLayout(LogicalTable::Persons);
  db::Row r(s.fields.size());
  auto set = [&](const char* field, const QVariant& v) { r[s.indexOf(QLatin1String(field))] = v; };
  set("Person_id", qint64(id));
  set("Surname", surname);
  set("Given", given);
  set("Sex", QString::fromLatin1(sex));
  set("Birth_date", QStringLiteral("%1 MAR 1900").arg(1 + id % 28));
  set("Birth_place", QStringLiteral("Besançon, Doubs, France"));
  set("Famc", qint64(famc));
  set("Father_id", qint64(father));
  set("Mother_id", qint64(mother));
  if (!picture.isEmpty()) set("File_objet", picture);
  return r;
}

// Appends the root's family to the generated tables.
void AddOurFamily(const bench::BigDatabase& d) {
  QVector<db::Row> persons, families;
  for (int sosa = 1; sosa <= 31; ++sosa) {
    const int famc = sosa <= 15 ? kFirstFamily + sosa - 1 : 0;
    const QString picture = kPictures + QStringLiteral("p%1.jpg").arg(sosa);
    persons << Person(kRoot + sosa - 1, QStringLiteral("SOSA%1").arg(sosa), QStringLiteral("Ancestor Marie"),
                      sosa == 1 ? "F" : sosa % 2 ? "F" : "M", famc, sosa <= 15 ? kRoot + 2 * sosa - 1 : 0,
                      sosa <= 15 ? kRoot + 2 * sosa : 0, picture);
    if (sosa <= 15) families.append({qint64(famc), qint64(kRoot + 2 * sosa - 1), qint64(kRoot + 2 * sosa), QVariant()});
  }
  persons << Person(kPartner, QStringLiteral("PARTNER"), QStringLiteral("Jean"), "M", 0, 0, 0);
  for (int c = 0; c < 10; ++c) {
    persons << Person(kFirstChild + c, QStringLiteral("CHILD"), QStringLiteral("Child %1").arg(c), c % 2 ? "F" : "M",
                      0, kPartner, kRoot);
    for (int g = 0; g < 8; ++g) {
      const bool viaFather = c % 2 == 0;
      persons << Person(kFirstGrandchild + 8 * c + g, QStringLiteral("GRANDCHILD"), QStringLiteral("Little %1").arg(g),
                        g % 2 ? "F" : "M", 0, viaFather ? kFirstChild + c : 0, viaFather ? 0 : kFirstChild + c);
    }
  }
  auto p = db::OpenParadoxTable(d.tablePath(QStringLiteral("_P")));
  p->beginBatch();
  for (const db::Row& r : persons) p->insertRow(r);
  p->commitBatch();
  auto f = db::OpenParadoxTable(d.tablePath(QStringLiteral("_F")));
  f->beginBatch();
  for (const db::Row& r : families) f->insertRow(r);
  f->commitBatch();
}

// 31 different one-megapixel JPEG pictures (1155 x 866, a camera's 4:3).
void MakePictures() {
  QDir().mkpath(kPictures);
  for (int sosa = 1; sosa <= 31; ++sosa) {
    const QString path = kPictures + QStringLiteral("p%1.jpg").arg(sosa);
    if (QFile::exists(path)) continue;
    QImage image(1155, 866, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
      QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < image.width(); ++x) line[x] = qRgb((x * sosa) & 255, (y + x / 3) & 255, (x ^ y) & 255);
    }
    SaveJpegFile(image, path, 85);
  }
}

std::unique_ptr<QTemporaryDir> g_dir;

void OpenDatabase() {
  g_dir = std::make_unique<QTemporaryDir>();
  const QString folder = qEnvironmentVariableIsSet("KF_BENCH_DIR") ? qEnvironmentVariable("KF_BENCH_DIR") + u'/'
                                                                   : g_dir->path() + u'/';
  const QString name = QStringLiteral("Charts%1").arg(kPersons);
  bench::BigDatabase db{folder, name, kPersons};
  if (!QFile::exists(folder + name + QStringLiteral(".kfo"))) {
    db = bench::MakeBigDatabase(folder, name, kPersons);
    AddOurFamily(db);
  }
  MakePictures();
  PS.settings.DatabasesDir = folder;
  PS.settings.CommandLineDatabase = folder + name + QStringLiteral(".kfo");
  Form1->ToolButton2Click();
}

// Draws the whole window, its buttons included, as the screen gets it.
void Draw(QWidget* window) {
  static QImage image;
  if (image.size() != window->size()) image = QImage(window->size(), QImage::Format_RGB32);
  window->render(&image);
}

void MoveTo(int id) {
  DM->PersonList().Locate(QStringLiteral("Person_id"), id, false);
  Form1->ShowPedigree();
}

// The rebuild that a recall or a click runs once the main window stands on the person, then the
// paint of the whole window.
void BM_FiveLevelRebuildAndPaint(benchmark::State& st) {
  MoveTo(kRoot);
  Form16->show();
  for (auto _ : st) {
    Form16->FormShow();
    Draw(Form16);
  }
  int known = 0;
  for (int s = 2; s <= 15; ++s) known += Form16->places[s].Person_id > 0;
  st.counters["ancestors"] = known;
  Form16->hide();
}
BENCHMARK(BM_FiveLevelRebuildAndPaint)->Unit(benchmark::kMillisecond);

// A click from the root on her father's box, and from him on his daughter's row, in turn: the main
// window's move, the walk and the paint.
void BM_FiveLevelClick(benchmark::State& st) {
  MoveTo(kRoot);
  Form16->show();
  for (auto _ : st) {
    if (PS.pedigree.CurrentPersonId == kRoot)
      Form16->FormMouseUp(Qt::LeftButton, 200, 270);  // Sosa 2
    else
      Form16->FormMouseUp(Qt::LeftButton, 300, 405);  // child row 0
    Draw(Form16);
  }
  if (PS.pedigree.CurrentPersonId != kRoot && PS.pedigree.CurrentPersonId != kRoot + 1) st.SkipWithError("the clicks went astray");
  Form16->hide();
}
BENCHMARK(BM_FiveLevelClick)->Unit(benchmark::kMillisecond);

// The model of ten children and eighty grandchildren built again, then the paint.
void BM_DescendantModelAndPaint(benchmark::State& st) {
  MoveTo(kRoot);
  Form21->show();
  for (auto _ : st) {
    Form21->FormShow();
    Draw(Form21);
  }
  int grandchildren = 0;
  for (const DescendantChild& c : Form21->model.children) grandchildren += int(c.grandchildren.size());
  st.counters["children"] = double(Form21->model.children.size());
  st.counters["grandchildren"] = grandchildren;
  Form21->hide();
}
BENCHMARK(BM_DescendantModelAndPaint)->Unit(benchmark::kMillisecond);

// A click from the root on her first child's box and from the child on the mother's arrow, in turn.
void BM_DescendantClick(benchmark::State& st) {
  MoveTo(kRoot);
  Form21->show();
  for (auto _ : st) {
    if (PS.pedigree.CurrentPersonId == kRoot)
      Form21->FormMouseUp(Qt::LeftButton, 100, 120);
    else
      Form21->FormMouseUp(Qt::LeftButton, 130, 10);
    Draw(Form21);
  }
  if (PS.pedigree.CurrentPersonId != kRoot && (PS.pedigree.CurrentPersonId < kFirstChild || PS.pedigree.CurrentPersonId > kFirstChild + 9))
    st.SkipWithError("the clicks went astray");
  Form21->hide();
}
BENCHMARK(BM_DescendantClick)->Unit(benchmark::kMillisecond);

// The photo tree shown: the walk of 45 look-ups, 31 JPEG pictures read and fitted, the paint.
void BM_PhotoTreeShow(benchmark::State& st) {
  MoveTo(kRoot);
  for (auto _ : st) {
    Form1->_pedigree->BitBtn45Click();
    Draw(Form15);
    st.PauseTiming();
    Form15->hide();
    st.ResumeTiming();
  }
  int pictures = 0;
  for (int s = 1; s <= kPhotoTreeSlots; ++s) pictures += !Form15->slotLabels[s]->pixmap().isNull();
  st.counters["pictures"] = pictures;
}
// The pictures are read on threads: the time is the wall clock's.
BENCHMARK(BM_PhotoTreeShow)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return kf::bench::RunWithAllWindows(argc, argv, OpenDatabase); }
