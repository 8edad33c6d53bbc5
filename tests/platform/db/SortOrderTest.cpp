// The order of the person list: sort keys against the text order, and the queries that sort their
// rows themselves against SQLite ordering them with the collation.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <random>
#include <thread>

#include "platform/db/OrderedRows.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/db/TextOrder.h"
#include "platform/system/Threads.h"
#include "tests/platform/db/Fixture.h"

namespace kf::db::test {
namespace {

using T = LogicalTable;

int Sign(int c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); }

// Random texts from pieces that the order treats specially: case, accents, ligatures, blanks,
// digits, punctuation, letters beyond Latin; some empty.
QString RandomText(std::mt19937& rng) {
  static const char* const pieces[] = {"a", "A", "e", "E", "é", "É", "è", "ê", "z", "Z", "ss", "ß", "ae", "æ", "Æ",
                                       "oe", "œ", "Œ", "o", "ø", "Ø", "l", "ł", "d", "đ", " ", "  ", "0", "1", "9",
                                       "-", "'", "ü", "u", "Ж", "ж", "日", "\xF0\x9F\x98\x80", "y", "ÿ"};
  const int length = int(rng() % 6);
  QString text;
  for (int i = 0; i < length; ++i) text += QString::fromUtf8(pieces[rng() % std::size(pieces)]);
  return text;
}

std::string Key(const QString& text) {
  const QByteArray u = text.toUtf8();
  std::string key;
  AppendSortKey(u.constData(), int(u.size()), key);
  return key;
}

TEST(SortKeys, CompareAsTheTextOrder) {
  std::mt19937 rng(7);
  std::vector<QString> texts;
  for (int i = 0; i < 600; ++i) texts.push_back(RandomText(rng));
  for (const char* t : {"Dupont", "dupont", "Émond", "Eber", "Strasse", "Straße", "Ærø", "aero"})
    texts.push_back(QString::fromUtf8(t));
  std::vector<std::string> keys;
  for (const QString& t : texts) keys.push_back(Key(t));
  for (size_t i = 0; i < texts.size(); ++i)
    for (size_t j = i; j < texts.size(); j += 1 + rng() % 7) {
      const int byText = Sign(CompareText(texts[i], texts[j]));
      const int byKey = Sign(CompareSortKeys(keys[i].data(), keys[i].size(), keys[j].data(), keys[j].size()));
      ASSERT_EQ(byKey, byText) << texts[i].toStdString() << " | " << texts[j].toStdString();
    }
}

// A persons table of these rows, attached as PERSONS.
struct PersonsTable {
  MemoryTableStore store;
  Session session;
  void Load(const QVector<Row>& rows) {
    store.Create(FixturePath(T::Persons), TableLayout(T::Persons), rows);
    session.SetTableOpener(store.Opener());
    session.Attach(QStringLiteral("PERSONS"), FixturePath(T::Persons));
  }
};

// A persons table of random names (some null), a birth date that often ties, unique ids.
struct RandomPersons : PersonsTable {
  explicit RandomPersons(int count) {
    std::mt19937 rng(11);
    QVector<Row> rows;
    for (int id = 1; id <= count; ++id) {
      const QString surname = RandomText(rng), given = RandomText(rng);
      rows << MakeRow(TableLayout(T::Persons), {{"Person_id", id},
                                                {"Surname", surname.isEmpty() ? QVariant() : QVariant(surname)},
                                                {"Given", given.isEmpty() ? QVariant() : QVariant(given)},
                                                {"Birth_date", QString::number(1800 + int(rng() % 5))}});
    }
    Load(rows);
  }
};

QStringList Ids(Query& q) {
  QStringList ids;
  for (q.First(); !q.Eof(); q.Next()) ids << q.FieldByName(QStringLiteral("Person_id")).AsString();
  return ids;
}

QStringList Open(Query& q, const QString& select, const QString& order) {
  q.Close();
  q.SQL().Clear();
  q.SQL().Add(select);
  q.SQL().Add(order);
  q.Open();
  return Ids(q);
}

QString SurnameOf(Query& q, int id) {
  return q.Locate(QStringLiteral("Person_id"), id, false) ? q.FieldByName(QStringLiteral("Surname")).AsString()
                                                          : QStringLiteral("(none)");
}

// Makes the list live, its changes written by `modify` (at once, or from its cache when `cached`).
void MakeLive(Query& list, UpdateSql& update, const QString& modify, bool cached = false) {
  list.SetRequestLive(true);
  list.SetCachedUpdates(cached);
  list.SetUpdateObject(&update);
  update.ModifySQL().SetText(modify);
}

struct OrderCase {
  const char* order;      // sorted by the query
  const char* reference;  // the same order done by SQLite with the collation
};

TEST(QueryOrder, SortedRowsAreThoseSqliteOrdersWithTheCollation) {
  RandomPersons db(3000);
  Query list(nullptr, &db.session), reference(nullptr, &db.session);
  const QString all = QStringLiteral("select * from PERSONS");
  const OrderCase cases[] = {
      {"order by 2,3,1", "order by Surname collate KF, Given collate KF, Person_id"},
      {"order by 3 DESC, 2, 1", "order by Given collate KF desc, Surname collate KF, Person_id"},
      {"order by Surname desc, Given, Person_id", "order by Surname collate KF desc, Given collate KF, Person_id"},
      {"order by 8, 2, 3, 1", "order by Birth_date collate KF, Surname collate KF, Given collate KF, Person_id"},
      {"order by 1 DESC", "order by Person_id + 0 desc"},
      {"order by 2,3,1", "order by Surname collate KF, Given collate KF, Person_id"},
  };
  for (const OrderCase& c : cases) {
    const QStringList expected = Open(reference, all, QString::fromLatin1(c.reference));
    ASSERT_EQ(expected.size(), 3000);
    EXPECT_EQ(Open(list, all, QString::fromLatin1(c.order)), expected) << c.order;
  }
  // With a condition and a parameter, and a select list that starts elsewhere.
  const QString some = QStringLiteral("select Given, Person_id, Surname from PERSONS where Birth_date = :param1");
  for (const char* date : {"1801", "1803"}) {
    for (Query* q : {&list, &reference}) {
      q->Close();
      q->SQL().Clear();
      q->SQL().Add(some);
      q->SQL().Add(q == &list ? QStringLiteral("order by 3, 1, 2") : QStringLiteral("order by Surname collate KF, Given collate KF, Person_id"));
      q->ParamByName(QStringLiteral("param1")).SetAsString(QString::fromLatin1(date));
      q->Open();
    }
    EXPECT_EQ(Ids(list), Ids(reference)) << date;
    EXPECT_GT(list.RecordCount(), 0);
  }
}

// A list long enough to be ranked in parts side by side: the same order as SQLite's.
TEST(QueryOrder, AListRankedInPartsIsInTheOrderSqliteGives) {
  RandomPersons db(30000);
  Query list(nullptr, &db.session), reference(nullptr, &db.session);
  const QString all = QStringLiteral("select * from PERSONS");
  const OrderCase cases[] = {
      {"order by 2,3,1", "order by Surname collate KF, Given collate KF, Person_id"},
      {"order by 3 DESC, 2, 1", "order by Given collate KF desc, Surname collate KF, Person_id"},
      {"order by 8, 2, 3, 1", "order by Birth_date collate KF, Surname collate KF, Given collate KF, Person_id"},
  };
  for (const OrderCase& c : cases) {
    const QStringList expected = Open(reference, all, QString::fromLatin1(c.reference));
    ASSERT_EQ(expected.size(), 30000);
    EXPECT_EQ(Open(list, all, QString::fromLatin1(c.order)), expected) << c.order;
  }
}

// The system refusing every extra thread: the parts are keyed and ranked one after the other on the
// calling thread, in the same order.
TEST(QueryOrder, AListRankedWithoutThreadsIsInTheOrderSqliteGives) {
  RandomPersons db(30000);
  Query reference(nullptr, &db.session);
  const QString all = QStringLiteral("select * from PERSONS");
  for (const OrderCase& c : {OrderCase{"order by 8, 2, 3, 1", "order by Birth_date collate KF, Surname collate KF, Given collate KF, Person_id"},
                             OrderCase{"order by 3 DESC, 2, 1", "order by Given collate KF desc, Surname collate KF, Person_id"}}) {
    const QStringList expected = Open(reference, all, QString::fromLatin1(c.reference));
    ASSERT_EQ(expected.size(), 30000);
    Query list(nullptr, &db.session);  // keys of its own to work out
    ScopedThreadStartLimit none(0);
    EXPECT_EQ(Open(list, all, QString::fromLatin1(c.order)), expected) << c.order;
    EXPECT_GT(none.refused(), 0) << "the sort was not split at all";
  }
}

// Dates in every form a person's record holds (full, partial, about, lower case, blanks, empty)
// and texts alike in their first 16 bytes or more, which the ranking tells apart by the rest of
// their keys only; many values repeat.
QString RandomDate(std::mt19937& rng) {
  static const char* const months[] = {"JAN", "feb", "Mar", "DÉC", "déc", "AOÛ"};
  const int year = 1600 + int(rng() % 420);
  switch (rng() % 9) {
    case 0: return QString();
    case 1: return QStringLiteral(" ");
    case 2: return QString::number(year);
    case 3: return QStringLiteral("ABT %1").arg(year);
    case 4: return QStringLiteral("abt %1").arg(year);
    case 5: return QStringLiteral("BET %1 AND %2").arg(year).arg(year + int(rng() % 3));
    case 6: return QStringLiteral("Saint-Étienne-du-Rouvray ") + RandomText(rng);
    case 7: return QStringLiteral("saint-etienne-du-rouvray") + RandomText(rng);
    default:
      return QStringLiteral("%1 %2 %3").arg(1 + int(rng() % 28)).arg(QString::fromUtf8(months[rng() % 6])).arg(year);
  }
}

TEST(QueryOrder, DatesAndTextsAlikeInTheirFirstBytesAreInTheOrderSqliteGives) {
  PersonsTable db;
  Session& session = db.session;
  std::mt19937 rng(5);
  QVector<Row> rows;
  for (int id = 1; id <= 30000; ++id) {
    const QString date = RandomDate(rng), given = rng() % 2 ? RandomDate(rng) : RandomText(rng);
    rows << MakeRow(TableLayout(T::Persons), {{"Person_id", id},
                                              {"Surname", QStringLiteral("Lefebvre-Desmoulins") + RandomText(rng)},
                                              {"Given", given.isEmpty() ? QVariant() : QVariant(given)},
                                              {"Birth_date", date.isEmpty() ? QVariant() : QVariant(date)}});
  }
  db.Load(rows);
  Query reference(nullptr, &session);
  const QString all = QStringLiteral("select * from PERSONS");
  const OrderCase cases[] = {
      {"order by 8, 2, 3", "order by Birth_date collate KF, Surname collate KF, Given collate KF, Person_id"},
      {"order by 8 DESC, 2, 3", "order by Birth_date collate KF desc, Surname collate KF, Given collate KF, Person_id"},
      {"order by 3, 8", "order by Given collate KF, Birth_date collate KF, Person_id"},
  };
  for (const OrderCase& c : cases) {
    const QStringList expected = Open(reference, all, QString::fromLatin1(c.reference));
    ASSERT_EQ(expected.size(), 30000);
    for (const int threads : {-1, 0}) {
      Query list(nullptr, &session);
      std::optional<ScopedThreadStartLimit> limit;
      if (threads >= 0) limit.emplace(threads);
      EXPECT_EQ(Open(list, all, QString::fromLatin1(c.order)), expected) << c.order << " threads " << threads;
    }
  }
}

// Number fields of a narrow span (nulls and negatives among them), of a span far wider than the rows
// are many, of a few values of which one is beyond what a double holds exactly; texts of a few
// values and texts of their own: each way of placing the values gives SQLite's order.
TEST(QueryOrder, NumbersAndRepeatedValuesAreInTheOrderSqliteGives) {
  PersonsTable db;
  std::mt19937 rng(17);
  const QStringList surnames = {QStringLiteral("Martin"), QStringLiteral("émond"), QStringLiteral("Émond")};
  QVector<Row> rows;
  for (int id = 1; id <= 30000; ++id) {
    const int famc = int(rng() % 700) - 50;
    const QString given = RandomText(rng) + QString::number(id);
    rows << MakeRow(TableLayout(T::Persons),
                    {{"Person_id", id},
                     {"Surname", surnames[int(rng() % 3)]},
                     {"Given", given},
                     {"Famc", famc < 0 && famc > -10 ? QVariant() : QVariant(qint64(famc))},
                     {"Father_id", qint64(rng() % 1000) * 1000000007LL - 3},
                     {"Mother_id", rng() % 50 == 0 ? qint64(1) << 60 : qint64(rng() % 7)}});
  }
  db.Load(rows);
  Query reference(nullptr, &db.session);
  const QString all = QStringLiteral("select * from PERSONS");
  const OrderCase cases[] = {
      {"order by 17, 1", "order by Famc, Person_id"},
      {"order by 17 DESC, 3", "order by Famc desc, Given collate KF, Person_id"},
      {"order by 28 DESC, 1", "order by Father_id desc, Person_id"},
      {"order by 29, 17 DESC, 2", "order by Mother_id, Famc desc, Surname collate KF, Person_id"},
      {"order by 2, 29, 1", "order by Surname collate KF, Mother_id, Person_id"},
      {"order by 3 DESC", "order by Given collate KF desc, Person_id"},
  };
  for (const OrderCase& c : cases) {
    const QStringList expected = Open(reference, all, QString::fromLatin1(c.reference));
    ASSERT_EQ(expected.size(), 30000);
    for (const int threads : {-1, 0}) {
      Query list(nullptr, &db.session);
      std::optional<ScopedThreadStartLimit> limit;
      if (threads >= 0) limit.emplace(threads);
      EXPECT_EQ(Open(list, all, QString::fromLatin1(c.order)), expected) << c.order << " threads " << threads;
    }
  }
}

// A re-sort of unchanged rows reuses what was read; any change of the rows is seen.
TEST(QueryOrder, AReSortSeesEveryChangeOfTheRows) {
  RandomPersons db(200);
  Query list(nullptr, &db.session), reference(nullptr, &db.session);
  UpdateSql update;
  MakeLive(list, update, QStringLiteral("update PERSONS\nset Surname = :Surname\nwhere Person_id = :OLD_Person_id"), true);
  const QString all = QStringLiteral("select * from PERSONS");
  const QString byName = QStringLiteral("order by 2, 3, 1"), byGiven = QStringLiteral("order by 3, 2, 1");
  const QString refName = QStringLiteral("order by Surname collate KF, Given collate KF, Person_id");
  Open(list, all, byName);

  // Changed by a statement of another query: the next sort has the new name.
  Query change(nullptr, &db.session);
  change.SQL().SetText(QStringLiteral("update PERSONS set Surname = 'aaaa' where Person_id = 150"));
  change.ExecSQL();
  Open(list, all, byGiven);
  EXPECT_EQ(Open(list, all, byName), Open(reference, all, refName));
  EXPECT_EQ(SurnameOf(list, 150), QStringLiteral("aaaa"));

  // Changed in the list and left uncommitted: after the close the list is read from the table again.
  ASSERT_TRUE(list.Locate(QStringLiteral("Person_id"), 150, false));
  list.Edit();
  list.FieldByName(QStringLiteral("Surname")).SetAsString(QStringLiteral("zzzz"));
  list.Post();
  EXPECT_EQ(Open(list, all, byGiven), Open(reference, all, QStringLiteral("order by Given collate KF, Surname collate KF, Person_id")));
  EXPECT_EQ(SurnameOf(list, 150), QStringLiteral("aaaa"));

  // The table closed and another file opened under the same name: its rows, not the kept ones.
  db.session.Detach(QStringLiteral("PERSONS"));
  db.store.Create(FixtureBase() + QStringLiteral("2_P.db"), TableLayout(T::Persons),
                  {MakeRow(TableLayout(T::Persons), {{"Person_id", 9}, {"Surname", "Seul"}})});
  db.session.Attach(QStringLiteral("PERSONS"), FixtureBase() + QStringLiteral("2_P.db"));
  EXPECT_EQ(Open(list, all, byName), QStringList{QStringLiteral("9")});
}

// Rows changed in the list and written, through the list's own statements at once or applied from
// its cache, keep their ranks: every later sort is the order SQLite gives the table, whether the new
// value is new, shared with others, the last of its own, or null, one change or several before the
// sort, one row changed twice. A change by another query after them is still seen.
TEST(QueryOrder, ASortAfterRowsChangedInTheListIsInTheOrderSqliteGives) {
  for (const bool cached : {false, true}) {
    RandomPersons db(3000);
    Query list(nullptr, &db.session), reference(nullptr, &db.session);
    UpdateSql update;
    MakeLive(list, update, QStringLiteral(
        "update PERSONS\nset Surname = :Surname, Given = :Given, Birth_date = :Birth_date\nwhere Person_id = :OLD_Person_id"), cached);
    const QString all = QStringLiteral("select * from PERSONS");
    const OrderCase cases[] = {
        {"order by 2, 3, 1", "order by Surname collate KF, Given collate KF, Person_id"},
        {"order by 8 DESC, 3, 1", "order by Birth_date collate KF desc, Given collate KF, Person_id"},
        {"order by 3, 8", "order by Given collate KF, Birth_date collate KF, Person_id"},
    };
    std::mt19937 rng(cached ? 3 : 4);
    Open(list, all, QString::fromLatin1(cases[0].order));
    for (int step = 0; step < 40; ++step) {
      // One to three changes before the sort, now and then one person twice, once many.
      const int changes = step == 20 ? 40 : 1 + int(rng() % 3);
      const int twice = step % 5 == 4 ? 1 + int(rng() % 3000) : 0;
      for (int change = 0; change < changes; ++change) {
        ASSERT_TRUE(list.Locate(QStringLiteral("Person_id"), twice && change < 2 ? twice : 1 + int(rng() % 3000), false));
        list.Edit();
        const int which = int(rng() % 3);
        const char* field = which == 0 ? "Surname" : (which == 1 ? "Given" : "Birth_date");
        QVariant value;
        switch (rng() % 4) {
          case 0: value = RandomText(rng); break;  // often new
          case 1: value = QStringLiteral("18%1").arg(int(rng() % 10)); break;  // often shared
          case 2: break;  // null
          default: value = list.FieldByName(QStringLiteral("Surname")).Value();  // one of its own
        }
        list.FieldByName(QString::fromLatin1(field)).SetValue(value);
        list.Post();
        if (cached) {
          update.Apply(UpdateKind::Modify);
          list.CommitUpdates();
        }
      }
      const OrderCase& c = cases[rng() % std::size(cases)];
      ASSERT_EQ(Open(list, all, QString::fromLatin1(c.order)), Open(reference, all, QString::fromLatin1(c.reference)))
          << c.order << " after change " << step << (cached ? " (cached)" : "");
    }
    Query change(nullptr, &db.session);
    change.SQL().SetText(QStringLiteral("update PERSONS set Surname = 'aaaa' where Person_id = 150"));
    change.ExecSQL();
    EXPECT_EQ(Open(list, all, QString::fromLatin1(cases[0].order)), Open(reference, all, QString::fromLatin1(cases[0].reference)));
    EXPECT_EQ(SurnameOf(list, 150), QStringLiteral("aaaa"));
  }
}

// A row changed away from a value it shares with another, then several changes before one sort:
// each row is placed by its value now, the others as they stood.
TEST(QueryOrder, RowsChangedBeforeTheNextSortArePlacedByTheirValuesNow) {
  PersonsTable db;
  QVector<Row> rows;
  for (const auto& [id, surname] : {std::pair{1, "Abel"}, std::pair{2, "Bert"}, std::pair{3, "Bert"}, std::pair{4, "Cole"}})
    rows << MakeRow(TableLayout(T::Persons), {{"Person_id", id}, {"Surname", surname}});
  db.Load(rows);
  Query list(nullptr, &db.session);
  UpdateSql update;
  MakeLive(list, update, QStringLiteral("update PERSONS\nset Surname = :Surname\nwhere Person_id = :OLD_Person_id"));
  const QString all = QStringLiteral("select * from PERSONS"), bySurname = QStringLiteral("order by 2, 1");
  ASSERT_EQ(Open(list, all, bySurname), (QStringList{"1", "2", "3", "4"}));
  const auto rename = [&list](int id, const char* surname) {
    ASSERT_TRUE(list.Locate(QStringLiteral("Person_id"), id, false));
    list.Edit();
    list.FieldByName(QStringLiteral("Surname")).SetAsString(QString::fromLatin1(surname));
    list.Post();
  };
  rename(3, "Zola");
  EXPECT_EQ(Open(list, all, bySurname), (QStringList{"1", "2", "4", "3"}));
  rename(1, "Dine");
  rename(4, "Bert");
  rename(1, "Aron");
  EXPECT_EQ(Open(list, all, QStringLiteral("order by 2 DESC, 1")), (QStringList{"3", "2", "4", "1"}));
  EXPECT_EQ(Open(list, all, bySurname), (QStringList{"1", "2", "4", "3"}));
}

// Orders worked out ahead on another thread, the work left to end or stopped part way by the sort or
// by a change of a row: every sort is in the order SQLite gives, with threads and without.
TEST(QueryOrder, OrdersWorkedOutAheadGiveTheOrderSqliteGives) {
  const QString all = QStringLiteral("select * from PERSONS");
  const OrderCase byDate{"order by 8, 2, 3, 1", "order by Birth_date collate KF, Surname collate KF, Given collate KF, Person_id"};
  const OrderCase byGiven{"order by 3 DESC, 2, 1", "order by Given collate KF desc, Surname collate KF, Person_id"};
  for (const int threads : {-1, 0}) {
    SCOPED_TRACE(threads);
    std::optional<ScopedThreadStartLimit> limit;
    if (threads >= 0) limit.emplace(threads);
    RandomPersons db(30000);
    Query list(nullptr, &db.session), reference(nullptr, &db.session);
    UpdateSql update;
    MakeLive(list, update, QStringLiteral("update PERSONS\nset Given = :Given\nwhere Person_id = :OLD_Person_id"));
    Open(list, all, QStringLiteral("order by 2, 3, 1"));
    for (const char* none : {"order by 99", "order by Nothing", "", "where 1"}) OrderedRows::OrderAhead(list, QString::fromLatin1(none));
    OrderedRows::OrderAhead(list, QString::fromLatin1(byDate.order));
    EXPECT_EQ(Open(list, all, QString::fromLatin1(byDate.order)), Open(reference, all, QString::fromLatin1(byDate.reference)));
    OrderedRows::OrderAhead(list, QStringLiteral("order by 3, 2, 1"));  // not the order sorted next
    ASSERT_TRUE(list.Locate(QStringLiteral("Person_id"), 77, false));
    list.Edit();
    list.FieldByName(QStringLiteral("Given")).SetAsString(QStringLiteral("zzz"));
    list.Post();
    EXPECT_EQ(Open(list, all, QString::fromLatin1(byGiven.order)), Open(reference, all, QString::fromLatin1(byGiven.reference)));
    OrderedRows::OrderAhead(list, QString::fromLatin1(byDate.order));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(Open(list, all, QString::fromLatin1(byDate.order)), Open(reference, all, QString::fromLatin1(byDate.reference)));
  }
}

// Reopened in another order, the query is never seen closed by what is bound to it; a reopen that
// fails tells them the query is closed.
TEST(QueryOrder, AReopenIsSeenOnlyOpenAgainOrClosedWhenItFails) {
  RandomPersons db(300);
  Query list(nullptr, &db.session);
  const QString all = QStringLiteral("select * from PERSONS");
  list.Reopen({all, QStringLiteral("order by 2, 1")});
  std::vector<bool> seen;  // Active() at each notification
  QObject::connect(&list, &DataSet::dataChanged, [&] { seen.push_back(list.Active()); });
  QObject::connect(&list, &DataSet::stateChanged, [&] { seen.push_back(list.Active()); });
  list.Reopen({all, QStringLiteral("order by 3 DESC, 1")});
  EXPECT_FALSE(seen.empty());
  EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](bool open) { return open; }));
  EXPECT_EQ(list.RecordCount(), 300);
  seen.clear();
  EXPECT_THROW(list.Reopen({QStringLiteral("select * from NOWHERE")}), DbError);
  EXPECT_FALSE(list.Active());
  ASSERT_FALSE(seen.empty());
  EXPECT_FALSE(seen.back());
}

}  // namespace
}  // namespace kf::db::test
