// Table files at scale: reading whole tables and writing one changed row through to disk.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>


#include "bench/support/BigDatabase.h"
#include "kinfolio/app/common/TableLayouts.h"
#include "platform/db/TableFile.h"

namespace {

using kf::bench::BigDatabase;

const BigDatabase& Database(int persons) { return kf::bench::SharedBigDatabase(persons); }

// The persons table of a copy of that database, for the benchmarks that write: the shared one stays
// as generated.
QString WritablePersons(int persons) {
  static QTemporaryDir tmp;
  const BigDatabase& d = Database(persons);
  const QString folder = tmp.path() + QStringLiteral("/%1/").arg(persons);
  if (!QFile::exists(folder + d.name + QStringLiteral("_P.db"))) kf::bench::FreshCopy(d, folder);
  return folder + d.name + QStringLiteral("_P");
}

void BM_ReadAllPersons(benchmark::State& state) {
  const BigDatabase& d = Database(int(state.range(0)));
  for (auto _ : state) {
    auto table = kf::db::OpenParadoxTable(d.tablePath(QStringLiteral("_P")));
    benchmark::DoNotOptimize(table->readAll());
  }
  state.counters["rows"] = d.persons;
}
BENCHMARK(BM_ReadAllPersons)->Arg(10000)->Arg(200000)->Unit(benchmark::kMillisecond);

// Opening every table of the database and reading all rows, as loading a database does.
void BM_ReadWholeDatabase(benchmark::State& state) {
  const BigDatabase& d = Database(int(state.range(0)));
  for (auto _ : state) {
    for (kf::LogicalTable t : kf::kAllTables) {
      auto table = kf::db::OpenParadoxTable(d.tablePath(kf::TableSuffix(t)));
      benchmark::DoNotOptimize(table->readAll());
    }
  }
}
BENCHMARK(BM_ReadWholeDatabase)->Arg(10000)->Arg(200000)->Unit(benchmark::kMillisecond);

// One person changed and written through (journal, blocks, index, flushes).
void BM_UpdatePersonRow(benchmark::State& state) {
  auto table = kf::db::OpenParadoxTable(WritablePersons(int(state.range(0))));
  const QVector<kf::db::Row> rows = table->readAll();
  int i = 0;
  for (auto _ : state) {
    const int pos = (i * 7919) % int(rows.size());
    kf::db::Row row = rows[pos];
    row[2] = QStringLiteral("Given %1").arg(i++);
    table->updateRow(pos, row);
  }
}
BENCHMARK(BM_UpdatePersonRow)->Arg(10000)->Arg(200000)->Unit(benchmark::kMillisecond);

// A new person with a long note, inserted in the middle of the keys and written through.
void BM_InsertPersonRow(benchmark::State& state) {
  auto table = kf::db::OpenParadoxTable(WritablePersons(int(state.range(0))));
  kf::db::Row row = table->readAll().at(0);
  static qint64 id = 10000000;
  for (auto _ : state) {
    row[0] = id++;
    row[22] = QStringLiteral("A note long enough to go to the memo file, number %1").arg(id);
    table->insertRow(row);
  }
}
BENCHMARK(BM_InsertPersonRow)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
