#include "kinfolio/checks/Timeline.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kinfolio/checks/GedcomDateScan.h"
#include "platform/db/DataSet.h"
#include "platform/db/Session.h"
#include "platform/db/TextOrder.h"
#include "platform/system/Threads.h"

namespace kf {

namespace {

// The persons' fields as read: a number, or a text as a range of one buffer of bytes.
struct ReadCell {
  qint64 value = 0;  // the whole number, the real's bits, or the text's start
  quint32 size = 0;  // the text's bytes
  db::RawCell::Kind kind = db::RawCell::Null;

  double Number() const {
    if (kind == db::RawCell::Integer) return double(value);
    double d;
    std::memcpy(&d, &value, sizeof d);
    return d;
  }
  const char* Text(const std::string& bytes) const { return bytes.data() + value; }
};

// The place of each row's value of one field in the order the queries sort by: nulls first, then
// numbers, then texts in the database's text order. Equal values share a place.
std::vector<quint32> OrderPlaces(const std::vector<ReadCell>& table, int fields, int field, const std::string& bytes) {
  const size_t n = table.size() / size_t(fields);
  auto at = [&](quint32 row) -> const ReadCell& { return table[size_t(row) * size_t(fields) + size_t(field)]; };
  std::vector<quint32> firstOf(n);
  std::vector<quint32> distinct;
  std::unordered_map<std::string_view, quint32> texts;
  std::unordered_map<double, quint32> numbers;
  quint32 nullAt = quint32(-1);
  for (quint32 i = 0; i < n; ++i) {
    const ReadCell& c = at(i);
    quint32 first = i;
    if (c.kind == db::RawCell::Null) {
      if (nullAt == quint32(-1)) nullAt = i;
      first = nullAt;
    } else if (c.kind == db::RawCell::Text) {
      first = texts.try_emplace(std::string_view(c.Text(bytes), c.size), i).first->second;
    } else {
      first = numbers.try_emplace(c.Number() == 0 ? 0.0 : c.Number(), i).first->second;
    }
    firstOf[i] = first;
    if (first == i) distinct.push_back(i);
  }
  auto classOf = [](const ReadCell& c) { return c.kind == db::RawCell::Null ? 0 : c.kind == db::RawCell::Text ? 2 : 1; };
  std::sort(distinct.begin(), distinct.end(), [&](quint32 a, quint32 b) {
    const ReadCell &x = at(a), &y = at(b);
    if (classOf(x) != classOf(y)) return classOf(x) < classOf(y);
    if (classOf(x) == 1) return x.Number() < y.Number();
    if (classOf(x) == 2) return db::CompareText(x.Text(bytes), int(x.size), y.Text(bytes), int(y.size)) < 0;
    return false;
  });
  std::vector<quint32> place(n);
  for (size_t k = 0; k < distinct.size(); ++k) place[distinct[k]] = quint32(k);
  for (size_t i = 0; i < n; ++i) firstOf[i] = place[firstOf[i]];
  return firstOf;
}

// Sorts in parts on threads, then merges the parts: with an order that ties no two items, the result
// is the one std::sort gives.
template <class T, class Less>
void SortOnThreads(std::vector<T>& items, Less less) {
  constexpr int kParts = 4;
  const size_t n = items.size(), share = (n + kParts - 1) / kParts;
  if (n < 4096) {
    std::sort(items.begin(), items.end(), less);
    return;
  }
  auto bound = [&](size_t part) { return items.begin() + std::ptrdiff_t(std::min(n, part * share)); };
  ForkJoin(kParts, [&](int t) { std::sort(bound(size_t(t)), bound(size_t(t) + 1), less); });
  std::vector<T> merged(n);
  ForkJoin(2, [&](int t) {
    const size_t a = size_t(2 * t);
    std::merge(bound(a), bound(a + 1), bound(a + 1), bound(a + 2), merged.begin() + (bound(a) - items.begin()), less);
  });
  std::merge(merged.begin(), merged.begin() + (bound(2) - items.begin()), merged.begin() + (bound(2) - items.begin()),
             merged.end(), items.begin(), less);
}

}  // namespace

namespace {

enum { kId, kGiven, kSurname, kBirth, kDeath, kSex, kFields };

// The persons with both dates, read once into plain arrays: id, given name, surname, birth and
// death dates, sex.
struct PersonCells {
  std::string bytes;
  std::vector<ReadCell> cells;

  size_t Count() const { return cells.size() / kFields; }
  const ReadCell& Cell(size_t row, int f) const { return cells[row * kFields + size_t(f)]; }
  QString Text(size_t row, int f) const {
    const ReadCell& c = Cell(row, f);
    switch (c.kind) {
      case db::RawCell::Null: return QString();
      case db::RawCell::Integer: return QString::number(c.value);
      case db::RawCell::Real: return db::ValueAsString(c.Number());
      default: return QString::fromUtf8(c.Text(bytes), int(c.size));
    }
  }
  DateFacts Date(size_t row, int f) const {
    const ReadCell& c = Cell(row, f);
    if (c.kind == db::RawCell::Text) return ScanDateFacts(c.Text(bytes), int(c.size));
    const QByteArray u = Text(row, f).toUtf8();
    DateFacts facts = ScanDateFacts(u.constData(), int(u.size()));
    if (!facts.restText) facts.restText = QString::fromUtf8(u.constData() + facts.restFrom, facts.restSize);
    return facts;
  }
};

PersonCells ReadPersons(db::Session& session) {
  PersonCells persons;
  std::string& bytes = persons.bytes;
  std::vector<ReadCell>& cells = persons.cells;
  const size_t expected = session.IsAttached(QStringLiteral("PERSONS")) ? session.RowIds(QStringLiteral("PERSONS")).size() : 0;
  cells.reserve(expected * kFields);
  bytes.reserve(expected * 64);
  // In the order of the rows as stored: the rows are sorted here, and the key's order breaks no tie
  // the id does not break already.
  session.ScanSelect(QStringLiteral("select Person_id, Given, Surname, Birth_date, Death_date, Sex from PERSONS\n"
                                    "where Birth_date is not NULL and Death_date is not NULL order by rowid"),
                     [&](const db::RawCell* row) {
                       for (int f = 0; f < kFields; ++f) {
                         const db::RawCell& c = row[f];
                         ReadCell r;
                         r.kind = c.kind;
                         if (c.kind == db::RawCell::Integer) r.value = c.integer;
                         if (c.kind == db::RawCell::Real) std::memcpy(&r.value, &c.real, sizeof c.real);
                         if (c.kind == db::RawCell::Text) {
                           r.value = qint64(bytes.size());
                           r.size = quint32(c.size);
                           bytes.append(c.text, size_t(c.size));
                         }
                         cells.push_back(r);
                       }
                     });
  return persons;
}

// The persons' order by surname, given name and id (ties keep the reading order), and the places of
// their names and sexes among the distinct values.
struct PersonOrder {
  std::vector<quint32> surnamePlace, givenPlace, sexPlace;
  std::vector<quint32> rows;  // the rows in the timeline's order
};

PersonOrder OrderPersons(const PersonCells& persons) {
  const size_t n = persons.Count();
  auto placesOf = [&](int f) { return OrderPlaces(persons.cells, kFields, f, persons.bytes); };
  PersonOrder order;
  // The places of the surnames, given names and sexes are found side by side.
  ForkJoin(3, [&](int t) {
    if (t == 0) order.surnamePlace = placesOf(kSurname);
    if (t == 1) order.givenPlace = placesOf(kGiven);
    if (t == 2) order.sexPlace = placesOf(kSex);
  });
  // Whole-number ids are their own order; others take places like the names.
  bool wholeIds = true;
  for (size_t r = 0; r < n && wholeIds; ++r) wholeIds = persons.Cell(r, kId).kind == db::RawCell::Integer;
  std::vector<qint64> idOrder(n);
  if (wholeIds) {
    for (size_t r = 0; r < n; ++r) idOrder[r] = persons.Cell(r, kId).value;
  } else {
    const std::vector<quint32> p = placesOf(kId);
    for (size_t r = 0; r < n; ++r) idOrder[r] = p[r];
  }
  struct SortItem {
    quint64 names;
    qint64 id;
    quint32 row;
  };
  std::vector<SortItem> items(n);
  for (size_t r = 0; r < n; ++r)
    items[r] = {quint64(order.surnamePlace[r]) << 32 | order.givenPlace[r], idOrder[r], quint32(r)};
  SortOnThreads(items, [](const SortItem& a, const SortItem& b) {
    if (a.names != b.names) return a.names < b.names;
    if (a.id != b.id) return a.id < b.id;
    return a.row < b.row;
  });
  order.rows.resize(n);
  for (size_t k = 0; k < n; ++k) order.rows[k] = items[k].row;
  return order;
}

// The texts that repeat from row to row: names and sexes by their places, and the years of four
// digits by their values.
struct RepeatedTexts {
  std::vector<QString> givens, surnames, sexes, years;
};

// Each distinct value of field `f` made a text once, by its place, to be shared by its rows.
std::vector<QString> SharedTexts(const PersonCells& persons, const std::vector<quint32>& places, int f) {
  std::vector<QString> texts;
  std::vector<bool> made;
  for (size_t r = 0; r < persons.Count(); ++r) {
    const quint32 p = places[r];
    if (p >= texts.size()) texts.resize(p + 1), made.resize(p + 1);
    if (!made[p]) texts[p] = persons.Text(r, f), made[p] = true;
  }
  return texts;
}

RepeatedTexts SharedRepeatedTexts(const PersonCells& persons, const PersonOrder& order) {
  RepeatedTexts shared;
  shared.surnames = SharedTexts(persons, order.surnamePlace, kSurname);
  shared.givens = SharedTexts(persons, order.givenPlace, kGiven);
  shared.sexes = SharedTexts(persons, order.sexPlace, kSex);
  shared.years.resize(10000);
  for (int y = 0; y < 10000; ++y) shared.years[size_t(y)] = QStringLiteral("%1").arg(y, 4, 10, QLatin1Char('0'));
  return shared;
}

// A thread's copy of a shared text, made at its first use.
const QString& OwnCopy(std::vector<QString>& copies, const std::vector<QString>& shared, size_t i) {
  if (copies[i].isNull() && !shared[i].isNull()) copies[i] = QString(shared[i].constData(), shared[i].size());
  return copies[i];
}

// What the scan of a block found of one row of the order.
struct Listed {
  bool listed = false;
  int birthYear = -1, deathYear = -1;  // a year of four digits, else -1 (its text is in found)
  size_t at = 0;                       // the row's place in the table, once kept
};

// Rows [start, end) of the order shared among `threads` threads: the first row of thread t's share.
size_t ShareStart(size_t start, size_t end, int threads, int t) {
  return start + size_t(t) * ((end - start + size_t(threads) - 1) / size_t(threads));
}

// Scans rows [start, end) of the order on the threads: a row whose dates both pass is listed, the
// texts made for it (id, the rest of each date, a year not of four digits) put in `found`.
void ScanBlock(const PersonCells& persons, const std::vector<quint32>& order, size_t start, size_t end, int threads,
               std::vector<QString>& found, std::vector<Listed>& listed) {
  ForkJoin(threads, [&](int t) {
    const size_t from = ShareStart(start, end, threads, t), to = std::min(end, ShareStart(start, end, threads, t + 1));
    for (size_t k = from; k < to; ++k) {
      const size_t r = order[k];
      const DateFacts birth = persons.Date(r, kBirth);
      if (birth.invalid || birth.BreaksYearRules(false, 0)) continue;
      const DateFacts death = persons.Date(r, kDeath);
      if (death.invalid || death.BreaksYearRules(false, 0)) continue;
      QString* out = &found[(k - start) * kTimelineCells];
      Listed& l = listed[k - start];
      out[0] = persons.Text(r, kId);
      out[3] = birth.Rest(persons.Cell(r, kBirth).Text(persons.bytes));
      out[4] = death.Rest(persons.Cell(r, kDeath).Text(persons.bytes));
      if (birth.yearSize == 4) l.birthYear = birth.year;
      else out[6] = birth.YearText();
      if (death.yearSize == 4) l.deathYear = death.year;
      else out[7] = death.YearText();
      l.listed = true;
    }
  });
}

// Takes rows [start, end) of the `n` in order, the step after each: each row listed gets its place in
// the table, from `rows` on. The end of the rows kept: `end`, or the row after the one where a stop came.
size_t TakeBlockInOrder(CommandUser* user, size_t start, size_t end, size_t n, std::vector<Listed>& listed,
                        size_t& rows) {
  for (size_t k = start; k < end; ++k) {
    if (Listed& l = listed[k - start]; l.listed) l.at = rows++;
    if (!ScanGoesOn(user, qint64(k + 1), qint64(n))) return k + 1;
  }
  return end;
}

// Writes the rows listed of [start, kept) into their places in the table, on the threads as the scan
// shared [start, end); each thread takes the repeated texts from copies of its own.
void WriteBlock(const PersonOrder& order, const RepeatedTexts& shared, size_t start, size_t end, size_t kept,
                int threads, std::vector<RepeatedTexts>& own, std::vector<QString>& found,
                const std::vector<Listed>& listed, size_t width, int column, std::vector<QString>& table) {
  ForkJoin(threads, [&](int t) {
    RepeatedTexts& o = own[size_t(t)];
    const size_t from = ShareStart(start, end, threads, t), to = std::min(kept, ShareStart(start, end, threads, t + 1));
    for (size_t k = from; k < to; ++k) {
      const Listed& l = listed[k - start];
      if (!l.listed) continue;
      const size_t r = order.rows[k];
      QString* in = &found[(k - start) * kTimelineCells];
      QString* out = &table[l.at * width + size_t(column)];
      out[0] = std::move(in[0]);
      out[1] = OwnCopy(o.givens, shared.givens, order.givenPlace[r]);
      out[2] = OwnCopy(o.surnames, shared.surnames, order.surnamePlace[r]);
      out[3] = std::move(in[3]);
      out[4] = std::move(in[4]);
      out[6] = l.birthYear >= 0 ? OwnCopy(o.years, shared.years, size_t(l.birthYear)) : std::move(in[6]);
      out[7] = l.deathYear >= 0 ? OwnCopy(o.years, shared.years, size_t(l.deathYear)) : std::move(in[7]);
      out[8] = OwnCopy(o.sexes, shared.sexes, order.sexPlace[r]);
    }
  });
}

}  // namespace

std::vector<QString> TimelineTable(db::Session& session, CommandUser* user, const CellPlacement& place) {
  const PersonCells persons = ReadPersons(session);
  const size_t n = persons.Count();
  const PersonOrder order = OrderPersons(persons);
  const RepeatedTexts shared = SharedRepeatedTexts(persons, order);

  // Each block of rows is scanned on several threads; the block's rows are then taken in order,
  // the step after each, so that a stop keeps exactly the rows up to the one where it came; then
  // the threads write the rows kept into the table. Each thread takes the shared texts (names, years
  // of four digits, sexes) from copies of its own, so that no two threads count references to the
  // same text.
  const int column = std::max(0, place.column);
  const size_t width = size_t(std::max(place.width, column + kTimelineCells));
  std::vector<QString> table;
  table.reserve((n + size_t(std::max(0, place.skipRows))) * width);
  table.resize(size_t(std::max(0, place.skipRows)) * width);
  const int threads = WorkerThreads(4);
  std::vector<RepeatedTexts> own(static_cast<size_t>(threads));
  for (RepeatedTexts& o : own) {
    o.givens.resize(shared.givens.size());
    o.surnames.resize(shared.surnames.size());
    o.sexes.resize(shared.sexes.size());
    o.years.resize(shared.years.size());
  }
  constexpr size_t kBlock = 16384;
  std::vector<QString> found;
  std::vector<Listed> listed;
  for (size_t start = 0; start < n; start += kBlock) {
    const size_t end = std::min(n, start + kBlock);
    found.assign((end - start) * kTimelineCells, QString());
    listed.assign(end - start, Listed());
    ScanBlock(persons, order.rows, start, end, threads, found, listed);
    size_t rows = table.size() / width;
    const size_t kept = TakeBlockInOrder(user, start, end, n, listed, rows);
    table.resize(rows * width);
    WriteBlock(order, shared, start, end, kept, threads, own, found, listed, width, column, table);
    if (kept < end) break;
  }
  return table;
}

ResultRows TimelineRows(db::Session& session, CommandUser* user) {
  std::vector<QString> table = TimelineTable(session, user);
  ResultRows rows(table.size() / kTimelineCells);
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto first = table.begin() + std::ptrdiff_t(i * kTimelineCells);
    rows[i] = ResultCells(std::make_move_iterator(first), std::make_move_iterator(first + kTimelineCells));
  }
  return rows;
}

int PeriodStart(int period) { return period == 0 ? 0 : period == 1 ? 700 : 1400; }

QString PeriodScale(int period) {
  static const int blanks[kTimelinePeriods][9] = {{1, 21, 19, 20, 19, 19, 19, 20, 19},
                                                  {2, 18, 18, 17, 17, 17, 17, 17, 17},
                                                  {1, 17, 17, 17, 17, 17, 17, 17, 17}};
  const int p = qBound(0, period, kTimelinePeriods - 1);
  QString scale;
  for (int k = 0; k < 9; ++k) scale += QString(blanks[p][k], u' ') + QString::number(PeriodStart(p) + 100 * k);
  return scale;
}

namespace {

int YearValue(const QString& text) {
  bool ok = false;
  const int v = text.toInt(&ok);
  return ok ? v : 0;
}

}  // namespace

TimelineBar BarOf(const QString& birthYear, const QString& deathYear, const QString& sex, int period, int v) {
  TimelineBar bar;
  bar.colour = sex == QLatin1String("M") ? kTimelineMale : sex == QLatin1String("F") ? kTimelineFemale : kTimelineOther;
  const int s = PeriodStart(period);
  const int b = qMax(0, YearValue(birthYear) - s), d = qMax(0, YearValue(deathYear) - s);
  bar.y = kTimelineRowHeight * v + 30;
  bar.x1 = kTimelineYearLeft + b;
  bar.line = d > 0;
  bar.x2 = bar.line ? kTimelineYearLeft + d : bar.x1;
  bar.impossible = d - b > 120 || b > 2200 || d > 2200 || d < b;
  return bar;
}

QRect LaneOf(int v, int right) {
  const int top = kTimelineRowHeight * v + kTimelineRowHeight;
  return QRect(QPoint(kTimelineLaneLeft, top), QPoint(right, top + kTimelineRowHeight - 2));
}

int MarkerYearAt(int x, int period) { return x - kTimelineYearLeft + PeriodStart(period); }

bool MarkerShown(int year, int period) {
  if (year == 0) return false;
  switch (period) {
    case 0: return year < 800;
    case 1: return year >= 700 && year < 1500;
    default: return year >= 1400;
  }
}

int MarkerX(int year, int period) { return kTimelineYearLeft + year - PeriodStart(period); }

}  // namespace kf
