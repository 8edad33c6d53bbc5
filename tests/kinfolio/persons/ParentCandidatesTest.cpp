// The parent pickers' kept lists: after each change of the persons, the list brought up to date
// from the changed rows shows what a whole new reading shows, in both languages.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <tuple>

#include "kinfolio/persons/ParentCandidates.h"
#include "kinfolio/persons/PersonPages.h"
#include "platform/db/OrderedRows.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/system/Threads.h"
#include "tests/platform/db/Fixture.h"

namespace kf {
namespace {

using db::test::FixtureDb;
using T = LogicalTable;

QStringList Texts(const ParentCandidates& list, bool french) {
  QStringList out;
  for (const ParentCandidates::Candidate& c : list.Candidates()) out << PersonPickerText(c.surname, c.given, c.id, french);
  return out;
}

// Every candidate with all it is ordered by.
QStringList Whole(const ParentCandidates& list) {
  QStringList out;
  for (const ParentCandidates::Candidate& c : list.Candidates())
    out << c.surname + u'|' + c.given + u'|' + c.birth + u'|' + QString::number(c.id);
  return out;
}

void Execute(db::Session& session, const QString& sql) {
  db::Query q(nullptr, &session);
  q.SQL().SetText(sql);
  q.ExecSQL();
}

struct Step {
  const char* what;
  std::function<void(FixtureDb&)> change;
  bool readAgain;  // the change names no rows: the whole list is read again
};

// Persons alike but for accents, case, blanks and ids, so that every tie of the order is used.
void AddAlikePersons(db::Session& session) {
  Execute(session,
      "insert into PERSONS (Person_id, Surname, Given, Sex, Birth_date) values "
      "(20, 'Dupont', 'Jean', 'M', '1850'), (21, 'Dupont', 'Jean', 'M', '1850'), (22, 'DUPONT', 'jean', '?', NULL), "
      "(23, 'Dupönt', 'Jean', 'M', '1849'), (24, NULL, 'Marc', 'M', NULL), (25, 'Dupont', NULL, 'M', '1850'), "
      "(26, 'Du pont', 'Jean', 'F', '1850'), (27, 'Émond', 'Zoé', 'F', NULL), (28, 'Eber', ' Luc', 'M', '1')");
}

TEST(ParentCandidates, TheKeptListFollowsEveryChangeAsAWholeReadingShowsIt) {
  auto table = [](FixtureDb& d, const std::function<void(db::Table&)>& edit) {
    db::Table persons(nullptr, &d.session);
    persons.SetLogicalName(QStringLiteral("PERSONS"));
    persons.SetTableName(db::test::FixturePath(T::Persons));
    persons.Open();
    edit(persons);
  };
  const Step steps[] = {
      {"a new person", [](FixtureDb& d) { Execute(d.session, "insert into PERSONS (Person_id, Surname, Given, Sex) values (30, 'Dupont', 'Jean', 'M')"); }, false},
      {"a rename to an equal name",
       [&](FixtureDb& d) {
         table(d, [](db::Table& t) {
           ASSERT_TRUE(t.Locate(QStringLiteral("Person_id"), 7, false));
           t.Edit();
           t.FieldByName(QStringLiteral("Surname")).SetAsString(QStringLiteral("dupont"));
           t.FieldByName(QStringLiteral("Given")).SetAsString(QStringLiteral("Jean"));
           t.Post();
         });
       },
       false},
      {"a change of sex each way", [](FixtureDb& d) { Execute(d.session, "update PERSONS set Sex = case Sex when 'F' then 'M' else 'F' end where Person_id in (2, 4, 26)"); }, false},
      {"a sex cleared", [](FixtureDb& d) { Execute(d.session, "update PERSONS set Sex = NULL where Person_id = 20"); }, false},
      {"a changed id", [](FixtureDb& d) { Execute(d.session, "update PERSONS set Person_id = 19 where Person_id = 21"); }, false},
      {"a birth date", [](FixtureDb& d) { Execute(d.session, "update PERSONS set Birth_date = '1848' where Person_id = 23"); }, false},
      {"fields the list does not hold", [](FixtureDb& d) { Execute(d.session, "update PERSONS set Nickname = 'Nick', Death_date = '1900' where Person_id in (3, 5, 23)"); }, false},
      {"a deletion", [](FixtureDb& d) { Execute(d.session, "delete from PERSONS where Person_id in (1, 25)"); }, false},
      {"rows deleted at once", [](FixtureDb& d) { d.session.DeleteRows(QStringLiteral("PERSONS"), {d.session.RowIds(QStringLiteral("PERSONS")).front()}); }, false},
      {"several changes in one batch",
       [](FixtureDb& d) {
         db::Session::BatchScope batch(d.session);
         Execute(d.session, "insert into PERSONS (Person_id, Surname, Sex) values (40, 'Abel', 'M')");
         Execute(d.session, "update PERSONS set Given = 'Ève' where Person_id = 27");
         batch.Commit();
       },
       false},
      {"a batch undone",
       [](FixtureDb& d) {
         db::Session::BatchScope batch(d.session);
         Execute(d.session, "update PERSONS set Surname = 'Zed' where Person_id = 40");
       },
       true},
      {"the table emptied", [](FixtureDb& d) { d.session.EmptyTable(QStringLiteral("PERSONS")); }, true},
      {"a person after the emptying", [](FixtureDb& d) { Execute(d.session, "insert into PERSONS (Person_id, Surname, Sex) values (1, 'Roux', '?')"); }, false},
  };
  for (const char* excluded : {"F", "M"}) {
    FixtureDb db;
    AddAlikePersons(db.session);
    ParentCandidates kept{QString::fromLatin1(excluded)};
    db::Query first(nullptr, &db.session);
    ASSERT_TRUE(kept.Refresh(db.session, QStringLiteral("PERSONS"), first));
    ASSERT_GE(kept.Candidates().size(), 5u);
    for (const Step& step : steps) {
      SCOPED_TRACE(std::string(step.what) + ", without " + excluded);
      step.change(db);
      db::Query reader(nullptr, &db.session), plainReader(nullptr, &db.session);
      const QStringList before = Whole(kept);
      const bool changed = kept.Refresh(db.session, QStringLiteral("PERSONS"), reader);
      // A list brought in step row by row says whether it changed; one read again always does.
      EXPECT_EQ(changed, step.readAgain || Whole(kept) != before);
      EXPECT_EQ(!reader.SQL().Text().isEmpty(), step.readAgain);
      ParentCandidates plain{QString::fromLatin1(excluded)};
      plain.ReadAll(db.session, QStringLiteral("PERSONS"), plainReader);
      for (bool french : {false, true}) EXPECT_EQ(Texts(kept, french), Texts(plain, french));
      EXPECT_FALSE(kept.Refresh(db.session, QStringLiteral("PERSONS"), reader));  // nothing changed since
    }
  }
}

// A list long enough to be read in parts side by side: the same candidates, in the same order, as
// the rows read one by one through the query, with threads and with every extra thread refused.
TEST(ParentCandidates, AListReadInPartsIsTheOneReadRowByRow) {
  static const char* const names[] = {"Dupont", "dupont", "Dupönt", "Du pont", "Émond", "Eber", "", "Ærø", "aero", "Straße"};
  db::test::MemoryTableStore store;
  QVector<db::Row> rows;
  for (int id = 1; id <= 46000; ++id) {
    const QString surname = QString::fromUtf8(names[(id * 7) % 10]), given = QString::fromUtf8(names[(id * 3) % 10]);
    const char* sex = id % 11 == 0 ? nullptr : (id % 7 == 0 ? "?" : (id % 2 == 0 ? "F" : "M"));
    rows << db::test::MakeRow(TableLayout(T::Persons),
                              {{"Person_id", id % 13 == 0 ? QVariant() : QVariant(id)},
                               {"Surname", surname.isEmpty() ? QVariant() : QVariant(surname)},
                               {"Given", given.isEmpty() ? QVariant() : QVariant(given)},
                               {"Sex", sex ? QVariant(QString::fromLatin1(sex)) : QVariant()},
                               {"Birth_date", id % 4 == 0 ? QVariant() : QVariant(QString::number(1800 + id % 3))}});
  }
  store.Create(db::test::FixturePath(T::Persons), TableLayout(T::Persons), rows);
  db::Session session;
  session.SetTableOpener(store.Opener());
  session.Attach(QStringLiteral("PERSONS"), db::test::FixturePath(T::Persons));
  const QString table = QStringLiteral("PERSONS");
  for (const char* excluded : {"F", "M"}) {
    SCOPED_TRACE(excluded);
    db::Query byRow(nullptr, &session);
    byRow.Reopen({QStringLiteral("select rowid, Person_id, Surname, Given, Birth_date from PERSONS"),
                  QStringLiteral("where Sex <> '%1'").arg(QString::fromLatin1(excluded)), QStringLiteral("order by 3, 4, 5")});
    QStringList expected;
    for (byRow.First(); !byRow.Eof(); byRow.Next()) {
      if (byRow.Fields(1).IsNull()) continue;
      expected << QStringList{byRow.Fields(0).AsString(), byRow.Fields(1).AsString(), byRow.Fields(2).AsString(),
                              byRow.Fields(3).AsString(), byRow.Fields(4).AsString()}.join(u'|');
    }
    ASSERT_GT(expected.size(), 20000);
    for (int allowed : {-1, 0}) {
      std::optional<ScopedThreadStartLimit> limit;
      if (allowed >= 0) limit.emplace(allowed);
      ParentCandidates list{QString::fromLatin1(excluded)};
      db::Query reader(nullptr, &session);
      list.ReadAll(session, table, reader);
      QStringList got;
      for (const ParentCandidates::Candidate& c : list.Candidates())
        got << QStringList{QString::number(c.rowId), QString::number(c.id), c.surname, c.given, c.birth}.join(u'|');
      EXPECT_EQ(got, expected) << "threads allowed: " << allowed;
      if (limit) {
        EXPECT_GT(limit->refused(), 0);
      }
    }
  }
}

// 30,000 persons whose names and dates tie in every way the order knows, loaded as the open loads
// them, and the person list reading them whole.
struct LoadedPersons {
  static constexpr const char* kTable = "PERSONS";
  LoadedPersons() {
    static const char* const names[] = {"Dupont", "dupont", "Dupönt", "Du pont", "Émond", "Eber", "", " ", "Ærø", "aero",
                                        "Straße", "Lefebvre-Desmoulins de la Tour"};
    static const char* const dates[] = {"", "1850", "ABT 1850", "abt 1850", "12 MAR 1850", "12 mar 1850", "3 DÉC 1849",
                                        "BET 1849 AND 1851", "1850-03", "?", " "};
    QVector<db::Row> rows;
    for (int id = 1; id <= 30000; ++id) {
      const QString surname = QString::fromUtf8(names[(id * 7) % 12]), given = QString::fromUtf8(names[(id * 5) % 12]);
      const QString date = QString::fromUtf8(dates[(id * 3) % 11]);
      const char* sex = id % 11 == 0 ? nullptr : (id % 7 == 0 ? "?" : (id % 2 == 0 ? "F" : "M"));
      rows << db::test::MakeRow(TableLayout(T::Persons),
                                {{"Person_id", id},
                                 {"Surname", surname.isEmpty() ? QVariant() : QVariant(surname)},
                                 {"Given", given.isEmpty() ? QVariant() : QVariant(given)},
                                 {"Sex", sex ? QVariant(QString::fromLatin1(sex)) : QVariant()},
                                 {"Birth_date", date.isEmpty() ? QVariant() : QVariant(date)}});
    }
    const QString table = QString::fromLatin1(kTable), path = db::test::FixturePath(T::Persons);
    store.Create(path, TableLayout(T::Persons), rows);
    session.SetTableOpener(store.Opener());
    session.Preload({{table, path}}, {table});
    session.Attach(table, path);
    list = std::make_unique<db::Query>(nullptr, &session);
    list->Reopen({QStringLiteral("select * from PERSONS"), QStringLiteral("order by 2,3")});
  }
  db::test::MemoryTableStore store;
  db::Session session;
  std::unique_ptr<db::Query> list;
};

QStringList RowsOf(const ParentCandidates& c) {
  QStringList out;
  for (const ParentCandidates::Candidate& p : c.Candidates())
    out << QStringList{QString::number(p.rowId), QString::number(p.id), p.surname, p.given, p.birth}.join(u'|');
  return out;
}

// The list as the one sorted query reads it now.
QStringList ReadWhole(db::Session& session, const char* excluded) {
  ParentCandidates plain{QString::fromLatin1(excluded)};
  db::Query reader(nullptr, &session);
  plain.ReadAll(session, QString::fromLatin1(LoadedPersons::kTable), reader);
  return RowsOf(plain);
}

// The list made from the rows the person list holds, as the load kept them: the same candidates, in
// the same order, with the same rowids, as the one sorted query reads, with threads and without;
// rows of the list changed in place and written through give the list as it now is; once a row is
// added to the list, or the table changed by another statement, nothing is taken from the list.
TEST(ParentCandidates, AListMadeFromTheLoadedPersonListIsTheOneTheQueryReads) {
  const QString table = QString::fromLatin1(LoadedPersons::kTable);
  LoadedPersons loaded;
  db::Session& session = loaded.session;
  db::Query& list = *loaded.list;
  for (const char* excluded : {"F", "M"}) {
    SCOPED_TRACE(excluded);
    ParentCandidates plain{QString::fromLatin1(excluded)};
    db::Query reader(nullptr, &session);
    plain.ReadAll(session, table, reader);
    ASSERT_GT(plain.Candidates().size(), 10000u);
    for (int allowed : {-1, 0}) {
      std::optional<ScopedThreadStartLimit> limit;
      if (allowed >= 0) limit.emplace(allowed);
      ParentCandidates fast{QString::fromLatin1(excluded)};
      ASSERT_TRUE(fast.ReadFromWholeTable(session, table, list)) << "threads allowed: " << allowed;
      EXPECT_EQ(RowsOf(fast), RowsOf(plain)) << "threads allowed: " << allowed;
      for (bool french : {false, true}) EXPECT_EQ(Texts(fast, french), Texts(plain, french));
    }
  }

  // Rows of the list changed and written through (the list stays in step with the table): the list
  // made from them is the one the query reads, a name moved to the front and one to the back.
  db::UpdateSql update;
  list.SetRequestLive(true);
  list.SetUpdateObject(&update);
  update.ModifySQL().SetText(QStringLiteral("update PERSONS\nset Surname = :Surname\nwhere Person_id = :OLD_Person_id"));
  update.InsertSQL().SetText(QStringLiteral("insert into PERSONS (Person_id, Surname, Sex) values (:Person_id, :Surname, :Sex)"));
  for (const auto& [id, surname] : {std::pair{9, "Aaron"}, std::pair{12, "Zzyzx"}, std::pair{9, "Dupont"}}) {
    ASSERT_TRUE(list.Locate(QStringLiteral("Person_id"), id, false));
    list.Edit();
    list.FieldByName(QStringLiteral("Surname")).SetAsString(QString::fromLatin1(surname));
    list.Post();
    ASSERT_TRUE(db::OrderedRows::HoldsWholeTable(list, table));
    ParentCandidates afterEdit{QStringLiteral("F")};
    ASSERT_TRUE(afterEdit.ReadFromWholeTable(session, table, list)) << surname;
    EXPECT_EQ(RowsOf(afterEdit), ReadWhole(session, "F")) << surname;
  }
  // A row added to the list: its place in the file is not the list's to know.
  list.Append();
  list.FieldByName(QStringLiteral("Person_id")).SetAsInteger(40000);
  list.FieldByName(QStringLiteral("Surname")).SetAsString(QStringLiteral("Neuf"));
  list.FieldByName(QStringLiteral("Sex")).SetAsString(QStringLiteral("M"));
  list.Post();
  ParentCandidates afterInsert{QStringLiteral("F")};
  EXPECT_FALSE(afterInsert.ReadFromWholeTable(session, table, list));
  EXPECT_TRUE(afterInsert.Candidates().empty());

  LoadedPersons other;
  ParentCandidates beforeChange{QStringLiteral("F")};
  EXPECT_TRUE(beforeChange.ReadFromWholeTable(other.session, table, *other.list));
  Execute(other.session, "update PERSONS set Surname = 'Zed' where Person_id = 3");
  ParentCandidates afterChange{QStringLiteral("F")};
  EXPECT_FALSE(afterChange.ReadFromWholeTable(other.session, table, *other.list));
}

// The list made in the background is the one taken: with the table unchanged the next Refresh needs
// no reading (its reader here knows no persons' table). After a change of the table, of the list's
// rows or a person added meanwhile, or with a refused thread, Refresh gives the list as it now is.
TEST(ParentCandidates, AListMadeInTheBackgroundIsTakenAndBroughtInStep) {
  const QString table = QString::fromLatin1(LoadedPersons::kTable);
  {
    LoadedPersons loaded;
    db::Session empty;
    db::Query nowhere(nullptr, &empty);
    for (const char* excluded : {"F", "M"}) {
      ParentCandidates list{QString::fromLatin1(excluded)};
      list.PrepareInBackground(loaded.session, table, *loaded.list);
      ASSERT_TRUE(list.Refresh(loaded.session, table, nowhere, nullptr)) << excluded;
      EXPECT_EQ(RowsOf(list), ReadWhole(loaded.session, excluded)) << excluded;
      EXPECT_FALSE(list.Refresh(loaded.session, table, nowhere, nullptr));
      list.PrepareInBackground(loaded.session, table, *loaded.list);  // in step: nothing to make
      EXPECT_FALSE(list.Refresh(loaded.session, table, nowhere, nullptr));
    }
  }
  struct Case {
    const char* what;
    std::function<void(LoadedPersons&)> change;
    int threads;  // -1: as many as asked for
  };
  const auto editList = [](LoadedPersons& l) {
    static db::UpdateSql update;
    l.list->SetRequestLive(true);
    l.list->SetUpdateObject(&update);
    update.ModifySQL().SetText(QStringLiteral("update PERSONS\nset Surname = :Surname\nwhere Person_id = :OLD_Person_id"));
    ASSERT_TRUE(l.list->Locate(QStringLiteral("Person_id"), 8, false));
    l.list->Edit();
    l.list->FieldByName(QStringLiteral("Surname")).SetAsString(QStringLiteral("Aaron"));
    l.list->Post();
  };
  const Case cases[] = {
      {"the table changed by a statement", [](LoadedPersons& l) { Execute(l.session, "update PERSONS set Surname = 'Aaron' where Person_id = 8"); }, -1},
      {"a row of the list changed", editList, -1},
      {"a person added", [](LoadedPersons& l) { Execute(l.session, "insert into PERSONS (Person_id, Surname, Sex) values (40000, 'Abel', 'M')"); }, -1},
      {"no thread", [](LoadedPersons&) {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadedPersons loaded;
    std::optional<ScopedThreadStartLimit> limit;
    if (c.threads >= 0) limit.emplace(c.threads);
    ParentCandidates list{QStringLiteral("F")};
    list.PrepareInBackground(loaded.session, table, *loaded.list);
    c.change(loaded);
    db::Query reader(nullptr, &loaded.session);
    ASSERT_TRUE(list.Refresh(loaded.session, table, reader, loaded.list.get()));
    EXPECT_EQ(RowsOf(list), ReadWhole(loaded.session, "F"));
  }
}

// The rows of the loaded list are walked in batches: tables shorter than a batch, of one batch and
// a row, and in parts that end inside a batch give the list the one sorted query reads.
TEST(ParentCandidates, AListMadeFromTheLoadedPersonListHoldsEveryRowOfEveryBatch) {
  static const char* const names[] = {"Roux", "roux", "Rôux", "", "Abel", "Zed", "Lefèvre"};
  for (const int count : {1, 15, 16, 17, 40, 20003}) {
    SCOPED_TRACE(count);
    db::test::MemoryTableStore store;
    QVector<db::Row> rows;
    for (int id = 1; id <= count; ++id) {
      const QString surname = QString::fromUtf8(names[(id * 3) % 7]), given = QString::fromUtf8(names[(id * 5) % 7]);
      rows << db::test::MakeRow(TableLayout(T::Persons),
                                {{"Person_id", id},
                                 {"Surname", surname.isEmpty() ? QVariant() : QVariant(surname)},
                                 {"Given", given.isEmpty() ? QVariant() : QVariant(given)},
                                 {"Sex", QString::fromLatin1(id % 3 == 0 ? "F" : (id % 3 == 1 ? "M" : "?"))},
                                 {"Birth_date", QStringLiteral("%1").arg(1800 + (id * 7) % 13)}});
    }
    const QString table = QStringLiteral("PERSONS"), path = db::test::FixturePath(T::Persons);
    store.Create(path, TableLayout(T::Persons), rows);
    db::Session session;
    session.SetTableOpener(store.Opener());
    session.Preload({{table, path}}, {table});
    session.Attach(table, path);
    db::Query list(nullptr, &session);
    list.Reopen({QStringLiteral("select * from PERSONS"), QStringLiteral("order by 1")});
    for (const char* excluded : {"F", "M"}) {
      SCOPED_TRACE(excluded);
      ParentCandidates plain{QString::fromLatin1(excluded)}, fast{QString::fromLatin1(excluded)};
      db::Query reader(nullptr, &session);
      plain.ReadAll(session, table, reader);
      ASSERT_TRUE(fast.ReadFromWholeTable(session, table, list));
      ASSERT_EQ(fast.Candidates().size(), plain.Candidates().size());
      for (size_t i = 0; i < plain.Candidates().size(); ++i) {
        const ParentCandidates::Candidate &a = fast.Candidates()[i], &b = plain.Candidates()[i];
        EXPECT_EQ(std::tie(a.surname, a.given, a.birth, a.id, a.rowId), std::tie(b.surname, b.given, b.birth, b.id, b.rowId))
            << "place " << i;
      }
    }
  }
}

}  // namespace
}  // namespace kf
