// What the kill tests find in a folder after a build of a new database was killed: nothing of the
// database, or all of it with the rows of a build that ran to its end.
#pragma once
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QVector>

#include <gtest/gtest.h>

#include <vector>

#include "kinfolio/app/common/DatabaseFiles.h"
#include "kinfolio/app/common/DatabaseStaging.h"
#include "platform/db/TableFile.h"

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

}  // namespace kf::test
