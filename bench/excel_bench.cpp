// Workbook export and import of a generated database of 200,000 persons (and 10,000): the whole
// export (table files to the .xlsx file) and the whole import (the file to the 15 files of a new
// database), beside openpyxl reading the same file in its read-only mode and writing the same
// tables in its write-only mode (timed inside Python, without the interpreter's start).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <map>

#include "bench/support/BenchMain.h"
#include "bench/support/BigDatabase.h"
#include "bench/support/PeakMemory.h"
#include "kinfolio/app/common/TableLayouts.h"
#include "kinfolio/excel/exchange/ExcelExport.h"
#include "kinfolio/excel/exchange/ExcelImport.h"

namespace {

using kf::LogicalTable;

QString ProgramDir() { return QStringLiteral(KF_PROGRAM_DIR "/"); }

kf::excel::TableFiles Tables(const kf::bench::BigDatabase& db) {
  kf::excel::TableFiles tables;
  for (LogicalTable t : kf::kAllTables) tables[int(t)] = db.tablePath(kf::TableSuffix(t)) + QStringLiteral(".db");
  return tables;
}

// The shared database of a size (only read here) and a folder for what the benchmarks write; the
// workbook that the import and openpyxl read is exported on first use.
struct Fixture {
  QTemporaryDir dir;
  const kf::bench::BigDatabase* db = nullptr;
  QString workbook;
};

Fixture& FixtureFor(int persons) {
  static std::map<int, std::unique_ptr<Fixture>> made;
  auto& f = made[persons];
  if (!f) {
    f = std::make_unique<Fixture>();
    f->db = &kf::bench::SharedBigDatabase(persons);
  }
  return *f;
}

const QString& WorkbookFor(Fixture& f) {
  if (f.workbook.isEmpty()) {
    f.workbook = f.dir.filePath(QStringLiteral("Bench.xlsx"));
    if (!kf::excel::ExportWorkbook(f.workbook, Tables(*f.db)).ok()) std::abort();
  }
  return f.workbook;
}

void BM_ExcelExport(benchmark::State& state) {
  Fixture& f = FixtureFor(int(state.range(0)));
  const QString out = f.dir.filePath(QStringLiteral("out.xlsx"));
  for (auto _ : state) {
    const auto r = kf::excel::ExportWorkbook(out, Tables(*f.db));
    if (!r.ok()) state.SkipWithError("export failed");
  }
  state.counters["file_MB"] = double(QFileInfo(out).size()) / 1e6;
}

// The import as the command runs it: the workbook opened and checked, the persons counted against
// the capacity, the new database made; the inflating runs on a thread of its own, so wall time.
void BM_ExcelImport(benchmark::State& state) {
  Fixture& f = FixtureFor(int(state.range(0)));
  WorkbookFor(f);
  int run = 0;
  kf::bench::ResetPeakMemory();
  for (auto _ : state) {
    const QString folder = f.dir.filePath(QStringLiteral("import%1/").arg(++run));
    QDir().mkpath(folder);
    kf::excel::WorkbookCheck check = kf::excel::OpenExchangeWorkbook(WorkbookFor(f));
    if (!check.reader) {
      state.SkipWithError("workbook refused");
      break;
    }
    if (kf::excel::PersonRowsAboveCapacity(*check.reader) != 0) state.SkipWithError("above the capacity");
    const auto r = kf::excel::ImportWorkbook(*check.reader, ProgramDir(), folder, QStringLiteral("Back"));
    if (r.outcome != kf::excel::ImportResult::Outcome::Imported) state.SkipWithError("import failed");
    state.PauseTiming();
    QDir(folder).removeRecursively();
    state.ResumeTiming();
  }
  kf::bench::ReportPeakMemory(state);
}

// openpyxl on the same workbook: every cell of the six sheets read (read-only mode), then the same
// rows written into a new workbook (write-only mode).
void BM_OpenpyxlPeer(benchmark::State& state) {
  if (!QFile::exists(QStringLiteral("/usr/bin/python3"))) {
    state.SkipWithError("no python3");
    return;
  }
  Fixture& f = FixtureFor(int(state.range(0)));
  const QString script = QStringLiteral(
      "import sys, time, openpyxl\n"
      "t0 = time.perf_counter()\n"
      "wb = openpyxl.load_workbook(sys.argv[1], read_only=True)\n"
      "sheets = [(ws.title, [list(r) for r in ws.iter_rows(values_only=True)]) for ws in wb.worksheets]\n"
      "t1 = time.perf_counter()\n"
      "out = openpyxl.Workbook(write_only=True)\n"
      "for name, rows in sheets:\n"
      "    ws = out.create_sheet(name)\n"
      "    for r in rows: ws.append(r)\n"
      "out.save(sys.argv[2])\n"
      "t2 = time.perf_counter()\n"
      "print(t1 - t0, t2 - t1)\n");
  double read = 0, write = 0;
  for (auto _ : state) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, WorkbookFor(f), f.dir.filePath(QStringLiteral("peer.xlsx"))});
    if (!p.waitForFinished(600000) || p.exitCode() != 0) {
      state.SkipWithError("openpyxl failed");
      break;
    }
    const QStringList times = QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(u' ');
    read = times.value(0).toDouble();
    write = times.value(1).toDouble();
    state.SetIterationTime(read + write);
  }
  state.counters["read_s"] = read;
  state.counters["write_s"] = write;
}

}  // namespace

BENCHMARK(BM_ExcelExport)->Arg(10000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExcelImport)->Arg(10000)->Arg(200000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenpyxlPeer)->Arg(200000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return kf::bench::RunBenchmarks(argc, argv, kf::bench::BenchApp::Core); }
