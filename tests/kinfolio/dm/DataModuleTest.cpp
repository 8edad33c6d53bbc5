// The data module: its components as the program uses them and its two handlers.
#include <gtest/gtest.h>

#include "kinfolio/app/DataModule.h"
#include "kinfolio/app/ProgramState.h"
#include "tests/platform/db/Fixture.h"

namespace kf {
namespace {

using db::test::FixturePath;
using T = LogicalTable;

// The data module over the fixture database, opened as the open command does.
class DataModule : public ::testing::Test {
 protected:
  // Puts the data module into the state of an opened database: tables first, then the three update
  // statements, then the person list. The statements have to be in place before a test posts,
  // because the cached changes of Query4 are written through them.
  void SetUp() override {
    ResetProgramState();
    db::test::CreateFixtureFiles(store);
    // Tables are opened through the session, so the in-memory store must be installed before the
    // first Open, or the tables would be looked for elsewhere.
    db::Session::Default().SetTableOpener(store.Opener());
    dm = std::make_unique<TDM>();
    DM = dm.get();
    // The order must match kAllTables, because the loop takes the table name's suffix from the
    // same index.
    db::Table* tables[] = {&dm->Table1, &dm->Table2, &dm->Table3, &dm->Table4, &dm->Table5, &dm->Table6};
    for (int i = 0; i < 6; ++i) {
      tables[i]->SetDatabaseName(QDir::tempPath() + QStringLiteral("/kf-fixture/"));
      tables[i]->SetTableName(QStringLiteral("Smith") + TableSuffix(kAllTables[i]));
      tables[i]->Open();
    }
    QStringList fields, sets, params;
    // Builds the column parts of the statements from the table layout, so that they cover each
    // field. For the field Given these are "Given", "Given = :Given" and ":Given".
    for (const db::FieldDef& f : TableLayout(T::Persons).fields) {
      fields << f.name;
      sets << f.name + QStringLiteral(" = :") + f.name;
      params << u':' + f.name;
    }
    const QString persons = dm->Table1.LogicalName();
    // The parameter with the OLD_ prefix holds the value from before the edit. With the new value,
    // a changed Person_id would match no stored row and the update would be lost.
    dm->UpdateSQL1.ModifySQL() = {QStringLiteral("update ") + persons, QStringLiteral("set ") + sets.join(QStringLiteral(", ")),
                                  QStringLiteral("where Person_id = :OLD_Person_id")};
    dm->UpdateSQL1.InsertSQL() = {QStringLiteral("insert into ") + persons,
                                  u'(' + fields.join(QStringLiteral(", ")) + u')',
                                  QStringLiteral("values (") + params.join(QStringLiteral(", ")) + u')'};
    dm->UpdateSQL1.DeleteSQL() = {QStringLiteral("delete from ") + persons,
                                  QStringLiteral("where Person_id = :OLD_Person_id")};
    dm->Query4.SQL().Add(QStringLiteral("select * from ") + persons);
    // Sorts by the second and third column, the surname and the given name.
    dm->Query4.SQL().Add(QStringLiteral("order by 2,3"));
    dm->Query4.Prepare();
    dm->Query4.Open();
  }
  // The data module goes first, while the opener and the store its tables work on are still there;
  // then the session and the program state are put back for the next test.
  void TearDown() override {
    dm.reset();
    db::Session::Default().SetTableOpener({});
    ResetProgramState();
  }
  // Gives the stored rows beneath the database layer. Checking these shows what was really
  // written, whereas a dataset could still show its own cached rows.
  std::shared_ptr<db::test::MemoryTableData> Persons() { return store.Data(FixturePath(T::Persons)); }

  // Declared before dm, so it is destroyed after it and outlives the tables that read from it.
  db::test::MemoryTableStore store;
  std::unique_ptr<TDM> dm;
};

TEST_F(DataModule, ComponentsAreWiredAsTheProgramUsesThem) {
  // The addresses are compared, so a source bound to another query with the same rows would fail.
  EXPECT_EQ(dm->DataSource4.GetDataSet(), &dm->Query4);
  EXPECT_EQ(dm->DataSource10.GetDataSet(), &dm->Table4);
  EXPECT_EQ(dm->DataSource5.GetDataSet(), &dm->Query1);
  EXPECT_EQ(dm->Query4.UpdateObject(), &dm->UpdateSQL1);
  EXPECT_TRUE(dm->Query4.CachedUpdates());
  EXPECT_TRUE(dm->Query4.FilterCaseInsensitive());
  EXPECT_EQ(dm->Table4.LogicalName(), QStringLiteral("MULTIMED"));
  EXPECT_EQ(dm->Table1.RecordCount(), 7);
  EXPECT_EQ(dm->Query4.Fields(0).AsInteger(), 6);  // order by surname, given: the empty surname first
  EXPECT_EQ(dm->OpenDialog2.filter, QStringLiteral("Kinfolio databases (*.kfo);;*.* (*)"));
  EXPECT_EQ(dm->OpenPictureDialog1.filter,
            QStringLiteral("Jpeg + Bitmap (*.jpg *.bmp);;Jpeg (*.jpg) (*.jpg);;Bitmap (*.bmp) (*.bmp)"));
  EXPECT_EQ(dm->SaveDialog2.mode, FileRequest::Save);
  EXPECT_EQ(dm->SaveDialog2.defaultSuffix, QStringLiteral("zip"));
}

// Each named accessor gives the component the windows bind by its design name: the grid of a role
// shows the rows the code put in that role.
TEST_F(DataModule, NamedAccessorsGiveTheComponentsOfTheirRole) {
  // Pointers to members let one loop call each accessor and look up its data source on the same
  // module object.
  struct TableCase {
    db::Table& (TDM::*accessor)();
    const char* designName;
    const char* logicalName;
    db::DataSource TDM::*source;
  };
  for (const TableCase& c : {TableCase{&TDM::Persons, "Table1", "PERSONS", &TDM::DataSource1},
                             TableCase{&TDM::Families, "Table2", "FAMILIES", &TDM::DataSource2},
                             TableCase{&TDM::Events, "Table3", "EVENTS", &TDM::DataSource3},
                             TableCase{&TDM::Multimedia, "Table4", "MULTIMED", &TDM::DataSource10},
                             TableCase{&TDM::Sources, "Table5", "SOURCE", &TDM::DataSource11},
                             TableCase{&TDM::Repositories, "Table6", "REPOSIT", &TDM::DataSource12}}) {
    // A unique_ptr has no ->* operator, hence the raw pointer from get().
    db::Table& t = (dm.get()->*c.accessor)();
    EXPECT_EQ(t.objectName(), QLatin1String(c.designName));
    EXPECT_EQ(t.LogicalName(), QLatin1String(c.logicalName)) << c.designName;
    EXPECT_EQ((dm.get()->*c.source).GetDataSet(), &t) << c.designName;
  }
  struct QueryCase {
    db::Query& (TDM::*accessor)();
    const char* designName;
    db::DataSource* boundBy;  // the data source a window binds to the role, if any
  };
  TDM& m = *dm;
  for (const QueryCase& c : {QueryCase{&TDM::PersonSearch, "Query1", &m.DataSource5},
                             QueryCase{&TDM::PersonLookup, "Query13", nullptr},
                             QueryCase{&TDM::FamilyLookup, "Query2", &m.DataSource7},
                             QueryCase{&TDM::EventSearch, "Query3", &m.DataSource6},
                             QueryCase{&TDM::PersonList, "Query4", &m.DataSource4},
                             QueryCase{&TDM::Children, "Query5", &m.DataSource8},
                             QueryCase{&TDM::PersonMedia, "Query6", &m.DataSource9},
                             QueryCase{&TDM::SourceQuery, "Query7", &m.DataSource15},
                             QueryCase{&TDM::CoupleFamilies, "Query8", &m.DataSource13},
                             QueryCase{&TDM::CoupleEvents, "Query9", &m.DataSource14},
                             QueryCase{&TDM::RepositoryQuery, "Query10", &m.DataSource16},
                             QueryCase{&TDM::PersonScan, "Query11", nullptr},
                             QueryCase{&TDM::GeneralQuery, "Query12", nullptr}}) {
    db::Query& q = (m.*c.accessor)();
    EXPECT_EQ(q.objectName(), QLatin1String(c.designName));
    // The roles without a data source are checked by their design name alone.
    if (c.boundBy) {
      EXPECT_EQ(c.boundBy->GetDataSet(), &q) << c.designName;
    }
  }
  // The lists of every component hold each one once, in design order.
  const auto tables = m.AllTables();
  for (int i = 0; i < 6; ++i) EXPECT_EQ(tables[i]->objectName(), QStringLiteral("Table%1").arg(i + 1));
  const auto queries = m.AllQueries();
  // Asserted before the loop, which reads 13 entries by index.
  ASSERT_EQ(queries.size(), 13u);
  for (int i = 0; i < 13; ++i) EXPECT_EQ(queries[i]->objectName(), QStringLiteral("Query%1").arg(i + 1));
}

TEST_F(DataModule, PostInModifyModeAppliesTheModifyStatementOnce) {
  // The edit changes the key itself, from 5 to 50, together with the given name. This is the case
  // in which the update has to find its row by the old id.
  ASSERT_TRUE(dm->Query4.Locate(QStringLiteral("Person_id"), 5, false));
  dm->Query4.Edit();
  dm->Query4.FieldByName(QStringLiteral("Given")).SetAsString(QStringLiteral("Lucien"));
  dm->Query4.FieldByName(QStringLiteral("Person_id")).SetAsInteger(50);
  dm->PostPersonList(EditMode::Modify);
  // No pending updates and one write together mean that the cached change was applied and not sent
  // a second time.
  EXPECT_FALSE(dm->Query4.UpdatesPending());
  EXPECT_EQ(Persons()->writes, 1);
  const db::Row row = Persons()->rows.last();
  // Position 0 is the id, 1 the surname and 2 the given name. Surname and father were not edited,
  // and as the statement sets every column, they have to be written back with their old values.
  EXPECT_EQ(row[0].toLongLong(), 50);
  EXPECT_EQ(row[1].toString(), QStringLiteral("Eber"));
  EXPECT_EQ(row[2].toString(), QStringLiteral("Lucien"));
  EXPECT_EQ(row[27].toLongLong(), 4);  // Father_id kept
  // Table1 is a dataset of its own over the same data, so finding the new id there shows that the
  // change has left the query's cache.
  EXPECT_TRUE(dm->Table1.Locate(QStringLiteral("Person_id"), 50, false));
}

TEST_F(DataModule, CreateCommitsTheNewRowAndItsRemovalTouchesNoOtherPerson) {
  dm->Query4.First();
  dm->Query4.Insert();
  // The fixture has seven persons, and 8 is an id that is still free.
  dm->Query4.FieldByName(QStringLiteral("Person_id")).SetAsInteger(8);
  dm->PostPersonList(EditMode::Create);
  EXPECT_EQ(Persons()->rows.size(), 8);
  // The count seen through the separate table confirms that the new row was written and does not
  // just sit in the list.
  EXPECT_EQ(dm->Table1.RecordCount(), 8);

  // Cancelling the creation: the new row goes by its id, committed with the delete statement,
  // whatever row the list stands on.
  dm->Query4.Last();
  ASSERT_TRUE(dm->Query4.Locate(QStringLiteral("Person_id"), 8, false));
  dm->Query4.Delete();
  // Delete alone changes the cached list; this call carries the deletion to the stored table. The
  // stored rows drop from 8 to 7, so one row went, and the last check shows it was the new one.
  dm->CommitPersonListDeletion();
  EXPECT_EQ(Persons()->rows.size(), 7);
  EXPECT_EQ(dm->Query4.RecordCount(), 7);
  EXPECT_FALSE(dm->Table1.Locate(QStringLiteral("Person_id"), 8, false));
}

// Appending a row runs the handler that fills in the owner from the program state. The id 0 is
// copied like any other.
TEST_F(DataModule, NewMultimediaRowBelongsToTheCurrentPerson) {
  for (int current : {0, 3}) {
    PS.pedigree.CurrentPersonId = current;
    dm->Table4.Append();
    // Checked before Post, so the value comes from the handler at the time of Append and not from
    // the saving.
    EXPECT_EQ(dm->Table4.FieldByName(QStringLiteral("Person_id")).AsInteger(), current);
    dm->Table4.FieldByName(QStringLiteral("Form")).SetAsString(QStringLiteral("jpg"));
    dm->Table4.Post();
    // Read from the store, to show that the id given at Append is also the one that is saved.
    EXPECT_EQ(store.Data(FixturePath(T::Multimedia))->rows.last()[0].toLongLong(), current);
  }
}

}  // namespace
}  // namespace kf
