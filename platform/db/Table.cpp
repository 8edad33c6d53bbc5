#include "platform/db/Table.h"

#include <QDir>

#include <algorithm>
#include <map>
#include <unordered_set>

#include "platform/db/OrderedRows.h"
#include "platform/system/Connect.h"
#include "platform/system/Threads.h"

namespace kf::db {

Table::Table(QObject* parent, Session* session) : DataSet(parent), session_(session ? session : &Session::Default()) {
  // Another dataset changed the table: catch up now, so that data-aware widgets hear of it.
  kf::Connect(session_, &Session::TableChanged, this, [this](const QString& name) {
    if (State() == DataSetState::Browse && name.compare(attachedAs_, Qt::CaseInsensitive) == 0) Sync();
  });
}

Table::~Table() {
  try {
    Close();
  } catch (...) {
  }
}

void Table::CheckInactive() const {
  if (Active()) throw DbError(QStringLiteral("Cannot perform this operation on an open dataset (%1)").arg(objectName()));
}

void Table::SetDatabaseName(const QString& folder) {
  CheckInactive();
  folder_ = folder;
}

void Table::SetTableName(const QString& name) {
  CheckInactive();
  name_ = name;
}

void Table::SetLogicalName(const QString& name) {
  CheckInactive();
  logical_ = name;
}

QString Table::FilePath() const {
  const QString folder = folder_.isEmpty() ? QDir::currentPath() : folder_;
  QString path = QDir(folder).filePath(name_);
  if (!path.endsWith(QLatin1String(".db"), Qt::CaseInsensitive)) path += QLatin1String(".db");
  return path;
}

QString Table::SessionName() const {
  // A table that no SQL text names still needs a name in the engine; it is never a file name.
  return logical_.isEmpty() ? QStringLiteral("kf_table_%1").arg(quintptr(this), 0, 16) : logical_;
}

const std::vector<qint64>& Table::Rows() const { return useView_ ? view_ : session_->RowIds(attachedAs_); }

void Table::DoOpen(QVector<FieldInfo>& fields) {
  if (name_.isEmpty()) throw DbError(QStringLiteral("%1: No table name").arg(objectName()));
  const QString name = SessionName();
  session_->Attach(name, FilePath());
  attachedAs_ = name;
  for (const FieldDef& f : session_->Schema(name).fields)
    fields.push_back(FieldInfo{f.name, f.type == FieldType::Number, f.type == FieldType::Alpha ? f.size : 0});
  version_ = session_->Version(name);
  cachedRowId_ = -1;
  useView_ = false;
}

void Table::OpenAll(const std::vector<Table*>& tables, const std::vector<Table*>& readWhole,
                    const QStringList& indexLater, const QString& keptOrder, const QStringList& distinctOf,
                    const QStringList& keptNumbers) {
  std::map<Session*, std::vector<std::pair<QString, QString>>> files;
  for (Table* t : tables)
    if (!t->Active() && !t->name_.isEmpty()) files[t->session_].push_back({t->SessionName(), t->FilePath()});
  QStringList keep;
  for (Table* t : readWhole) keep << t->SessionName();
  for (auto& [session, list] : files) session->Preload(list, keep, indexLater, keptOrder, distinctOf, keptNumbers);
  try {
    for (Table* t : tables) t->Open();
  } catch (...) {
    for (auto& [session, list] : files) session->DropUnattached();
    throw;
  }
  for (auto& [session, list] : files) session->DropUnattached();
}

void Table::DoClose() {
  const QString name = attachedAs_;
  attachedAs_.clear();
  view_.clear();
  useView_ = false;
  cachedRowId_ = -1;
  cachedRow_.clear();
  session_->Detach(name);
}

int Table::DoCount() { return int(Rows().size()); }

QVariant Table::DoValue(int row, int field) {
  const qint64 id = Rows().at(size_t(row));
  const quint64 version = session_->Version(attachedAs_);
  if (id != cachedRowId_ || version != cachedVersion_) {
    cachedRow_ = session_->ReadRow(attachedAs_, id);
    cachedRowId_ = id;
    cachedVersion_ = version;
  }
  return cachedRow_.value(field);
}

qint64 Table::DoKey(int row) { return Rows().at(size_t(row)); }

int Table::DoIndexOfKey(qint64 key) {
  const std::vector<qint64>& rows = Rows();
  // The current row and new rows at the end are the usual places.
  const int current = CurrentRow();
  if (current >= 0 && size_t(current) < rows.size() && rows[size_t(current)] == key) return current;
  auto it = std::find(rows.rbegin(), rows.rend(), key);
  return it == rows.rend() ? -1 : int(rows.rend() - it) - 1;
}

bool Table::DoStale() { return !attachedAs_.isEmpty() && session_->Version(attachedAs_) != version_; }

void Table::DoRefresh() {
  version_ = session_->Version(attachedAs_);
  DoRebuildView();
}

bool Table::Matching(const BoundFilter& match, std::vector<qint64>& out, bool everyRow) const {
  out.clear();
  QVector<std::pair<int, qint64>> terms;
  if (match.NumberEqualsAny(terms)) {
    // Copied in: the room of `out` stays for the next filter (a view of every row of the table).
    const std::vector<qint64> hits = session_->RowsWhereAnyEquals(attachedAs_, terms);
    out.assign(hits.begin(), hits.end());
    return false;
  }
  const QVector<int> fields = match.FieldIndexes();
  // A filter on one field of few values (the event types) is tested once per value. The rows are
  // then picked on a few threads: each counts its range's rows, then writes them at their place.
  if (fields.size() == 1)
    if (const DistinctColumn* column = session_->Distinct(attachedAs_, fields[0])) {
      std::vector<char> pass(column->values.size());
      for (size_t v = 0; v < pass.size(); ++v)
        pass[v] = match.Matches([&](int) { return column->values[v]; });
      // Every value passes (all the event types ticked): no row to pick.
      if (everyRow && std::all_of(pass.begin(), pass.end(), [](char p) { return p != 0; })) return true;
      const std::vector<qint64>& order = session_->RowIds(attachedAs_);
      const quint16* codes = column->codes.data();
      const size_t n = order.size();
      const int parts = n < 100000 ? 1 : WorkerThreads(8);
      std::vector<size_t> at(size_t(parts) + 1, 0);
      RowStore::InParallel(
          n,
          [&](size_t begin, size_t end, int k) {
            size_t count = 0;
            for (size_t i = begin; i < end; ++i) count += size_t(pass[codes[i]] != 0);
            at[size_t(k) + 1] = count;
          },
          parts);
      for (int k = 0; k < parts; ++k) at[size_t(k) + 1] += at[size_t(k)];
      out.resize(at.back());
      qint64* into = out.data();
      RowStore::InParallel(
          n,
          [&](size_t begin, size_t end, int k) {
            qint64* o = into + at[size_t(k)];
            for (size_t i = begin; i < end; ++i)
              if (pass[codes[i]]) *o++ = order[i];
          },
          parts);
      return false;
    }
  std::unordered_set<qint64> hits;
  session_->ScanRows(attachedAs_, fields, [&](qint64 id, const Row& values) {
    if (match.Matches([&](int f) { return values.value(int(fields.indexOf(f))); })) hits.insert(id);
  });
  out.reserve(hits.size());
  for (qint64 id : session_->RowIds(attachedAs_))
    if (hits.count(id)) out.push_back(id);
  return false;
}

void Table::DoRebuildView() {
  const BoundFilter filter = ActiveFilter();
  useView_ = false;
  view_.clear();
  if (filter.IsEmpty()) return;
  // The view's room stays for the next filter: a view of every row of a large table is not mapped
  // and cleared again at each change of the filter. A filter every row passes needs no view.
  useView_ = !Matching(filter, view_, true);
}

int Table::DoPost(bool inserting, int at, const Row& values) {
  qint64 id;
  if (inserting) {
    id = session_->InsertRow(attachedAs_, values);
  } else {
    id = DoKey(at);
    session_->UpdateRow(attachedAs_, id, values);
  }
  DoRefresh();
  return DoIndexOfKey(id);
}

void Table::DoDelete(int row) {
  session_->DeleteRow(attachedAs_, DoKey(row));
  DoRefresh();
}

int Table::DoFind(const BoundFilter& match, int from) {
  std::vector<qint64> hits;
  Matching(match, hits);
  if (hits.empty()) return -1;
  const std::unordered_set<qint64> set(hits.begin(), hits.end());
  const std::vector<qint64>& rows = Rows();
  for (size_t i = size_t(std::max(from, 0)); i < rows.size(); ++i)
    if (set.count(rows[i])) return int(i);
  return -1;
}

void Table::EmptyTable() {
  if (Active()) {
    CheckBrowseMode();
    session_->EmptyTable(attachedAs_);
    Sync();
    return;
  }
  const QString name = SessionName();
  session_->Attach(name, FilePath());
  try {
    session_->EmptyTable(name);
  } catch (...) {
    session_->Detach(name);
    throw;
  }
  session_->Detach(name);
}

}  // namespace kf::db
