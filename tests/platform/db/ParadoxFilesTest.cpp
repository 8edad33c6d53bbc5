// The engine over real Paradox table files: the catalogue's statements, write-through that a fresh
// load reads back, and a failed file write that leaves SQLite and the files in step.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/db/paradox/ParadoxTesting.h"
#include "platform/system/Threads.h"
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

// The six tables of the fixture as datasets of one session, not yet open.
struct SixTables {
  std::vector<std::unique_ptr<Table>> owned;
  std::vector<Table*> tables;  // in kAllTables order
  SixTables(Session& s, const ParadoxFixture& fx) {
    for (T t : kAllTables) {
      owned.push_back(std::make_unique<Table>(nullptr, &s));
      owned.back()->SetLogicalName(LogicalTableName(t));
      owned.back()->SetTableName(fx.Path(t));
      tables.push_back(owned.back().get());
    }
  }
  Table* Of(T t) const { return tables[size_t(std::find(std::begin(kAllTables), std::end(kAllTables), t) - std::begin(kAllTables))]; }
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

// Several rows deleted in one change: the first, middle and last rows of a keyed table and rows of
// an unkeyed one leave the files as deleting them one by one does; a row that is not there or a
// failed write changes neither side.
TEST(ParadoxFiles, RowsDeletedTogetherLeaveTheFilesAsDeletingThemOneByOne) {
  ParadoxFixture together, oneByOne;
  auto rowIdsOf = [](Session& s, const QString& table, const std::vector<int>& positions) {
    std::vector<qint64> ids;
    for (int p : positions) ids.push_back(s.RowIds(table).at(size_t(p)));
    return ids;
  };
  const std::vector<int> persons{0, 3, 6}, events{1, 2, 4};
  {
    Session s;
    together.AttachAll(s);
    ASSERT_EQ(s.RowIds(QStringLiteral("PERSONS")).size(), 7u);
    s.DeleteRows(QStringLiteral("PERSONS"), rowIdsOf(s, QStringLiteral("PERSONS"), persons));
    s.DeleteRows(QStringLiteral("EVENTS"), rowIdsOf(s, QStringLiteral("EVENTS"), events));
    EXPECT_EQ(s.RowIds(QStringLiteral("PERSONS")).size(), 4u);
    // Neither a row that is gone nor a failed write changes anything.
    const std::vector<qint64> gone{s.RowIds(QStringLiteral("PERSONS")).front(), 999999};
    EXPECT_THROW(s.DeleteRows(QStringLiteral("PERSONS"), gone), DbError);
    paradox::SetWriteFault({0, false});
    EXPECT_THROW(s.DeleteRows(QStringLiteral("PERSONS"), {s.RowIds(QStringLiteral("PERSONS")).front()}), DbError);
    paradox::SetWriteFault({});
    EXPECT_EQ(Select(s, {"select Person_id from PERSONS"}), QStringLiteral("2,3,5,6"));
    EXPECT_EQ(s.RowIds(QStringLiteral("PERSONS")).size(), 4u);
  }
  {
    Session s;
    oneByOne.AttachAll(s);
    for (const auto& [table, positions] : {std::pair{QStringLiteral("PERSONS"), persons}, std::pair{QStringLiteral("EVENTS"), events}}) {
      const std::vector<qint64> ids = rowIdsOf(s, table, positions);
      for (qint64 id : ids) s.DeleteRow(table, id);
    }
  }
  Session a, b;
  together.AttachAll(a);
  oneByOne.AttachAll(b);
  for (const char* sql : {"select Person_id from PERSONS", "select Surname from PERSONS", "select Note from PERSONS",
                          "select Person_id from EVENTS", "select Event from EVENTS", "select Date_ev from EVENTS"}) {
    EXPECT_EQ(Select(a, {sql}), Select(b, {sql})) << sql;
  }
  EXPECT_EQ(Select(a, {"select Person_id from PERSONS"}), QStringLiteral("2,3,5,6"));
}

// The six tables opened together (loaded side by side) answer and write through like tables opened
// one by one; they close and open again, and a damaged file among them leaves no table open.
TEST(ParadoxFiles, TablesOpenedTogetherAnswerAndWriteLikeTablesOpenedOneByOne) {
  ParadoxFixture fx;
  Session s;
  SixTables six(s, fx);
  const std::vector<Table*>& tables = six.tables;
  for (int round = 0; round < 2; ++round) {
    Table::OpenAll(tables);
    EXPECT_EQ(s.AttachedTables().size(), 6);
    for (const SqlCase& c : CatalogueCases()) EXPECT_EQ(Select(s, c.sql, c.params), c.expected) << c.name;
    for (Table* t : tables) t->Close();
    EXPECT_TRUE(s.AttachedTables().isEmpty());
  }

  // Number fields left without an index by the open answer like indexed ones, also when the first
  // statement to select by them runs in a batch that is undone, and from a filter of the table.
  for (const QStringList& later : {QStringList{QStringLiteral("PERSONS.Famc")},
                                   QStringList{QStringLiteral("persons.famc"), QStringLiteral("EVENTS.Spouse"),
                                               QStringLiteral("EVENTS.Person_id"), QStringLiteral("FAMILIES.Wife_id")}}) {
    SCOPED_TRACE(qPrintable(later.join(u',')));
    Table::OpenAll(tables, {}, later);
    {
      Session::BatchScope undone(s);
      Query u(nullptr, &s);
      u.SQL().Add(QStringLiteral("update PERSONS set Given = 'Zoé' where Famc = 1"));
      u.ExecSQL();
      EXPECT_EQ(Select(s, {"select Given from PERSONS where Famc = 1"}), QStringLiteral("Zoé,Zoé"));
    }
    EXPECT_EQ(Select(s, {"select Given from PERSONS where Famc = 1"}), QStringLiteral("Alice,Paul"));
    EXPECT_EQ(Select(s, {"select Event from EVENTS where Person_id = 1 or Spouse = 1"}), QStringLiteral("MARR,BIRT,DIV"));
    Table* events = six.Of(T::Events);
    events->SetFilter(Filter::Equals(QStringLiteral("Person_id"), 1) || Filter::Equals(QStringLiteral("Spouse"), 1));
    events->SetFiltered(true);
    QStringList filtered;
    for (events->First(); !events->Eof(); events->Next()) filtered << events->FieldByName(QStringLiteral("Event")).AsString();
    events->SetFiltered(false);
    EXPECT_EQ(filtered.join(u','), QStringLiteral("MARR,BIRT,DIV"));
    for (const SqlCase& c : CatalogueCases()) EXPECT_EQ(Select(s, c.sql, c.params), c.expected) << c.name;
    for (Table* t : tables) t->Close();
  }

  Table::OpenAll(tables);
  Query q(nullptr, &s);
  q.SQL().Add(QStringLiteral("update PERSONS set Given = 'Yves' where Person_id = 3"));
  q.ExecSQL();
  paradox::SetWriteFault({0, false});
  Query fails(nullptr, &s);
  fails.SQL().Add(QStringLiteral("update EVENTS set Place = 'Nice'"));
  EXPECT_THROW(fails.ExecSQL(), DbError);
  paradox::SetWriteFault({});
  EXPECT_EQ(Select(s, {"select count(*) from EVENTS where Place = 'Nice'"}), QStringLiteral("0"));
  // The lookups by a number field that the pedigree page makes.
  EXPECT_EQ(Select(s, {"select Event from EVENTS where Person_id = 1 or Spouse = 1"}), QStringLiteral("MARR,BIRT,DIV"));
  EXPECT_EQ(Select(s, {"select Given from PERSONS where Famc = 1"}), QStringLiteral("Yves,Paul"));
  for (Table* t : tables) t->Close();
  {
    Session fresh;
    fx.AttachAll(fresh);
    EXPECT_EQ(Select(fresh, {"select Given from PERSONS where Person_id = 3"}), QStringLiteral("Yves"));
    EXPECT_EQ(Select(fresh, {"select count(*) from EVENTS where Place = 'Nice'"}), QStringLiteral("0"));
  }

  QFile events(fx.Path(T::Events) + QStringLiteral(".db"));
  ASSERT_TRUE(events.resize(100));
  try {
    Table::OpenAll(tables);
    ADD_FAILURE() << "a damaged events table opened";
  } catch (const DbError& e) {
    EXPECT_TRUE(e.message().contains(QStringLiteral("Smith_E.db"))) << qPrintable(e.message());
  }
  EXPECT_TRUE(s.AttachedTables().isEmpty());
  for (Table* t : tables) EXPECT_FALSE(t->Active());
  EXPECT_EQ(Select(s, {"select 1"}), QStringLiteral("1"));
}

// Every value of every row of a query, row by row, with its type ("" for null).
std::vector<std::string> AllRows(Session& s, const QString& sql) {
  Query q(nullptr, &s);
  q.SQL().Add(sql);
  q.Open();
  std::vector<std::string> rows;
  for (int r = 0; r < q.RecordCount(); ++r) {
    QStringList row;
    for (int f = 0; f < q.FieldCount(); ++f) {
      const QVariant v = q.ValueAt(r, f);
      row << (v.isNull() ? QString() : QString::fromLatin1(v.typeName()) + u':' + v.toString());
    }
    rows.push_back(row.join(u'|').toStdString());
  }
  return rows;
}

// The person list's "select *" right after the tables are opened together takes the rows their load
// kept (read on a second thread, in batches): the same rows, values and order as SQL gives for a
// table opened alone, and never rows that a change has outdated.
TEST(ParadoxFiles, AWholeTableSelectAfterOpeningTogetherGivesWhatSqlGives) {
  ParadoxFixture fx;
  {
    auto persons = OpenParadoxTable(fx.Path(T::Persons));
    persons->beginBatch();
    for (int id = 100; id < 1700; ++id) {
      Row row(persons->schema().fields.size());
      row[persons->schema().indexOf(QStringLiteral("Person_id"))] = qint64(id);
      row[persons->schema().indexOf(QStringLiteral("Surname"))] = id % 5 ? QVariant(QStringLiteral("Nom%1").arg(id % 37)) : QVariant();
      row[persons->schema().indexOf(QStringLiteral("Given"))] = QStringLiteral("Prénom %1").arg(id % 11);
      if (id % 7 == 0) row[persons->schema().indexOf(QStringLiteral("Note"))] = QString(300 + id, u'é');
      if (id % 3 == 0) row[persons->schema().indexOf(QStringLiteral("Father_id"))] = qint64(id - 1);
      persons->insertRow(row);
    }
    persons->commitBatch();
  }
  const QString sql = QStringLiteral("select * from PERSONS order by 2,3");
  const auto setGiven = [](Session& s, const char* given) {
    Query u(nullptr, &s);
    u.SQL().Add(QStringLiteral("update PERSONS set Given = '%1' where Person_id = 3").arg(QLatin1String(given)));
    u.ExecSQL();
  };
  // The rows with the fixture's "Alice" and with "Yves"; the files hold "Yves" afterwards.
  std::vector<std::string> alice, yves;
  {
    Session s;
    fx.AttachAll(s);
    alice = AllRows(s, sql);
    setGiven(s, "Yves");
    yves = AllRows(s, sql);
  }
  ASSERT_EQ(alice.size(), 1607u);
  ASSERT_NE(alice, yves);
  // The rows are kept on the reading thread, or beside the inserts when no thread can start. A change
  // after the open gives the other first name, which the files then hold.
  const std::vector<std::string>* inFiles = &yves;
  for (int changed = 0; changed < 4; ++changed) {
    SCOPED_TRACE(changed % 2 ? "changed after the open" : "as opened");
    SCOPED_TRACE(changed / 2 ? "no thread" : "threads");
    std::optional<ScopedThreadStartLimit> noThread;
    if (changed / 2) noThread.emplace(0);
    Session s;
    SixTables six(s, fx);
    const std::vector<Table*>& tables = six.tables;
    Table::OpenAll(tables, {six.Of(T::Persons)});
    if (changed % 2) {
      const bool toAlice = inFiles == &yves;
      setGiven(s, toAlice ? "Alice" : "Yves");
      inFiles = toAlice ? &alice : &yves;
    }
    const std::vector<std::string>& expected = *inFiles;
    EXPECT_EQ(AllRows(s, sql), expected);
    EXPECT_EQ(AllRows(s, sql), expected);  // a second reading goes through SQL
    for (Table* t : tables) t->Close();
    if (noThread) {
      EXPECT_GT(noThread->refused(), 0);
    }
  }
  Session fresh;
  fx.AttachAll(fresh);
  EXPECT_EQ(AllRows(fresh, sql), *inFiles);

  // A memo file cut short fails the read in the middle of the rows: the open says which file.
  QFile memos(fx.Path(T::Persons) + QStringLiteral(".mb"));
  ASSERT_TRUE(memos.resize(memos.size() / 2));
  Session s;
  Table persons(nullptr, &s);
  persons.SetLogicalName(QStringLiteral("PERSONS"));
  persons.SetTableName(fx.Path(T::Persons));
  try {
    Table::OpenAll({&persons}, {&persons});
    ADD_FAILURE() << "a table with half its memo file opened";
  } catch (const DbError& e) {
    EXPECT_TRUE(e.message().contains(QStringLiteral("Smith_P"))) << qPrintable(e.message());
  }
  EXPECT_TRUE(s.AttachedTables().isEmpty());
}

}  // namespace
}  // namespace kf::db::test
