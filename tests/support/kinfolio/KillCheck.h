// What the kill tests find in a folder after a build of a new database was killed: nothing of the
// database, or all of it with the rows of a build that ran to its end.
#pragma once
#include <QDir>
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

// After a build of database `name` into `folder` was killed at step `afterUs` of its work: a
// descriptor that can be listed belongs to a whole database at once, the next build's clean-up leaves
// no hidden entry, and the folder then holds nothing or the whole database. `state` says which.
inline void CheckFolderAfterKill(const QString& folder, const QString& name, const std::vector<QVector<db::Row>>& whole,
                                 qint64 afterUs, KillState* state) {
  if (QFile::exists(folder + name + QStringLiteral(".kfo"))) {
    const KillState listed = StateAfterKill(folder, name, whole);
    ASSERT_EQ(listed.outcome, KillOutcome::Whole) << "killed at " << afterUs << ": " << listed.detail.toStdString();
  }
  RemoveStagingLeftovers(folder);
  EXPECT_TRUE(HiddenEntries(folder).isEmpty()) << HiddenEntries(folder).join(u' ').toStdString();
  *state = StateAfterKill(folder, name, whole);
  ASSERT_NE(state->outcome, KillOutcome::Damaged) << "killed at " << afterUs << ": " << state->detail.toStdString();
}

// Builds database `name` with `child` once to its end, which gives the steps of its work, then once
// killed at each chosen step, each into a folder of its own under home: the steps of the tables'
// writes, spread over the whole build (`spread` of them), and every step of the placing (the mark
// and the 15 renames, the descriptor's last). Every folder is checked as CheckFolderAfterKill does,
// and holds nothing: the descriptor had not arrived. Into the first `retries` of them a build runs
// again: it gives the whole database and leaves nothing hidden.
inline void KillBuildsAtSteps(const TempHome& home, const QString& child,
                              const std::function<QStringList(const QString& folder)>& args, const QString& name,
                              const std::vector<QVector<db::Row>>& whole, int spread, int retries) {
  const ChildRun full = RunChildToStep(child, args(home.sub(QStringLiteral("counted"))), -1);
  ASSERT_EQ(full.exitCode, 0) << full.errorOutput.toStdString();
  const qint64 steps = StepsOf(full);
  constexpr qint64 kPlacing = 16;  // the mark, then the 14 tables' files and the descriptor
  ASSERT_GT(steps, kPlacing + 1) << full.errorOutput.toStdString();
  std::vector<qint64> chosen;
  for (int i = 0; i < spread; ++i) chosen.push_back((steps - kPlacing) * i / spread);
  for (qint64 s = steps - kPlacing; s < steps; ++s) chosen.push_back(s);
  chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
  int again = 0;
  for (const qint64 step : chosen) {
    SCOPED_TRACE(testing::Message() << "killed at step " << step << " of " << steps);
    const QString folder = home.sub(QStringLiteral("k%1").arg(step));
    const ChildRun run = RunChildToStep(child, args(folder), step);
    ASSERT_TRUE(run.crashed) << run.exitCode << " " << run.errorOutput.toStdString();
    // A listed database is whole, and the next build into the folder removes what the killed one left.
    KillState state;
    ASSERT_NO_FATAL_FAILURE(CheckFolderAfterKill(folder, name, whole, step, &state));
    EXPECT_EQ(state.outcome, KillOutcome::Nothing);
    // The name is free again (tried on the first few folders: each try is a whole build).
    if (again++ < retries) {
      const ChildRun next = RunChild(child, args(folder));
      ASSERT_EQ(next.exitCode, 0) << next.errorOutput.toStdString();
      EXPECT_EQ(StateAfterKill(folder, name, whole).outcome, KillOutcome::Whole);
      EXPECT_TRUE(HiddenEntries(folder).isEmpty());
    }
  }
}

}  // namespace kf::test
