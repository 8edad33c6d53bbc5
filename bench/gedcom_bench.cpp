// GEDCOM import and export on generated files of 10,000, 50,000 and 200,000 persons: the whole
// import (file to the table files of a new database), the whole export (table files to the GEDCOM
// file), the reading that the import runs without its table files, and a hostile file (one long
// note pointed at by thousands of persons).
// With the environment variable KF_WRITE_GEDCOM=path it also writes the 50,000-person file (to time
// another program on the same input).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <map>

#include "bench/support/BenchMain.h"
#include "bench/support/GedcomGenerator.h"
#include "kinfolio/gedcom/format/GedcomImport.h"
#include "kinfolio/gedcom/format/GedcomReader.h"
#include "kinfolio/gedcom/format/GedcomWriter.h"
#include "platform/db/TableFile.h"
#include "platform/system/FileOps.h"
#include "platform/system/HugePages.h"

namespace {

using kf::LogicalTable;

const QByteArray& File(int persons) {
  static std::map<int, QByteArray> files;
  auto it = files.find(persons);
  if (it == files.end()) it = files.emplace(persons, kf::bench::GenerateGedcom(persons)).first;
  return it->second;
}

QString ProgramDir() { return QStringLiteral(KF_PROGRAM_DIR "/"); }

// The generated file written to disk once, as the user's file to import.
QString FileOnDisk(QTemporaryDir& dir, const QByteArray& bytes) {
  const QString path = dir.filePath(QStringLiteral("input.ged"));
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) std::abort();
  return path;
}

// File to the 15 files of a new database.
void BM_GedcomImportToDatabase(benchmark::State& state) {
  QTemporaryDir tmp;
  const QByteArray& bytes = File(int(state.range(0)));
  const QString input = FileOnDisk(tmp, bytes);
  int run = 0;
  for (auto _ : state) {
    const QString folder = tmp.filePath(QStringLiteral("db%1/").arg(++run));
    QDir().mkpath(folder);
    QByteArray read;
    if (!kf::ReadWholeFile(input, read)) {
      state.SkipWithError("read failed");
      break;
    }
    const auto r = kf::gedcom::ImportGedcomIntoNewDatabase(read, ProgramDir(), folder, QStringLiteral("Bench"));
    if (!r.ok) state.SkipWithError("import failed");
    state.PauseTiming();
    QDir(folder).removeRecursively();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(qint64(state.iterations()) * bytes.size());
}

// The 15 files of a database to the GEDCOM file, as the export command reads and writes them.
void BM_GedcomExportFromDatabase(benchmark::State& state) {
  QTemporaryDir tmp;
  const QString folder = tmp.filePath(QStringLiteral("db/"));
  QDir().mkpath(folder);
  const auto made = kf::gedcom::ImportGedcomIntoNewDatabase(File(int(state.range(0))), ProgramDir(), folder,
                                                             QStringLiteral("Bench"));
  if (!made.ok) {
    state.SkipWithError("import failed");
    return;
  }
  constexpr LogicalTable order[] = {LogicalTable::Families, LogicalTable::Persons,  LogicalTable::Events,
                                    LogicalTable::Multimedia, LogicalTable::Sources, LogicalTable::Repositories};
  std::array<QString, 6> files;
  for (int i = 0; i < 6; ++i) files[size_t(order[i])] = folder + made.files.tableNames[i];
  kf::gedcom::ExportOptions options;
  options.databaseBaseName = QStringLiteral("Bench");
  qint64 bytes = 0;
  for (auto _ : state) {
    const auto result = kf::gedcom::WriteGedcomRows(kf::gedcom::ReadExportRows(files), options);
    QFile out(tmp.filePath(QStringLiteral("out.ged")));
    if (!out.open(QIODevice::WriteOnly) || out.write(result.bytes) != result.bytes.size()) state.SkipWithError("write failed");
    bytes += result.bytes.size();
  }
  state.SetBytesProcessed(bytes);
}

// The reading that the import runs (file bytes to the rows of the six tables), without the table
// files: the rows are dropped as they come.
void BM_GedcomParse(benchmark::State& state) {
  const QByteArray& bytes = File(int(state.range(0)));
  for (auto _ : state) {
    std::atomic<qint64> rows{0};
    const auto report = kf::gedcom::ReadGedcomRows(
        bytes, [&](LogicalTable, kf::db::Row&&) { rows.fetch_add(1, std::memory_order_relaxed); });
    if (!report.ok) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(rows.load());
  }
  state.SetBytesProcessed(qint64(state.iterations()) * bytes.size());
}

// One note of 150 KB pointed at by 6,000 persons (a file of about 320 KB): refused by the text cap
// without joining the note again for every person.
void BM_GedcomHostileSharedNote(benchmark::State& state) {
  QByteArray bytes = "0 HEAD\n1 CHAR UTF-8\n0 @N1@ NOTE start\n";
  for (int i = 0; i < 600; ++i) bytes += "1 CONC " + QByteArray(250, 'x') + "\n";
  for (int i = 1; i <= 6000; ++i) bytes += "0 @I" + QByteArray::number(i) + "@ INDI\n1 NOTE @N1@\n";
  bytes += "0 TRLR\n";
  QTemporaryDir tmp;
  int run = 0;
  for (auto _ : state) {
    const QString folder = tmp.filePath(QStringLiteral("db%1/").arg(++run));
    QDir().mkpath(folder);
    const auto r = kf::gedcom::ImportGedcomIntoNewDatabase(bytes, ProgramDir(), folder, QStringLiteral("Hostile"));
    benchmark::DoNotOptimize(r.ok);
  }
  state.SetBytesProcessed(qint64(state.iterations()) * bytes.size());
}

}  // namespace

// The work runs on several threads: times and rates are of the wall clock, and the CPU time is that
// of every thread of the process, so that work moved onto helpers still shows.
BENCHMARK(BM_GedcomImportToDatabase)
    ->Arg(10000)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_GedcomExportFromDatabase)
    ->Arg(10000)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_GedcomParse)
    ->Arg(10000)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_GedcomHostileSharedNote)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

int main(int argc, char** argv) {
  kf::RestartWithHugePages(argv);
  kf::bench::UseOwnUserFolders();
  if (const char* path = std::getenv("KF_WRITE_GEDCOM")) {
    QFile f(QString::fromLocal8Bit(path));
    if (f.open(QIODevice::WriteOnly)) f.write(File(50000));
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
