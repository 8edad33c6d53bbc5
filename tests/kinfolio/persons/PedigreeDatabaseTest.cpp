// The pedigree page's look-ups of relatives: answered by queries kept from one look-up to the next,
// they give what look-ups through new queries give, also after the tables changed.
#include <gtest/gtest.h>

#include "kinfolio/persons/PedigreeDatabase.h"
#include "platform/db/Query.h"
#include "tests/platform/db/Fixture.h"

namespace kf {
namespace {

using db::test::FixtureDb;

QString Shown(const RelativeRecord& r) {
  return QStringList{r.given, r.surname, r.birthDate, r.birthPlace, r.deathDate, r.deathPlace, QString::number(r.famc)}
      .join(u'|');
}

struct Lookups {
  explicit Lookups(db::Session& s) : person(nullptr, &s), family(nullptr, &s), children(nullptr, &s), events(nullptr, &s) {}
  db::Query person, family, children, events;
  PedigreeDatabase Database() { return PedigreeDatabase(person, family, children, events); }
};

// Every kind of look-up, in turn on the same queries: the person, the name only, the family.
QStringList Answers(PedigreeDatabase& data, int id) {
  const std::optional<RelativeRecord> name = data.PersonName(id);
  const FamilyCouple couple = data.Family(id);
  return {Shown(data.Person(id)), name ? name->surname + u',' + name->given : QStringLiteral("none"),
          QStringLiteral("%1+%2").arg(couple.husbandId).arg(couple.wifeId), Shown(data.Person(id + 1))};
}

TEST(PedigreeDatabase, KeptLookUpsAnswerAsNewOnesAlsoAfterAChange) {
  FixtureDb db;
  Lookups kept(db.session);
  PedigreeDatabase data = kept.Database();
  const int ids[] = {1, 3, 3, 99, 0, 7, 2, 6};
  for (int round = 0; round < 2; ++round) {
    for (int id : ids) {
      SCOPED_TRACE(id);
      Lookups fresh(db.session);
      PedigreeDatabase plain = fresh.Database();
      EXPECT_EQ(Answers(data, id), Answers(plain, id));
    }
    db::Query change(nullptr, &db.session);
    change.SQL().SetText(QStringLiteral("update PERSONS set Given = 'Jacques', Birth_place = 'Nîmes' where Person_id in (1, 3, 7)"));
    change.ExecSQL();
  }
  EXPECT_EQ(data.Person(1).given, QStringLiteral("Jacques"));
}

}  // namespace
}  // namespace kf
