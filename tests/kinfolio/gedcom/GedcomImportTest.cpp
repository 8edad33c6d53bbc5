// A GEDCOM file imported into a new database: the table files hold the rows, and a failure leaves
// no file behind.
#include <QDir>

#include <gtest/gtest.h>

#include "GedcomTestUtil.h"
#include "kinfolio/gedcom/GedcomImport.h"
#include "platform/db/TableFile.h"
#include "support/TestSupport.h"

namespace kf::gedcom {
namespace {

QStringList Texts(const QVector<db::Row>& rows) {
  QStringList out;
  for (const db::Row& r : rows) {
    QStringList f;
    for (const QVariant& v : r) f << (v.isNull() ? QStringLiteral("<null>") : v.toString());
    out << f.join(QLatin1Char('|'));
  }
  out.sort();
  return out;
}

TEST(GedcomImportDatabase, SampleFileFillsTheSixTables) {
  kf::test::TempHome home;
  const QString dbs = home.sub(QStringLiteral("dbs"));
  const QByteArray bytes = test::ReadAll(kf::test::TestDataDir() + QStringLiteral("gedcom/EnglishTudorRoyalFamily.ged"));
  ASSERT_FALSE(bytes.isEmpty());
  const NewDatabaseImport r = ImportGedcomIntoNewDatabase(bytes, kf::test::BuildProgramDir(), dbs, QStringLiteral("Tudor"));
  ASSERT_TRUE(r.ok) << r.errorEn.toStdString() << int(r.creation.failure);
  EXPECT_EQ(r.report.persons, 347);
  EXPECT_TRUE(QFile::exists(dbs + QStringLiteral("Tudor.kfo")));

  const ImportResult rows = ReadGedcom(bytes);
  const LogicalTable order[] = {LogicalTable::Families, LogicalTable::Persons,  LogicalTable::Events,
                                LogicalTable::Multimedia, LogicalTable::Sources, LogicalTable::Repositories};
  for (int i = 0; i < 6; ++i) {
    const auto file = db::OpenParadoxTable(dbs + r.files.tableNames[i]);
    EXPECT_EQ(Texts(file->readAll()), Texts(rows.tables.of(order[i]))) << r.files.tableNames[i].toStdString();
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

}  // namespace
}  // namespace kf::gedcom
