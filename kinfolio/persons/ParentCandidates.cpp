#include "kinfolio/persons/ParentCandidates.h"

#include <algorithm>
#include <optional>
#include <unordered_set>

#include "platform/db/Query.h"
#include "platform/db/Session.h"
#include "platform/db/TextOrder.h"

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

}  // namespace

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
  std::vector<Candidate> read;
  read.reserve(size_t(reader.RecordCount()));
  for (reader.First(); !reader.Eof(); reader.Next()) {
    if (reader.Fields(1).IsNull()) continue;
    read.push_back({reader.Fields(2).AsString(), reader.Fields(3).AsString(), reader.Fields(4).AsString(),
                    int(reader.Fields(1).AsInteger()), reader.Fields(0).AsInteger()});
  }
  reader.Close();
  candidates_ = std::move(read);
  session_ = &session;
  table_ = table;
  version_ = session.IsAttached(table) ? session.Version(table) : 0;
}

bool ParentCandidates::Refresh(db::Session& session, const QString& table, db::Query& reader) {
  const bool attached = session.IsAttached(table);
  const quint64 version = attached ? session.Version(table) : 0;
  if (attached && session_ == &session && table_ == table && version_ == version) return false;
  std::optional<std::vector<qint64>> changed;
  if (attached && session_ == &session && table_ == table && version_ != 0 && KeyedById(session.Schema(table)))
    changed = session.ChangedRowsSince(table, version_);
  const Fields f = attached ? FieldsOf(session.Schema(table)) : Fields{};
  if (!changed || changed->size() > kMostRowsMoved || f.id < 0 || f.surname < 0 || f.given < 0 || f.birth < 0 ||
      f.sex < 0) {
    ReadAll(session, table, reader);
    return true;
  }
  const std::unordered_set<qint64> gone(changed->begin(), changed->end());
  candidates_.erase(std::remove_if(candidates_.begin(), candidates_.end(),
                                   [&gone](const Candidate& c) { return gone.count(c.rowId) > 0; }),
                    candidates_.end());
  for (const qint64 rowId : *changed) {
    db::Row row;
    try {
      row = session.ReadRow(table, rowId);
    } catch (const db::DbError&) {
      continue;  // deleted
    }
    if (!Takes(row.value(f.id), row.value(f.sex))) continue;
    Candidate c{row.value(f.surname).toString(), row.value(f.given).toString(), row.value(f.birth).toString(),
                row.value(f.id).toInt(), rowId};
    candidates_.insert(std::upper_bound(candidates_.begin(), candidates_.end(), c, CandidateBefore), std::move(c));
  }
  version_ = version;
  return true;
}

}  // namespace kf
