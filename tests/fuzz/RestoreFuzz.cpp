// The restore of an arbitrary zip: the plan and the extraction into a folder of their own end in a
// result, never a crash, and never write outside that folder.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

#include "platform/zip/ZipArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir dir;
  const QString zipPath = dir.path() + QStringLiteral("/backup.zip");
  const QString folder = dir.path() + QStringLiteral("/out/");
  QDir(folder).removeRecursively();
  QDir().mkpath(folder);
  {
    QFile f(zipPath);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    f.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  QStringList names;
  for (const char* s : {".kfo", "_E.db", "_F.db", "_M.db", "_P.db", "_R.db", "_S.db", "_E.mb", "_F.mb", "_P.mb",
                        "_S.mb", "_F.px", "_P.px", "_R.px", "_S.px"})
    names << QStringLiteral("Smith") + QLatin1String(s);
  for (const QStringList& only : {names, QStringList()}) {
    const kf::zip::ExtractPlan plan = kf::zip::PlanExtraction(zipPath, folder, only);
    const kf::zip::ExtractResult r = kf::zip::ExtractAll(zipPath, folder, only);
    // Only the folder of the extraction and the archive itself are ever there.
    const QStringList top = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    if (top != QStringList({QStringLiteral("backup.zip"), QStringLiteral("out")})) std::abort();
    if (!only.isEmpty() && !plan.ok() && r.written != 0) std::abort();
  }
  return 0;
}
