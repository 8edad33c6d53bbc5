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
#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kinfolio/checks/GedcomDateScan.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Session.h"
#include "platform/db/TextOrder.h"
#include "platform/system/Threads.h"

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
  // The fields a row is compared and shown by: the keys, then the id. They are read block by block,
  // from a query's rows on several threads (its rows are only read meanwhile; a table's reads keep
  // a row at hand, and stay on this thread), then the block's rows are compared in
  // order, the step after each, so that a stop keeps exactly the pairs found up to there.
  enum { kId = kDuplicateFields, kTexts };
  const int fields[kTexts] = {persons.Field("Surname"),     persons.Field("Given"),      persons.Field("Birth_date"),
                              persons.Field("Birth_place"), persons.Field("Death_date"), persons.Field("Person_id")};
  using RowTexts = std::array<QString, kTexts>;
  auto same = [&](const RowTexts& a, const RowTexts& b) {
    for (int f = 0; f < kDuplicateFields; ++f) {
      if (!rule.equal[f]) {
        if (rule.nonEmpty[f]) return false;  // a field not compared counts as empty
        continue;
      }
      if (a[size_t(f)] != b[size_t(f)]) return false;
      if (rule.nonEmpty[f] && a[size_t(f)].isEmpty()) return false;
    }
    return true;
  };
  auto appendShown = [&](const RowTexts& r, ResultCells& cells) {
    for (int f : {int(kId), int(kSurname), int(kGiven), int(kBirthDate), int(kBirthPlace)}) cells << r[size_t(f)];
  };
  const qint64 n = persons.Count();
  ordered.ValueAt(0, 0);  // the dataset catches up here, on this thread, before the reads
  const bool query = dynamic_cast<db::Query*>(&ordered) != nullptr;
  const int threads = !query || n < 20000 ? 1 : WorkerThreads(4);
  constexpr qint64 kBlock = 16384;
  std::vector<RowTexts> block;
  RowTexts prev;
  for (qint64 start = 0; start < n; start += kBlock) {
    const qint64 end = std::min(n, start + kBlock);
    block.assign(size_t(end - start), RowTexts());
    const qint64 share = (end - start + threads - 1) / threads;
    ForkJoin(threads, [&](int t) {
      const qint64 from = start + t * share, to = std::min(end, from + share);
      for (qint64 i = from; i < to; ++i)
        for (int f = 0; f < kTexts; ++f) block[size_t(i - start)][size_t(f)] = persons.Text(int(i), fields[f]);
    });
    for (qint64 i = start; i < end; ++i) {
      RowTexts& cur = block[size_t(i - start)];
      if (i > 0) {
        if (same(prev, cur)) {
          ResultCells cells;
          cells.reserve(10);
          appendShown(prev, cells);
          appendShown(cur, cells);
          rows.push_back(std::move(cells));
        }
      }
      prev = std::move(cur);
      if (i > 0 && !ScanGoesOn(user, i, n)) return rows;
    }
  }
  return rows;
}

ResultRows FindInvalidEventDates(db::Session& session, int currentYear) {
  // The events in key order; the findings are then put in Person_id order, ties keeping that order
  // (as the query "order by Person_id" sorts).
  struct Finding {
    int kind;  // 0 null, 1 number, 2 text: the order's classes
    double number;
    QString idText;
    ResultCells cells;
  };
  std::vector<Finding> found;
  session.ScanSelect(QStringLiteral("select Person_id, Event, Date_ev from EVENTS"), [&](const db::RawCell* row) {
    const db::RawCell& date = row[2];
    if (date.kind == db::RawCell::Null) return;
    if (date.kind == db::RawCell::Text) {
      const DateFacts f = ScanDateFacts(date.text, date.size);
      if (!f.invalid && !f.BreaksYearRules(true, currentYear)) return;
    }
    const DecomposedDate d = ScanEventDate(db::CellText(date), currentYear);
    if (!d.invalid) return;
    const db::RawCell& id = row[0];
    Finding f{id.kind == db::RawCell::Null ? 0 : id.kind == db::RawCell::Text ? 2 : 1,
              id.kind == db::RawCell::Integer ? double(id.integer) : id.kind == db::RawCell::Real ? id.real : 0,
              db::CellText(id),
              {}};
    f.cells = {f.idText, db::CellText(row[1]), d.rest, d.day, d.month, d.year};
    found.push_back(std::move(f));
  });
  std::stable_sort(found.begin(), found.end(), [](const Finding& a, const Finding& b) {
    if (a.kind != b.kind) return a.kind < b.kind;
    if (a.kind == 1) return a.number < b.number;
    return a.kind == 2 && db::CompareText(a.idText, b.idText) < 0;
  });
  ResultRows rows;
  rows.reserve(found.size());
  for (Finding& f : found) rows.push_back(std::move(f.cells));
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

// Values by person id: ids from 0 up to a bound in one array, others in a hash beside it. A value
// never set reads as T().
template <typename T>
class ById {
 public:
  explicit ById(size_t expected) : flat_(std::max<size_t>(expected * 2 + 1024, 65536)) {}
  T& operator[](int id) {
    if (id >= 0 && size_t(id) < flat_.size()) return flat_[size_t(id)];
    return other_[id];
  }
  T value(int id) const {
    if (id >= 0 && size_t(id) < flat_.size()) return flat_[size_t(id)];
    const auto it = other_.find(id);
    return it == other_.end() ? T() : it->second;
  }

 private:
  std::vector<T> flat_;
  std::unordered_map<int, T> other_;
};

// The year of a stored date cell, as DecomposeGedcomDate reads it (0 without year).
int CellYear(const db::RawCell& c) {
  if (c.kind == db::RawCell::Text) return ScanDateFacts(c.text, c.size).year;
  return YearNumber(DecomposeGedcomDate(db::CellText(c)).year);
}

// What a person's events give the age checks: the last birth, death and marriage in table order
// (a date, empty or not), and the other party of that marriage.
struct PersonEvents {
  bool birth = false, death = false, marriage = false;  // the last one's date is not empty
  int birthYear = 0, deathYear = 0, marriageYear = 0;
  int marriagePartner = 0;
};

void ReadPersonEvents(db::Session& session, ById<PersonEvents>& byPerson) {
  session.ScanSelect(QStringLiteral("select Person_id, Event, Date_ev, Spouse from EVENTS\n"
                                    "where Event = 'BIRT' or Event = 'DEAT' or Event = 'MARR'"),
                     [&](const db::RawCell* row) {
                       const int owner = db::CellInteger(row[0]), spouse = db::CellInteger(row[3]);
                       const db::RawCell& tag = row[1];
                       auto is = [&tag](const char* t) {
                         return tag.kind == db::RawCell::Text && tag.size == 4 && std::memcmp(tag.text, t, 4) == 0;
                       };
                       const int kind = is("BIRT") ? 0 : is("DEAT") ? 1 : 2;
                       const bool dated = row[2].kind != db::RawCell::Null;
                       const int year = dated ? CellYear(row[2]) : 0;
                       // A row belongs to its owner and to the spouse it names.
                       auto apply = [&](int who, int partner) {
                         PersonEvents& e = byPerson[who];
                         if (kind == 0) {
                           e.birth = dated;
                           e.birthYear = year;
                         } else if (kind == 1) {
                           e.death = dated;
                           e.deathYear = year;
                         } else {
                           e.marriage = dated;
                           e.marriageYear = year;
                           e.marriagePartner = partner;
                         }
                       };
                       if (owner != 0) apply(owner, spouse);
                       if (spouse != 0 && spouse != owner) apply(spouse, owner);
                     });
}

// The persons in id order as the age checks read them: ids, parents, birth years, and the bytes
// of the cells a finding shows.
struct AgePersons {
  std::vector<int> id, father, mother, birthYear;
  std::vector<qint64> idValue;
  std::unordered_map<size_t, QString> idShown;  // the ids that are no whole numbers, as shown
  std::string bytes;
  std::vector<std::array<quint32, 4>> names;  // surname from, size, given from, size

  QString IdText(size_t r) const {
    const auto it = idShown.find(r);
    return it == idShown.end() ? QString::number(idValue[r]) : it->second;
  }
  QString Name(size_t r, int which) const {
    const auto& n = names[r];
    return QString::fromUtf8(bytes.data() + n[size_t(2 * which)], int(n[size_t(2 * which + 1)]));
  }
};

}  // namespace

ResultRows FindAgeOutliers(db::Session& session, AgeCheck check, const AgeBounds& bounds, CommandUser* user) {
  ResultRows rows;
  // The rows as stored, then put in the order of the key, Person_id, here (whole numbers, ties in
  // the stored order, as the key's index gives them); ids of another kind are left to SQLite's order.
  AgePersons persons;
  bool wholeIds = true;
  auto read = [&](const db::RawCell* row) {
    if (row[0].kind != db::RawCell::Integer)
      persons.idShown.emplace(persons.id.size(), db::CellText(row[0]));
    persons.id.push_back(db::CellInteger(row[0]));
    persons.idValue.push_back(row[0].integer);
    std::array<quint32, 4> names{};
    for (int k = 0; k < 2; ++k) {
      const db::RawCell& c = row[1 + k];
      // A name that is no text keeps its shown form in the bytes too.
      const QByteArray shown = c.kind == db::RawCell::Text ? QByteArray() : db::CellText(c).toUtf8();
      names[size_t(2 * k)] = quint32(persons.bytes.size());
      if (c.kind == db::RawCell::Text)
        persons.bytes.append(c.text, size_t(c.size));
      else
        persons.bytes.append(shown.constData(), size_t(shown.size()));
      names[size_t(2 * k + 1)] = quint32(persons.bytes.size()) - names[size_t(2 * k)];
    }
    persons.names.push_back(names);
    persons.birthYear.push_back(row[3].kind == db::RawCell::Null ? 0 : CellYear(row[3]));
    persons.father.push_back(db::CellInteger(row[4]));
    persons.mother.push_back(db::CellInteger(row[5]));
  };
  session.ScanSelect(QStringLiteral("select Person_id, Surname, Given, Birth_date, Father_id, Mother_id from PERSONS order by rowid"),
                     [&](const db::RawCell* row) {
                       wholeIds = wholeIds && row[0].kind == db::RawCell::Integer;
                       read(row);
                     });
  if (!wholeIds) {
    persons = AgePersons();
    session.ScanSelect(QStringLiteral("select Person_id, Surname, Given, Birth_date, Father_id, Mother_id from PERSONS"), read);
  }
  const int n = int(persons.id.size());
  // Birth years of every person, for the spouse and the parents (the last row of an id wins).
  ById<int> birthYear{size_t(n)};
  for (int r = 0; r < n; ++r) birthYear[persons.id[size_t(r)]] = persons.birthYear[size_t(r)];
  ById<PersonEvents> events(check == AgeCheck::Parents ? 0 : size_t(n));
  if (check != AgeCheck::Parents) ReadPersonEvents(session, events);

  std::vector<quint32> order(static_cast<size_t>(n));
  for (size_t r = 0; r < order.size(); ++r) order[r] = quint32(r);
  if (wholeIds)
    std::stable_sort(order.begin(), order.end(),
                     [&](quint32 a, quint32 b) { return persons.idValue[a] < persons.idValue[b]; });

  for (int r = 0; r < n; ++r) {
    const size_t at = order[size_t(r)];
    const int id = persons.id[at];
    auto listed = [&](const QStringList& differences) {
      ResultCells cells{persons.IdText(at), persons.Name(at, 0), persons.Name(at, 1)};
      cells += differences;
      rows.push_back(cells);
    };
    if (check == AgeCheck::Parents) {
      const int own = birthYear.value(id);
      QStringList diffs;
      bool any = false;
      for (int parent : {persons.father[at], persons.mother[at]}) {
        const int year = parent > 0 ? birthYear.value(parent) : 0;
        const qint64 d = qint64(own) - year;
        const bool outside = own > 0 && year > 0 && bounds.Outside(d);
        diffs << (outside ? QString::number(d) : QString());
        any = any || outside;
      }
      if (any) listed(diffs);
    } else {
      const PersonEvents e = events.value(id);
      if (e.birth) {
        const int own = e.birthYear;
        int other = 0;
        bool known = false;
        if (check == AgeCheck::Death && e.death) {
          other = e.deathYear;
          known = true;
        } else if (check == AgeCheck::Marriage && e.marriage) {
          other = e.marriageYear;
          known = true;
        } else if (check == AgeCheck::Spouse && e.marriagePartner > 0) {
          other = birthYear.value(e.marriagePartner);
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
  session.ScanSelect(QStringLiteral("select Father_id, Mother_id from PERSONS order by rowid"), [&](const db::RawCell* row) {
    const int father = db::CellInteger(row[0]), mother = db::CellInteger(row[1]);
    if (father != 0) ++counts[father];
    if (mother != 0 && mother != father) ++counts[mother];
  });
  return counts;
}

}  // namespace

ResultRows FindIsolated(db::DataSet& ordered, db::Session& session, CommandUser* user) {
  ResultRows rows;
  const QHash<int, qint64> parents = ChildCounts(session);
  PersonRows persons(ordered);
  const int fFather = persons.Field("Father_id"), fMother = persons.Field("Mother_id");
  const qint64 n = persons.Count();
  if (n == 0) return rows;
  // The links are read block by block, from a query's rows on several threads (as the duplicate
  // check reads), then the block's rows are taken in order, the step after each.
  ordered.ValueAt(0, 0);  // the dataset catches up here, on this thread, before the reads
  const bool query = dynamic_cast<db::Query*>(&ordered) != nullptr;
  const int threads = !query || n < 20000 ? 1 : WorkerThreads(4);
  constexpr qint64 kBlock = 16384;
  std::vector<char> isolated;
  for (qint64 start = 0; start < n; start += kBlock) {
    const qint64 end = std::min(n, start + kBlock);
    isolated.assign(size_t(end - start), 0);
    const qint64 share = (end - start + threads - 1) / threads;
    ForkJoin(threads, [&](int t) {
      const qint64 from = start + t * share, to = std::min(end, from + share);
      for (qint64 i = from; i < to; ++i) {
        const int r = int(i);
        isolated[size_t(i - start)] = persons.Number(r, fFather) == 0 && persons.Number(r, fMother) == 0 &&
                                      !parents.contains(persons.Id(r));
      }
    });
    for (qint64 i = start; i < end; ++i) {
      if (isolated[size_t(i - start)]) {
        ResultCells cells;
        persons.AppendShown(int(i), cells);
        rows.push_back(std::move(cells));
      }
      if (!ScanGoesOn(user, i + 1, n)) return rows;
    }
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
