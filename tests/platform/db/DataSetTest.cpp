// Tables, queries, filters, locate and the live person list with cached updates.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "platform/db/OrderedRows.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "tests/platform/db/Fixture.h"

namespace kf::db::test {
namespace {

using T = LogicalTable;

// Opens one of the fixture's tables the way a program does: logical name, folder and base name
// first, Open last. The session is handed over by address, so callers declare the FixtureDb before
// the table; locals are destroyed in reverse order and the session then outlives the table. Two
// calls for the same table give two data sets with cursors of their own.
std::unique_ptr<Table> OpenTable(FixtureDb& db, T t) {
  auto table = std::make_unique<Table>(nullptr, &db.session);
  table->SetLogicalName(LogicalTableName(t));
  table->SetDatabaseName(QDir::tempPath() + QStringLiteral("/kf-fixture"));
  table->SetTableName(QStringLiteral("Smith") + TableSuffix(t));  // the engine adds ".db"
  table->Open();
  return table;
}

// Walks the whole data set, so the result shows order and filtering at once. The walk ends past
// the last row: a test that needs a current row afterwards has to call First, Last or Locate
// again. No rows give an empty string, as does a single row with an empty cell, which is why
// callers also compare RecordCount where that matters.
QString Column(DataSet& ds, const char* field) {
  QStringList out;
  for (ds.First(); !ds.Eof(); ds.Next()) out << ds.FieldByName(QString::fromLatin1(field)).AsString();
  return out.join(u',');
}

TEST(TableDataSet, ReadsInFileOrderByNameAndPosition) {
  FixtureDb db;
  auto persons = OpenTable(db, T::Persons);
  EXPECT_EQ(persons->RecordCount(), 7);
  EXPECT_EQ(Column(*persons, "Person_id"), QStringLiteral("1,2,3,4,5,6,7"));
  persons->First();
  EXPECT_TRUE(persons->Bof());
  EXPECT_EQ(persons->Fields(1).AsString(), QStringLiteral("Dupont"));
  // The field is written Father_id elsewhere, so this lookup also shows that field names match
  // whatever their case.
  EXPECT_EQ(persons->FieldByName(QStringLiteral("father_id")).AsInteger(), 0);  // empty number
  persons->Last();
  EXPECT_EQ(persons->Fields(0).AsInteger(), 7);
  // Stepping forward from the last row is what turns Eof on here; the loop in Column relies on the
  // same step to end.
  persons->Next();
  EXPECT_TRUE(persons->Eof());
  // The two lookups differ on an unknown name: FieldByName throws, FindField answers with an empty
  // optional that the caller can test.
  EXPECT_THROW(persons->FieldByName(QStringLiteral("Nope")), DbError);
  EXPECT_FALSE(persons->FindField(QStringLiteral("Nope")).has_value());

  auto events = OpenTable(db, T::Events);
  EXPECT_EQ(Column(*events, "Event"), QStringLiteral("BIRT,MARR,BIRT,DIV,DEAT"));
}

// One row of the filter catalogue. The name becomes part of the test's name, so it has to be
// unique and made of letters, digits and underscores. The expected text is what Column gives for
// the field, in table order.
struct FilterCase {
  const char* name;
  T table;
  Filter filter;
  bool caseInsensitive;
  const char* field;
  QString expected;
};

class Filters : public ::testing::TestWithParam<FilterCase> {};

TEST_P(Filters, SelectTheRowsAndCountThem) {
  FixtureDb db;
  const FilterCase& c = GetParam();
  auto t = OpenTable(db, c.table);
  // The filter and its case flag are set while filtering is still off, and take effect together
  // when it is switched on.
  t->SetFilter(c.filter);
  t->SetFilterCaseInsensitive(c.caseInsensitive);
  t->SetFiltered(true);
  EXPECT_EQ(Column(*t, c.field), c.expected);
  // The count is derived from the expected text: "MARR,BIRT,DIV" has two commas, so three rows. An
  // empty text stands for no rows, so a case can't expect one row with an empty cell, nor values
  // that hold commas.
  EXPECT_EQ(t->RecordCount(), c.expected.isEmpty() ? 0 : int(c.expected.count(u',')) + 1);
}

// Several cases are near misses of each other. The prefix "d" finds only person 3 with case and
// both 1 and 3 when "D" is joined to it. The text "3" matches the repository numbered 3, while
// "3a" matches nothing instead of being cut down to its leading digit. The star and the quote
// stand for themselves, because a filter holds values and not a piece of statement text.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, Filters,
    ::testing::Values(
        FilterCase{"events_of_a_person", T::Events,
                   Filter::Equals("Person_id", QStringLiteral("1")) || Filter::Equals("Spouse", QStringLiteral("1")), false,
                   "Event", "MARR,BIRT,DIV"},
        FilterCase{"letter_prefix", T::Persons,
                   Filter::StartsWith("Surname", QStringLiteral("D")) || Filter::StartsWith("Surname", QStringLiteral("d")),
                   false, "Person_id", "1,3"},
        FilterCase{"prefix_case_sensitive", T::Persons, Filter::StartsWith("Surname", QStringLiteral("d")), false,
                   "Person_id", "3"},
        FilterCase{"prefix_case_insensitive_and", T::Persons,
                   Filter::StartsWith("Given", QStringLiteral("a")) && Filter::StartsWith("Surname", QStringLiteral("DU")),
                   true, "Person_id", "3"},
        FilterCase{"typed_star_is_a_character", T::Persons, Filter::StartsWith("Surname", QStringLiteral("*")), true,
                   "Person_id", ""},
        FilterCase{"quote_is_a_character", T::Persons,
                   Filter::Equals("Surname", QStringLiteral("x' OR Surname='Zola")), false, "Person_id", ""},
        FilterCase{"event_type_and_date", T::Events,
                   (Filter::Equals("Person_id", 1) || Filter::Equals("Spouse", 1)) && Filter::Equals("Event", QStringLiteral("BIRT")) &&
                       Filter::Equals("Date_ev", QStringLiteral("12 JAN 1850")),
                   false, "Event", "BIRT"},
        FilterCase{"source_id_not_a_number", T::Repositories, Filter::Equals("Repository_id", QStringLiteral("3a")), false,
                   "Name", ""},
        FilterCase{"source_id_as_text", T::Repositories, Filter::Equals("Repository_id", QStringLiteral("3")), false,
                   "Name", "Archives"},
        FilterCase{"greater", T::Persons, Filter::Field("Person_id", Compare::Greater, 5), false, "Person_id", "6,7"}),
    [](const auto& info) { return std::string(info.param.name); });

// Equalities of number fields joined by "or" are answered through indexes; the rows still come in
// file order when keys moved and rows were inserted before others, as the row-by-row test gives them.
TEST(TableDataSet, NumberFiltersKeepTheFileOrderWhenKeysMove) {
  // Two changes pull the order of arrival and the order of keys apart. Person 1 becomes 9 and goes
  // behind 7, and the row appended last gets id 0 and goes to the front. An answer gathered term
  // by term from indexes has to be put back into that order.
  FixtureDb db;
  auto persons = OpenTable(db, T::Persons);
  ASSERT_TRUE(persons->Locate(QStringLiteral("Person_id"), 1, false));
  persons->Edit();
  persons->FieldByName(QStringLiteral("Person_id")).SetAsInteger(9);
  persons->Post();
  persons->Append();
  // Id 0 is an ordinary key here, not an empty one: the row is stored and comes first in the
  // expected lists.
  persons->FieldByName(QStringLiteral("Person_id")).SetAsInteger(0);
  persons->FieldByName(QStringLiteral("Father_id")).SetAsInteger(4);
  persons->Post();
  // The same condition written twice, with the parents' ids as numbers and then as text. Row 0
  // matches through its father 4, row 9 through its own id, and 3, 4 and 5 through a parent; a row
  // that meets several terms must still come once.
  const Filter byNumbers[] = {Filter::Equals("Father_id", 4) || Filter::Equals("Person_id", 9) ||
                                  Filter::Equals("Mother_id", 2),
                              Filter::Equals("Father_id", QStringLiteral("4")) || Filter::Equals("Person_id", 9) ||
                                  Filter::Equals("Mother_id", QStringLiteral("2"))};  // compared row by row
  // On the second turn filtering is already on, so setting the filter alone has to replace the
  // rows shown.
  for (const Filter& f : byNumbers) {
    persons->SetFilter(f);
    persons->SetFiltered(true);
    EXPECT_EQ(Column(*persons, "Person_id"), QStringLiteral("0,3,4,5,9"));
  }
  // Changing the key of person 1 to 9 doesn't touch the rows that refer to it, so father 1 still
  // has two children although no person has that id now.
  persons->SetFilter(Filter::Equals("Father_id", 1));
  EXPECT_EQ(Column(*persons, "Person_id"), QStringLiteral("3,4"));  // the children keep the old id
}

// A filter that reads one field of few distinct values is tested once per value: the rows, their order
// and their count stay those of the row-by-row test for every kind of term, with and without case,
// when keys moved rows out of rowid order, after a change of the field, and for a field of more
// values than are counted (tested row by row).
TEST(TableDataSet, FiltersOnAFieldOfFewValuesGiveTheRowsOfTheRowByRowTest) {
  // The store is declared before the session and the session before the table, since each later
  // one works through the earlier one and must be destroyed first.
  MemoryTableStore store;
  const TableSchema& schema = TableLayout(T::Persons);
  // The values come in pairs that differ only by case, with and without an accent, so that the
  // case flag changes the answers. The null pointer leaves the cell empty.
  const char* sexes[] = {"M", "F", "?", nullptr, "m", "É", "é", "X"};
  const char* givens[] = {"Émile", "émile", "Jean", "jean", "", "Zoé", "Jean-Paul"};
  QVector<Row> rows;
  for (int i = 1; i <= 6000; ++i) {
    Row r(schema.fields.size());
    r[schema.indexOf("Person_id")] = qint64(i);
    r[schema.indexOf("Surname")] = QStringLiteral("S%1").arg(i);  // 6000 distinct values
    // Since 7 and 8 have no common factor, the index runs through all eight entries: row 1 takes
    // entry 7 ("X"), row 2 entry 6 ("é"), row 8 entry 0 ("M"). Each entry is used 750 times in
    // 6000 rows. The given names repeat every seven rows, so the two fields don't move in step.
    if (const char* sex = sexes[(i * 7) % 8]) r[schema.indexOf("Sex")] = QString::fromUtf8(sex);
    if (*givens[i % 7]) r[schema.indexOf("Given")] = QString::fromUtf8(givens[i % 7]);
    r[schema.indexOf("Famc")] = qint64(i % 3);
    rows << r;
  }
  // The path must be the folder and table name set below plus ".db", as the table finds its data
  // under that name.
  const QString path = QDir::tempPath() + QStringLiteral("/kf-fixture/Many_P.db");
  store.Create(path, schema, rows);
  Session session;
  // The opener has to be in place before Open, because it is what leads the session to the tables
  // held in memory.
  session.SetTableOpener(store.Opener());
  Table persons(nullptr, &session);
  persons.SetLogicalName(QStringLiteral("PERSONS"));
  persons.SetDatabaseName(QDir::tempPath() + QStringLiteral("/kf-fixture"));
  persons.SetTableName(QStringLiteral("Many_P"));
  persons.Open();

  // Every tag ticked, as the events tab joins them, and none ticked.
  Filter all = Filter::Equals("Sex", QStringLiteral("zzz")) && Filter::Field("Sex", Compare::NotEqual, QStringLiteral("zzz"));
  // The starting condition asks for a value both equal to and different from "zzz", which no row
  // meets, so it adds nothing to the terms joined with "or". The five ticked values leave out "m",
  // "é" and the empty cell.
  for (const char* sex : {"M", "F", "?", "É", "X"}) all = all || Filter::Equals("Sex", QString::fromUtf8(sex));
  const Filter none = Filter::Equals("Sex", QStringLiteral("zzz")) && Filter::Field("Sex", Compare::NotEqual, QStringLiteral("zzz"));
  // The order of the cases matters: the third one, which every row passes, is used again by its
  // position at the end of the test.
  const struct {
    const char* name;
    Filter filter;
  } cases[] = {
      {"two of the values", Filter::Equals("Sex", QStringLiteral("M")) || Filter::Equals("Sex", QStringLiteral("F"))},
      {"every value ticked", all},
      {"every row passes", Filter::Field("Sex", Compare::NotEqual, QStringLiteral("Z")) || Filter::Equals("Sex", QString())},
      {"nothing ticked", none},
      {"an accented value", Filter::Equals("Sex", QStringLiteral("é"))},
      {"not equal", Filter::Field("Sex", Compare::NotEqual, QStringLiteral("M"))},
      {"the empty value", Filter::Equals("Sex", QString())},
      {"ordered", Filter::Field("Sex", Compare::Less, QStringLiteral("M"))},
      {"a prefix with accents", Filter::StartsWith("Given", QStringLiteral("ÉM"))},
      {"a prefix", Filter::StartsWith("Given", QStringLiteral("Jean"))},
      {"a number as text", Filter::Equals("Famc", QStringLiteral("2"))},
      {"a field of many values", Filter::StartsWith("Surname", QStringLiteral("S12")) ||
                                     Filter::Equals("Surname", QStringLiteral("S5000"))},
  };
  // Gives the position of a field and whether it holds numbers, which decides how a value is
  // compared. A name the schema doesn't have gives a negative position and no number type.
  const auto resolve = [&](const QString& name) {
    const int i = schema.indexOf(name);
    return BoundFilter::FieldRef{i, i >= 0 && schema.fields[i].type == FieldType::Number};
  };
  // Compares the table's filter with a plain loop over its rows, for the twelve cases with and
  // without case, so 24 comparisons a call. It returns the number of unfiltered rows, which lets
  // the caller make sure that the loop had rows to test.
  const auto check = [&](const char* when) {
    // The row-by-row answer, from the unfiltered table in its order.
    persons.SetFiltered(false);
    std::vector<Row> unfiltered;
    for (persons.First(); !persons.Eof(); persons.Next()) {
      Row r;
      // Values are gathered in field order, so that the positions given by resolve fit this row as
      // well.
      for (int f = 0; f < persons.FieldCount(); ++f) r << persons.Fields(f).Value();
      unfiltered.push_back(r);
    }
    for (const bool caseInsensitive : {false, true})
      for (const auto& c : cases) {
        // The case flag is fixed when the filter is bound, so each combination needs a bound
        // filter of its own.
        const BoundFilter bound(c.filter, resolve, caseInsensitive);
        QStringList expected;
        for (const Row& r : unfiltered)
          if (bound.Matches([&](int f) { return r.value(f); })) expected << r.value(0).toString();
        // Filtering is off at this point and is switched off again after the comparison, so no
        // case starts from the rows left by the one before.
        persons.SetFilterCaseInsensitive(caseInsensitive);
        persons.SetFilter(c.filter);
        persons.SetFiltered(true);
        EXPECT_EQ(persons.RecordCount(), expected.size()) << when << ", " << c.name << ", " << caseInsensitive;
        EXPECT_EQ(Column(persons, "Person_id"), expected.join(u',')) << when << ", " << c.name << ", " << caseInsensitive;
        persons.SetFiltered(false);
      }
    return unfiltered.size();
  };
  EXPECT_EQ(check("as loaded"), 6000u);
  // Keys moved (the rows leave rowid order) and values changed: the next filter sees them.
  ASSERT_TRUE(persons.Locate(QStringLiteral("Person_id"), 2, false));
  // Row 2 held "é" and now holds "F", so it leaves the accented case and joins the two-value case,
  // at its new place behind row 6000. An answer remembered per value from the first round would be
  // wrong for it.
  persons.Edit();
  persons.FieldByName(QStringLiteral("Person_id")).SetAsInteger(9000);
  persons.FieldByName(QStringLiteral("Sex")).SetAsString(QStringLiteral("F"));
  persons.Post();
  ASSERT_TRUE(persons.Locate(QStringLiteral("Person_id"), 10, false));
  persons.Edit();
  // "N" is a value that no row held before, so it can't have been tested yet. The given name
  // changes from "jean" to "Émilienne", which the prefix "ÉM" matches only when case is ignored.
  persons.FieldByName(QStringLiteral("Sex")).SetAsString(QStringLiteral("N"));
  persons.FieldByName(QStringLiteral("Given")).SetAsString(QStringLiteral("Émilienne"));
  persons.Post();
  EXPECT_EQ(check("after the changes"), 6000u);
  // A row that a filter every row passed does not pass is left out once it is in.
  persons.SetFilterCaseInsensitive(false);
  // This filter lets through anything different from "Z", and empty cells; all 6000 rows pass.
  persons.SetFilter(cases[2].filter);
  persons.SetFiltered(true);
  EXPECT_EQ(persons.RecordCount(), 6000);
  // The new row holds "Z" and meets neither term. The filtered count stays at 6000 while the table
  // itself grows to 6001, so a filter that everything passed must still be tested on later rows.
  persons.Append();
  persons.FieldByName(QStringLiteral("Person_id")).SetAsInteger(7000);
  persons.FieldByName(QStringLiteral("Sex")).SetAsString(QStringLiteral("Z"));
  persons.Post();
  EXPECT_EQ(persons.RecordCount(), 6000);
  persons.SetFiltered(false);
  EXPECT_EQ(persons.RecordCount(), 6001);
}

TEST(TableDataSet, FilterIsKeptWhileOffAndFollowsChanges) {
  FixtureDb db;
  auto events = OpenTable(db, T::Events);
  events->SetFilter(Filter::Equals("Person_id", 1));
  events->SetFiltered(true);
  EXPECT_EQ(events->RecordCount(), 2);
  // Switching filtering off shows all five events but keeps the condition; switching it on again
  // needs no new SetFilter.
  events->SetFiltered(false);
  EXPECT_EQ(events->RecordCount(), 5);
  events->SetFiltered(true);
  // The new row belongs to person 1 and so passes the active filter: the count goes from 2 to 3
  // and the cursor stays on the row just posted.
  events->Append();
  events->FieldByName(QStringLiteral("Person_id")).SetAsInteger(1);
  events->FieldByName(QStringLiteral("Event")).SetAsString(QStringLiteral("BURI"));
  events->Post();
  EXPECT_EQ(events->RecordCount(), 3);
  EXPECT_EQ(events->FieldByName(QStringLiteral("Event")).AsString(), QStringLiteral("BURI"));
  EXPECT_EQ(db.File(T::Events)->rows.size(), 6);
}

TEST(TableDataSet, LocateMovesOnlyWhenFound) {
  FixtureDb db;
  auto persons = OpenTable(db, T::Persons);
  // The cursor is put on person 2, away from both ends, so that a failed search that moved it
  // would show.
  persons->First();
  persons->Next();
  EXPECT_FALSE(persons->Locate(QStringLiteral("Person_id"), 42, false));
  EXPECT_EQ(persons->Fields(0).AsInteger(), 2);
  // The id is given as text and still matches the number field.
  EXPECT_TRUE(persons->Locate(QStringLiteral("Person_id"), QStringLiteral("5"), true));
  EXPECT_EQ(persons->Fields(1).AsString(), QStringLiteral("Eber"));
  // The stored surname is "Fabre", so the capitals match only when the last argument asks to
  // ignore case.
  EXPECT_FALSE(persons->Locate(QStringLiteral("Surname"), QStringLiteral("FABRE"), false));
  EXPECT_TRUE(persons->Locate(QStringLiteral("Surname"), QStringLiteral("FABRE"), true));
  EXPECT_EQ(persons->Fields(0).AsInteger(), 2);
}

TEST(TableDataSet, DeleteLeavesTheCursorOnTheNextRow) {
  FixtureDb db;
  auto families = OpenTable(db, T::Families);  // key order: 0, 1, 2
  families->First();
  // Three rows are taken away in three ways: the first, where the cursor goes to the next row; the
  // last, where it falls back to the one before; and the only one left, which leaves the data set
  // at its end. Deleting once more, with no current row, throws.
  families->Delete();
  EXPECT_EQ(families->Fields(0).AsInteger(), 1);
  families->Last();
  families->Delete();  // the last row: the cursor goes back to the new last one
  EXPECT_EQ(families->Fields(0).AsInteger(), 1);
  EXPECT_EQ(families->RecordCount(), 1);
  EXPECT_EQ(db.File(T::Families)->rows.size(), 1);
  families->Delete();
  EXPECT_TRUE(families->Eof());
  EXPECT_THROW(families->Delete(), DbError);
}

TEST(TableDataSet, EditPostCancelAndImplicitPost) {
  FixtureDb db;
  auto persons = OpenTable(db, T::Persons);
  auto file = db.File(T::Persons);
  persons->First();
  persons->Edit();
  persons->FieldByName(QStringLiteral("Given")).SetAsString(QStringLiteral("Jeanne"));
  persons->Cancel();
  EXPECT_EQ(persons->FieldByName(QStringLiteral("Given")).AsString(), QStringLiteral("Jean"));
  // The write counter of the stored table shows what the field values can't: a cancelled edit
  // never reached it.
  EXPECT_EQ(file->writes, 0);

  persons->Edit();
  persons->FieldByName(QStringLiteral("Given")).SetAsString(QStringLiteral("Jeanne"));
  persons->Next();  // moving posts the change
  // Position 2 is the given name and position 6, used further down, the sex.
  EXPECT_EQ(file->rows[0][2].toString(), QStringLiteral("Jeanne"));
  EXPECT_EQ(persons->Fields(0).AsInteger(), 2);

  persons->Edit();  // no change: moving cancels
  persons->Next();
  // The count is still the 1 of the change to "Jeanne": an edit in which no field was set isn't
  // written when the cursor moves on.
  EXPECT_EQ(file->writes, 1);

  // A failed post keeps the edit for another try.
  persons->Edit();
  // The field takes the value; it is Post that refuses it. The data set stays in the edit state,
  // so the value can be corrected and posted again without a new Edit.
  persons->FieldByName(QStringLiteral("Sex")).SetAsString(QStringLiteral("MF"));
  EXPECT_THROW(persons->Post(), DbError);
  EXPECT_EQ(persons->State(), DataSetState::Edit);
  persons->FieldByName(QStringLiteral("Sex")).SetAsString(QStringLiteral("F"));
  persons->Post();
  EXPECT_EQ(file->rows[2][6].toString(), QStringLiteral("F"));
  EXPECT_THROW(persons->FieldByName(QStringLiteral("Famc")).SetAsString(QStringLiteral("x")), DbError);  // not editing

  // A duplicate key is refused and nothing changes.
  persons->Insert();
  persons->FieldByName(QStringLiteral("Person_id")).SetAsInteger(3);
  EXPECT_THROW(persons->Post(), DbError);
  persons->Cancel();
  EXPECT_EQ(persons->RecordCount(), 7);
}

TEST(TableDataSet, AfterInsertAndEmptyTable) {
  FixtureDb db;
  auto media = OpenTable(db, T::Multimedia);
  // The handler runs when the row is begun, so the caller only fills in the other fields. The row
  // is posted with person 5 although the test never sets that field after Insert.
  media->AfterInsert = [](DataSet& ds) { ds.FieldByName(QStringLiteral("Person_id")).SetAsInteger(5); };
  media->Insert();
  media->FieldByName(QStringLiteral("Form")).SetAsString(QStringLiteral("bmp"));
  media->Post();
  EXPECT_EQ(db.File(T::Multimedia)->rows.last()[0].toLongLong(), 5);
  media->EmptyTable();
  EXPECT_EQ(media->RecordCount(), 0);
  EXPECT_TRUE(db.File(T::Multimedia)->rows.isEmpty());

  media->Close();
  // A table with one row, so that emptying it has something to remove.
  db.store.Create(QDir::tempPath() + QStringLiteral("/kf-fixture/Smith_S.db"), TableLayout(T::Sources),
                  Rows(T::Sources, {{{"Source_id", 1}}}));
  // This table is named by its full path with the extension, without folder or logical name.
  // EmptyTable is called without Open and has to find the rows by that path alone.
  Table sources(nullptr, &db.session);
  sources.SetTableName(QDir::tempPath() + QStringLiteral("/kf-fixture/Smith_S.db"));
  db.session.Detach(QStringLiteral("SOURCE"));
  sources.EmptyTable();  // closed
  EXPECT_TRUE(db.store.Data(QDir::tempPath() + QStringLiteral("/kf-fixture/Smith_S.db"))->rows.isEmpty());
}

TEST(SharedTables, TableAndQueryOverEventsSeeOneCopy) {
  FixtureDb db;
  auto events = OpenTable(db, T::Events);
  auto second = OpenTable(db, T::Events);
  // The source watches only the first table; the insert below goes through a query, so a signal
  // shows that changes made elsewhere reach it.
  DataSource source(events.get());
  QSignalSpy changed(&source, &DataSource::dataChanged);
  events->Last();

  Query q(nullptr, &db.session);
  q.SQL().Add(QStringLiteral("insert into EVENTS (Person_id, Event) values (:param1, 'BURI')"));
  q.ParamByName(QStringLiteral("param1")).SetAsInteger(2);
  q.ExecSQL();
  // Only a lower bound is tested, as one insert may be announced more than once.
  EXPECT_GE(changed.count(), 1);
  // The first table counts the new row without being opened again, and its cursor stays on the
  // event it was on, not on the row number.
  EXPECT_EQ(events->RecordCount(), 6);
  EXPECT_EQ(events->FieldByName(QStringLiteral("Event")).AsString(), QStringLiteral("DEAT"));  // same row

  second->First();
  second->Edit();
  second->FieldByName(QStringLiteral("Place")).SetAsString(QStringLiteral("Paris"));
  second->Post();
  EXPECT_EQ(db.File(T::Events)->rows[0][3].toString(), QStringLiteral("Paris"));
  // The cursor was still on the last event; the place was changed in the first row.
  events->First();
  EXPECT_EQ(events->FieldByName(QStringLiteral("Place")).AsString(), QStringLiteral("Paris"));
  q.SQL().Clear();
  q.SQL().Add(QStringLiteral("select Place from EVENTS where Place = 'Paris'"));
  q.Open();
  EXPECT_EQ(q.RecordCount(), 1);
}

// ------------------------------------------------------------------------------------------------
// The live person list

struct PersonList {
  // The list takes the address of this object's session in its own initializer, so the database
  // has to stay declared before it.
  FixtureDb db;
  Query list{nullptr, &db.session};
  UpdateSql update;
  // Sets up the list as an editable select whose posted changes wait in a cache, and gives it the
  // three statements that carry them to the table. They write only the id, the surname and the
  // given name; a change to another field isn't part of what they send.
  PersonList() {
    list.SetRequestLive(true);
    list.SetCachedUpdates(true);
    list.SetUpdateObject(&update);
    update.ModifySQL().Add(QStringLiteral("update PERSONS"));
    update.ModifySQL().Add(QStringLiteral("set Person_id = :Person_id, Surname = :Surname, Given = :Given"));
    // The prefix OLD_ asks for the value from before the edit. When an id changes from 4 to 40,
    // the row in the table is still numbered 4 and only the old value finds it.
    update.ModifySQL().Add(QStringLiteral("where Person_id = :OLD_Person_id"));
    update.InsertSQL().Add(QStringLiteral("insert into PERSONS"));
    update.InsertSQL().Add(QStringLiteral("(Person_id, Surname, Given)"));
    update.InsertSQL().Add(QStringLiteral("values (:Person_id, :Surname, :Given)"));
    update.DeleteSQL().Add(QStringLiteral("delete from PERSONS"));
    update.DeleteSQL().Add(QStringLiteral("where Person_id = :OLD_Person_id"));
    Reopen(QStringLiteral("order by 2,3"));
  }
  // Replaces the statement while the list is closed. The argument is the whole order clause, with
  // columns given by position: 2 is the surname and 3 the given name. The filter isn't touched
  // here.
  void Reopen(const QString& order) {
    list.Close();
    list.SQL().Clear();
    list.SQL().Add(QStringLiteral("select * from PERSONS"));
    list.SQL().Add(order);
    list.Open();
  }
  // Leaves the cursor at the end of the list, as Column does.
  QString Ids() { return Column(list, "Person_id"); }
  // The stored table itself, which tells what was written from what only waits in the list.
  std::shared_ptr<MemoryTableData> File() { return db.File(T::Persons); }
};

TEST(PersonListQuery, ModifyAppliesOnceAndLeavesNothingPending) {
  PersonList p;
  int modifies = 0;
  // The handler applies the change itself and then commits. The commit must find the change
  // already applied, or the row would be written twice and the write count below would be 2.
  p.list.AfterPost = [&](DataSet&) {
    p.update.Apply(UpdateKind::Modify);
    ++modifies;
    p.list.CommitUpdates();
  };
  ASSERT_TRUE(p.list.Locate(QStringLiteral("Person_id"), 4, false));
  p.list.Edit();
  p.list.FieldByName(QStringLiteral("Person_id")).SetAsInteger(40);
  p.list.FieldByName(QStringLiteral("Given")).SetAsString(QStringLiteral("Pierre"));
  p.list.Post();
  EXPECT_EQ(modifies, 1);
  EXPECT_FALSE(p.list.UpdatesPending());
  EXPECT_EQ(p.File()->writes, 1);  // one row written, once
  // The stored rows are kept in key order, so the row renumbered to 40 is now the last one.
  EXPECT_EQ(p.File()->rows.last()[0].toLongLong(), 40);
  EXPECT_EQ(p.File()->rows.last()[2].toString(), QStringLiteral("Pierre"));
  EXPECT_EQ(p.File()->rows.last()[1].toString(), QStringLiteral("Émond"));  // the row's own values
}

TEST(PersonListQuery, CancelOfANewRowRemovesOnlyThatRow) {
  PersonList p;
  p.list.First();
  p.list.Insert();
  p.list.FieldByName(QStringLiteral("Person_id")).SetAsInteger(8);
  // No handler is set here, so the posted row only waits in the cache: the list has eight rows,
  // the table seven.
  p.list.Post();
  EXPECT_TRUE(p.list.UpdatesPending());
  EXPECT_EQ(p.list.RecordCount(), 8);
  p.list.Last();  // the cursor moved away from the new row
  p.list.CancelUpdates();
  // Back in the order of the first reading. Person 4, "Émond", stands between "Eber" and "Fabre",
  // so the accent doesn't send the name behind the plain letters.
  EXPECT_EQ(p.Ids(), QStringLiteral("6,1,3,5,4,2,7"));
  EXPECT_EQ(p.File()->writes, 0);
}

TEST(PersonListQuery, CommitWritesInsertsAndDeletesThroughTheUpdateObject) {
  PersonList p;
  p.list.First();
  p.list.Insert();
  p.list.FieldByName(QStringLiteral("Person_id")).SetAsInteger(8);
  p.list.FieldByName(QStringLiteral("Surname")).SetAsString(QStringLiteral("Neuf"));
  p.list.Post();
  // With no handler calling Apply, the commit itself runs the insert statement for the waiting
  // row.
  p.list.CommitUpdates();
  EXPECT_EQ(p.File()->rows.last()[1].toString(), QStringLiteral("Neuf"));

  ASSERT_TRUE(p.list.Locate(QStringLiteral("Person_id"), 3, false));
  p.list.Delete();
  // The list runs 1, 3, 5 by surname, so removing 3 leaves the cursor on 5, not on the next id.
  EXPECT_EQ(p.list.Fields(0).AsInteger(), 5);  // next row of the list
  EXPECT_EQ(p.File()->rows.size(), 8);         // waits in the cache
  p.list.CommitUpdates();
  EXPECT_EQ(p.File()->rows.size(), 7);
  EXPECT_FALSE(p.list.UpdatesPending());

  // A modification that is cancelled never reaches the file.
  ASSERT_TRUE(p.list.Locate(QStringLiteral("Person_id"), 6, false));
  p.list.Edit();
  p.list.FieldByName(QStringLiteral("Given")).SetAsString(QStringLiteral("Zoë"));
  p.list.Post();
  p.list.CancelUpdates();
  EXPECT_EQ(p.list.FieldByName(QStringLiteral("Given")).AsString(), QStringLiteral("Zoé"));
  // One insert and one delete were written; the cancelled change added nothing.
  EXPECT_EQ(p.File()->writes, 2);
}

TEST(PersonListQuery, FilterSurvivesAReSort) {
  PersonList p;
  p.list.SetFilter(Filter::StartsWith("Surname", QStringLiteral("d")) || Filter::StartsWith("Surname", QStringLiteral("z")));
  p.list.SetFilterCaseInsensitive(true);
  p.list.SetFiltered(true);
  EXPECT_EQ(p.Ids(), QStringLiteral("1,3,7"));
  // Closing, changing the statement and opening again must not lose the filter, its case flag or
  // the fact that it is on.
  p.Reopen(QStringLiteral("order by 2 DESC, 3"));
  // Tested before Ids is called, as that walk moves the cursor off the first row.
  EXPECT_EQ(p.list.Fields(0).AsInteger(), 7);  // first row
  EXPECT_EQ(p.Ids(), QStringLiteral("7,3,1"));
  EXPECT_EQ(p.list.RecordCount(), 3);
  // A search sees only the rows the filter lets through; person 2 is found as soon as filtering is
  // off.
  EXPECT_FALSE(p.list.Locate(QStringLiteral("Person_id"), 2, false));  // filtered out
  p.list.SetFiltered(false);
  EXPECT_TRUE(p.list.Locate(QStringLiteral("Person_id"), 2, false));
}

// The filter and the locate read the rows as they are after every edit, insert and cancel.
TEST(PersonListQuery, FilterAndLocateFollowTheEditedRows) {
  PersonList p;
  p.list.SetFilter(Filter::StartsWith("Surname", QStringLiteral("d")));
  p.list.SetFilterCaseInsensitive(true);
  p.list.SetFiltered(true);
  EXPECT_EQ(p.Ids(), QStringLiteral("1,3"));
  p.list.SetFiltered(false);
  // Filtering is off for this search because "Eber" doesn't begin with "d". The edit then gives
  // the row a surname that does, and a new id, both held only in the list's cache.
  ASSERT_TRUE(p.list.Locate(QStringLiteral("Person_id"), 5, false));
  p.list.Edit();
  p.list.FieldByName(QStringLiteral("Surname")).SetAsString(QStringLiteral("dalle"));
  p.list.FieldByName(QStringLiteral("Person_id")).SetAsInteger(50);
  p.list.Post();
  EXPECT_FALSE(p.list.Locate(QStringLiteral("Person_id"), 5, false));
  EXPECT_TRUE(p.list.Locate(QStringLiteral("Person_id"), 50, false));
  p.list.SetFiltered(true);
  EXPECT_EQ(p.Ids(), QStringLiteral("1,3,50"));  // an edit keeps its place
  p.list.Insert();
  p.list.FieldByName(QStringLiteral("Person_id")).SetAsInteger(9);
  p.list.FieldByName(QStringLiteral("Surname")).SetAsString(QStringLiteral("Dion"));
  p.list.Post();
  EXPECT_TRUE(p.list.Locate(QStringLiteral("Surname"), QStringLiteral("dion"), true));
  EXPECT_EQ(p.list.Fields(0).AsInteger(), 9);
  // Takes back the edit and the insert together: 50 is 5 again with its old surname, so it leaves
  // the filtered list, and row 9 is gone.
  p.list.CancelUpdates();
  EXPECT_EQ(p.Ids(), QStringLiteral("1,3"));
  EXPECT_FALSE(p.list.Locate(QStringLiteral("Person_id"), 9, false));
  p.list.SetFiltered(false);
  EXPECT_TRUE(p.list.Locate(QStringLiteral("Person_id"), 5, false));
}

// A locate by a whole number in the whole list gives the first row in the list's order that holds it,
// as a scan of the rows does: numbers held once or several times, empty cells, numbers far apart,
// and after the rows are edited, added, taken away and sorted again.
TEST(PersonListQuery, LocateByNumberFindsTheFirstRowHoldingIt) {
  const TableSchema& schema = TableLayout(T::Persons);
  const int famc = schema.indexOf(QStringLiteral("Famc"));
  // The test runs twice, with ids close together and with one id set to 2 to the power 40.
  for (const qint64 far : {qint64(0), qint64(1) << 40}) {
    SCOPED_TRACE(far);
    QVector<Row> rows;
    for (int i = 1; i <= 300; ++i) {
      // Each id once, some left free for later rows; the family numbers held by several rows, every
      // fifth row without one.
      const qint64 id = i % 50 == 0 ? 1000 + i : i;
      // Multiplying by 7919, which shares no factor with 300, and taking the remainder gives each
      // number from 0 to 299 once: row 1 gets S119, row 2 S238. The list sorted by surname
      // therefore runs in another order than the ids, and the first holder of a number isn't
      // simply the lowest id.
      Row row = MakeRow(schema, {{"Person_id", id}, {"Surname", QStringLiteral("S%1").arg(i * 7919 % 300)}});
      // Rows whose number would be 0 are multiples of 40 and so also of 5, and stay empty. No row
      // holds family number 0 at all, which makes 0 a test of empty cells.
      if (i % 5 != 0) row[famc] = qint64(i % 40);
      rows << row;
    }
    if (far) rows[17][0] = far;  // ids spread far wider than the rows are many
    MemoryTableStore store;
    Session session;
    AttachTables(store, session, {{T::Persons, rows}});
    Query list(nullptr, &session);
    UpdateSql update;
    list.SetRequestLive(true);
    list.SetCachedUpdates(true);  // the edits stay in the list's rows
    list.SetUpdateObject(&update);
    list.SQL().Add(QStringLiteral("select * from PERSONS"));
    list.SQL().Add(QStringLiteral("order by 2"));
    list.Open();
    // Numbers below, between and above those held. The run from 0 to 302 includes the free ids 50,
    // 100, 150, 200, 250 and 300, whose rows are numbered from 1050 to 1300.
    std::vector<qint64> wanted = {-1, 1050, 1100, 1300, 1301, far};
    for (qint64 v = 0; v <= 302; ++v) wanted.push_back(v);
    // Compares Locate with a scan of the list as it stands, for both number fields and each wanted
    // value. It is called again after each change, so positions remembered from an earlier search
    // must not outlive it.
    const auto check = [&](const char* step) {
      SCOPED_TRACE(step);
      for (const QString& field : {QStringLiteral("Person_id"), QStringLiteral("Famc")}) {
        const int f = list.FieldIndex(field);
        for (const qint64 v : wanted) {
          int expected = -1;
          for (int r = 0; r < list.RecordCount() && expected < 0; ++r) {
            const QVariant cell = list.ValueAt(r, f);
            // An empty cell converts to 0, so without the null test the scan would find family
            // number 0 in rows that have none.
            if (!cell.isNull() && cell.toLongLong() == v) expected = r;
          }
          list.First();
          const bool found = list.Locate(field, v, false);
          EXPECT_EQ(found, expected >= 0) << field.toStdString() << " " << v;
          if (found) {
            // RecNo counts from 1 and the scan from 0.
            EXPECT_EQ(list.RecNo() - 1, expected) << field.toStdString() << " " << v;
          }
        }
      }
    };
    // Finds the row by its id, so the id must be held and visible at the time of the call. The
    // change is posted to the cache and not committed.
    const auto edit = [&](qint64 id, const char* field, const QVariant& value) {
      ASSERT_TRUE(list.Locate(QStringLiteral("Person_id"), id, false)) << id;
      list.Edit();
      list.FieldByName(QLatin1String(field)).SetValue(value);
      list.Post();
    };
    const auto sort = [&](const char* order) {
      list.Close();
      list.SQL().Clear();
      list.SQL().Add(QStringLiteral("select * from PERSONS"));
      list.SQL().Add(QLatin1String(order));
      list.Open();
    };
    check("as read");
    sort("order by 2 desc");  // the rows read are sorted again
    check("sorted again");
    // Leaves 111 of the 300 rows: S1, S10 to S19 and S100 to S199. Positions are now counted among
    // these rows only.
    list.SetFilter(Filter::StartsWith("Surname", QStringLiteral("S1")));
    list.SetFiltered(true);
    check("filtered");
    list.SetFiltered(false);
    edit(7, "Famc", qint64(150));  // held by no other row
    // Id 100 is free because the hundredth row was numbered 1100. Afterwards 8 must no longer be
    // found and 100 must be.
    edit(8, "Person_id", qint64(100));  // a free id
    check("numbers changed");
    // Neither searched field changes here, so the answers have to stay as they were.
    edit(9, "Given", QStringLiteral("Zoé"));
    check("another field changed");
    // The row is inserted with the cursor on the first one, not appended, so the positions of rows
    // already searched may shift.
    const auto add = [&](qint64 id) {
      list.First();
      list.Insert();
      list.FieldByName(QStringLiteral("Person_id")).SetAsInteger(id);
      list.FieldByName(QStringLiteral("Famc")).SetAsInteger(151);
      list.Post();
    };
    add(50);
    check("a row added");
    // Family number 1 is held by eight rows, those with ids 1, 41, 81 and so on up to 281. Once
    // the first of them in the list is gone, the search has to give the next one.
    ASSERT_TRUE(list.Locate(QStringLiteral("Famc"), 1, false));
    list.Delete();
    check("a row taken away");
    add(1);  // an id held twice
    check("a row added with a held id");
    sort("order by 2");
    check("read again");
  }
}

// The list knows when its rows are the table: through its own written changes, not through what
// waits in its cache or what another statement changed.
TEST(PersonListQuery, HoldsTheWholeTableThroughItsOwnWrittenChanges) {
  PersonList p;
  // Each posted change is written and committed at once, so the list and the table agree again
  // when Post returns.
  p.list.AfterPost = [&](DataSet&) {
    p.update.Apply(UpdateKind::Modify);
    p.list.CommitUpdates();
  };
  const QString persons = QStringLiteral("PERSONS");
  EXPECT_TRUE(OrderedRows::HoldsWholeTable(p.list, persons));
  EXPECT_FALSE(OrderedRows::HoldsWholeTable(p.list, QStringLiteral("EVENTS")));
  ASSERT_TRUE(p.list.Locate(QStringLiteral("Person_id"), 2, false));
  p.list.Edit();
  EXPECT_FALSE(OrderedRows::HoldsWholeTable(p.list, persons));  // an edit in progress
  p.list.FieldByName(QStringLiteral("Surname")).SetAsString(QStringLiteral("Quint"));
  p.list.Post();
  EXPECT_TRUE(OrderedRows::HoldsWholeTable(p.list, persons));
  QStringList surnames;  // the held rows, as changed
  // Column 1 is the surname. The visitor gets each text as UTF-8 with its length, and the length
  // is passed on when the string is built. The old name "Fabre" must not appear among the held
  // texts.
  OrderedRows::VisitTexts(p.list, 1, [&](const char* text, int length) { surnames << QString::fromUtf8(text, length); });
  EXPECT_TRUE(surnames.contains(QStringLiteral("Quint")));
  EXPECT_FALSE(surnames.contains(QStringLiteral("Fabre")));

  // Without the handler the next posted row stays in the cache, so the list holds a row that the
  // table lacks until CommitUpdates writes it.
  p.list.AfterPost = nullptr;
  p.list.Insert();
  p.list.FieldByName(QStringLiteral("Person_id")).SetAsInteger(8);
  p.list.Post();
  EXPECT_FALSE(OrderedRows::HoldsWholeTable(p.list, persons));  // waits in the cache
  p.list.CommitUpdates();
  EXPECT_TRUE(OrderedRows::HoldsWholeTable(p.list, persons));

  // A change made through another query leaves the list with an outdated copy. Only reading again,
  // as Reopen does below, makes it count as the whole table.
  Query other(nullptr, &p.db.session);
  other.SQL().Add(QStringLiteral("update PERSONS set Given = 'X' where Person_id = 1"));
  other.ExecSQL();
  EXPECT_FALSE(OrderedRows::HoldsWholeTable(p.list, persons));
  p.Reopen(QStringLiteral("order by 3"));
  EXPECT_TRUE(OrderedRows::HoldsWholeTable(p.list, persons));
}

TEST(PersonListQuery, ReadOnlyQueriesRefuseEdits) {
  // The same select as the person list, but without SetRequestLive: the query can be read, while
  // Edit and Delete both throw.
  FixtureDb db;
  Query q(nullptr, &db.session);
  q.SQL().Add(QStringLiteral("select * from PERSONS"));
  q.Open();
  EXPECT_THROW(q.Edit(), DbError);
  EXPECT_THROW(q.Delete(), DbError);
}

}  // namespace
}  // namespace kf::db::test
