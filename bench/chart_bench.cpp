// Benchmarks of the eight-level ancestor chart on the generated 200,000-person database: the show
// (the walk of 189 look-ups), one paint of a 1920 x 1080 window with 127 photos, the JPEG file and
// the series of twelve BMP files of the whole strip.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QTemporaryDir>

#include <memory>

#include "bench/support/BenchMain.h"
#include "bench/support/BigDatabase.h"
#include "kinfolio/app/common/TableLayouts.h"
#include "kinfolio/charts/AncestorChart.h"
#include "kinfolio/charts/AncestorChartDatabase.h"
#include "kinfolio/charts/AncestorChartOutput.h"
#include "platform/db/Query.h"
#include "platform/db/Session.h"
#include "platform/image/Picture.h"

namespace {

using namespace kf;

constexpr int kPersons = 200000;

struct Fixture {
  QTemporaryDir dir;
  bench::BigDatabase db;
  db::Session session;
  std::unique_ptr<db::Query> q1, q2;
  AncestorChartState state;
  AncestorChartFrame frame;
  int rootFamc = 0;

  Fixture() {
    db = bench::SharedBigDatabase(kPersons);
    for (LogicalTable t : kAllTables) session.Attach(LogicalTableName(t), db.tablePath(TableSuffix(t)));
    q1 = std::make_unique<db::Query>(nullptr, &session);
    q2 = std::make_unique<db::Query>(nullptr, &session);
    // A root with a family of origin somewhere in the middle of the table.
    AncestorChartDatabase lookups(*q1, *q2);
    for (int id = kPersons / 2; id < kPersons && !rootFamc; ++id) rootFamc = lookups.Person(id).Famc;
    LoadAncestors(lookups, rootFamc, state);
    // Every box with a photo of its own (a 120 x 150 bitmap) and texts.
    QImage picture(120, 150, QImage::Format_RGB32);
    for (int s = 1; s <= 127; ++s) {
      picture.fill(QColor::fromHsv(s * 2, 200, 200));
      const QString path = dir.path() + QStringLiteral("/p%1.bmp").arg(s);
      picture.save(path, "BMP");
      state.ancestors[s].File_objet = path;
      if (state.ancestors[s].Surname.isEmpty()) state.ancestors[s].Surname = QStringLiteral("SURNAME %1").arg(s);
    }
    frame.rootSurname = QStringLiteral("ROOT");
    frame.rootGiven = QStringLiteral("Anne Marie");
    frame.rootSex = QStringLiteral("F");
    for (int i = 0; i < 12; ++i) frame.children.push_back({QStringLiteral("Child %1").arg(i), "M", "1 JAN 1900", i + 1});
  }
};

Fixture& F() {
  static Fixture f;
  return f;
}

// The show: the walk of the ancestors of a person, 63 family and 126 person look-ups.
void BM_LoadAncestors(benchmark::State& st) {
  Fixture& f = F();
  AncestorChartDatabase lookups(*f.q1, *f.q2);
  AncestorChartState state;
  for (auto _ : st) {
    LoadAncestors(lookups, f.rootFamc, state);
    benchmark::DoNotOptimize(state.ancestors[127].Person_id);
  }
  int known = 0;
  for (int s = 2; s <= 127; ++s) known += state.ancestors[s].Person_id > 0;
  st.counters["known_ancestors"] = known;
}
BENCHMARK(BM_LoadAncestors)->Unit(benchmark::kMillisecond);

// One paint of a maximised 1920 x 1080 window at the centred position, 127 photos on the strip
// (the first paint decodes them; the loop measures the paints that follow, as on scrolling).
void BM_PaintMaximised(benchmark::State& st) {
  Fixture& f = F();
  ChartPictureCache pictures;
  QImage window(1920, 1080, QImage::Format_RGB32);
  const int scroll = CentredChartScroll(1920);
  {
    QPainter p(&window);
    DrawAncestorChart(p, f.state, f.frame, scroll, window.rect(), true, pictures);
  }
  for (auto _ : st) {
    QPainter p(&window);
    DrawAncestorChart(p, f.state, f.frame, scroll, window.rect(), true, pictures);
  }
}
BENCHMARK(BM_PaintMaximised)->Unit(benchmark::kMillisecond);

// The first paint, photos read from their files.
void BM_PaintMaximisedColdPictures(benchmark::State& st) {
  Fixture& f = F();
  QImage window(1920, 1080, QImage::Format_RGB32);
  for (auto _ : st) {
    ChartPictureCache pictures;
    QPainter p(&window);
    DrawAncestorChart(p, f.state, f.frame, 0, window.rect(), true, pictures);
  }
}
BENCHMARK(BM_PaintMaximisedColdPictures)->Unit(benchmark::kMillisecond);

// The JPEG file of the whole strip: drawn offscreen with every photo, encoded, written.
void BM_JpegFile(benchmark::State& st) {
  Fixture& f = F();
  const QString path = f.dir.path() + QStringLiteral("/tree.jpg");
  for (auto _ : st) {
    ChartPictureCache pictures;
    const QImage strip = RenderChartStrip(f.state, f.frame, pictures);
    if (!SaveJpegFile(strip, path, 75)) st.SkipWithError("write failed");
  }
}
BENCHMARK(BM_JpegFile)->Unit(benchmark::kMillisecond);

// The twelve BMP files.
void BM_BmpSeries(benchmark::State& st) {
  Fixture& f = F();
  const QStringList names = BmpSeriesNames(f.dir.path() + QStringLiteral("/tree.bmp"));
  for (auto _ : st) {
    ChartPictureCache pictures;
    const QImage strip = RenderChartStrip(f.state, f.frame, pictures);
    for (int i = 0; i < names.size(); ++i)
      if (!WriteBmpFile(strip, kChartStripWidth * (i + 1), names[i], nullptr)) st.SkipWithError("write failed");
  }
}
BENCHMARK(BM_BmpSeries)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return kf::bench::RunBenchmarks(argc, argv); }
