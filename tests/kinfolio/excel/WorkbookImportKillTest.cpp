// A workbook import killed at any moment: the folder then shows no database or the whole one, and
// what the killed import left out of sight goes at the next import into the folder.
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "ExchangeTestSupport.h"
#include "kinfolio/app/common/DatabaseStaging.h"
#include "kinfolio/excel/exchange/ExcelExport.h"
#include "support/TestSupport.h"
#include "support/kinfolio/KillCheck.h"

namespace kf::excel {
namespace {

using L = LogicalTable;

TEST(WorkbookImportKilled, LeavesNoDatabaseOrTheWholeOne) {
  kf::test::TempHome home;
  const QString source = home.sub(QStringLiteral("source"));
  // Thousands of rows in every sheet but the small ones, so that kills land in every sheet.
  kf::test::Tables tables = kf::test::SampleTables();
  for (int i = 100; i < 4000; ++i) {
    tables[int(L::Persons)].push_back(kf::test::RowOf(L::Persons, {qint64(i), QStringLiteral("Brontë %1").arg(i),
                                                                   QStringLiteral("Anne"), QString(), QString(),
                                                                   QString(), QStringLiteral("F")}));
    tables[int(L::Events)].push_back(kf::test::RowOf(L::Events, {qint64(i), QStringLiteral("BIRT"), QStringLiteral("3 MAR 1850"), QStringLiteral("Haworth")}));
  }
  kf::test::WriteDatabase(source, QStringLiteral("bronte"), tables);
  const QString book = home.path() + QStringLiteral("bronte.xlsx");
  ASSERT_TRUE(ExportWorkbook(book, kf::test::TablePaths(source, QStringLiteral("bronte"))).ok());

  const QString name = QStringLiteral("Bronte");
  const auto args = [&](const QString& folder) {
    return QStringList{QStringLiteral("workbook"), kf::test::BuildProgramDir(), folder, name, book};
  };
  const QString first = home.sub(QStringLiteral("whole"));
  const kf::test::ChildRun full = kf::test::RunChild(KF_KILL_CHILD, args(first));
  ASSERT_EQ(full.exitCode, 0) << full.errorOutput.toStdString();
  const auto whole = kf::test::ReadDatabaseTables(first, name);
  EXPECT_TRUE(kf::test::HiddenEntries(first).isEmpty());

  ASSERT_NO_FATAL_FAILURE(kf::test::KillBuildsAtSteps(home, KF_KILL_CHILD, args, name, whole, 20, 1));
}

}  // namespace
}  // namespace kf::excel
