/*
 * Supplies the exports with persons, families and events, through query objects that are created
 * on first use and then reused. While PdfPersons walks the persons, the lookups made from its
 * callback are answered from sorted pairs of key and row number over results already read, instead
 * of one statement per person; outside that walk they ask the tables. Both person walks and
 * SurnamesOrdered share persons_, so none of them may be started from another's callback: it would
 * close the rows being walked. The counts and FamiliesOf share lookup_ and close it when they have
 * read their result.
 */
#include "kinfolio/publish/PublishData.h"

#include <algorithm>
#include <climits>

#include "platform/db/Query.h"
#include "platform/db/TextOrder.h"

namespace kf::publish {

namespace {

// Reads a column by name; a column that the result lacks reads as empty.
class Columns {
 public:
  // The query must already be open, since positions are looked up here once. Text and Integer take
  // the place of a name in this list, not the column's position in the result, so list and callers
  // must change together.
  Columns(db::Query& q, std::initializer_list<const char*> names) : q_(q) {
    for (const char* n : names) index_.push_back(q.FieldIndex(QLatin1String(n)));
  }
  QString Text(int i) { return index_[i] < 0 ? QString() : q_.Fields(index_[i]).AsString(); }
  int Integer(int i) { return index_[i] < 0 ? 0 : q_.Fields(index_[i]).AsInteger(); }

 private:
  db::Query& q_;
  std::vector<int> index_;
};

}  // namespace

DatabasePublishData::DatabasePublishData(db::Session* session) : session_(session) {}
DatabasePublishData::~DatabasePublishData() = default;

// Gives back a closed query ready for new SQL. Rows of an earlier use of the same member are gone
// afterwards, so nothing may still be reading them.
db::Query& DatabasePublishData::Fresh(std::unique_ptr<db::Query>& q) {
  if (!q) q = std::make_unique<db::Query>(nullptr, session_);
  q->Close();
  return *q;
}

// The SQL is set only when the query is created; later calls change just the parameters. Each
// member must therefore be passed the same text every time, as a different one would be ignored.
db::Query& DatabasePublishData::Statement(std::unique_ptr<db::Query>& q, std::initializer_list<QString> sql) {
  if (!q) {
    q = std::make_unique<db::Query>(nullptr, session_);
    q->SetSql(sql);
  }
  // This also ends the rows of the previous call, which Person, MarriageEvents and ChildrenOf
  // leave open when they return.
  q->Close();
  return *q;
}

// Person_id as the last key settles the order of persons who share surname and given name.
db::Query& DatabasePublishData::PersonsBySurnameQuery() {
  db::Query& q = Fresh(persons_);
  q.SetSql({QStringLiteral("select * from PERSONS"), QStringLiteral("order by Surname, Given, Person_id")});
  q.Open();
  return q;
}

QStringList DatabasePublishData::SurnamesOrdered() {
  // The rows of the walk that follows, read once for both: in surname order the surnames come in
  // the same sequence whatever orders the persons of one surname.
  db::Query& q = PersonsBySurnameQuery();
  // The query stays open on purpose, and the flag tells PersonsBySurname that it may walk these
  // rows.
  surnamesReadFromWalk_ = true;
  QStringList out;
  const int count = q.RecordCount();
  out.reserve(count);
  const int surname = q.FieldIndex(QStringLiteral("Surname"));
  // One entry per person, not per distinct name: a surname borne by three persons comes three
  // times in a row, and blank surnames are included.
  for (int r = 0; r < count; ++r) out << db::ValueAsString(q.ValueAt(r, surname));
  return out;
}

void DatabasePublishData::PersonsBySurname(const std::function<bool(int, int, const SurnamePerson&)>& visit) {
  // The kept rows serve one walk only. With the flag set, persons_ surely exists, and Active()
  // covers the case that another method has closed it since; a later walk reads the table again.
  db::Query& q = surnamesReadFromWalk_ && persons_->Active() ? *persons_ : PersonsBySurnameQuery();
  surnamesReadFromWalk_ = false;
  Columns c(q, {"Surname", "Given", "Sex", "Birth_date", "Birth_place", "Death_date", "Death_place"});
  const int count = q.RecordCount();
  int i = 0;
  // The callback gets a row number from 0 to count - 1 and ends the walk by returning false.
  for (q.First(); !q.Eof(); q.Next(), ++i)
    if (!visit(i, count, SurnamePerson{c.Text(0), c.Text(1), c.Text(2), c.Text(3), c.Text(4), c.Text(5), c.Text(6)}))
      break;
  q.Close();
}

qint64 DatabasePublishData::PersonCount() {
  db::Query& q = Fresh(lookup_);
  q.SetSql({QStringLiteral("select count(*) from PERSONS")});
  q.Open();
  const qint64 n = q.Fields(0).AsInteger();
  q.Close();
  return n;
}

qint64 DatabasePublishData::FamilyCount() {
  db::Query& q = Fresh(lookup_);
  q.SetSql({QStringLiteral("select count(*) from FAMILIES")});
  q.Open();
  const qint64 n = q.Fields(0).AsInteger();
  q.Close();
  return n;
}

void DatabasePublishData::PdfPersons(const std::function<bool(int, int, const PdfPersonValues&)>& visit) {
  db::Query& q = Fresh(persons_);
  q.SetSql({QStringLiteral("select * from PERSONS"), QStringLiteral("order by Surname, Given, Person_id")});
  q.Open();
  Columns c(q, {"Person_id", "Surname", "Given", "Prefix", "Suffix", "Nickname", "Sex", "Birth_date", "Birth_place",
                "Death_date", "Death_place", "Burial_date", "Burial_place", "Afn", "Ssn", "Reference", "Famc",
                "Change_date", "Description", "Residence", "Resid_date", "Resid_place", "Note", "Source",
                "Form_objet", "File_objet", "Title_objet", "Father_id", "Mother_id"});
  const int count = q.RecordCount();
  const int idField = q.FieldIndex(QStringLiteral("Person_id"));
  surnameField_ = q.FieldIndex(QStringLiteral("Surname"));
  givenField_ = q.FieldIndex(QStringLiteral("Given"));
  rowOfId_.clear();
  // If one of the three columns is missing, the index stays empty, Walking() is false and the
  // lookups go to the tables.
  if (idField >= 0 && surnameField_ >= 0 && givenField_ >= 0) {
    rowOfId_.reserve(size_t(count));
    for (int r = 0; r < count; ++r) rowOfId_.emplace_back(db::ValueAsInteger(q.ValueAt(r, idField)), r);
    // Pairs sort by id, then row. Ids 7, 3 and 5 in rows 0, 1 and 2 become (3,1), (5,2), (7,0),
    // which Person can search by halving.
    std::sort(rowOfId_.begin(), rowOfId_.end());
  }
  // The walk ends however it ends (a stop, an exception): Person() then asks the table again.
  struct EndOfWalk {
    DatabasePublishData& data;
    ~EndOfWalk() {
      // The pairs hold row numbers of results that are about to go, so they must not outlive the
      // walk. Clearing rowOfId_ also makes Walking() false when an exception skips the Close
      // below. The families index is left out because it holds ids, not row numbers.
      for (auto* rows : {&data.rowOfId_, &data.marriageOfPerson_, &data.marriageOfSpouse_, &data.childOfFamily_}) {
        rows->clear();
        rows->shrink_to_fit();
      }
      if (data.marriages_) data.marriages_->Close();
      // With the flags down, the next walk builds both indexes anew.
      data.marriagesRead_ = data.childrenRead_ = false;
    }
  } endOfWalk{*this};
  int i = 0;
  for (q.First(); !q.Eof(); q.Next(), ++i) {
    PdfPersonValues v;
    // The targets follow the names given to Columns: 0 to 26 are texts, and 27 and 28 are the
    // parents' ids, read as integers. A new column must be put at the same place in both lists.
    QString* texts[] = {&v.personId, &v.surname, &v.given, &v.prefix, &v.suffix, &v.nickname, &v.sex,
                        &v.birthDate, &v.birthPlace, &v.deathDate, &v.deathPlace, &v.burialDate, &v.burialPlace,
                        &v.afn, &v.ssn, &v.reference, &v.famc, &v.changeDate, &v.description, &v.residence,
                        &v.residDate, &v.residPlace, &v.note, &v.source, &v.formObjet, &v.fileObjet,
                        &v.titleObjet};
    for (int f = 0; f < 27; ++f) *texts[f] = c.Text(f);
    v.fatherId = c.Integer(27);
    v.motherId = c.Integer(28);
    if (!visit(i, count, v)) break;
  }
  q.Close();
}

std::optional<PersonName> DatabasePublishData::Person(int personId) {
  if (Walking()) {
    // INT_MIN lies below every row number, so the search stops at the first pair of this id: for
    // person 5, (5, INT_MIN) lands on (5,2).
    const auto it = std::lower_bound(rowOfId_.begin(), rowOfId_.end(), std::pair<int, int>(personId, INT_MIN));
    // The index covers the whole table, so an id absent from it needs no statement.
    if (it == rowOfId_.end() || it->first != personId) return std::nullopt;
    return PersonName{db::ValueAsString(persons_->ValueAt(it->second, surnameField_)),
                      db::ValueAsString(persons_->ValueAt(it->second, givenField_))};
  }
  db::Query& q = Statement(person_, {QStringLiteral("select Surname, Given from PERSONS"),
                                     QStringLiteral("where Person_id=:param1")});
  q.ParamByName(QStringLiteral("param1")).SetAsInteger(personId);
  q.Open();
  if (q.IsEmpty()) return std::nullopt;
  q.First();
  return PersonName{q.Fields(0).AsString(), q.Fields(1).AsString()};
}

// An open persons_ is not enough: SurnamesOrdered leaves it open too, but without the index by id.
bool DatabasePublishData::Walking() const { return !rowOfId_.empty() && persons_ && persons_->Active(); }

// Reads all marriages and divorces once per walk. The query stays open afterwards, because the two
// indexes keep only row numbers and MarriageEvents fetches the values from it.
void DatabasePublishData::ReadMarriages() {
  // The flag, not the size of the indexes, marks the reading as done, so a database without such
  // events is not asked again for each person.
  marriagesRead_ = true;
  db::Query& q = Fresh(marriages_);
  // MarriageEvents reads these columns by position, from 0 for Person_id to 4 for Spouse, so their
  // order must stay.
  q.SetSql({QStringLiteral("select Person_id, Event, Date_ev, Place, Spouse from EVENTS"),
            QStringLiteral("where Event=:param2 or Event=:param3")});
  q.ParamByName(QStringLiteral("param2")).SetAsString(QStringLiteral("MARR"));
  q.ParamByName(QStringLiteral("param3")).SetAsString(QStringLiteral("DIV"));
  q.Open();
  const int count = q.RecordCount();
  marriageOfPerson_.reserve(size_t(count));
  marriageOfSpouse_.reserve(size_t(count));
  for (int r = 0; r < count; ++r) {
    // Row 6 with person 4 and spouse 9 gives (4,6) in the first index and (9,6) in the second, so
    // either side finds it.
    const QVariant person = q.ValueAt(r, 0), spouse = q.ValueAt(r, 4);
    // A null id matches no person; a row naming the person twice is found as the person's own.
    if (!person.isNull()) marriageOfPerson_.emplace_back(db::ValueAsInteger(person), r);
    if (!spouse.isNull() && (person.isNull() || db::ValueAsInteger(spouse) != db::ValueAsInteger(person)))
      marriageOfSpouse_.emplace_back(db::ValueAsInteger(spouse), r);
  }
  std::sort(marriageOfPerson_.begin(), marriageOfPerson_.end());
  std::sort(marriageOfSpouse_.begin(), marriageOfSpouse_.end());
}

std::vector<MarriageEvent> DatabasePublishData::MarriageEvents(int personId) {
  if (Walking()) {
    if (!marriagesRead_) ReadMarriages();
    // The rows naming the person as either side, in stored order as the statement gives them.
    std::vector<int> rows;
    for (const auto* index : {&marriageOfPerson_, &marriageOfSpouse_})
      for (auto it = std::lower_bound(index->begin(), index->end(), std::pair<int, int>(personId, INT_MIN));
           it != index->end() && it->first == personId; ++it)
        rows.push_back(it->second);
    // The two indexes are searched one after the other, so their rows must be merged: own rows 2
    // and 8 and spouse row 5 become 2, 5, 8. No row comes twice, as ReadMarriages puts a row
    // naming one person on both sides into the first index only.
    std::sort(rows.begin(), rows.end());
    std::vector<MarriageEvent> out;
    db::Query& q = *marriages_;
    for (const int r : rows)
      out.push_back({db::ValueAsInteger(q.ValueAt(r, 0)), db::ValueAsString(q.ValueAt(r, 1)),
                     db::ValueAsString(q.ValueAt(r, 2)), db::ValueAsString(q.ValueAt(r, 3)),
                     db::ValueAsInteger(q.ValueAt(r, 4))});
    return out;
  }
  // No order clause: an events table reads in the order its rows were stored.
  db::Query& q = Statement(events_, {QStringLiteral("select * from EVENTS"),
                                     QStringLiteral("where (Person_id=:param1 or Spouse=:param1) and (Event=:param2 or Event=:param3)")});
  q.ParamByName(QStringLiteral("param1")).SetAsInteger(personId);
  q.ParamByName(QStringLiteral("param2")).SetAsString(QStringLiteral("MARR"));
  q.ParamByName(QStringLiteral("param3")).SetAsString(QStringLiteral("DIV"));
  q.Open();
  // This statement selects every column, so the values are found by name and not by a fixed
  // position.
  Columns c(q, {"Person_id", "Event", "Date_ev", "Place", "Spouse"});
  std::vector<MarriageEvent> out;
  for (q.First(); !q.Eof(); q.Next()) out.push_back({c.Integer(0), c.Text(1), c.Text(2), c.Text(3), c.Integer(4)});
  return out;
}

std::vector<int> DatabasePublishData::FamiliesOf(int personId) {
  // Built on the first call and kept beyond the walk; families changed later do not show in it.
  if (!familiesOfPerson_) {
    db::Query& q = Fresh(lookup_);
    q.SetSql({QStringLiteral("select Family_id, Husband_id, Wife_id from FAMILIES")});
    q.Open();
    std::vector<std::pair<int, int>> pairs;
    pairs.reserve(size_t(q.RecordCount()) * 2);
    for (q.First(); !q.Eof(); q.Next()) {
      const int family = q.Fields(0).AsInteger();
      // Each family is entered under both partners: family 3 with husband 8 and wife 9 gives (8,3)
      // and (9,3).
      pairs.emplace_back(q.Fields(1).AsInteger(), family);
      pairs.emplace_back(q.Fields(2).AsInteger(), family);
    }
    q.Close();
    // By person then family id; a family whose husband is its wife counts once.
    std::sort(pairs.begin(), pairs.end());
    // unique drops only neighbours that are equal, so it depends on the sort before it.
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    familiesOfPerson_ = std::move(pairs);
  }
  std::vector<int> out;
  // The ids come out in rising order, which decides the two families ChildrenOf uses when it is
  // given this list.
  for (auto it = std::lower_bound(familiesOfPerson_->begin(), familiesOfPerson_->end(), std::pair<int, int>(personId, INT_MIN));
       it != familiesOfPerson_->end() && it->first == personId; ++it)
    out.push_back(it->second);
  return out;
}

// Indexes the persons of the running walk by Famc, without another statement. It needs persons_
// open, so it is called only once Walking() has been checked.
void DatabasePublishData::ReadChildren() {
  childrenRead_ = true;
  const int famc = persons_->FieldIndex(QStringLiteral("Famc"));
  // Without the column the index stays empty and, the flag being set, each family has no children
  // for the rest of the walk.
  if (famc < 0) return;
  const int count = persons_->RecordCount();
  for (int r = 0; r < count; ++r) {
    const QVariant family = persons_->ValueAt(r, famc);
    if (!family.isNull()) childOfFamily_.emplace_back(db::ValueAsInteger(family), r);
  }
  std::sort(childOfFamily_.begin(), childOfFamily_.end());
}

// Only the first two families of the list are used, on both paths. Both paths must also give the
// same order, so a change to the sort below belongs in the statement's order clause too.
std::vector<ChildRow> DatabasePublishData::ChildrenOf(const std::vector<int>& familyIds) {
  std::vector<ChildRow> out;
  // Both paths read familyIds[0], so an empty list has to end here.
  if (familyIds.empty()) return out;
  if (Walking()) {
    if (!childrenRead_) ReadChildren();
    db::Query& q = *persons_;
    const int given = q.FieldIndex(QStringLiteral("Given")), sex = q.FieldIndex(QStringLiteral("Sex"));
    const int birthDate = q.FieldIndex(QStringLiteral("Birth_date")), birthPlace = q.FieldIndex(QStringLiteral("Birth_place"));
    const int id = q.FieldIndex(QStringLiteral("Person_id"));
    std::vector<int> rows;
    const auto add = [&](int family) {
      for (auto it = std::lower_bound(childOfFamily_.begin(), childOfFamily_.end(), std::pair<int, int>(family, INT_MIN));
           it != childOfFamily_.end() && it->first == family; ++it)
        rows.push_back(it->second);
    };
    add(familyIds[0]);
    // The same family given twice would otherwise list each of its children twice.
    if (familyIds.size() > 1 && familyIds[1] != familyIds[0]) add(familyIds[1]);
    // By birth-date text (none first) in the database's text order, then id (none first).
    const auto text = [&](int row, int field) { return field < 0 ? QVariant() : q.ValueAt(row, field); };
    // For example, a child without a date comes first; of two children with the same date text and
    // ids 4 and 2, the one with id 2 comes before the other.
    std::sort(rows.begin(), rows.end(), [&](int a, int b) {
      const QVariant da = text(a, birthDate), db_ = text(b, birthDate);
      if (da.isNull() != db_.isNull()) return da.isNull();
      if (!da.isNull()) {
        if (const int c = db::CompareText(db::ValueAsString(da), db::ValueAsString(db_)); c != 0) return c < 0;
      }
      const QVariant ia = text(a, id), ib = text(b, id);
      if (ia.isNull() != ib.isNull()) return ia.isNull();
      if (!ia.isNull() && db::ValueAsInteger(ia) != db::ValueAsInteger(ib)) return db::ValueAsInteger(ia) < db::ValueAsInteger(ib);
      // The row number settles what is still equal, since std::sort does not keep the order of
      // equal elements.
      return a < b;
    });
    for (int r : rows)
      out.push_back({db::ValueAsString(text(r, given)), db::ValueAsString(text(r, sex)),
                     db::ValueAsString(text(r, birthDate)), db::ValueAsString(text(r, birthPlace))});
    return out;
  }
  // One family is asked for as the same family twice: one statement serves both cases.
  db::Query& q = Statement(children_, {QStringLiteral("select Given, Sex, Birth_date, Birth_place from PERSONS"),
                                       QStringLiteral("where Famc=:param1 or Famc=:param2"),
                                       QStringLiteral("order by Birth_date, Person_id")});
  q.ParamByName(QStringLiteral("param1")).SetAsInteger(familyIds[0]);
  q.ParamByName(QStringLiteral("param2")).SetAsInteger(familyIds.size() > 1 ? familyIds[1] : familyIds[0]);
  q.Open();
  for (q.First(); !q.Eof(); q.Next())
    out.push_back({q.Fields(0).AsString(), q.Fields(1).AsString(), q.Fields(2).AsString(), q.Fields(3).AsString()});
  return out;
}

}  // namespace kf::publish
