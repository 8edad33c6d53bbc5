// The statement shapes the programs run, on the fixture database, with their known results; and
// the write-through of changes to the table files.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <set>

#include "platform/db/Query.h"
#include "platform/db/Session.h"
#include "platform/db/SqlText.h"
#include "platform/db/Table.h"
#include "tests/platform/db/Catalogue.h"
#include "tests/platform/db/Fixture.h"

namespace kf::db::test {

// ------------------------------------------------------------------------------------------------
// The catalogue's statement shapes on the fixture database

QString FirstColumn(Query& q) {
  QStringList out;
  for (q.First(); !q.Eof(); q.Next()) out << q.Fields(0).AsString();
  return out.join(u',');
}

QString Select(Session& s, const QStringList& sql, const QList<QPair<QString, QVariant>>& params) {
  Query q(nullptr, &s);
  for (const QString& line : sql) q.SQL().Add(line);
  q.Prepare();
  for (const auto& [name, value] : params) q.ParamByName(name).SetValue(value);
  q.Open();
  return FirstColumn(q);
}

std::vector<SqlCase> CatalogueCases() {
  const QString kChildCols =
      QStringLiteral("select Person_id, Given, Sex, Birth_date, Birth_place, Note, Death_date, Death_place, "
                     "Father_id, Mother_id from PERSONS");
  return {
        // Person list orders: null first, Dupont before dupont, Eber before Émond.
        SqlCase{"order by 2,3", {"select * from PERSONS", "order by 2,3"}, {}, "6,1,3,5,4,2,7"},
        SqlCase{"order by 2 DESC, 3", {"select * from PERSONS", "order by 2 DESC, 3"}, {}, "7,2,4,5,3,1,6"},
        SqlCase{"order by 3, 2", {"select * from PERSONS", "order by 3, 2"}, {}, "3,2,7,1,5,4,6"},
        SqlCase{"order by names", {"select Person_id from PERSONS", "order by Surname, Given, Person_id"}, {}, "6,1,3,5,4,2,7"},
        SqlCase{"natural key order", {"select Person_id from PERSONS"}, {}, "1,2,3,4,5,6,7"},
        SqlCase{"natural insertion order", {"select Event from EVENTS"}, {}, "BIRT,MARR,BIRT,DIV,DEAT"},
        SqlCase{"like is case-sensitive", {"select Surname from PERSONS", "where Surname like 'D%'"}, {}, "Dupont"},
        SqlCase{"letter probe", {"select Surname from PERSONS", "where Surname like 'D%' or Surname like 'd%'"}, {},
             "Dupont,dupont"},
        SqlCase{"like _", {"select Given from PERSONS", "where Given like '_uc'"}, {}, "Luc"},
        SqlCase{"upper is ASCII", {"select Person_id from PERSONS", "where upper(Given) like :param1 "}, {{"param1", "ZOé"}}, "6"},
        SqlCase{"upper keeps accents", {"select Person_id from PERSONS", "where upper(Given) like :param1 "}, {{"param1", "ZOÉ"}}, ""},
        SqlCase{"search clauses",
             {"select * from PERSONS",
              "where Person_id between :param0_a and :param0_b and upper(surname) like :param2 ",
              "order by Given, Surname"},
             {{"param0_a", 2}, {"param0_b", 9}, {"param2", "%D%"}},
             "3,4"},
        SqlCase{"between", {"select Person_id from PERSONS", "where Person_id between :param0_a and :param0_b "},
             {{"param0_a", 2}, {"param0_b", 4}}, "2,3,4"},
        SqlCase{"is NULL", {"select * from PERSONS", "where Surname is NULL", "order by Person_id"}, {}, "6"},
        SqlCase{"is not NULL", {"select * from MULTIMED", "where File_name is not NULL", "order by Person_id"}, {}, "1"},
        SqlCase{"!= ''", {"select * from PERSONS", "where Birth_date != '' and Death_date != ''", "order by Surname, Given, Person_id"},
             {}, "1,4"},
        SqlCase{"<> leaves out null", {"select Person_id, Surname, Given, Birth_date from PERSONS", "where Sex <> 'F'", "order by 2, 3, 4"},
             {}, "1,5,4,7"},
        SqlCase{"max", {"select max(Person_id) from PERSONS"}, {}, "7"},
        SqlCase{"max of an empty table", {"select max(Source_id) from SOURCE"}, {}, ""},
        SqlCase{"children by mother", {kChildCols, "where Mother_id=:param1", "order by Birth_date"}, {{"param1", 2}}, "3,4"},
        SqlCase{"one parameter twice", {"select * from FAMILIES", "where Husband_id=:param1 or Wife_id=:param1"},
             {{"param1", 1}}, "1,2"},
        SqlCase{"couple events", {"select * from EVENTS", "where (Person_id=:param1 or Spouse=:param1) and (Event=:param2 or Event=:param3)"},
             {{"param1", 1}, {"param2", "MARR"}, {"param3", "DIV"}}, "1,4"},
        SqlCase{"Person_ID", {"select Form, File_name, Title, Note from MULTIMED", "where Person_ID=:param1"}, {{"param1", 1}}, "jpg"},
        SqlCase{"text parameter on a number", {"select Person_id from PERSONS", "where Person_id=:param1"}, {{"param1", "3"}}, "3"},
        SqlCase{"empty where line", {"select Person_id from PERSONS", "", "order by Person_id DESC"}, {}, "7,6,5,4,3,2,1"},
        SqlCase{"distinct keeps cases apart", {"select distinct Surname from PERSONS", "where Surname like '%upont'", "order by 1"}, {},
             "Dupont,dupont"},
        SqlCase{"count", {"select count(*) from EVENTS", "where Person_id = :param1"}, {{"param1", 1}}, "2"},
        SqlCase{"like on a long text", {"select Person_id from EVENTS", "where Note like :param4 "}, {{"param4", "%note"}}, "4"},
        SqlCase{"family row 0", {"select Family_id from FAMILIES", "where Husband_id = :param1 and Wife_id = :param2"},
             {{"param1", 0}, {"param2", 0}}, "0"}};
}

namespace {

using T = LogicalTable;

class SqlShapes : public ::testing::TestWithParam<SqlCase> {};

TEST_P(SqlShapes, GiveTheKnownRows) {
  FixtureDb db;
  const SqlCase& c = GetParam();
  EXPECT_EQ(Select(db.session, c.sql, c.params), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Catalogue, SqlShapes, ::testing::ValuesIn(CatalogueCases()),
    [](const auto& info) {
      QString n = QString::fromLatin1(info.param.name);
      for (QChar& c : n)
        if (!(c.isLetterOrNumber() && c.unicode() < 128)) c = u'_';
      return n.toStdString();
    });

// The names an index may serve: a field in the "where" outside any function call's parentheses.
TEST(SqlShape, LookupWordsLeaveOutTheArgumentsOfFunctions) {
  struct Case {
    const char* sql;
    QStringList in, out;
  };
  const Case cases[] = {
      {"select * from PERSONS where coalesce(famc, 0) between :a and :b", {"between"}, {"famc"}},
      {"select * from PERSONS where Person_id between :a and :b and upper(Surname) like :p "
       "and coalesce(Famc, 0) between :c and :d",
       {"person_id"}, {"surname", "famc"}},
      {"select * from EVENTS where (Person_id=:p or Spouse=:p) and (Event=:q)", {"person_id", "spouse", "event"}, {}},
      {"select * from PERSONS where Famc in (select Family_id from FAMILIES where Husband_id = 1)",
       {"famc", "family_id", "husband_id"}, {}},
      {"select Famc from PERSONS order by Famc", {}, {"famc"}},
      {"select * from PERSONS where not (Famc = 2) and abs(Father_id) > 1", {"famc"}, {"father_id"}},
  };
  for (const Case& c : cases) {
    const SqlShape shape = AnalyzeSql(QString::fromLatin1(c.sql));
    for (const QString& w : c.in) EXPECT_TRUE(shape.lookupWords.contains(w)) << c.sql << " " << w.toStdString();
    for (const QString& w : c.out) EXPECT_FALSE(shape.lookupWords.contains(w)) << c.sql << " " << w.toStdString();
  }
}

// A number field gets its index from the first statement that looks rows up by it, not from one that
// only hands it to a function: such an index serves nothing and costs a pass over a large table.
TEST(SqlEngine, AFieldOnlyInAFunctionGetsNoIndex) {
  FixtureDb db;
  auto indexesOnFamc = [&db] {
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db.session.Handle(),
                                 "select count(*) from sqlite_master where type = 'index' and lower(sql) like '%(\"famc\")%'",
                                 -1, &s, nullptr),
              SQLITE_OK);
    int n = -1;
    if (sqlite3_step(s) == SQLITE_ROW) n = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    return n;
  };
  ASSERT_EQ(indexesOnFamc(), 0);
  EXPECT_EQ(Select(db.session, {"select Person_id from PERSONS", "where coalesce(famc, 0) between :a and :b", "order by 1"},
                   {{"a", 1}, {"b", 1}}),
            "3,4");
  EXPECT_EQ(indexesOnFamc(), 0);
  EXPECT_EQ(Select(db.session, {"select Person_id from PERSONS", "where Famc = :a", "order by 1"}, {{"a", 1}}), "3,4");
  EXPECT_EQ(indexesOnFamc(), 1);
}

// The index of a number field holds only the rows with a value (most events name no spouse); the
// lookups the programs make still go through it, and the field's extent is read off it.
TEST(SqlEngine, LookupsByAFieldOfManyNullsGoThroughItsIndex) {
  FixtureDb db;
  const auto plan = [&db](const char* sql) {
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db.session.Handle(), (std::string("explain query plan ") + sql).c_str(), -1, &s, nullptr),
              SQLITE_OK) << sql;
    QStringList steps;
    while (s && sqlite3_step(s) == SQLITE_ROW) steps << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 3)));
    sqlite3_finalize(s);
    return steps.join(u';');
  };
  // The first statement that looks events up by their spouse gives the field its index.
  EXPECT_EQ(Select(db.session, {"select Event from EVENTS", "where Person_id = :a or Spouse = :a"}, {{"a", 1}}),
            QStringLiteral("MARR,BIRT,DIV"));
  EXPECT_EQ(Select(db.session, {"select Event from EVENTS", "where Spouse = :a"}, {{"a", 1}}), QStringLiteral("DIV"));
  for (const char* sql : {"select rowid from EVENTS where Spouse = ?", "select rowid from EVENTS where Spouse between ? and ?",
                          "select rowid from EVENTS where Person_id = ? or Spouse = ?",
                          "select * from EVENTS where Person_id = ? and Spouse = ?"}) {
    const QString steps = plan(sql);
    EXPECT_TRUE(steps.contains(QStringLiteral("INDEX")) && !steps.contains(QStringLiteral("SCAN")))
        << sql << ": " << steps.toStdString();
  }
  const auto& fields = db.session.Schema(QStringLiteral("EVENTS")).fields;
  int spouse = 0;
  while (spouse < fields.size() && fields[spouse].name != QStringLiteral("Spouse")) ++spouse;
  EXPECT_EQ(db.session.Extent(QStringLiteral("EVENTS"), spouse), (std::pair<qint64, qint64>{1, 2}));
}

TEST(SqlEngine, EmptyMaxReadsZeroAndNumbersReadAsWholeNumbers) {
  FixtureDb db;
  Query q(nullptr, &db.session);
  q.SQL().Add(QStringLiteral("select max(Source_id) from SOURCE"));
  q.Open();
  EXPECT_EQ(q.RecordCount(), 1);
  EXPECT_TRUE(q.Fields(0).IsNull());
  EXPECT_EQ(q.Fields(0).AsInteger(), 0);
  q.Close();
  q.SQL().Clear();
  q.SQL().Add(QStringLiteral("select * from PERSONS"));
  q.SQL().Add(QStringLiteral("where Person_id=:param1"));
  q.ParamByName(QStringLiteral("param1")).SetAsInteger(5);
  q.Open();
  EXPECT_EQ(q.FieldByName(QStringLiteral("Person_id")).AsString(), QStringLiteral("5"));
  EXPECT_EQ(q.FieldByName(QStringLiteral("Famc")).AsInteger(), 0);  // empty number
  EXPECT_EQ(q.FieldByName(QStringLiteral("Birth_date")).AsString(), QString());
}

// A scan hands over the cells a query makes values of: the same kinds (an empty text is null) and
// the same texts, row for row, for number, text, real and empty columns.
TEST(SqlEngine, ScanCellsAreTheValuesAQueryReads) {
  FixtureDb db;
  const QString sql = QStringLiteral(
      "select Person_id, Surname, Given, Birth_date, Famc, Person_id / 4.0, '', NULL, Sex from PERSONS "
      "order by Person_id");
  Query q(nullptr, &db.session);
  q.SQL().Add(sql);
  q.Open();
  ASSERT_GT(q.RecordCount(), 2);
  int row = 0;
  std::set<int> kinds;
  db.session.ScanSelect(sql, [&](const RawCell* cells) {
    ASSERT_LT(row, q.RecordCount());
    for (int c = 0; c < q.FieldCount(); ++c) {
      const QVariant v = q.ValueAt(row, c);
      const RawCell::Kind kind = v.isNull()                        ? RawCell::Null
                                 : v.typeId() == QMetaType::Double ? RawCell::Real
                                 : v.typeId() == QMetaType::QString ? RawCell::Text
                                                                    : RawCell::Integer;
      EXPECT_EQ(cells[c].kind, kind) << row << "," << c;
      EXPECT_EQ(CellText(cells[c]), ValueAsString(v)) << row << "," << c;
      kinds.insert(cells[c].kind);
    }
    ++row;
  });
  EXPECT_EQ(row, q.RecordCount());
  EXPECT_EQ(kinds.size(), 4u);  // nulls, whole numbers, reals and texts all met
}

// "upper(F) like :p" is handed to SQLite as one function only where nothing around it binds tighter
// than "and" and "or": elsewhere (a between's "and", a comparison after it, an escape, a literal,
// a function's argument) the text stays as it is.
TEST(SqlShape, UpperLikeIsFusedOnlyWhereItStandsAlone) {
  const struct {
    const char* sql;
    const char* fused;  // null: unchanged
  } cases[] = {
      {"select * from EVENTS where Person_id between :a and :b and upper(Place) like :p order by 1",
       "select * from EVENTS where Person_id between :a and :b and kf_upper_like(Place, :p) order by 1"},
      {"select * from PERSONS\nwhere upper(Surname) like :param2 ",
       "select * from PERSONS\nwhere kf_upper_like(Surname, :param2) "},
      {"select * from EVENTS where (upper(Place) like :p or UPPER( Note )  LIKE :q)",
       "select * from EVENTS where (kf_upper_like(Place, :p) or kf_upper_like(Note, :q))"},
      {"select * from EVENTS where Person_id between :a and upper(Place) like :p", nullptr},
      {"select * from EVENTS where upper(Place) like :p = 1", nullptr},
      {"select * from EVENTS where upper(Place) like :p escape '!'", nullptr},
      {"select * from EVENTS where 'and upper(Place) like :p' = Place", nullptr},
      {"select * from EVENTS where Place is not upper(Place) like :p", nullptr},
      {"select * from EVENTS where coalesce(upper(Place) like :p, 0)", nullptr},
      {"select * from EVENTS where upper(Place || Note) like :p", nullptr},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FuseUpperLike(QString::fromLatin1(c.sql)).toStdString(), c.fused ? c.fused : c.sql) << c.sql;
}

// A search of the events answers as SQLite's own upper() and like do, whether it reads the table
// through the index of its id range (a narrow range) or from end to end (a range that takes in most
// ids): texts of both cases and accents, nulls, a number, the wildcards; a pattern over SQLite's limit
// is refused as SQLite refuses it.
TEST(SqlEngine, SearchesAnswerAsSqliteItself) {
  const QStringList places = {QStringLiteral("Paris"),   QStringLiteral("paris, Seine"), QStringLiteral("Pré-en-Pail"),
                              QStringLiteral("pré"),     QStringLiteral("Ève"),          QStringLiteral("a_b"),
                              QStringLiteral("100%"),    QStringLiteral("12"),           QString()};
  QVector<Row> rows;
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &raw), SQLITE_OK);
  sqlite3_exec(raw, "PRAGMA case_sensitive_like = ON; create table ev(Person_id integer, Place text)", nullptr, nullptr,
               nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(raw, "insert into ev values (?1, ?2)", -1, &insert, nullptr);
  for (int i = 0; i < 400; ++i) {
    const QString place = places[i % places.size()];
    const QVariant id = i == 7 ? QVariant() : QVariant(qint64((i * 37) % 101));
    rows << MakeRow(TableLayout(T::Events), {{"Person_id", id}, {"Place", place.isEmpty() ? QVariant() : QVariant(place)}});
    sqlite3_reset(insert);
    if (id.isNull()) sqlite3_bind_null(insert, 1); else sqlite3_bind_int64(insert, 1, id.toLongLong());
    const QByteArray p = place.toUtf8();
    if (place.isEmpty()) sqlite3_bind_null(insert, 2); else sqlite3_bind_text(insert, 2, p.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_step(insert);
  }
  sqlite3_finalize(insert);
  MemoryTableStore store;
  Session session;
  AttachTables(store, session, {{T::Events, rows}});
  // Texts are compared as SQLite's upper() and like compare them, in the connection's own order.
  const auto expected = [raw](qint64 from, qint64 to, const QByteArray& pattern) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(raw,
                       "select Person_id, Place from ev where Person_id between ?1 and ?2 and upper(Place) like ?3 "
                       "order by Person_id, rowid",
                       -1, &s, nullptr);
    sqlite3_bind_int64(s, 1, from);
    sqlite3_bind_int64(s, 2, to);
    sqlite3_bind_text(s, 3, pattern.constData(), -1, SQLITE_TRANSIENT);
    std::string out;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW)
      out += std::to_string(sqlite3_column_int64(s, 0)) + '|' + reinterpret_cast<const char*>(sqlite3_column_text(s, 1)) + '\n';
    sqlite3_finalize(s);
    return rc == SQLITE_DONE ? out : std::string("error");
  };
  const auto found = [&session](qint64 from, qint64 to, const QByteArray& pattern) {
    Query q(nullptr, &session);
    q.SQL() = QStringList{QStringLiteral("select * from EVENTS"),
                          QStringLiteral("where Person_id between :a and :b and upper(Place) like :p "),
                          QStringLiteral("order by Person_id")};
    q.Prepare();
    q.ParamByName(QStringLiteral("a")).SetAsInteger(from);
    q.ParamByName(QStringLiteral("b")).SetAsInteger(to);
    q.ParamByName(QStringLiteral("p")).SetAsString(QString::fromUtf8(pattern));
    try {
      q.Open();
    } catch (const DbError&) {
      return std::string("error");
    }
    std::string out;
    for (q.First(); !q.Eof(); q.Next())
      out += q.Fields(0).AsString().toStdString() + '|' + q.FieldByName(QStringLiteral("Place")).AsString().toStdString() + '\n';
    return out;
  };
  const std::pair<qint64, qint64> ranges[] = {{0, 9999999}, {-5, 60}, {10, 14}, {100, 100}};
  const char* patterns[] = {"%PAR%", "PR_%", "%", "_", "%È%", "ÈVE", "PRÉ", "%\\%", "1_", "A_B", "%S"};
  for (const auto& [from, to] : ranges)
    for (const char* pattern : patterns)
      EXPECT_EQ(found(from, to, pattern), expected(from, to, pattern)) << pattern << " " << from << ".." << to;
  EXPECT_NE(found(0, 9999999, "%PAR%").find("paris, Seine"), std::string::npos);
  sqlite3_limit(raw, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, 4);
  sqlite3_limit(session.Handle(), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, 4);
  for (const auto& [from, to] : ranges) {
    EXPECT_EQ(found(from, to, "%PARI%"), "error");
    EXPECT_EQ(expected(from, to, "%PARI%"), "error");
    EXPECT_EQ(found(from, to, "PAR%"), expected(from, to, "PAR%"));
  }
  sqlite3_close(raw);
}

TEST(SqlEngine, ParameterErrorsAreReported) {
  FixtureDb db;
  Query q(nullptr, &db.session);
  q.SQL().Add(QStringLiteral("select * from PERSONS where Person_id=:param1"));
  EXPECT_THROW(q.ParamByName(QStringLiteral("param2")), DbError);
  EXPECT_THROW(q.Open(), DbError);  // no value for param1
  EXPECT_FALSE(q.Active());
  q.SQL().Clear();
  q.SQL().Add(QStringLiteral("select * from NOSUCH"));
  EXPECT_THROW(q.Open(), DbError);
}

// A statement given back serves the next Prepare of its text with no value left bound; one in use
// is never handed out twice; once its table is gone the text fails to prepare as it would at first.
TEST(SqlEngine, AStatementUsedAgainStartsAfreshAndGoesWithItsTable) {
  FixtureDb db;
  const QString text = QStringLiteral("select Given from PERSONS where Person_id = ?");
  const auto given = [](sqlite3_stmt* s) {
    const int rc = sqlite3_step(s);
    return rc == SQLITE_ROW ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)))
                            : QStringLiteral("rc %1").arg(rc);
  };
  {
    Statement a = db.session.Prepare(text);
    sqlite3_bind_int64(a.get(), 1, 3);
    const QString name = given(a.get());
    EXPECT_FALSE(name.startsWith(QStringLiteral("rc"))) << name.toStdString();
    Statement b = db.session.Prepare(text);  // while `a` is in use
    EXPECT_NE(b.get(), a.get());
    EXPECT_EQ(given(b.get()), QStringLiteral("rc %1").arg(SQLITE_DONE));
    sqlite3_reset(b.get());
    sqlite3_bind_int64(b.get(), 1, 3);
    EXPECT_EQ(given(b.get()), name);
  }
  Statement again = db.session.Prepare(text);
  EXPECT_EQ(given(again.get()), QStringLiteral("rc %1").arg(SQLITE_DONE));  // nothing bound: no row
  again = Statement();
  db.session.Detach(QStringLiteral("PERSONS"));
  EXPECT_THROW(db.session.Prepare(text), DbError);
}

TEST(SqlEngine, FileNamesAndQuotesNeverBecomeSql) {
  FixtureDb db;
  // A parameter holding SQL stays a value.
  EXPECT_EQ(Select(db.session, {"select Person_id from PERSONS", "where Surname = :param1"},
                {{"param1", "x' or '1'='1"}}),
            QString());
  // Only logical names are tables: the file's own name is unknown to SQL.
  Query q(nullptr, &db.session);
  q.SQL().Add(QStringLiteral("select * from Smith_P"));
  EXPECT_THROW(q.Open(), DbError);
  q.SQL().Clear();
  q.SQL().Add(QStringLiteral("attach database 'x.db' as x"));
  EXPECT_THROW(q.ExecSQL(), DbError);
}

// ------------------------------------------------------------------------------------------------
// Write-through


TEST(WriteThrough, StatementsReachTheFileInKeyOrder) {
  FixtureDb db;
  Query q(nullptr, &db.session);
  q.SQL().Add(QStringLiteral("update PERSONS"));
  q.SQL().Add(QStringLiteral("set Person_id = :Person_id, Surname = :Surname"));
  q.SQL().Add(QStringLiteral("where Person_id = :OLD_Person_id"));
  q.ParamByName(QStringLiteral("Person_id")).SetAsInteger(99);
  q.ParamByName(QStringLiteral("Surname")).SetAsString(QString());  // empty text: stored as null
  q.ParamByName(QStringLiteral("OLD_Person_id")).SetAsInteger(1);
  q.ExecSQL();
  EXPECT_EQ(q.RowsAffected(), 1);
  auto file = db.File(T::Persons);
  ASSERT_EQ(file->rows.size(), 7);
  EXPECT_EQ(file->rows.last()[0].toLongLong(), 99);  // the changed key moved the row to the end
  EXPECT_TRUE(file->rows.last()[1].isNull());
  EXPECT_EQ(file->rows.first()[0].toLongLong(), 2);

  // The moved row is still found at its new place: a second change lands on it.
  q.SQL().Clear();
  q.SQL().Add(QStringLiteral("update PERSONS set Given = :param1, Famc = :param2 where Person_id = 99"));
  q.ParamByName(QStringLiteral("param1")).SetAsString(QStringLiteral("Jacques"));
  q.ParamByName(QStringLiteral("param2")).SetAsString(QStringLiteral("2.6"));
  q.ExecSQL();
  EXPECT_EQ(file->rows.last()[2].toString(), QStringLiteral("Jacques"));
  EXPECT_EQ(file->rows.last()[16].toLongLong(), 3);  // numbers are whole: rounded
  EXPECT_EQ(Select(db.session, {"select Famc from PERSONS where Person_id = 99"}), QStringLiteral("3"));

  // Insert and delete, also of an unkeyed table.
  q.SQL().Clear();
  q.SQL().Add(QStringLiteral("insert into EVENTS (Person_id, Event) values (:param1, :param2)"));
  q.ParamByName(QStringLiteral("param1")).SetAsInteger(5);
  q.ParamByName(QStringLiteral("param2")).SetAsString(QStringLiteral("BURI"));
  q.ExecSQL();
  EXPECT_EQ(db.File(T::Events)->rows.last()[1].toString(), QStringLiteral("BURI"));
  q.SQL().Clear();
  q.SQL().Add(QStringLiteral("delete from EVENTS where Event = 'BIRT'"));
  q.ExecSQL();
  EXPECT_EQ(q.RowsAffected(), 2);
  EXPECT_EQ(db.File(T::Events)->rows.size(), 4);
  EXPECT_EQ(Select(db.session, {"select Event from EVENTS"}), QStringLiteral("MARR,DIV,DEAT,BURI"));
  q.SQL().Clear();
  q.SQL().Add(QStringLiteral("delete from EVENTS"));
  q.ExecSQL();
  EXPECT_TRUE(db.File(T::Events)->rows.isEmpty());
}

TEST(WriteThrough, AFailedFileWriteLeavesSqliteAndFileAsBefore) {
  FixtureDb db;
  auto file = db.File(T::Persons);
  const QVector<Row> before = file->rows;
  Query q(nullptr, &db.session);

  // One row: the file refuses the first write.
  file->failAfter = 0;
  q.SQL().Add(QStringLiteral("update PERSONS set Surname = 'X' where Person_id = 2"));
  EXPECT_THROW(q.ExecSQL(), DbError);
  // Several rows: the third write fails after two went into the statement's batch.
  file->failAfter = 2;
  q.SQL().Clear();
  q.SQL().Add(QStringLiteral("update PERSONS set Given = 'Y'"));
  EXPECT_THROW(q.ExecSQL(), DbError);
  // A text too long for its field is refused by the file.
  q.SQL().Clear();
  q.SQL().Add(QStringLiteral("update PERSONS set Sex = 'MM' where Person_id = 1"));
  EXPECT_THROW(q.ExecSQL(), DbError);
  // A duplicate key is refused.
  q.SQL().Clear();
  q.SQL().Add(QStringLiteral("insert into PERSONS (Person_id) values (3)"));
  EXPECT_THROW(q.ExecSQL(), DbError);

  EXPECT_EQ(file->rows, before);
  EXPECT_EQ(Select(db.session, {"select Surname from PERSONS where Person_id = 2"}), QStringLiteral("Fabre"));
  EXPECT_EQ(Select(db.session, {"select count(*) from PERSONS where Given = 'Y'"}), QStringLiteral("0"));
  EXPECT_EQ(Select(db.session, {"select Sex from PERSONS where Person_id = 1"}), QStringLiteral("M"));
  EXPECT_EQ(Select(db.session, {"select count(*) from PERSONS"}), QStringLiteral("7"));

  // The session is still usable and in step afterwards.
  q.SQL().Clear();
  q.SQL().Add(QStringLiteral("update PERSONS set Surname = 'Fabre-Roux' where Person_id = 2"));
  q.ExecSQL();
  EXPECT_EQ(file->rows[1][1].toString(), QStringLiteral("Fabre-Roux"));
}

TEST(WriteThrough, BatchWritesAtTheEndAndUndoesEverythingOnFailure) {
  FixtureDb db;
  auto file = db.File(T::Events);
  const QVector<Row> before = file->rows;
  {
    Session::BatchScope batch(db.session);
    Table events(nullptr, &db.session);
    events.SetLogicalName(QStringLiteral("EVENTS"));
    events.SetTableName(FixturePath(T::Events));
    events.Open();
    events.EmptyTable();
    for (int i = 0; i < 3; ++i) {
      events.Append();
      events.FieldByName(QStringLiteral("Person_id")).SetAsInteger(i);
      events.Post();
    }
    EXPECT_EQ(events.RecordCount(), 3);
    file->failCommit = true;
    EXPECT_THROW(batch.Commit(), DbError);
    EXPECT_EQ(events.RecordCount(), 5);  // back to the file's rows
  }
  EXPECT_EQ(file->rows, before);
  EXPECT_EQ(Select(db.session, {"select Event from EVENTS"}), QStringLiteral("BIRT,MARR,BIRT,DIV,DEAT"));

  {
    Session::BatchScope batch(db.session);
    Query q(nullptr, &db.session);
    q.SQL().Add(QStringLiteral("delete from EVENTS where Event = 'BIRT'"));
    q.ExecSQL();
    batch.Commit();
  }
  EXPECT_EQ(file->rows.size(), 3);
  {
    Session::BatchScope batch(db.session);  // left without a commit: undone
    Query q(nullptr, &db.session);
    q.SQL().Add(QStringLiteral("delete from EVENTS"));
    q.ExecSQL();
  }
  EXPECT_EQ(file->rows.size(), 3);
  EXPECT_EQ(Select(db.session, {"select Event from EVENTS"}), QStringLiteral("MARR,DIV,DEAT"));
}

// An undone batch gives the table back its rows in their file order, whatever its changes did to the
// order (nothing, an insert, a move by a changed key, a deletion, or several); the next change is
// written through to the file at the right row.
TEST(WriteThrough, AnUndoneBatchGivesBackTheOrderOfTheRows) {
  struct Case {
    const char* name;
    std::vector<const char*> sql;
  };
  const std::vector<Case> cases{
      {"rewrites in place", {"update PERSONS set Given = 'X' where Person_id = 2", "update PERSONS set Given = 'Y'"}},
      {"an insert", {"insert into PERSONS (Person_id, Surname) values (40, 'Neuf')"}},
      {"a rewrite, then an insert before the others",
       {"update PERSONS set Given = 'X' where Person_id = 5", "insert into PERSONS (Person_id, Surname) values (0, 'Zéro')"}},
      {"a key moving the row", {"update PERSONS set Person_id = 90 where Person_id = 1"}},
      {"a deletion", {"delete from PERSONS where Person_id = 3"}},
      {"everything", {"update PERSONS set Given = 'X' where Person_id = 2", "delete from PERSONS where Person_id = 4",
                      "update PERSONS set Person_id = 95 where Person_id = 6",
                      "insert into PERSONS (Person_id, Surname) values (41, 'Neuf')"}},
  };
  auto run = [](Session& s, const char* sql) {
    Query q(nullptr, &s);
    q.SQL().Add(QString::fromUtf8(sql));
    q.ExecSQL();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FixtureDb db;
    const QString persons = QStringLiteral("PERSONS");
    const std::vector<qint64> order = db.session.RowIds(persons);
    const QVector<Row> fileRows = db.File(T::Persons)->rows;
    {
      Session::BatchScope undone(db.session);
      for (const char* sql : c.sql) run(db.session, sql);
    }
    EXPECT_EQ(db.session.RowIds(persons), order);
    EXPECT_EQ(db.File(T::Persons)->rows, fileRows);
    run(db.session, "update PERSONS set Given = 'Après' where Person_id = 7");
    EXPECT_EQ(db.File(T::Persons)->rows.last().at(2).toString(), QStringLiteral("Après"));
    EXPECT_EQ(Select(db.session, {"select Person_id from PERSONS"}), QStringLiteral("1,2,3,4,5,6,7"));
  }
}

// What changed since a version: the rows each change touched, until a change that names no rows.
TEST(WriteThrough, TheRowsChangedSinceAVersionAreKnownUntilALoadOrAnUndo) {
  FixtureDb db;
  const QString persons = QStringLiteral("PERSONS");
  auto run = [&db](const char* sql) {
    Query q(nullptr, &db.session);
    q.SQL().Add(QString::fromUtf8(sql));
    q.ExecSQL();
  };
  auto rowOf = [&db](int id) {
    return Select(db.session, {QStringLiteral("select rowid from PERSONS where Person_id = %1").arg(id)}).toLongLong();
  };
  const quint64 loaded = db.session.Version(persons);
  EXPECT_EQ(db.session.ChangedRowsSince(persons, loaded), std::vector<qint64>{});
  EXPECT_EQ(db.session.ChangedRowsSince(persons, loaded - 1), std::nullopt);  // before the load
  const qint64 jean = rowOf(1), anne = rowOf(2), alice = rowOf(3);
  run("update PERSONS set Given = 'Jacques' where Person_id = 1");
  const quint64 afterUpdate = db.session.Version(persons);
  run("insert into PERSONS (Person_id, Surname) values (50, 'Neuf')");
  const qint64 neuf = rowOf(50);
  run("delete from PERSONS where Person_id = 2");
  db.session.DeleteRows(persons, {alice});
  run("update EVENTS set Place = 'Paris'");  // another table
  std::vector<qint64> all{jean, anne, alice, neuf};
  std::sort(all.begin(), all.end());
  EXPECT_EQ(db.session.ChangedRowsSince(persons, loaded), all);
  std::vector<qint64> later{anne, alice, neuf};
  std::sort(later.begin(), later.end());
  EXPECT_EQ(db.session.ChangedRowsSince(persons, afterUpdate), later);
  {
    Session::BatchScope batch(db.session);  // undone: the changes are no longer known one by one
    run("update PERSONS set Given = 'X' where Person_id = 4");
  }
  EXPECT_EQ(db.session.ChangedRowsSince(persons, afterUpdate), std::nullopt);
  const quint64 afterUndo = db.session.Version(persons);
  run("update PERSONS set Given = 'Y' where Person_id = 4");
  EXPECT_EQ(db.session.ChangedRowsSince(persons, afterUndo), std::vector<qint64>{rowOf(4)});
  db.session.EmptyTable(persons);
  EXPECT_EQ(db.session.ChangedRowsSince(persons, afterUndo), std::nullopt);
}

TEST(Catalog, SharedTablesAndConflicts) {
  FixtureDb db;
  EXPECT_NO_THROW(db.session.Attach(QStringLiteral("persons"), FixtureBase() + QStringLiteral("_P")));  // same file
  db.store.Create(QDir::tempPath() + QStringLiteral("/kf-fixture/Other_P.db"), TableLayout(T::Persons));
  EXPECT_THROW(db.session.Attach(QStringLiteral("PERSONS"), QDir::tempPath() + QStringLiteral("/kf-fixture/Other_P")),
               DbError);
  db.session.Detach(QStringLiteral("PERSONS"));
  EXPECT_TRUE(db.session.IsAttached(QStringLiteral("PERSONS")));  // one reference left
  db.session.Detach(QStringLiteral("PERSONS"));
  EXPECT_FALSE(db.session.IsAttached(QStringLiteral("PERSONS")));
  EXPECT_THROW(Select(db.session, {"select * from PERSONS"}), DbError);
}

}  // namespace
}  // namespace kf::db::test
