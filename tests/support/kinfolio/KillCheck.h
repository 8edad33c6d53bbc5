// What the kill tests find in a folder after a build of a new database was killed: nothing of the
// database, or all of it with the rows of a build that ran to its end.
#pragma once
#include <QDir>
#include <QRandomGenerator>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QVector>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "kinfolio/app/common/DatabaseFiles.h"
#include "kinfolio/app/common/DatabaseStaging.h"
#include "platform/db/TableFile.h"
#include "support/TestSupport.h"

namespace kf::test {

// The six tables of database `name` in `folder`, in file order.
inline std::vector<QVector<db::Row>> ReadDatabaseTables(const QString& folder, const QString& name) {
  std::vector<QVector<db::Row>> out;
  for (const QString& table : MakeDatabaseFileSet(folder, name).tableNames)
    out.push_back(db::OpenParadoxTable(folder + table)->readAll());
  return out;
}

enum class KillOutcome { Nothing, Whole, Damaged };

struct KillState {
  KillOutcome outcome = KillOutcome::Damaged;
  QString detail;  // what was wrong when damaged
};

// What the folder shows (its names that do not start with "."): nothing, or the 15 files of the
// database holding `whole`.
inline KillState StateAfterKill(const QString& folder, const QString& name,
                                const std::vector<QVector<db::Row>>& whole) {
  const QStringList shown = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
  if (shown.isEmpty()) return {KillOutcome::Nothing, {}};
  const DatabaseFileSet files = MakeDatabaseFileSet(folder, name);
  QStringList all = files.tableFiles;
  all << files.descriptor;
  QStringList expected;
  for (const QString& f : all) expected << QDir(folder).relativeFilePath(f);
  expected.sort();
  if (shown != expected) return {KillOutcome::Damaged, shown.join(u' ')};
  try {
    if (ReadDatabaseTables(folder, name) != whole) return {KillOutcome::Damaged, QStringLiteral("rows differ")};
  } catch (const db::DbError& e) {
    return {KillOutcome::Damaged, e.message()};
  }
  return {KillOutcome::Whole, {}};
}

// The hidden names of the folder (work files, staging folders).
inline QStringList HiddenEntries(const QString& folder) {
  QStringList all = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  QStringList hidden;
  for (const QString& n : all)
    if (n.startsWith(u'.')) hidden << n;
  return hidden;
}

// After a build of database `name` into `folder` was killed `afterUs` microseconds after its start: a
// descriptor that can be listed belongs to a whole database at once, the next build's clean-up leaves
// no hidden entry, and the folder then holds nothing or the whole database. `state` says which.
inline void CheckFolderAfterKill(const QString& folder, const QString& name, const std::vector<QVector<db::Row>>& whole,
                                 qint64 afterUs, KillState* state) {
  if (QFile::exists(folder + name + QStringLiteral(".kfo"))) {
    const KillState listed = StateAfterKill(folder, name, whole);
    ASSERT_EQ(listed.outcome, KillOutcome::Whole) << "killed after " << afterUs << " us: " << listed.detail.toStdString();
  }
  RemoveStagingLeftovers(folder);
  EXPECT_TRUE(HiddenEntries(folder).isEmpty()) << HiddenEntries(folder).join(u' ').toStdString();
  *state = StateAfterKill(folder, name, whole);
  ASSERT_NE(state->outcome, KillOutcome::Damaged) << "killed after " << afterUs << " us: " << state->detail.toStdString();
}

struct KillSeries {
  int kills = 0;
  quint32 seed = 0;
  double spread = 1.5;  // the kills fall within this many times the length of a whole build
  int retries = 0;      // folders left empty into which a build runs again
};

// Builds database `name` `series.kills` times with `child`, each into a folder of its own under home,
// killed at a random moment of a build that takes `wholeUs` to its end; every folder is checked as
// CheckFolderAfterKill does. Into the first `series.retries` folders where nothing was left a build
// runs again: it gives the whole database and leaves nothing hidden. `nothing` counts the folders
// where nothing was left.
inline void KillBuildsAtRandom(const TempHome& home, const QString& child,
                               const std::function<QStringList(const QString& folder)>& args, const QString& name,
                               const std::vector<QVector<db::Row>>& whole, qint64 wholeUs, const KillSeries& series,
                               int* nothing) {
  *nothing = 0;
  // The first whole build may have run cold or during a burst of load on the machine; a second one
  // times the build more closely, so that the kills fall where they are meant to.
  const ChildRun warm = RunChild(child, args(home.sub(QStringLiteral("warm"))));
  ASSERT_EQ(warm.exitCode, 0) << warm.errorOutput.toStdString();
  wholeUs = std::min(wholeUs, warm.elapsedUs);
  QRandomGenerator random(series.seed);
  for (int kill = 0; kill < series.kills; ++kill) {
    const QString folder = home.sub(QStringLiteral("k%1").arg(kill));
    const qint64 after = qint64(random.bounded(double(wholeUs) * series.spread));
    const ChildRun run = RunChild(child, args(folder), after);
    ASSERT_TRUE(run.started);
    if (!run.killed) {
      ASSERT_EQ(run.exitCode, 0) << run.errorOutput.toStdString();
    }
    // A listed database is whole, and the next build into the folder removes what the killed one left.
    KillState state;
    ASSERT_NO_FATAL_FAILURE(CheckFolderAfterKill(folder, name, whole, after, &state));
    *nothing += state.outcome == KillOutcome::Nothing;
    // The name is free again when nothing was placed (tried on the first few such folders: each try is
    // a whole build).
    if (state.outcome == KillOutcome::Nothing && *nothing <= series.retries) {
      const ChildRun again = RunChild(child, args(folder));
      ASSERT_EQ(again.exitCode, 0) << again.errorOutput.toStdString();
      EXPECT_EQ(StateAfterKill(folder, name, whole).outcome, KillOutcome::Whole);
      EXPECT_TRUE(HiddenEntries(folder).isEmpty());
    }
  }
}

}  // namespace kf::test
