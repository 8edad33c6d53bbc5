// A GEDCOM import killed at every kind of step: the folder then shows no database or the whole one, and
// what the killed import left out of sight goes at the next import into the folder.
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "kinfolio/app/common/DatabaseStaging.h"
#include "support/TestSupport.h"
#include "support/kinfolio/KillCheck.h"

namespace kf::gedcom {
namespace {

// Persons in couples with children, events with places and notes: enough rows that every table's
// file takes several writes, so that kills land in every part of the import.
QByteArray Family(int couples) {
  QByteArray b = "0 HEAD\n1 CHAR UTF-8\n";
  for (int c = 1; c <= couples; ++c) {
    for (int k = 0; k < 3; ++k) {
      const int id = c * 3 + k;
      b += "0 @I" + QByteArray::number(id) + "@ INDI\n1 NAME Émile" + QByteArray::number(id) + " /Dupré/\n1 SEX " +
           (k == 1 ? "F" : "M") + "\n1 BIRT\n2 DATE 3 MAR " + QByteArray::number(1800 + c % 150) +
           "\n2 PLAC Zürich\n1 NOTE " + QByteArray("note ").repeated(20) + "\n";
      b += k < 2 ? "1 FAMS @F" + QByteArray::number(c) + "@\n" : "1 FAMC @F" + QByteArray::number(c) + "@\n";
    }
    b += "0 @F" + QByteArray::number(c) + "@ FAM\n1 HUSB @I" + QByteArray::number(c * 3) + "@\n1 WIFE @I" +
         QByteArray::number(c * 3 + 1) + "@\n1 CHIL @I" + QByteArray::number(c * 3 + 2) + "@\n1 MARR\n2 DATE 1850\n";
  }
  return b + "0 TRLR\n";
}

TEST(GedcomImportKilled, LeavesNoDatabaseOrTheWholeOne) {
  kf::test::TempHome home;
  const QString ged = home.path() + QStringLiteral("family.ged");
  ASSERT_TRUE(home.writeFile(QStringLiteral("family.ged"), Family(800)));
  const QString name = QStringLiteral("Dupre");
  const auto args = [&](const QString& folder) {
    return QStringList{QStringLiteral("gedcom"), kf::test::BuildProgramDir(), folder, name, ged};
  };
  // A run to its end gives the rows and the time that the kills fall within.
  const QString first = home.sub(QStringLiteral("whole"));
  const kf::test::ChildRun full = kf::test::RunChild(KF_KILL_CHILD, args(first));
  ASSERT_EQ(full.exitCode, 0) << full.errorOutput.toStdString();
  const auto whole = kf::test::ReadDatabaseTables(first, name);
  ASSERT_EQ(whole[1].size(), 2400);
  EXPECT_TRUE(kf::test::HiddenEntries(first).isEmpty());

  ASSERT_NO_FATAL_FAILURE(kf::test::KillBuildsAtSteps(home, KF_KILL_CHILD, args, name, whole, 20, 3));
}

}  // namespace
}  // namespace kf::gedcom
