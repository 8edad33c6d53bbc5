// A GEDCOM file imported into a new database: the table files hold the rows, and a failure leaves
// no file behind.
#include <QDir>

#include <sys/resource.h>

#include <csignal>

#include <gtest/gtest.h>

#include <climits>

#include "GedcomTestUtil.h"
#include "kinfolio/gedcom/format/GedcomImport.h"
#include "platform/db/TableFile.h"
#include "support/TestSupport.h"

namespace kf::gedcom {
namespace {

TEST(GedcomImportDatabase, SampleFileFillsTheSixTables) {
  kf::test::TempHome home;
  const QString dbs = home.sub(QStringLiteral("dbs"));
  const QString sample = kf::test::TestDataDir() + QStringLiteral("gedcom/EnglishTudorRoyalFamily.ged");
  if (!QFile::exists(sample)) GTEST_SKIP() << "no sample file " << sample.toStdString();
  const QByteArray bytes = test::ReadAll(sample);
  ASSERT_FALSE(bytes.isEmpty());
  const NewDatabaseImport r = ImportGedcomIntoNewDatabase(bytes, kf::test::BuildProgramDir(), dbs, QStringLiteral("Tudor"));
  ASSERT_TRUE(r.ok) << r.errorEn.toStdString() << int(r.creation.failure);
  EXPECT_EQ(r.report.persons, 347);
  EXPECT_TRUE(QFile::exists(dbs + QStringLiteral("Tudor.kfo")));

  const test::ImportResult rows = test::ReaderRows(bytes);
  const LogicalTable order[] = {LogicalTable::Families, LogicalTable::Persons,  LogicalTable::Events,
                                LogicalTable::Multimedia, LogicalTable::Sources, LogicalTable::Repositories};
  for (int i = 0; i < 6; ++i) {
    const auto file = db::OpenParadoxTable(dbs + r.files.tableNames[i]);
    EXPECT_EQ(test::SortedTexts(file->readAll()), test::SortedTexts(rows.tables.of(order[i])))
        << r.files.tableNames[i].toStdString();
  }
}

TEST(GedcomImportDatabase, FailuresLeaveNoNewFile) {
  kf::test::TempHome home;
  const QString dbs = home.sub(QStringLiteral("dbs"));
  // Not a GEDCOM file: nothing is created.
  NewDatabaseImport r = ImportGedcomIntoNewDatabase("hello", kf::test::BuildProgramDir(), dbs, QStringLiteral("A"));
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.report.ok);
  EXPECT_TRUE(QDir(dbs).isEmpty());
  // A database of that name exists: it is left as it was.
  const QByteArray ged = test::Ged({"0 @I1@ INDI", "1 NAME Ann /Roe/"});
  ASSERT_TRUE(ImportGedcomIntoNewDatabase(ged, kf::test::BuildProgramDir(), dbs, QStringLiteral("A")).ok);
  const QStringList before = QDir(dbs).entryList(QDir::Files);
  r = ImportGedcomIntoNewDatabase(ged, kf::test::BuildProgramDir(), dbs, QStringLiteral("A"));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.creation.failure, CreateFailure::TargetExists);
  EXPECT_EQ(QDir(dbs).entryList(QDir::Files), before);
  EXPECT_EQ(db::OpenParadoxTable(dbs + QStringLiteral("A_P.db"))->rowCount(), 1);
}

// The rows go to the files as they are read, in batches: a file of more rows than one batch holds
// them all, in the order the reader gives them.
TEST(GedcomImportDatabase, MoreRowsThanOneBatchAllReachTheFiles) {
  kf::test::TempHome home;
  const QString dbs = home.sub(QStringLiteral("dbs"));
  QStringList lines;
  for (int i = 1; i <= 7000; ++i)
    lines << QStringLiteral("0 @I%1@ INDI").arg(i) << QStringLiteral("1 NAME P%1 /X/").arg(i) << "1 BIRT"
          << "2 DATE 1900" << "1 DEAT" << "1 OCCU Smith" << "1 OBJE" << "2 FILE a.jpg";
  const QByteArray bytes = test::Ged(lines);
  const NewDatabaseImport r = ImportGedcomIntoNewDatabase(bytes, kf::test::BuildProgramDir(), dbs, QStringLiteral("Many"));
  ASSERT_TRUE(r.ok) << r.errorEn.toStdString();
  EXPECT_EQ(r.report.events, 21000);
  const test::ImportResult rows = test::ReaderRows(bytes);
  const LogicalTable order[] = {LogicalTable::Families, LogicalTable::Persons,  LogicalTable::Events,
                                LogicalTable::Multimedia, LogicalTable::Sources, LogicalTable::Repositories};
  for (int i = 0; i < 6; ++i) {
    const auto file = db::OpenParadoxTable(dbs + r.files.tableNames[i]);
    EXPECT_EQ(file->readAll(), rows.tables.of(order[i])) << r.files.tableNames[i].toStdString();
  }
}

// A table that cannot be written (here: a file size limit that the persons table passes, while the
// other tables fit and may be finished first) ends the import with a message naming that table, and
// every file of the new database is removed. With few rows the reader has given them all before the
// write fails; with many it is still reading.
TEST(GedcomImportDatabase, ATableThatCannotBeWrittenIsNamedAndNoFileStays) {
  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead
  for (int persons : {1500, 12000}) {
    SCOPED_TRACE(persons);
    kf::test::TempHome home;
    const QString dbs = home.sub(QStringLiteral("dbs"));
    QStringList lines;
    lines << "0 @F1@ FAM" << "1 HUSB @I1@" << "0 @S1@ SOUR" << "1 TITL Register";
    for (int i = 1; i <= persons; ++i)
      lines << QStringLiteral("0 @I%1@ INDI").arg(i) << QStringLiteral("1 NAME P%1 /X/").arg(i);
    const QByteArray bytes = test::Ged(lines);
    struct rlimit small = old;
    small.rlim_cur = 1 << 20;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const NewDatabaseImport r = ImportGedcomIntoNewDatabase(bytes, kf::test::BuildProgramDir(), dbs, QStringLiteral("Big"));
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.report.ok || r.report.errorEn.isEmpty());
    EXPECT_TRUE(r.errorEn.contains(QLatin1String("Big_P.db\" could not be written"))) << r.errorEn.toStdString();
    EXPECT_TRUE(r.errorFr.contains(QLatin1String("Big_P.db\" n'a pas pu"))) << r.errorFr.toStdString();
    EXPECT_TRUE(QDir(dbs).isEmpty()) << QDir(dbs).entryList(QDir::Files).join(' ').toStdString();
  }
  std::signal(SIGXFSZ, oldSignal);
}

// A file refused by the text cap leaves no file behind.
TEST(GedcomImportDatabase, TheTextCapRemovesTheNewFiles) {
  kf::test::TempHome home;
  const QString dbs = home.sub(QStringLiteral("dbs"));
  QByteArray big = "0 HEAD\n1 CHAR UTF-8\n0 @N1@ NOTE x\n";
  for (int i = 0; i < 640; ++i) big += "1 CONC " + QByteArray(240, 'y') + "\n";
  for (int i = 1; i <= 2000; ++i) big += "0 @I" + QByteArray::number(i) + "@ INDI\n1 NOTE @N1@\n";
  const NewDatabaseImport r = ImportGedcomIntoNewDatabase(big, kf::test::BuildProgramDir(), dbs, QStringLiteral("Big"));
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.report.ok);
  EXPECT_FALSE(r.report.errorEn.isEmpty());
  EXPECT_TRUE(QDir(dbs).isEmpty()) << QDir(dbs).entryList(QDir::Files).join(' ').toStdString();
}

// The import has no stop: a stop asked for at any point is not read and the database is made whole.
// Each pass's counter rises row by row from 0, after the pass's status.
TEST(GedcomImportDatabase, AStopAskedForDoesNotStopTheImport) {
  QByteArray bytes = "0 HEAD\n1 CHAR UTF-8\n";
  for (int i = 1; i <= 70; ++i) bytes += "0 @I" + QByteArray::number(i) + "@ INDI\n1 NAME A /B/\n1 BIRT\n2 DATE 1900\n";
  bytes += "0 @F1@ FAM\n1 HUSB @I1@\n0 TRLR\n";
  for (const int polls : {1, 2, INT_MAX}) {
    SCOPED_TRACE(polls);
    kf::test::TempHome home;
    const QString dbs = home.sub(QStringLiteral("dbs"));
    kf::test::RecordingUser user;
    user.AbortAfterPolls(polls);
    const NewDatabaseImport r = ImportGedcomIntoNewDatabase(bytes, kf::test::BuildProgramDir(), dbs, QStringLiteral("A"),
                                                            PassProgress{&user, true, QStringLiteral("A b")});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.report.persons, 70);
    EXPECT_TRUE(QFile::exists(dbs + QStringLiteral("A.kfo")));
    EXPECT_EQ(user.statuses().size(), 5);
    EXPECT_EQ(user.statuses().value(1), ImportPassStatusText(ImportPass::Persons, true, QStringLiteral("A b")));
    for (int pass = 0; pass < 5; ++pass) {
      const QVector<int> counts = user.counts(pass);
      for (int i = 0; i < counts.size(); ++i) ASSERT_EQ(counts[i], i) << pass;
    }
    EXPECT_EQ(user.counts(int(ImportPass::Persons)).size(), 71);
    EXPECT_EQ(user.counts(int(ImportPass::Events)).size(), 71);
    EXPECT_EQ(user.polls(), 5 + 1 + 1);  // each pass's start, the 64th person and the 64th event
  }
}

}  // namespace
}  // namespace kf::gedcom
