// The engine over real Paradox table files: the catalogue's statements, write-through that a fresh
// load reads back, and a failed file write that leaves SQLite and the files in step.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/db/Table.h"
#include "platform/db/paradox/ParadoxTesting.h"
#include "tests/platform/db/Catalogue.h"
#include "tests/platform/db/Fixture.h"

namespace kf::db::test {
namespace {

using T = LogicalTable;

// The fixture's rows written into Paradox files in a temporary folder.
struct ParadoxFixture {
  QTemporaryDir dir;
  QString Path(T t) const { return dir.path() + QStringLiteral("/Smith") + TableSuffix(t); }
  ParadoxFixture() {
    MemoryTableStore rows;
    CreateFixtureFiles(rows);
    for (T t : kAllTables) {
      CreateParadoxTable(Path(t), TableLayout(t));
      auto file = OpenParadoxTable(Path(t));
      file->beginBatch();
      for (const Row& row : rows.Data(FixturePath(t))->rows) file->insertRow(row);
      file->commitBatch();
    }
  }
  void AttachAll(Session& s) const {
    for (T t : kAllTables) s.Attach(LogicalTableName(t), Path(t));
  }
};

TEST(ParadoxFiles, CatalogueStatementsGiveTheKnownRows) {
  ParadoxFixture fx;
  ASSERT_TRUE(fx.dir.isValid());
  Session s;
  fx.AttachAll(s);
  for (const SqlCase& c : CatalogueCases()) EXPECT_EQ(Select(s, c.sql, c.params), c.expected) << c.name;
}

TEST(ParadoxFiles, ChangesAreInTheFilesAndAFailedWriteKeepsBothSidesInStep) {
  ParadoxFixture fx;
  {
    Session s;
    fx.AttachAll(s);
    Table persons(nullptr, &s);
    persons.SetLogicalName(QStringLiteral("PERSONS"));
    persons.SetTableName(fx.Path(T::Persons));
    persons.Open();
    ASSERT_TRUE(persons.Locate(QStringLiteral("Person_id"), 2, false));
    persons.Edit();
    persons.FieldByName(QStringLiteral("Person_id")).SetAsInteger(20);
    persons.FieldByName(QStringLiteral("Note")).SetAsString(QString(600, u'n'));  // into the memo file
    persons.Post();
    persons.Delete();  // the moved row, found at its new place
    persons.Append();
    persons.FieldByName(QStringLiteral("Person_id")).SetAsInteger(8);
    persons.FieldByName(QStringLiteral("Surname")).SetAsString(QStringLiteral("Neuf"));
    persons.Post();

    paradox::SetWriteFault({0, false});
    Query q(nullptr, &s);
    q.SQL().Add(QStringLiteral("update PERSONS set Given = 'Y'"));
    EXPECT_THROW(q.ExecSQL(), DbError);
    paradox::SetWriteFault({});
    EXPECT_EQ(Select(s, {"select count(*) from PERSONS where Given = 'Y'"}), QStringLiteral("0"));
  }
  Session fresh;
  fx.AttachAll(fresh);
  EXPECT_EQ(Select(fresh, {"select Person_id from PERSONS"}), QStringLiteral("1,3,4,5,6,7,8"));
  EXPECT_EQ(Select(fresh, {"select Surname from PERSONS where Person_id = 8"}), QStringLiteral("Neuf"));
  EXPECT_EQ(Select(fresh, {"select count(*) from PERSONS where Given = 'Y'"}), QStringLiteral("0"));
  EXPECT_EQ(Select(fresh, {"select Given from PERSONS where Person_id = 1"}), QStringLiteral("Jean"));
}

}  // namespace
}  // namespace kf::db::test
