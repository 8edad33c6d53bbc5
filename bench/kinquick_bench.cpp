// Kinquick's conversion at scale, as the conversion button runs it: a base of 200,000 rows open in
// the program's session is read, and becomes a new Kinfolio database (the persons, events and
// families made and written into its files); with the peak resident memory of the runs.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "bench/support/BenchMain.h"
#include "bench/support/PeakMemory.h"
#include "kinfolio/app/common/DatabaseFiles.h"
#include "kinquick/QuickEntryConversion.h"
#include "kinquick/QuickEntryTable.h"
#include "platform/db/Session.h"
#include "platform/db/TableFile.h"

namespace {

using namespace kf::kinquick;

// A base of couples and their children: every third row is the child of the two before it.
QString MakeBase(const QString& folder, int rows) {
  const QString path = folder + QStringLiteral("Kinqik1");
  if (QFile::exists(path + QStringLiteral(".db"))) return path;
  kf::db::CreateParadoxTable(path, QuickEntryLayout());
  auto file = kf::db::OpenParadoxTable(path);
  file->beginBatch();
  for (int i = 1; i <= rows; ++i) {
    kf::db::Row r(kQuickEntryFieldCount);
    r[Id_perso] = qint64(i);
    r[Nom] = QStringLiteral("Surname%1").arg(i % 5000);
    r[Prenom] = QStringLiteral("Given %1").arg(i);
    const int k = i % 3;
    r[Sexe] = k == 1 ? QStringLiteral("M") : k == 2 ? QStringLiteral("F") : QStringLiteral("?");
    r[Date_naiss] = QStringLiteral("%1 JAN %2").arg(1 + i % 28).arg(1800 + i % 200);
    r[Lieu_naiss] = QStringLiteral("Place %1").arg(i % 900);
    if (k == 1) r[Id_epoux] = qint64(i + 1), r[Date_mar] = QStringLiteral("1850");
    if (k == 0) r[Id_pere] = qint64(i - 2), r[Id_mere] = qint64(i - 1);
    if (i % 4 == 0) r[Date_deces] = QStringLiteral("1900"), r[Lieu_inhum] = QStringLiteral("Cemetery");
    file->insertRow(r);
  }
  file->commitBatch();
  return path;
}

void BM_ConvertBase(benchmark::State& state) {
  static QTemporaryDir tmp;
  const QString folder = tmp.path() + QLatin1Char('/');
  const QString base = MakeBase(folder, int(state.range(0)));
  const QString programDir = QStringLiteral(KF_PROGRAM_DIR "/");
  int serial = 0;
  kf::db::Session session;
  session.Attach(QStringLiteral("Kinqik1"), base);
  kf::bench::ResetPeakMemory();
  for (auto _ : state) {
    const QString name = QStringLiteral("Converted%1").arg(++serial);
    const ConversionResult r =
        ConvertBaseToDatabase(ReadQuickEntryBase(session, QStringLiteral("Kinqik1")), name, programDir, folder);
    if (r.status != ConversionResult::Created) {
      state.SkipWithError(qPrintable(QStringLiteral("status %1: %2").arg(int(r.status)).arg(r.detail)));
      break;
    }
    state.PauseTiming();
    const kf::DatabaseFileSet files = kf::MakeDatabaseFileSet(folder, name);
    QFile::remove(files.descriptor);
    for (const QString& f : files.tableFiles) QFile::remove(f);
    state.ResumeTiming();
  }
  state.counters["rows"] = double(state.range(0));
  kf::bench::ReportPeakMemory(state);
}
BENCHMARK(BM_ConvertBase)->Arg(200000)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return kf::bench::RunBenchmarks(argc, argv, kf::bench::BenchApp::Core); }
