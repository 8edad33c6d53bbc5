#include "kinfolio/persons/ParentCandidates.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "platform/db/OrderedRows.h"
#include "platform/db/Query.h"
#include "platform/db/Session.h"
#include "platform/db/TextOrder.h"
#include "platform/system/Threads.h"

namespace kf {

namespace {

// The fields the list reads, by name in the table's schema; -1 when missing.
struct Fields {
  int id = -1, surname = -1, given = -1, birth = -1, sex = -1;
};

Fields FieldsOf(const db::TableSchema& schema) {
  Fields f;
  for (int i = 0; i < int(schema.fields.size()); ++i) {
    const QString& name = schema.fields[i].name;
    auto is = [&name](const char* n) { return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
    if (is("Person_id")) f.id = i;
    if (is("Surname")) f.surname = i;
    if (is("Given")) f.given = i;
    if (is("Birth_date")) f.birth = i;
    if (is("Sex")) f.sex = i;
  }
  return f;
}

// Rows alike in the three texts keep the table's natural order, which is that of the ids only when
// the id is the table's whole key; otherwise the list is always read in one piece.
bool KeyedById(const db::TableSchema& schema) {
  return schema.keyFieldCount == 1 && !schema.fields.empty() &&
         schema.fields[0].name.compare(QLatin1String("Person_id"), Qt::CaseInsensitive) == 0;
}

bool HasFields(const Fields& f) { return f.id >= 0 && f.surname >= 0 && f.given >= 0 && f.birth >= 0 && f.sex >= 0; }

// The visit of the rows `whole` holds in the list's order, in `parts` runs side by side; empty when
// the table or the query does not allow it.
db::OrderedRows::LaterVisit WholeTableVisit(db::Session& session, const QString& table, db::Query& whole, int& parts) {
  if (!session.IsAttached(table) || !KeyedById(session.Schema(table))) return {};
  const Fields f = FieldsOf(session.Schema(table));
  if (!HasFields(f)) return {};
  parts = session.RowIds(table).size() < 20000 ? 1 : 4;
  return db::OrderedRows::WholeTableInOrderLater(whole, {{f.surname, false}, {f.given, false}, {f.birth, false}},
                                                 {f.id, f.surname, f.given, f.birth, f.sex}, parts);
}

// The list made by the visit of the rows in its order (rows alike in the three texts in file order,
// which is that of the ids), in parts side by side: each part keeps the persons it takes, and the
// parts are then joined in their order. False when the visit visited nothing. Uses nothing but its
// arguments, so that it may run on any thread.
bool MakeFromVisit(const db::OrderedRows::LaterVisit& visit, const std::vector<qint64>& rowIds, const QString& excludedSex,
                   int parts, std::vector<ParentCandidates::Candidate>& out) {
  using Candidate = ParentCandidates::Candidate;
  std::vector<std::vector<Candidate>> part(static_cast<size_t>(parts));
  // Room for every row of a part: a part that takes more than its share of persons is not moved
  // while it grows (room it leaves unused is never touched).
  for (std::vector<Candidate>& p : part) p.reserve(rowIds.size() / size_t(parts) + 1);
  const QByteArray excluded = excludedSex.toUtf8();
  // The names come in their order, so a name is mostly the one of the row before: that row's text
  // is then shared rather than made again.
  struct Last {
    db::RawValue cell;
    QString text;
    const QString& Of(const db::RawValue& v) {
      const bool same = v.kind == cell.kind &&
                        (v.kind == db::RawValue::Text ? v.length == cell.length && std::memcmp(v.text, cell.text, size_t(v.length)) == 0
                                                      : v.kind == db::RawValue::Null);
      if (!same) {
        cell = v;
        text = db::ValueAsString(v.ToVariant());
      }
      return text;
    }
  };
  std::vector<std::array<Last, 2>> last(static_cast<size_t>(parts));
  const bool read = visit([&](int p, size_t place, const db::RawValue* cells) {
    const db::RawValue& id = cells[0];
    const db::RawValue& sex = cells[4];
    if (id.kind == db::RawValue::Null || sex.kind == db::RawValue::Null) return;
    if (sex.kind == db::RawValue::Text ? QByteArrayView(sex.text, sex.length) == excluded
                                       : db::ValueAsString(sex.ToVariant()) == excludedSex)
      return;
    std::array<Last, 2>& names = last[size_t(p)];
    part[size_t(p)].push_back({names[0].Of(cells[1]), names[1].Of(cells[2]), db::ValueAsString(cells[3].ToVariant()),
                               id.kind == db::RawValue::Integer ? int(id.integer) : db::ValueAsInteger(id.ToVariant()),
                               rowIds[place]});
  });
  if (!read) return false;
  size_t taken = 0;
  for (const std::vector<Candidate>& p : part) taken += p.size();
  out.clear();
  out.reserve(taken);
  for (std::vector<Candidate>& p : part) std::move(p.begin(), p.end(), std::back_inserter(out));
  return true;
}

}  // namespace

ParentCandidates::~ParentCandidates() = default;

bool CandidateBefore(const ParentCandidates::Candidate& a, const ParentCandidates::Candidate& b) {
  // An empty text is stored as null; both come before any other text, as a null sorts first.
  if (const int c = db::CompareText(a.surname, b.surname)) return c < 0;
  if (const int c = db::CompareText(a.given, b.given)) return c < 0;
  if (const int c = db::CompareText(a.birth, b.birth)) return c < 0;
  return a.id < b.id;
}

bool ParentCandidates::Takes(const QVariant& id, const QVariant& sex) const {
  // "Sex <> 'F'" holds for no null sex; the text order tells two texts apart unless they are the same.
  return !id.isNull() && !sex.isNull() && sex.toString() != excludedSex_;
}

void ParentCandidates::ReadAll(db::Session& session, const QString& table, db::Query& reader) {
  reader.Reopen({QStringLiteral("select rowid, Person_id, Surname, Given, Birth_date from ") + table,
                 QStringLiteral("where Sex <> '%1'").arg(excludedSex_ == QLatin1String("F") ? 'F' : 'M'),
                 QStringLiteral("order by 3, 4, 5")});
  // The rows are read in place (a read-only look at the sorted result), in parts side by side; the
  // parts are then joined in their order.
  const int n = reader.RecordCount();
  const int parts = n < 20000 ? 1 : 4;
  std::vector<std::vector<Candidate>> part(static_cast<size_t>(parts));
  ForkJoin(parts, [&](int w) {
    const int begin = int(qint64(n) * w / parts), end = int(qint64(n) * (w + 1) / parts);
    std::vector<Candidate>& out = part[size_t(w)];
    out.reserve(size_t(end - begin));
    for (int row = begin; row < end; ++row) {
      const QVariant id = reader.ValueAt(row, 1);
      if (id.isNull()) continue;
      out.push_back({db::ValueAsString(reader.ValueAt(row, 2)), db::ValueAsString(reader.ValueAt(row, 3)),
                     db::ValueAsString(reader.ValueAt(row, 4)), db::ValueAsInteger(id),
                     db::ValueAsInteger(reader.ValueAt(row, 0))});
    }
  });
  reader.Close();
  std::vector<Candidate> read = std::move(part[0]);
  for (int w = 1; w < parts; ++w) std::move(part[size_t(w)].begin(), part[size_t(w)].end(), std::back_inserter(read));
  Took(std::move(read), session, table);
}

void ParentCandidates::Took(std::vector<Candidate> read, db::Session& session, const QString& table,
                            std::optional<quint64> version) {
  candidates_ = std::move(read);
  session_ = &session;
  table_ = table;
  version_ = version ? *version : (session.IsAttached(table) ? session.Version(table) : 0);
}

bool ParentCandidates::ReadFromWholeTable(db::Session& session, const QString& table, db::Query& whole) {
  int parts = 1;
  const db::OrderedRows::LaterVisit visit = WholeTableVisit(session, table, whole, parts);
  std::vector<Candidate> all;
  if (!visit || !MakeFromVisit(visit, session.RowIds(table), excludedSex_, parts, all)) return false;
  Took(std::move(all), session, table);
  return true;
}

std::optional<std::vector<qint64>> ParentCandidates::ChangedSinceRead(db::Session& session, const QString& table) const {
  if (!session.IsAttached(table) || session_ != &session || table_ != table || version_ == 0 ||
      !KeyedById(session.Schema(table)) || !HasFields(FieldsOf(session.Schema(table))))
    return std::nullopt;
  std::optional<std::vector<qint64>> changed = session.ChangedRowsSince(table, version_);
  if (changed && changed->size() > kMostRowsMoved) changed.reset();
  return changed;
}

void ParentCandidates::PrepareInBackground(db::Session& session, const QString& table, db::Query& whole) {
  if (!session.IsAttached(table)) return;
  if (prepared_) {
    if (!prepared_->done.load()) return;  // still being made: the next Refresh takes it
    TakePrepared(session, table);         // made: what the next Refresh brings in step
  }
  const quint64 version = session.Version(table);
  // In step, or but for a few rows: the next Refresh is quick as it is.
  if (session_ == &session && table_ == table && version_ == version) return;
  if (ChangedSinceRead(session, table)) return;
  int parts = 1;
  db::OrderedRows::LaterVisit visit = WholeTableVisit(session, table, whole, parts);
  if (!visit) return;
  auto prepared = std::make_unique<Prepared>();
  prepared->session = &session;
  prepared->table = table;
  prepared->version = version;
  Prepared* into = prepared.get();  // outlived by the task: it is joined first when the list goes
  into->task = BackgroundTask([into, visit = std::move(visit), rowIds = session.RowIds(table), excluded = excludedSex_, parts] {
    into->made = MakeFromVisit(visit, rowIds, excluded, parts, into->candidates);
    into->done.store(true);
  });
  if (into->task.started()) prepared_ = std::move(prepared);
}

void ParentCandidates::OrderAhead(db::Query& whole) {
  // The terms of WholeTableVisit, by name.
  db::OrderedRows::OrderAhead(whole, QStringLiteral("order by Surname, Given, Birth_date"));
}

bool ParentCandidates::TakePrepared(db::Session& session, const QString& table) {
  if (!prepared_) return false;
  const std::unique_ptr<Prepared> prepared = std::move(prepared_);
  if (prepared->task.wait() || !prepared->made || prepared->session != &session || prepared->table != table ||
      !session.IsAttached(table))
    return false;
  // The list is the table as it stood at that version, whatever changed since: Refresh brings it in
  // step from there as from any list it read.
  Took(std::move(prepared->candidates), session, table, prepared->version);
  return true;
}

bool ParentCandidates::Refresh(db::Session& session, const QString& table, db::Query& reader, db::Query* whole) {
  const bool took = TakePrepared(session, table);
  const bool attached = session.IsAttached(table);
  const quint64 version = attached ? session.Version(table) : 0;
  if (attached && session_ == &session && table_ == table && version_ == version) return took;
  const std::optional<std::vector<qint64>> changed = ChangedSinceRead(session, table);
  if (!changed) {
    if (!whole || !ReadFromWholeTable(session, table, *whole)) ReadAll(session, table, reader);
    return true;
  }
  const Fields f = FieldsOf(session.Schema(table));
  // The changed rows as the list takes them now (none for a row deleted or no longer taken).
  std::vector<Candidate> now;
  for (const qint64 rowId : *changed) {
    db::Row row;
    try {
      row = session.ReadRow(table, rowId);
    } catch (const db::DbError&) {
      continue;  // deleted
    }
    if (!Takes(row.value(f.id), row.value(f.sex))) continue;
    now.push_back({row.value(f.surname).toString(), row.value(f.given).toString(), row.value(f.birth).toString(),
                   row.value(f.id).toInt(), rowId});
  }
  const std::unordered_set<qint64> gone(changed->begin(), changed->end());
  // A change of what the list does not hold (a note, a death date) leaves every changed row's candidate as
  // it was, in its place: the list is the same, and a picker made from it stays as it is.
  std::unordered_map<qint64, const Candidate*> before;
  for (const Candidate& c : candidates_)
    if (gone.count(c.rowId) > 0) before.emplace(c.rowId, &c);
  const bool same = before.size() == now.size() && std::all_of(now.begin(), now.end(), [&before](const Candidate& c) {
                      const auto it = before.find(c.rowId);
                      return it != before.end() && it->second->surname == c.surname && it->second->given == c.given &&
                             it->second->birth == c.birth && it->second->id == c.id;
                    });
  if (same) {
    version_ = version;
    return took;
  }
  candidates_.erase(std::remove_if(candidates_.begin(), candidates_.end(),
                                   [&gone](const Candidate& c) { return gone.count(c.rowId) > 0; }),
                    candidates_.end());
  for (Candidate& c : now)
    candidates_.insert(std::upper_bound(candidates_.begin(), candidates_.end(), c, CandidateBefore), std::move(c));
  version_ = version;
  return true;
}

}  // namespace kf
