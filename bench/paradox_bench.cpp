// Table files at scale: reading whole tables and writing one changed row through to disk.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <memory>

#include "bench/support/BigDatabase.h"
#include "kinfolio/app/common/TableLayouts.h"
#include "platform/db/TableFile.h"

namespace {

using kf::bench::BigDatabase;

// One generated database per size, kept for the whole run (in KF_BENCH_DIR when it is set, where a
// database made by an earlier run is used again).
const BigDatabase& Database(int persons) {
  static QTemporaryDir tmp;
  static const QString dir = qEnvironmentVariableIsSet("KF_BENCH_DIR")
                                 ? qEnvironmentVariable("KF_BENCH_DIR") + QLatin1Char('/')
                                 : tmp.path() + QLatin1Char('/');
  static std::map<int, BigDatabase> made;
  auto it = made.find(persons);
  if (it == made.end()) {
    const QString name = QStringLiteral("Big%1").arg(persons);
    BigDatabase d{dir, name, persons};
    if (!QFile::exists(dir + name + QStringLiteral(".kfo"))) d = kf::bench::MakeBigDatabase(dir, name, persons);
    it = made.emplace(persons, d).first;
  }
  return it->second;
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
  const BigDatabase& d = Database(int(state.range(0)));
  auto table = kf::db::OpenParadoxTable(d.tablePath(QStringLiteral("_P")));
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
  const BigDatabase& d = Database(int(state.range(0)));
  auto table = kf::db::OpenParadoxTable(d.tablePath(QStringLiteral("_P")));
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
