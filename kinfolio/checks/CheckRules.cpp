#include "kinfolio/checks/CheckRules.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <sys/stat.h>

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "kinfolio/checks/GedcomDateScan.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"

namespace kf {

namespace {

// A read-only query of the session, opened on the given lines.
class ScanQuery {
 public:
  ScanQuery(db::Session& session, std::initializer_list<const char*> lines) : q_(nullptr, &session) {
    for (const char* l : lines) q_.SQL().Add(QLatin1String(l));
    q_.Open();
    count_ = q_.RecordCount();
  }
  int Count() const { return count_; }
  int Field(const char* name) const { return q_.FieldIndex(QLatin1String(name)); }
  QString Text(int row, int field) { return db::ValueAsString(q_.ValueAt(row, field)); }
  int Number(int row, int field) { return db::ValueAsInteger(q_.ValueAt(row, field)); }

 private:
  db::Query q_;
  int count_ = 0;
};


// The rows of an ordered persons dataset, read field by field.
class PersonRows {
 public:
  explicit PersonRows(db::DataSet& ds)
      : ds_(ds), count_(ds.Active() ? ds.RecordCount() : 0), id_(Field("Person_id")), surname_(Field("Surname")),
        given_(Field("Given")), birthDate_(Field("Birth_date")), birthPlace_(Field("Birth_place")) {}
  int Count() const { return count_; }
  int Field(const char* name) const { return ds_.FieldIndex(QLatin1String(name)); }
  QString Text(int row, int field) { return field < 0 ? QString() : db::ValueAsString(ds_.ValueAt(row, field)); }
  int Number(int row, int field) { return field < 0 ? 0 : db::ValueAsInteger(ds_.ValueAt(row, field)); }
  int Id(int row) { return Number(row, id_); }
  // Id, surname, given name, birth date and place: how a result row shows a person.
  void AppendShown(int row, ResultCells& cells) {
    cells << Text(row, id_) << Text(row, surname_) << Text(row, given_) << Text(row, birthDate_)
          << Text(row, birthPlace_);
  }

 private:
  db::DataSet& ds_;
  int count_;
  int id_, surname_, given_, birthDate_, birthPlace_;
};

}  // namespace

QString DuplicateOrderClause(int criterion) {
  static const char* const clauses[kDuplicateCriteria] = {
      "order by Surname, Given, Birth_date, Birth_place", "order by Surname, Birth_date",
      "order by Surname, Birth_place",                    "order by Surname, Given, Birth_date",
      "order by Surname, Given, Birth_place",             "order by Surname, Birth_date, Birth_place",
      "order by Surname, Given, Birth_date, Birth_place",
      // Same dates whatever the names: the dates come first so that such persons are neighbours.
      "order by Birth_date, Death_date, Surname, Given"};
  if (criterion < 0 || criterion >= kDuplicateCriteria) return QString();
  return QLatin1String(clauses[criterion]);
}

namespace {

// The fields a duplicate criterion compares: equal, and for some also non-empty.
enum DuplicateField { kSurname, kGiven, kBirthDate, kBirthPlace, kDeathDate, kDuplicateFields };
struct DuplicateRule {
  bool equal[kDuplicateFields];
  bool nonEmpty[kDuplicateFields];
};
constexpr DuplicateRule kDuplicateRules[kDuplicateCriteria] = {
    {{true, true, false, false, false}, {}},
    {{true, false, true, false, false}, {false, false, true, false, false}},
    {{true, false, false, true, false}, {false, false, false, true, false}},
    {{true, true, true, false, false}, {false, false, true, false, false}},
    {{true, true, false, true, false}, {false, false, false, true, false}},
    {{true, false, true, true, false}, {false, false, true, true, false}},
    {{true, true, true, true, false}, {false, false, true, true, false}},
    {{false, false, true, false, true}, {false, false, true, false, true}},
};

}  // namespace

bool ScanGoesOn(CommandUser* user, qint64 done, qint64 total) {
  if (!user) return true;
  if (total > 0) user->SetProgress(int(done * 100 / total));
  return !user->AbortRequested();
}

ResultRows FindDuplicates(db::DataSet& ordered, int criterion, CommandUser* user) {
  ResultRows rows;
  PersonRows persons(ordered);
  if (criterion < 0 || criterion >= kDuplicateCriteria || persons.Count() == 0) return rows;
  const DuplicateRule& rule = kDuplicateRules[criterion];
  // The fields a row is compared and shown by, each read at most once per row: the keys, then for a
  // pair the id, surname, given name, birth date and place of both rows.
  enum { kId = kDuplicateFields, kTexts };
  const int fields[kTexts] = {persons.Field("Surname"),     persons.Field("Given"),      persons.Field("Birth_date"),
                              persons.Field("Birth_place"), persons.Field("Death_date"), persons.Field("Person_id")};
  struct RowTexts {
    int row = -1;
    std::array<std::optional<QString>, kTexts> texts;
  };
  auto textOf = [&](RowTexts& r, int f) -> const QString& {
    std::optional<QString>& t = r.texts[size_t(f)];
    if (!t) t = persons.Text(r.row, fields[f]);
    return *t;
  };
  auto same = [&](RowTexts& a, RowTexts& b) {
    for (int f = 0; f < kDuplicateFields; ++f) {
      if (!rule.equal[f]) {
        if (rule.nonEmpty[f]) return false;  // a field not compared counts as empty
        continue;
      }
      if (textOf(a, f) != textOf(b, f)) return false;
      if (rule.nonEmpty[f] && textOf(a, f).isEmpty()) return false;
    }
    return true;
  };
  auto appendShown = [&](RowTexts& r, ResultCells& cells) {
    for (int f : {int(kId), int(kSurname), int(kGiven), int(kBirthDate), int(kBirthPlace)}) cells << textOf(r, f);
  };
  const qint64 n = persons.Count();
  RowTexts prev, cur;
  prev.row = 0;
  for (qint64 i = 1; i < n; ++i) {
    cur = RowTexts();
    cur.row = int(i);
    if (same(prev, cur)) {
      ResultCells cells;
      cells.reserve(10);
      appendShown(prev, cells);
      appendShown(cur, cells);
      rows.push_back(std::move(cells));
    }
    std::swap(prev, cur);
    if (!ScanGoesOn(user, i, n)) break;
  }
  return rows;
}

ResultRows FindInvalidEventDates(db::Session& session, int currentYear) {
  ResultRows rows;
  ScanQuery q(session, {"select Person_id, Event, Date_ev from EVENTS", "order by Person_id"});
  const int fId = q.Field("Person_id"), fEvent = q.Field("Event"), fDate = q.Field("Date_ev");
  for (int r = 0; r < q.Count(); ++r) {
    const QString date = q.Text(r, fDate);
    if (date.isEmpty()) continue;
    const DecomposedDate d = ScanEventDate(date, currentYear);
    if (d.invalid) rows.push_back({q.Text(r, fId), q.Text(r, fEvent), d.rest, d.day, d.month, d.year});
  }
  return rows;
}

std::optional<AgeBounds> ReadBounds(const QString& low, const QString& high) {
  auto number = [](const QString& t) -> std::optional<double> {
    bool ok = false;
    const double v = t.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
  };
  const auto l = number(low), h = number(high);
  if (!l || !h) return std::nullopt;
  return AgeBounds{*l, *h};
}

namespace {

// What a person's events give the age checks: the last birth, death and marriage in table order,
// and the other party of that marriage.
struct PersonEvents {
  QString birth, death, marriage;
  int marriagePartner = 0;
};

QHash<int, PersonEvents> ReadPersonEvents(db::Session& session) {
  QHash<int, PersonEvents> byPerson;
  ScanQuery q(session, {"select Person_id, Event, Date_ev, Spouse from EVENTS",
                        "where Event = 'BIRT' or Event = 'DEAT' or Event = 'MARR'"});
  const int fId = q.Field("Person_id"), fEvent = q.Field("Event"), fDate = q.Field("Date_ev"),
            fSpouse = q.Field("Spouse");
  for (int r = 0; r < q.Count(); ++r) {
    const int owner = q.Number(r, fId), spouse = q.Number(r, fSpouse);
    const QString tag = q.Text(r, fEvent), date = q.Text(r, fDate);
    // A row belongs to its owner and to the spouse it names.
    auto apply = [&](int who, int partner) {
      PersonEvents& e = byPerson[who];
      if (tag == QLatin1String("BIRT"))
        e.birth = date;
      else if (tag == QLatin1String("DEAT"))
        e.death = date;
      else {
        e.marriage = date;
        e.marriagePartner = partner;
      }
    };
    if (owner != 0) apply(owner, spouse);
    if (spouse != 0 && spouse != owner) apply(spouse, owner);
  }
  return byPerson;
}

int DateYear(const QString& date) { return YearNumber(DecomposeGedcomDate(date).year); }

}  // namespace

ResultRows FindAgeOutliers(db::Session& session, AgeCheck check, const AgeBounds& bounds, CommandUser* user) {
  ResultRows rows;
  // Without an order clause the keyed table reads in the order of its key, Person_id, as SQLite
  // gives it through the key's index: no sort of the rows afterwards.
  ScanQuery persons(session, {"select Person_id, Surname, Given, Birth_date, Father_id, Mother_id from PERSONS"});
  const int fId = persons.Field("Person_id"), fSurname = persons.Field("Surname"), fGiven = persons.Field("Given"),
            fBirth = persons.Field("Birth_date"), fFather = persons.Field("Father_id"),
            fMother = persons.Field("Mother_id");
  const int n = persons.Count();
  // Birth years of every person, for the spouse and the parents.
  QHash<int, int> birthYear;
  birthYear.reserve(n);
  for (int r = 0; r < n; ++r) birthYear.insert(persons.Number(r, fId), DateYear(persons.Text(r, fBirth)));
  QHash<int, PersonEvents> events;
  if (check != AgeCheck::Parents) events = ReadPersonEvents(session);

  for (int r = 0; r < n; ++r) {
    const int id = persons.Number(r, fId);
    auto listed = [&](const QStringList& differences) {
      ResultCells cells{persons.Text(r, fId), persons.Text(r, fSurname), persons.Text(r, fGiven)};
      cells += differences;
      rows.push_back(cells);
    };
    if (check == AgeCheck::Parents) {
      const int own = birthYear.value(id);
      QStringList diffs;
      bool any = false;
      for (int parent : {persons.Number(r, fFather), persons.Number(r, fMother)}) {
        const int year = parent > 0 ? birthYear.value(parent) : 0;
        const qint64 d = qint64(own) - year;
        const bool outside = own > 0 && year > 0 && bounds.Outside(d);
        diffs << (outside ? QString::number(d) : QString());
        any = any || outside;
      }
      if (any) listed(diffs);
    } else {
      const auto it = events.constFind(id);
      if (it != events.constEnd() && !it->birth.isEmpty()) {
        const int own = DateYear(it->birth);
        int other = 0;
        bool known = false;
        if (check == AgeCheck::Death && !it->death.isEmpty()) {
          other = DateYear(it->death);
          known = true;
        } else if (check == AgeCheck::Marriage && !it->marriage.isEmpty()) {
          other = DateYear(it->marriage);
          known = true;
        } else if (check == AgeCheck::Spouse && it->marriagePartner > 0) {
          other = birthYear.value(it->marriagePartner);
          known = true;
        }
        const qint64 d = qint64(other) - own;
        if (known && own > 0 && other > 0 && bounds.Outside(d)) listed({QString::number(d)});
      }
    }
    if (!ScanGoesOn(user, r + 1, n)) break;
  }
  return rows;
}

namespace {

// Ids named as father or mother by some person, with the number of children of each.
QHash<int, qint64> ChildCounts(db::Session& session) {
  QHash<int, qint64> counts;
  ScanQuery q(session, {"select Father_id, Mother_id from PERSONS"});
  const int fFather = q.Field("Father_id"), fMother = q.Field("Mother_id");
  for (int r = 0; r < q.Count(); ++r) {
    const int father = q.Number(r, fFather), mother = q.Number(r, fMother);
    if (father != 0) ++counts[father];
    if (mother != 0 && mother != father) ++counts[mother];
  }
  return counts;
}

}  // namespace

ResultRows FindIsolated(db::DataSet& ordered, db::Session& session, CommandUser* user) {
  ResultRows rows;
  const QHash<int, qint64> parents = ChildCounts(session);
  PersonRows persons(ordered);
  const int fFather = persons.Field("Father_id"), fMother = persons.Field("Mother_id");
  const qint64 n = persons.Count();
  for (qint64 i = 0; i < n; ++i) {
    const int r = int(i);
    if (persons.Number(r, fFather) == 0 && persons.Number(r, fMother) == 0 && !parents.contains(persons.Id(r))) {
      ResultCells cells;
      persons.AppendShown(r, cells);
      rows.push_back(std::move(cells));
    }
    if (!ScanGoesOn(user, i + 1, n)) break;
  }
  return rows;
}

ResultRows FindMissingSurnames(db::Session& session) {
  ResultRows rows;
  ScanQuery q(session, {"select Person_id, Surname, Given from PERSONS", "where Surname is NULL", "order by Person_id"});
  for (int r = 0; r < q.Count(); ++r) rows.push_back({q.Text(r, 0), q.Text(r, 1), q.Text(r, 2)});
  return rows;
}

bool StoredFileFound(const QString& stored, const QString& programDir) {
  if (stored.isEmpty()) return false;
  for (const QString& path : {stored, programDir + stored}) {
    const QByteArray native = QFile::encodeName(path);
    struct stat st{};
    if (::stat(native.constData(), &st) == 0 && S_ISREG(st.st_mode)) return true;
  }
  return false;
}

namespace {

ResultRows MissingFiles(db::Session& session, std::initializer_list<const char*> lines, const QString& programDir) {
  ResultRows rows;
  ScanQuery q(session, lines);
  for (int r = 0; r < q.Count(); ++r) {
    const QString file = q.Text(r, 3);
    if (!StoredFileFound(file, programDir)) rows.push_back({q.Text(r, 0), q.Text(r, 1), q.Text(r, 2), file});
  }
  return rows;
}

}  // namespace

ResultRows FindMissingPictures(db::Session& session, const QString& programDir) {
  return MissingFiles(session, {"select Person_id, Surname, Given, File_objet from PERSONS",
                                "where File_objet is not NULL", "order by Person_id"},
                      programDir);
}

ResultRows FindMissingMultimedia(db::Session& session, const QString& programDir) {
  return MissingFiles(session, {"select Person_id, Form, Title, File_name from MULTIMED",
                                "where File_name is not NULL", "order by Person_id"},
                      programDir);
}

qint64 ReadThreshold(const QString& text) {
  const QString t = text.trimmed();
  bool ok = false;
  const qint64 v = t.toLongLong(&ok);
  if (ok) return v;
  static const QRegularExpression digits(QStringLiteral("^[+-]?\\d+$"));
  if (digits.match(t).hasMatch())
    return t.startsWith(u'-') ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
  return 0;
}

ResultRows FindManyChildren(db::DataSet& ordered, db::Session& session, qint64 threshold,
                            CommandUser* user) {
  ResultRows rows;
  const QHash<int, qint64> counts = ChildCounts(session);
  PersonRows persons(ordered);
  const qint64 n = persons.Count();
  for (qint64 i = 0; i < n; ++i) {
    const int r = int(i);
    const qint64 children = counts.value(persons.Id(r));
    if (children > threshold) {
      ResultCells cells;
      persons.AppendShown(r, cells);
      cells << QString::number(children);
      rows.push_back(std::move(cells));
    }
    if (!ScanGoesOn(user, i + 1, n)) break;
  }
  return rows;
}

}  // namespace kf
