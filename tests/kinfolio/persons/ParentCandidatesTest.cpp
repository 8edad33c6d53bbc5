// The parent pickers' kept lists: after each change of the persons, the list brought up to date
// from the changed rows shows what a whole new reading shows, in both languages.
#include <gtest/gtest.h>

#include <functional>

#include "kinfolio/persons/ParentCandidates.h"
#include "kinfolio/persons/PersonPages.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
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
      ASSERT_TRUE(kept.Refresh(db.session, QStringLiteral("PERSONS"), reader));
      EXPECT_EQ(!reader.SQL().Text().isEmpty(), step.readAgain);
      ParentCandidates plain{QString::fromLatin1(excluded)};
      plain.ReadAll(db.session, QStringLiteral("PERSONS"), plainReader);
      for (bool french : {false, true}) EXPECT_EQ(Texts(kept, french), Texts(plain, french));
      EXPECT_FALSE(kept.Refresh(db.session, QStringLiteral("PERSONS"), reader));  // nothing changed since
    }
  }
}

}  // namespace
}  // namespace kf
