// The second program of the lock tests: it holds a database as an open does and writes into it when
// told, or restores a backup and stops (killed by itself) at a chosen step. It answers on stdout
// one line a step, so that its test acts at a moment it knows.
//   kf_lock_child hold <descriptor>
//     "held" (then reads commands from stdin) or "elsewhere <pid> <host>" (exit 4) or
//     "unavailable" (exit 5) or "refused <LockRefusal as a number>" (exit 6). Commands, one a line, each answered "done" or "failed <why>":
//       write <table.db> <first id> <count>   persons rows with those ids, one change each
//       create <id>                            records a create in progress in the lock file
//       stop                                   the process kills itself (SIGKILL), lock unreleased
//     At the end of stdin it releases the lock and exits 0.
//   kf_lock_child read-only <descriptor>
//     "writable", or "read-only <ReadOnlyCause::Kind as a number> <folder or file>" for this user
//   kf_lock_child restore-killed-staged <n> <backup.zip> <folder> <name>...
//     killed once n entries are written out, before anything is replaced
//   kf_lock_child restore-killed-at-rename <n> <backup.zip> <folder> <name>...
//     ended at the (n+1)-th rename of the placing
#include <QCoreApplication>
#include <QTextStream>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>

#include "kinfolio/app/common/DatabaseAccess.h"
#include "kinfolio/app/common/DatabaseLock.h"
#include "kinfolio/app/common/TableLayouts.h"
#include "platform/db/TableFile.h"
#include "platform/system/Paths.h"
#include "platform/zip/ZipArchive.h"
#include "platform/zip/ZipTesting.h"

namespace {

void Say(const QString& line) {
  std::fprintf(stdout, "%s\n", qPrintable(line));
  std::fflush(stdout);
}

int Hold(const QString& descriptor) {
  kf::DatabaseLock lock;
  switch (lock.Take(descriptor)) {
    case kf::DatabaseLock::Outcome::HeldElsewhere:
      if (lock.holder().refusal != kf::LockRefusal::None) {
        Say(QStringLiteral("refused %1").arg(int(lock.holder().refusal)));
        return 6;
      }
      Say(QStringLiteral("elsewhere %1 %2").arg(lock.holder().pid).arg(lock.holder().host));
      return 4;
    case kf::DatabaseLock::Outcome::Unavailable:
      Say(QStringLiteral("unavailable"));
      return 5;
    case kf::DatabaseLock::Outcome::Taken: break;
  }
  Say(QStringLiteral("held"));
  std::string line;
  while (std::getline(std::cin, line)) {
    const QStringList w = QString::fromStdString(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (w.value(0) == QLatin1String("stop")) {
      std::raise(SIGKILL);
    } else if (w.value(0) == QLatin1String("create") && w.size() == 2) {
      lock.RecordCreate(w[1].toLongLong());
      Say(QStringLiteral("done"));
    } else if (w.value(0) == QLatin1String("write") && w.size() == 4) {
      try {
        auto file = kf::db::OpenParadoxTable(w[1]);
        const qint64 first = w[2].toLongLong(), count = w[3].toLongLong();
        kf::db::Row row(kf::TableLayout(kf::LogicalTable::Persons).fields.size());
        for (qint64 id = first; id < first + count; ++id) {
          row[0] = id;
          row[1] = QStringLiteral("Second");
          row[2] = QStringLiteral("Writer %1").arg(id);
          file->insertRow(row);
        }
        Say(QStringLiteral("done"));
      } catch (const kf::db::DbError& e) {
        Say(QStringLiteral("failed ") + e.message());
      }
    } else {
      Say(QStringLiteral("failed unknown command"));
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList a = app.arguments().mid(1);
  const QString what = a.value(0);
  if (what == QLatin1String("hold") && a.size() == 2) return Hold(a[1]);
  if (what == QLatin1String("read-only") && a.size() == 2) {
    const kf::ReadOnlyCause cause = kf::DatabaseReadOnlyCause(a[1]);
    Say(cause.readOnly() ? QStringLiteral("read-only %1 %2").arg(int(cause.kind)).arg(cause.path) : QStringLiteral("writable"));
    return 0;
  }
  if ((what == QLatin1String("restore-killed-staged") || what == QLatin1String("restore-killed-at-rename")) &&
      a.size() >= 5) {
    if (what == QLatin1String("restore-killed-staged"))
      kf::zip::SetKillAfterStagedEntries(a[1].toInt());
    else
      kf::zip::SetExitAfterRenames(a[1].toInt());
    // Held as the restore command holds it: a kill leaves its lock file too.
    kf::DatabaseLock lock;
    for (const QString& name : a.mid(4))
      if (name.endsWith(QLatin1String(".kfo"))) lock.Take(kf::WithTrailingSlash(a[3]) + name);
    const kf::zip::ExtractResult r = kf::zip::ExtractAll(a[2], a[3], a.mid(4));
    std::fprintf(stderr, "%s\n", qPrintable(r.error));
    return r.ok() ? 0 : 1;
  }
  return 2;
}
