// GEDCOM import (bytes -> rows) and export (rows -> bytes) on generated files of 10,000, 50,000 and
// 200,000 persons. With the environment variable KF_WRITE_GEDCOM=path it also writes the 50,000-person file
// (to time another program on the same input).
#include <benchmark/benchmark.h>

#include <QFile>

#include "bench/support/GedcomGenerator.h"
#include "kinfolio/gedcom/GedcomReader.h"
#include "kinfolio/gedcom/GedcomWriter.h"

namespace {

const QByteArray& File(int persons) {
  static std::map<int, QByteArray> files;
  auto it = files.find(persons);
  if (it == files.end()) it = files.emplace(persons, kf::bench::GenerateGedcom(persons)).first;
  return it->second;
}

void BM_GedcomImport(benchmark::State& state) {
  const QByteArray& bytes = File(int(state.range(0)));
  for (auto _ : state) {
    const auto result = kf::gedcom::ReadGedcom(bytes);
    benchmark::DoNotOptimize(result.tables.persons.size());
  }
  state.SetBytesProcessed(qint64(state.iterations()) * bytes.size());
}

void BM_GedcomExport(benchmark::State& state) {
  const auto imported = kf::gedcom::ReadGedcom(File(int(state.range(0))));
  kf::gedcom::ExportOptions options;
  options.databaseBaseName = QStringLiteral("Bench");
  qint64 bytes = 0;
  for (auto _ : state) {
    const auto result = kf::gedcom::WriteGedcom(imported.tables, options);
    bytes += result.bytes.size();
    benchmark::DoNotOptimize(result.bytes.data());
  }
  state.SetBytesProcessed(bytes);
}

}  // namespace

BENCHMARK(BM_GedcomImport)->Arg(10000)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GedcomExport)->Arg(10000)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (const char* path = std::getenv("KF_WRITE_GEDCOM")) {
    QFile f(QString::fromLocal8Bit(path));
    if (f.open(QIODevice::WriteOnly)) f.write(File(50000));
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
