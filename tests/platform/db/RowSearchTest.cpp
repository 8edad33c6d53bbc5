// A search of a table whose whole rows an open query holds is answered from those rows: it gives
// the rows SQL gives, value for value and in the same order, and SQL answers whenever the held rows
// are not the table as it stands.
#include <gtest/gtest.h>

#include <QDir>
#include <QRandomGenerator>

#include <sqlite3.h>

#include <string>
#include <vector>

#include "platform/db/Query.h"
#include "platform/db/RowSearch.h"
#include "platform/db/Table.h"
#include "tests/platform/db/Fixture.h"

namespace kf::db::test {
namespace {

using T = LogicalTable;

// SQLite's own answer to upper(text) like pattern, case_sensitive_like on as in the session.
class SqliteLike {
 public:
  SqliteLike() {
    sqlite3_open(":memory:", &db_);
    sqlite3_exec(db_, "PRAGMA case_sensitive_like = ON", nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db_, "select upper(?1) like ?2", -1, &stmt_, nullptr);
  }
  ~SqliteLike() {
    sqlite3_finalize(stmt_);
    sqlite3_close(db_);
  }
  bool operator()(const QByteArray& text, const QByteArray& pattern) {
    sqlite3_reset(stmt_);
    sqlite3_bind_text(stmt_, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt_, 2, pattern.constData(), int(pattern.size()), SQLITE_TRANSIENT);
    sqlite3_step(stmt_);
    return sqlite3_column_int(stmt_, 0) != 0;
  }

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
};

// Texts and patterns of letters of both cases, accented letters of two and three bytes, and the two
// wildcards: every answer is SQLite's.
TEST(RowSearch, UpperLikeAnswersAsSqlite) {
  const QStringList letters = {QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("é"),
                               QStringLiteral("É"), QStringLiteral("€"), QStringLiteral(" "), QStringLiteral("_")};
  const QStringList patternLetters = letters + QStringList{QStringLiteral("%"), QStringLiteral("%"), QStringLiteral("_")};
  SqliteLike sqlite;
  QRandomGenerator rng(51);
  int matches = 0;
  for (int i = 0; i < 20000; ++i) {
    QString text, pattern;
    for (int n = int(rng.bounded(7)); n > 0; --n) text += letters[int(rng.bounded(letters.size()))];
    for (int n = 1 + int(rng.bounded(5)); n > 0; --n) pattern += patternLetters[int(rng.bounded(patternLetters.size()))];
    const QByteArray t = text.toUtf8(), p = pattern.toUtf8();
    const bool expected = sqlite(t, p);
    matches += expected;
    ASSERT_EQ(RowSearch::UpperLike(t.constData(), int(t.size()), p), expected)
        << "upper('" << t.constData() << "') like '" << p.constData() << "'";
  }
  EXPECT_GT(matches, 1000);  // the cases hold matches as well as misses
}

std::string Render(Query& q) {
  std::string out;
  for (q.First(); !q.Eof(); q.Next()) {
    for (int f = 0; f < q.FieldCount(); ++f) out += q.Fields(f).AsString().toStdString() + '|';
    out += '\n';
  }
  return out;
}

// Persons in a key order other than their file order, surnames of few values with accents and
// nulls, a birth family that is null, 0 or a number.
struct SearchedPersons {
  MemoryTableStore store;
  Session session;
  Query whole{nullptr, &session};
  Query search{nullptr, &session};

  SearchedPersons() {
    const QStringList surnames = {QStringLiteral("Dupont"), QStringLiteral("dupont"), QStringLiteral("Émond"),
                                  QStringLiteral("émond"), QStringLiteral("Du_pré"), QStringLiteral("DUPRÉ"),
                                  QStringLiteral("Martin"), QStringLiteral("Martinez"), QString()};
    QRandomGenerator rng(7);
    QVector<Row> rows;
    const TableSchema& schema = TableLayout(T::Persons);
    for (int i = 0; i < 24000; ++i) {  // enough rows to be read in parts side by side
      Row r(schema.fields.size());
      r[schema.indexOf("Person_id")] = qint64((i * 7919) % 24001 + 1);
      if (const QString s = surnames[int(rng.bounded(surnames.size()))]; !s.isEmpty()) r[schema.indexOf("Surname")] = s;
      r[schema.indexOf("Given")] = QStringLiteral("G%1").arg(rng.bounded(5));
      if (const int famc = int(rng.bounded(4)); famc > 0) r[schema.indexOf("Famc")] = qint64(famc - 1);
      rows << r;
    }
    AttachTables(store, session, {{T::Persons, rows}});
    whole.SQL() = QStringList{QStringLiteral("select * from PERSONS"), QStringLiteral("order by 2,3")};
    whole.Open();
  }

  std::string Find(const QString& pattern, qint64 famcFrom, qint64 famcTo, const QString& order) {
    search.Close();
    search.SQL() = QStringList{QStringLiteral("select * from PERSONS"),
                               QStringLiteral("where upper(surname) like :param2 and coalesce(famc, 0) between "
                                              ":param16_a and :param16_b "),
                               order};
    search.Prepare();
    search.ParamByName(QStringLiteral("param2")).SetAsString(pattern);
    search.ParamByName(QStringLiteral("param16_a")).SetAsInteger(famcFrom);
    search.ParamByName(QStringLiteral("param16_b")).SetAsInteger(famcTo);
    search.Open();
    return Render(search);
  }
};

// The same searches answered from the held rows and, with no query holding them, through SQL.
TEST(RowSearch, TheHeldRowsGiveTheRowsOfSql) {
  SearchedPersons p;
  const struct {
    const char* pattern;
    qint64 from, to;
    const char* order;
  } cases[] = {
      {"DU%", 0, 9, "order by 2"},         {"%PR_", 0, 0, "order by 3, 2"},  {"É%", 1, 2, "order by 2 desc"},
      {"%N", -5, 5, "order by 17, 3"},     {"MARTIN", 0, 9, "order by 1"},    {"%", 2, 2, "order by 3"},
      {"ÉMOND", 0, 9, "order by 2"},       {"DU\\_%", 0, 9, "order by 2"},    {"zz%", 0, 9, "order by 2"},
  };
  std::vector<std::string> held;
  const quint64 before = RowSearch::Answered();
  for (const auto& c : cases) held.push_back(p.Find(QString::fromUtf8(c.pattern), c.from, c.to, QString::fromLatin1(c.order)));
  EXPECT_EQ(RowSearch::Answered() - before, std::size(cases));
  p.whole.Close();
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    EXPECT_EQ(held[i], p.Find(QString::fromUtf8(c.pattern), c.from, c.to, QString::fromLatin1(c.order))) << c.pattern;
  }
  EXPECT_EQ(RowSearch::Answered() - before, std::size(cases));  // SQL answered the second time
  EXPECT_NE(held[0].find("Dupont"), std::string::npos);
}

// The rows found in the order the holding query keeps (its own order by surname and given name),
// after a row of it changed its place in that order: rows that tie in key order, as SQL gives them.
TEST(RowSearch, TheOrderOfTheHeldRowsGivesTheOrderOfSql) {
  SearchedPersons p;
  UpdateSql update;
  update.ModifySQL().Add(QStringLiteral("update PERSONS set Surname = :Surname where Person_id = :OLD_Person_id"));
  p.whole.SetUpdateObject(&update);
  p.whole.Close();
  p.whole.SetRequestLive(true);
  p.whole.Open();
  for (const qint64 id : {5, 77, 4000}) {
    ASSERT_TRUE(p.whole.Locate(QStringLiteral("Person_id"), id, false));
    p.whole.Edit();
    p.whole.FieldByName(QStringLiteral("Surname")).SetAsString(id == 77 ? QStringLiteral("Dupont") : QStringLiteral("Aaron"));
    p.whole.Post();
  }
  const struct {
    const char* pattern;
    qint64 from, to;
  } cases[] = {{"%", 0, 9}, {"DU%", 0, 9}, {"%A%", 1, 2}, {"A%", 0, 9}};
  std::vector<std::string> held;
  const quint64 before = RowSearch::Answered();
  for (const auto& c : cases) held.push_back(p.Find(QString::fromUtf8(c.pattern), c.from, c.to, QStringLiteral("order by 2,3")));
  EXPECT_EQ(RowSearch::Answered() - before, std::size(cases));
  p.whole.Close();
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(held[i], p.Find(QString::fromUtf8(cases[i].pattern), cases[i].from, cases[i].to, QStringLiteral("order by 2,3")))
        << cases[i].pattern;
  EXPECT_NE(held[3].find("Aaron"), std::string::npos);
}

// A row changed by another dataset, or a change of the holding query still waiting in its cache,
// leaves the held rows behind the table: the search then sees the table.
TEST(RowSearch, RowsBehindTheTableAreNotRead) {
  SearchedPersons p;
  Query change(nullptr, &p.session);
  change.SQL() = QStringList{QStringLiteral("update PERSONS set Surname = 'Zola' where Person_id = 5")};
  change.ExecSQL();
  EXPECT_NE(p.Find(QStringLiteral("ZOLA"), 0, 9, QStringLiteral("order by 2")).find("Zola"), std::string::npos);

  // Read again, the holder is the table once more; then an edit waits in its cache, not in the table.
  p.whole.Close();
  p.whole.SetRequestLive(true);
  p.whole.SetCachedUpdates(true);
  p.whole.Open();
  const quint64 before = RowSearch::Answered();
  EXPECT_NE(p.Find(QStringLiteral("ZOL%"), 0, 9, QStringLiteral("order by 2")).find("Zola"), std::string::npos);
  EXPECT_EQ(RowSearch::Answered(), before + 1);
  ASSERT_TRUE(p.whole.Locate(QStringLiteral("Person_id"), 5, false));
  p.whole.Edit();
  p.whole.FieldByName(QStringLiteral("Surname")).SetAsString(QStringLiteral("Hugo"));
  p.whole.Post();
  EXPECT_EQ(p.Find(QStringLiteral("HUGO"), 0, 9, QStringLiteral("order by 2")), "");
  EXPECT_NE(p.Find(QStringLiteral("Z%"), 0, 9, QStringLiteral("order by 2")).find("Zola"), std::string::npos);
  EXPECT_EQ(RowSearch::Answered(), before + 1);
}

}  // namespace
}  // namespace kf::db::test
