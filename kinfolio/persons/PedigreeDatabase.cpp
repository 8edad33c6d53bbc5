#include "kinfolio/persons/PedigreeDatabase.h"

#include <algorithm>

#include "platform/db/DataSet.h"
#include "platform/db/OrderedRows.h"
#include "platform/db/Query.h"
#include "platform/db/SqlText.h"

namespace kf {

QString Text(db::DataSet& ds, const char* field) { return ds.FieldByName(QLatin1String(field)).AsString(); }

namespace {

int Integer(db::DataSet& ds, const char* field) { return ds.FieldByName(QLatin1String(field)).AsInteger(); }

const QString kChildrenSelect = QStringLiteral(
    "select Given, Sex, Birth_date, Birth_place, Note, Person_id, Death_date, Death_place, Father_id, Mother_id "
    "from PERSONS");

// Opens the look-up on these lines for one id. A look-up that already holds the same text keeps the
// statement prepared for it and only takes the new id: the page asks for several persons each time.
void Lookup(db::Query& q, std::initializer_list<QString> lines, int id) {
  if (q.SQL().Lines() != QStringList(lines)) {
    q.Reopen(lines, id);
    return;
  }
  q.Close();
  q.ParamByName(QStringLiteral("param1")).SetAsInteger(id);
  q.Open();
}

}  // namespace

PedigreeDatabase::PedigreeDatabase(db::Query& personLookup, db::Query& familyLookup, db::Query& children,
                                   db::DataSet& events)
    : person_(personLookup), family_(familyLookup), children_(children), events_(events) {}

FamilyCouple PedigreeDatabase::Family(int familyId) {
  Lookup(family_, {QStringLiteral("select * from FAMILIES"), QStringLiteral("where Family_id=:param1")}, familyId);
  if (family_.IsEmpty()) return {};
  family_.First();
  return {Integer(family_, "Husband_id"), Integer(family_, "Wife_id")};
}

RelativeRecord PedigreeDatabase::Person(int personId) {
  Lookup(person_, {QStringLiteral("select * from PERSONS"), QStringLiteral("where Person_id=:param1")}, personId);
  if (person_.IsEmpty()) return {};
  person_.First();
  RelativeRecord r;
  ReadRelative(person_, r);
  return r;
}

void ReadRelative(db::DataSet& persons, RelativeRecord& r) {
  r.given = Text(persons, "Given");
  r.surname = Text(persons, "Surname");
  r.birthDate = Text(persons, "Birth_date");
  r.birthPlace = Text(persons, "Birth_place");
  r.deathDate = Text(persons, "Death_date");
  r.deathPlace = Text(persons, "Death_place");
  r.famc = Integer(persons, "Famc");
}

PedigreePersonRow ReadPersonRow(db::DataSet& persons) {
  PedigreePersonRow r;
  if (!persons.Active() || persons.IsEmpty()) return r;
  ReadRelative(persons, r);
  r.personId = Integer(persons, "Person_id");
  r.sex = Text(persons, "Sex");
  r.pictureFile = Text(persons, "File_objet");
  r.pictureTitle = Text(persons, "Title_objet");
  return r;
}

std::optional<RelativeRecord> PedigreeDatabase::PersonName(int personId) {
  Lookup(person_, {QStringLiteral("select Surname, Given from PERSONS"), QStringLiteral("where Person_id=:param1")},
         personId);
  if (person_.IsEmpty()) return std::nullopt;
  person_.First();
  RelativeRecord r;
  r.given = Text(person_, "Given");
  r.surname = Text(person_, "Surname");
  return r;
}

db::Filter PersonEventsPredicate(int personId) {
  return db::Filter::Equals(QStringLiteral("Person_id"), personId) ||
         db::Filter::Equals(QStringLiteral("Spouse"), personId);
}

std::vector<PedigreeEventRecord> PedigreeDatabase::PersonEvents(int personId, bool keepFiltered) {
  std::vector<PedigreeEventRecord> rows;
  // The new filter replaces the old one at once: switched off in between, the whole table would be
  // shown (and its grid laid out) for a moment.
  events_.SetFilter(PersonEventsPredicate(personId));
  events_.SetFiltered(true);
  for (events_.First(); !events_.Eof(); events_.Next()) {
    PedigreeEventRecord e;
    e.personId = Integer(events_, "Person_id");
    e.personIdText = Text(events_, "Person_id");
    e.tag = Text(events_, "Event");
    e.date = Text(events_, "Date_ev");
    e.place = Text(events_, "Place");
    e.note = Text(events_, "Note");
    e.source = Text(events_, "Source");
    e.spouseId = Integer(events_, "Spouse");
    e.spouseText = Text(events_, "Spouse");
    rows.push_back(std::move(e));
  }
  if (!keepFiltered) events_.SetFiltered(false);
  return rows;
}

void PedigreeDatabase::OpenChildren(int personId, bool byMother, const QString& order) {
  // The children are found by the parent's id among the parents' ids the session keeps, then read by
  // their row ids.
  db::Session& session = children_.GetSession();
  const int parent = session.FieldIndex(QStringLiteral("PERSONS"), byMother ? QStringLiteral("Mother_id") : QStringLiteral("Father_id"));
  children_.SetSql({kChildrenSelect,
                    db::RowIdsWhere(session.RowsWhereAnyEquals(QStringLiteral("PERSONS"), {{parent, personId}})), order});
}

std::vector<PedigreeChildRecord> PedigreeDatabase::Children(int personId, bool byMother) {
  OpenChildren(personId, byMother, QStringLiteral("order by Birth_date"));
  children_.Open();
  std::vector<PedigreeChildRecord> rows;
  childArrival_.clear();
  for (children_.First(); !children_.Eof(); children_.Next()) {
    rows.push_back({Integer(children_, "Person_id"), Text(children_, "Birth_date")});
    childArrival_.push_back(rows.back().personId);
  }
  children_.First();
  return rows;
}

void PedigreeDatabase::ArrangeChildren(int personId, bool byMother, const std::vector<int>& orderedIds) {
  if (orderedIds == childArrival_) return;
  // Each child's place in the list ",id1,id2,...," orders the rows; the list is a bound value.
  QString places = QStringLiteral(",");
  for (int id : orderedIds) places += QString::number(id) + QLatin1Char(',');
  OpenChildren(personId, byMother, QStringLiteral("order by instr(:param2, ',' || Person_id || ',')"));
  children_.ParamByName(QStringLiteral("param2")).SetAsString(places);
  children_.Open();
  children_.First();
  childArrival_ = orderedIds;
}

db::Filter SurnameLetterFilter(int letterIndex) {
  const QChar upper(QLatin1Char(char('A' + letterIndex)));
  const QChar lower(QLatin1Char(char('a' + letterIndex)));
  return db::Filter::StartsWith(QStringLiteral("Surname"), QString(upper)) ||
         db::Filter::StartsWith(QStringLiteral("Surname"), QString(lower));
}

namespace {

// Marks a letter A to Z in either case as found; any other initial marks none.
void MarkInitial(std::array<bool, kLetterCount>& found, int c) {
  if (c >= 'A' && c <= 'Z') found[size_t(c - 'A')] = true;
  if (c >= 'a' && c <= 'z') found[size_t(c - 'a')] = true;
}

}  // namespace

int SurnameLetter(const QString& surname) {
  std::array<bool, kLetterCount> found{};
  if (!surname.isEmpty()) MarkInitial(found, surname.front().unicode());
  const auto at = std::find(found.begin(), found.end(), true);
  return at == found.end() ? -1 : int(at - found.begin());
}

std::array<bool, kLetterCount> ProbeSurnameLetters(db::Query& probe) {
  // One pass over the initials in use: a letter counts in either case, an accented initial for none.
  // The initials are compared as code points: as texts they would be compared in the column's text
  // order, once for each person.
  std::array<bool, kLetterCount> found{};
  probe.Reopen({QStringLiteral("select distinct unicode(Surname) from PERSONS")});
  for (probe.First(); !probe.Eof(); probe.Next()) {
    if (probe.Fields(0).IsNull()) continue;
    MarkInitial(found, probe.Fields(0).AsInteger());
  }
  probe.Close();
  return found;
}

std::array<bool, kLetterCount> ProbeSurnameLetters(db::Query& probe, db::Query& personList) {
  if (!db::OrderedRows::HoldsWholeTable(personList, QStringLiteral("PERSONS")))
    return ProbeSurnameLetters(probe);
  // The list's rows sit in memory: one pass over their surnames' first bytes (a letter A to Z or a to
  // z is one byte in UTF-8, and no other character begins with such a byte).
  std::array<bool, kLetterCount> found{};
  const int surname = personList.FieldIndex(QStringLiteral("Surname"));
  db::OrderedRows::VisitTexts(personList, surname, [&found](const char* text, int length) {
    if (length > 0) MarkInitial(found, text[0]);
  });
  return found;
}

}  // namespace kf
