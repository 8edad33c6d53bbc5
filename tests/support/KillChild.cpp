// The child process of the kill tests: it does what a command does to the files (a GEDCOM or
// workbook import into a new database, a restore from a backup) and is killed part-way by its test.
//   kf_kill_child gedcom <programDir> <folder> <name> <file.ged>
//   kf_kill_child workbook <programDir> <folder> <name> <file.xlsx>
//   kf_kill_child restore <backup.zip> <folder> <name>...
//   kf_kill_child restore-ending-at <n> <backup.zip> <folder> <name>...  (ends at the n-th rename)
// Exits 0 when the work is done, 1 when it failed (the reason on stderr), 2 on a usage error. With
// KF_KILL_AT_STEP=n in its environment it kills itself at the n-th step of its work on files
// (platform/system/WorkSteps.h); a run to its end says on stderr how many steps it took ("steps N").
#include <QCoreApplication>
#include <QFile>

#include <cstdio>

#include "kinfolio/app/common/DatabaseStaging.h"
#include "kinfolio/excel/exchange/ExcelImport.h"
#include "kinfolio/gedcom/format/GedcomImport.h"
#include "platform/zip/ZipArchive.h"
#include "platform/system/WorkSteps.h"
#include "platform/zip/ZipTesting.h"

namespace {

int Fail(const QString& why) {
  std::fprintf(stderr, "%s\n", qPrintable(why));
  return 1;
}

}  // namespace

int Done() {
  std::fprintf(stderr, "steps %lld\n", static_cast<long long>(kf::WorkStepsTaken()));
  return 0;
}

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList a = app.arguments().mid(1);
  bool stepSet = false;
  const qint64 killAt = qEnvironmentVariable("KF_KILL_AT_STEP").toLongLong(&stepSet);
  if (stepSet) kf::SetKillAtWorkStep(killAt);
  const QString what = a.value(0);
  if ((what == QLatin1String("gedcom") || what == QLatin1String("workbook")) && a.size() == 5) {
    const QString programDir = a[1], folder = a[2], name = a[3], file = a[4];
    bool imported = false;
    QString why;
    kf::StagedBuild staged;
    if (what == QLatin1String("gedcom")) {
      QFile f(file);
      if (!f.open(QIODevice::ReadOnly)) return Fail(QStringLiteral("cannot read ") + file);
      const QByteArray bytes = f.readAll();
      staged = kf::BuildStagedDatabase(folder, name, [&](const QString& staging) {
        const kf::gedcom::NewDatabaseImport r = kf::gedcom::ImportGedcomIntoNewDatabase(bytes, programDir, staging, name);
        why = r.errorEn + r.report.errorEn;
        return imported = r.ok;
      });
    } else {
      kf::excel::WorkbookCheck check = kf::excel::OpenExchangeWorkbook(file);
      if (check.outcome != kf::excel::WorkbookCheck::Outcome::Ok) return Fail(check.detail);
      staged = kf::BuildStagedDatabase(folder, name, [&](const QString& staging) {
        const kf::excel::ImportResult r = kf::excel::ImportWorkbook(*check.reader, programDir, staging, name);
        why = r.failure.detail;
        return imported = r.outcome == kf::excel::ImportResult::Outcome::Imported;
      });
    }
    if (!imported) return Fail(why);
    return staged.ok() ? Done() : Fail(QStringLiteral("not placed: ") + staged.placing.file);
  }
  if (what == QLatin1String("restore-ending-at") && a.size() >= 5) {
    kf::zip::SetExitAfterRenames(a[1].toInt());
    const kf::zip::ExtractResult r = kf::zip::ExtractAll(a[2], a[3], a.mid(4));
    return r.ok() ? 0 : Fail(r.error);
  }
  if (what == QLatin1String("restore") && a.size() >= 4) {
    const kf::zip::ExtractResult r = kf::zip::ExtractAll(a[1], a[2], a.mid(3));
    return r.ok() ? Done() : Fail(r.error);
  }
  return 2;
}
