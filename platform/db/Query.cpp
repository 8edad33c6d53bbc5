#include "platform/db/Query.h"

#include <QRegularExpression>
#include <QSignalBlocker>

#include <sqlite3.h>

#include <algorithm>
#include <mutex>

#include "platform/db/OrderedRows.h"
#include "platform/db/RowSearch.h"
#include "platform/db/SqlText.h"
#include "platform/system/Connect.h"

namespace kf::db {

// ---------------------------------------------------------------------------------------------
// SQL lines

void SqlLines::Clear() {
  lines_.clear();
  if (changed_) changed_();
}

void SqlLines::Add(const QString& line) {
  lines_ << line;
  if (changed_) changed_();
}

void SqlLines::SetText(const QString& text) {
  lines_ = text.isEmpty() ? QStringList() : text.split(u'\n');
  if (changed_) changed_();
}

SqlLines& SqlLines::operator=(const QStringList& lines) {
  lines_ = lines;
  if (changed_) changed_();
  return *this;
}

// ---------------------------------------------------------------------------------------------
// Update object

UpdateSql::UpdateSql(QObject* parent) : QObject(parent) {}

SqlLines& UpdateSql::SQL(UpdateKind kind) {
  switch (kind) {
    case UpdateKind::Modify: return modify_;
    case UpdateKind::Insert: return insert_;
    default: return delete_;
  }
}

void UpdateSql::Run(UpdateKind kind, const Row& row, const Row& old) {
  if (!query_) throw DbError(QStringLiteral("%1: No dataset").arg(objectName()));
  const QString text = SQL(kind).Text();
  if (text.trimmed().isEmpty()) throw DbError(QStringLiteral("%1: No SQL statement for this update").arg(objectName()));
  Session& session = query_->GetSession();
  Statement stmt = session.Prepare(text);
  const int n = sqlite3_bind_parameter_count(stmt.get());
  for (int i = 1; i <= n; ++i) {
    const char* raw = sqlite3_bind_parameter_name(stmt.get(), i);
    if (!raw) throw DbError(QStringLiteral("%1: Unnamed parameter in the statement").arg(objectName()));
    QString name = QString::fromUtf8(raw + 1);
    const bool isOld = name.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive);
    const QString field = isOld ? name.mid(4) : name;
    const int index = query_->FieldIndex(field);
    if (index < 0) throw DbError(QStringLiteral("%1: Field '%2' not found").arg(objectName(), field));
    BindValue(stmt.get(), i, (isOld ? old : row).value(index));
  }
  session.ExecuteChange(stmt.get());
}

void UpdateSql::Apply(UpdateKind kind) {
  if (!query_) throw DbError(QStringLiteral("%1: No dataset").arg(objectName()));
  const Row row = query_->CurrentRowValues();
  const quint32 serial = query_->CurrentRow() >= 0 ? quint32(query_->DoKey(query_->CurrentRow())) : 0;
  // The statement writes the row the query holds: the rows stay in step with the table when they were.
  const bool inStep = kind != UpdateKind::Delete && query_->HoldsWholeTableBeforeCommit();
  query_->wholeVersion_ = 0;
  Run(kind, row, query_->CurrentRow() >= 0 ? query_->OldValuesOf(serial) : row);
  query_->AppliedCurrent(kind);
  if (inStep) query_->wholeVersion_ = query_->session_->Version(query_->wholeTable_);
}

// ---------------------------------------------------------------------------------------------
// Query

Query::Query(QObject* parent, Session* session)
    : DataSet(parent),
      session_(session ? session : &Session::Default()),
      sessionSerial_(session_->Serial()),
      sql_([this] { SqlChanged(); }) {}

// The open queries that read a whole table ("select *" without a where), which a search of that
// table may read instead of SQL while they hold the table as it stands.
namespace {
std::mutex holdersMutex;
std::vector<Query*>& Holders() {
  static std::vector<Query*> holders;
  return holders;
}
}  // namespace

void Query::HoldWholeTable(bool hold) {
  const std::lock_guard<std::mutex> lock(holdersMutex);
  std::vector<Query*>& all = Holders();
  const auto it = std::find(all.begin(), all.end(), this);
  if (hold && it == all.end()) all.push_back(this);
  if (!hold && it != all.end()) all.erase(it);
}

std::shared_ptr<RowStore> Query::CurrentWholeRows(Session* session, const QString& table) {
  const std::lock_guard<std::mutex> lock(holdersMutex);
  for (Query* q : Holders()) {
    // Only a query of the same session, used by the same thread: its rows change on that thread only.
    if (q->session_ != session || q->sessionSerial_ != session->Serial() ||
        q->wholeTable_.compare(table, Qt::CaseInsensitive) != 0)
      continue;
    if (q->pending_.empty() && q->HoldsWholeTableBeforeCommit() &&
        size_t(q->rows_->Size()) == session->RowIds(table).size())
      return q->rows_;
  }
  return nullptr;
}

Query::~Query() {
  HoldWholeTable(false);
  if (updateObject_ && updateObject_->GetDataSet() == this) updateObject_->SetDataSet(nullptr);
}

void Query::SetUpdateObject(UpdateSql* updateObject) {
  if (updateObject_) QObject::disconnect(updateObject_, nullptr, this, nullptr);
  updateObject_ = updateObject;
  if (!updateObject_) return;
  updateObject_->SetDataSet(this);
  // An update object destroyed before its query leaves no dangling pointer for the query's end.
  kf::Connect(updateObject_, &QObject::destroyed, this, [this] { updateObject_ = nullptr; });
}

void Query::SqlChanged() {
  if (Active()) Close();
  stmt_ = Statement();
  scanStmt_ = Statement();
  std::vector<Param> params;
  for (const QString& name : SqlParameterNames(sql_.Text())) {
    Param p(name);
    for (const Param& old : params_)
      if (old.Name().compare(name, Qt::CaseInsensitive) == 0) p = old;
    params.push_back(p);
  }
  params_ = std::move(params);
}

void Query::SetSql(std::initializer_list<QString> lines) {
  Close();
  sql_.Clear();
  for (const QString& line : lines) sql_.Add(line);
  Prepare();
}

void Query::Reopen(std::initializer_list<QString> lines, std::optional<qint64> param1) {
  Reopen(lines, [param1](Query& q) {
    if (param1) q.ParamByName(QStringLiteral("param1")).SetAsInteger(*param1);
  });
}

void Query::Reopen(std::initializer_list<QString> lines, const std::function<void(Query&)>& bind) {
  // Closed and opened again in one step: what is bound to the query hears of it once, when it is
  // open again, not of a closed query in between (a grid would lay all its rows out twice).
  const bool wasActive = Active();
  try {
    {
      const QSignalBlocker quiet(this);
      SetSql(lines);
    }
    bind(*this);
    Open();
  } catch (...) {
    if (wasActive && !Active()) {
      emit stateChanged();
      emit dataChanged();
    }
    throw;
  }
}

void Query::SortRows(RowStore& rows) {
  OrderedRows::AwaitOrderAhead(*this, &rows, sortTerms_);
  rows.Sort(sortTerms_);
}

void Query::Prepare() {
  if (stmt_) return;
  const QString text = sql_.Text();
  if (text.trimmed().isEmpty()) throw DbError(QStringLiteral("%1: No SQL statement available").arg(objectName()));
  {
    const SqlShape shape = AnalyzeSql(text);
    const QStringList& w = shape.words;
    // "select * from T" and at most an order: every row of the table.
    const bool star = text.simplified().startsWith(QLatin1String("select * from "), Qt::CaseInsensitive);
    wholeTable_ = shape.plainSingle && !shape.hasWhere && star && !w.contains(QLatin1String("having")) ? shape.singleTable
                                                                                                       : QString();
  }
  sortTerms_.clear();
  sortBase_.clear();
  search_.reset();
  // An order by result columns is done here, with keys computed once per row, instead of by SQLite
  // calling the text order for every comparison; the rows come from SQLite in the table's own order.
  if (const std::optional<OrderClause> clause = SplitOrderBy(text)) {
    Statement base = session_->Prepare(clause->base);
    if (ResolveOrder(base.get(), *clause)) {
      stmt_ = std::move(base);
      sortBase_ = clause->base;
      sortTable_ = AnalyzeSql(text).singleTable;
      if (session_->IsAttached(sortTable_))
        search_ = RowSearch::Compile(sortBase_, sortTable_, session_->Schema(sortTable_));
      return;
    }
    sortTerms_.clear();
  }
  stmt_ = session_->Prepare(text);
}

bool Query::ResolveOrder(sqlite3_stmt* stmt, const OrderClause& clause) {
  return TermsOf(stmt, clause, sortTerms_);
}

bool Query::OwnOrderTerms(const QString& orderLine, std::vector<std::pair<int, bool>>& terms) const {
  if (!stmt_ || sortBase_.isEmpty()) return false;
  const std::optional<OrderClause> clause = SplitOrderBy(sortBase_ + u'\n' + orderLine);
  return clause && TermsOf(stmt_.get(), *clause, terms);
}

bool Query::TermsOf(sqlite3_stmt* stmt, const OrderClause& clause, std::vector<std::pair<int, bool>>& terms) {
  const int columns = sqlite3_column_count(stmt);
  for (const OrderTerm& term : clause.terms) {
    int column = -1;
    if (term.number > 0) {
      if (term.number > columns) return false;
      column = term.number - 1;
    } else {
      for (int c = 0; c < columns; ++c)
        if (QString::fromUtf8(sqlite3_column_name(stmt, c)).compare(term.name, Qt::CaseInsensitive) == 0) {
          if (column >= 0) return false;  // the name is not one column
          column = c;
        }
      if (column < 0) return false;
    }
    // Only columns of the table itself: their text order is the table's.
    if (!sqlite3_column_decltype(stmt, column)) return false;
    terms.push_back({column, term.descending});
  }
  return !terms.empty();
}

sqlite3_stmt* Query::ScanInstead() {
  if (!search_ || search_->Ranges().empty() || !session_->IsAttached(sortTable_)) return nullptr;
  for (const auto& [field, first] : search_->Ranges()) {
    const QVariant a = ParamByName(search_->Parameters()[size_t(first)]).Value();
    const QVariant b = ParamByName(search_->Parameters()[size_t(first) + 1]).Value();
    if (!RowSearch::WholeNumber(a) || !RowSearch::WholeNumber(b)) return nullptr;
    const std::optional<std::pair<qint64, qint64>> extent = session_->Extent(sortTable_, field);
    if (!extent) return nullptr;
    // Ids are dense: the share of the field's span that the range takes in is that of the rows.
    const double span = double(extent->second) - double(extent->first) + 1;
    const double taken = std::min(double(b.toLongLong()), double(extent->second)) -
                         std::max(double(a.toLongLong()), double(extent->first)) + 1;
    // Through an index, every row found is looked up a second time in the table: half of the rows so
    // read cost about what reading them all from end to end does.
    if (taken < span / 2) return nullptr;
  }
  if (!scanStmt_) {
    // Compile has read "select * from T" at the start of the statement.
    static const QRegularExpression head(QStringLiteral("^\\s*select\\s+\\*\\s+from\\s+\\w+"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = head.match(sortBase_);
    if (!m.hasMatch()) return nullptr;
    scanStmt_ = session_->Prepare(sortBase_.left(m.capturedEnd()) + QStringLiteral(" NOT INDEXED") +
                                  sortBase_.mid(m.capturedEnd()));
  }
  Bind(scanStmt_.get());
  return scanStmt_.get();
}

QString Query::SnapshotKey() const {
  QString key = sortBase_;
  for (const Param& p : params_)
    key += QChar(0x1E) + p.Name() + QChar(0x1F) + QString::number(p.Value().typeId()) + QChar(0x1F) +
           p.Value().toString();
  return key;
}

Param& Query::ParamByName(const QString& name) {
  for (Param& p : params_)
    if (p.Name().compare(name, Qt::CaseInsensitive) == 0) return p;
  throw DbError(QStringLiteral("%1: Parameter '%2' not found").arg(objectName(), name));
}

void Query::Bind(sqlite3_stmt* stmt) {
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  const int n = sqlite3_bind_parameter_count(stmt);
  for (int i = 1; i <= n; ++i) {
    const char* raw = sqlite3_bind_parameter_name(stmt, i);
    if (!raw) throw DbError(QStringLiteral("%1: Unnamed parameter in the statement").arg(objectName()));
    const QString name = QString::fromUtf8(raw + 1);
    const Param& p = ParamByName(name);
    if (!p.Bound()) throw DbError(QStringLiteral("%1: No value for parameter '%2'").arg(objectName(), name));
    BindValue(stmt, i, p.Value());
  }
}

void Query::ExecSQL() {
  if (Active()) Close();
  Prepare();
  Bind(stmt_.get());
  if (sqlite3_stmt_readonly(stmt_.get())) {
    int rc;
    while ((rc = sqlite3_step(stmt_.get())) == SQLITE_ROW) {
    }
    sqlite3_reset(stmt_.get());
    if (rc != SQLITE_DONE)
      throw DbError(QStringLiteral("SQL error: ") + QString::fromUtf8(sqlite3_errmsg(session_->Handle())));
    rowsAffected_ = 0;
  } else {
    rowsAffected_ = session_->ExecuteChange(stmt_.get());
  }
}

void Query::DoOpen(QVector<FieldInfo>& fields) {
  Prepare();
  sqlite3_stmt* s = stmt_.get();
  Bind(s);
  const int columns = sqlite3_column_count(s);
  if (columns == 0) throw DbError(QStringLiteral("%1: The statement returns no result set").arg(objectName()));
  // Over a whole table the text fields keep their sizes, so that an edit bound to one takes no more
  // than the field holds.
  const TableSchema* schema =
      !wholeTable_.isEmpty() && session_->IsAttached(wholeTable_) ? &session_->Schema(wholeTable_) : nullptr;
  for (int c = 0; c < columns; ++c) {
    const char* decl = sqlite3_column_decltype(s, c);
    const QString name = QString::fromUtf8(sqlite3_column_name(s, c));
    int size = 0;
    if (schema) {
      const int i = schema->indexOf(name);
      if (i >= 0 && schema->fields[i].type == FieldType::Alpha) size = schema->fields[i].size;
    }
    fields.push_back(FieldInfo{name, decl && QByteArray(decl).compare("INTEGER", Qt::CaseInsensitive) == 0, size});
  }
  pending_.clear();
  useView_ = false;
  view_.clear();
  if (!sortTerms_.empty()) {
    // The same rows as the last time, in another order: sorted again, not read again.
    const bool same = snapshot_ && snapshot_->AsRead() && snapshotKey_ == SnapshotKey() &&
                      session_->IsAttached(sortTable_) && session_->Version(sortTable_) == snapshotVersion_;
    if (same) {
      sqlite3_reset(s);
      rows_ = snapshot_;
      SortRows(*rows_);
      wholeVersion_ = wholeTable_.isEmpty() ? 0 : snapshotVersion_;
      if (wholeVersion_ != 0) HoldWholeTable(true);
      return;
    }
  }
  snapshot_.reset();
  std::shared_ptr<RowStore> rows;
  // Every row of a table just loaded, in its key order: the rows its load kept, if it kept them.
  if (!wholeTable_.isEmpty() && session_->IsAttached(wholeTable_) &&
      columns == int(session_->Schema(wholeTable_).fields.size()))
    rows = session_->TakeWholeRows(wholeTable_);
  // A search of a table whose whole rows another query holds as the table stands reads them instead.
  if (!rows && !sortTerms_.empty() && session_->IsAttached(sortTable_) &&
      columns == int(session_->Schema(sortTable_).fields.size()))
    if (search_)
      if (const std::shared_ptr<RowStore> whole = CurrentWholeRows(session_, sortTable_)) {
        std::vector<QVariant> values;
        for (const QString& name : search_->Parameters()) values.push_back(ParamByName(name).Value());
        rows = search_->Run(whole, values, columns, sortTerms_);
      }
  if (rows) {
    sqlite3_reset(s);
  } else {
    if (sqlite3_stmt* scan = ScanInstead()) {
      sqlite3_reset(s);
      s = scan;
    }
    rows = std::make_shared<RowStore>();
    int rc;
    // A select of one table returns at most its rows: room for them is made once a few are read.
    const size_t most = !sortTerms_.empty() && session_->IsAttached(sortTable_) ? session_->RowIds(sortTable_).size() : 0;
    size_t read = 0;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      rows->AppendFromStatement(s, columns);
      if (++read == 512 && most > 4096) rows->ReserveLike(most);
    }
    if (rc != SQLITE_DONE) {
      const QString message = QString::fromUtf8(sqlite3_errmsg(session_->Handle()));
      sqlite3_reset(s);
      throw DbError(QStringLiteral("SQL error: ") + message);
    }
    sqlite3_reset(s);
  }
  if (!sortTerms_.empty()) {
    SortRows(*rows);
    if (session_->IsAttached(sortTable_)) {
      snapshot_ = rows;
      snapshotChanged_ = false;
      snapshotKey_ = SnapshotKey();
      snapshotVersion_ = session_->Version(sortTable_);
    }
  }
  rows_ = std::move(rows);
  pending_.clear();
  useView_ = false;
  view_.clear();
  wholeVersion_ = !wholeTable_.isEmpty() && session_->IsAttached(wholeTable_) ? session_->Version(wholeTable_) : 0;
  if (wholeVersion_ != 0) HoldWholeTable(true);
}

void Query::DoClose() {
  // Rows changed by this query stay kept for a re-sort only while they are the whole table as it
  // now stands, every change written to it.
  if (snapshot_ && snapshotChanged_) {
    if (snapshot_ == rows_ && sortTable_.compare(wholeTable_, Qt::CaseInsensitive) == 0 && pending_.empty() &&
        HoldsWholeTableBeforeCommit())
      snapshotVersion_ = session_->Version(sortTable_);
    else
      snapshot_.reset();
  }
  snapshotChanged_ = false;
  wholeVersion_ = 0;
  HoldWholeTable(false);
  // Rows kept for a re-sort stay only while their table is open.
  if (snapshot_ && (snapshot_ != rows_ || !session_->IsAttached(sortTable_))) snapshot_.reset();
  rows_.reset();
  pending_.clear();
  view_.clear();
  useView_ = false;
}

int Query::SlotOf(int viewRow) const { return useView_ ? view_.at(size_t(viewRow)) : viewRow; }
int Query::DoCount() { return useView_ ? int(view_.size()) : (rows_ ? rows_->Size() : 0); }
QVariant Query::DoValue(int row, int field) { return rows_->Value(SlotOf(row), field); }
qint64 Query::DoKey(int row) { return rows_->Serial(SlotOf(row)); }

int Query::DoIndexOfKey(qint64 key) { return IndexOfSerialNear(quint32(key), -1); }

int Query::IndexOfSerialNear(quint32 serial, int slotNear) {
  const int slot = rows_->IndexOfSerial(serial, slotNear);
  if (slot < 0 || !useView_) return slot;
  auto it = std::find(view_.begin(), view_.end(), slot);
  return it == view_.end() ? -1 : int(it - view_.begin());
}

void Query::DoRebuildView() {
  const BoundFilter filter = ActiveFilter();
  useView_ = false;
  view_.clear();
  if (filter.IsEmpty() || !rows_) return;
  // The rows are tested on several threads, each over its own range; the ranges are then joined.
  const QVector<int> read = filter.FieldIndexes();
  std::vector<const RowStore::Column*> columns(size_t(FieldCount()), nullptr);
  for (const int f : read) columns[size_t(f)] = &rows_->ColumnOf(f);
  const RowStore& rows = *rows_;
  const size_t n = size_t(rows.Size());
  std::vector<std::vector<int>> parts(static_cast<size_t>(RowStore::Workers(n)));
  RowStore::InParallel(n, [&](size_t begin, size_t end, int w) {
    std::vector<int>& part = parts[size_t(w)];
    // The rows stand sorted, mostly by the fields filtered on (a name), so that a row often holds
    // the very cells of the row before it, which its columns keep at the same address: it then
    // gets that row's answer without a test.
    bool matchedBefore = false;
    for (size_t slot = begin; slot < end; ++slot) {
      bool same = slot > begin;
      for (const int f : read) {
        const RowStore::Column& column = *columns[size_t(f)];
        same = same && RowStore::ColumnCell(column, int(slot)) == RowStore::ColumnCell(column, int(slot) - 1);
      }
      if (!same)
        matchedBefore = filter.MatchesRaw(
            [&](int f) { return RowStore::CellRaw(RowStore::ColumnCell(*columns[size_t(f)], int(slot))); });
      if (matchedBefore) part.push_back(int(slot));
    }
  });
  // The slots ascend, which a locate by number relies on (DoFind).
  for (const std::vector<int>& part : parts) view_.insert(view_.end(), part.begin(), part.end());
  useView_ = true;
}

int Query::DoFind(const BoundFilter& match, int from) {
  if (!rows_) return -1;
  // A whole number looked up in a number field (a locate by id): the stored numbers are compared
  // as they are, without making a value of every row.
  QVector<std::pair<int, qint64>> terms;
  if (match.NumberEqualsAny(terms) && terms.size() == 1) {
    const int field = terms[0].first;
    const qint64 wanted = terms[0].second;
    // The row is read off the field's table of numbers, then found among the rows a filter shows
    // (their slots ascend); a row before the first row looked at leaves the scan to answer.
    if (const std::optional<int> slot = rows_->SlotOfNumber(field, wanted)) {
      int row = *slot;
      if (row >= 0 && useView_) {
        const auto at = std::lower_bound(view_.begin(), view_.end(), row);
        row = at != view_.end() && *at == row ? int(at - view_.begin()) : -1;
      }
      if (row < 0 || row >= from) return row;
    }
    const int count = DoCount();
    const RowStore::Column& column = rows_->ColumnOf(field);
    for (int i = std::max(from, 0); i < count; ++i) {
      const char* cell = RowStore::ColumnCell(column, SlotOf(i));
      const RawValue v = RowStore::CellRaw(cell);
      if (v.kind == RawValue::Integer) {
        if (v.integer == wanted) return i;
      } else if (v.kind == RawValue::Real) {
        if (v.real == double(wanted)) return i;
      } else if (v.kind == RawValue::Text) {
        if (match.Matches([&](int) { return RowStore::CellValue(cell); })) return i;
      }
    }
    return -1;
  }
  std::vector<const RowStore::Column*> columns(size_t(FieldCount()), nullptr);
  for (const int f : match.FieldIndexes()) columns[size_t(f)] = &rows_->ColumnOf(f);
  const int count = DoCount();
  for (int i = std::max(from, 0); i < count; ++i) {
    const int slot = SlotOf(i);
    if (match.MatchesRaw([&](int f) { return RowStore::CellRaw(RowStore::ColumnCell(*columns[size_t(f)], slot)); }))
      return i;
  }
  return -1;
}

Query::Pending* Query::PendingOf(quint32 serial) {
  for (Pending& p : pending_)
    if (p.serial == serial) return &p;
  return nullptr;
}

int Query::DoPost(bool inserting, int at, const Row& values) {
  // A new row is no longer the rows as read. A row changed in place is: the rows are kept for a
  // re-sort if, at the close, they are still the table's rows with this change written.
  if (inserting)
    snapshot_.reset();
  else if (snapshot_)
    snapshotChanged_ = true;
  quint32 serial;
  int slot;
  if (inserting) {
    slot = useView_ ? (size_t(at) < view_.size() ? view_[size_t(at)] : rows_->Size()) : at;
    serial = rows_->NewSerial();
    rows_->Insert(slot, values, serial);
    pending_.push_back({serial, UpdateKind::Insert, Row(), slot});
  } else {
    slot = SlotOf(at);
    serial = rows_->Serial(slot);
    if (!PendingOf(serial)) pending_.push_back({serial, UpdateKind::Modify, rows_->GetRow(slot, FieldCount()), slot});
    rows_->Replace(slot, values);
  }
  if (useView_) DoRebuildView();
  CommitUnlessCached();
  return IndexOfSerialNear(serial, slot);
}

void Query::CommitUnlessCached() {
  // Without cached updates a change goes to the table at once, or is undone.
  if (cachedUpdates_) return;
  try {
    CommitUpdates();
  } catch (...) {
    CancelUpdates();
    throw;
  }
}

void Query::DoDelete(int row) {
  snapshot_.reset();
  const int slot = SlotOf(row);
  const quint32 serial = rows_->Serial(slot);
  if (Pending* p = PendingOf(serial)) {
    if (p->kind == UpdateKind::Insert) {
      pending_.erase(pending_.begin() + (p - pending_.data()));  // never reached the table
    } else {
      p->kind = UpdateKind::Delete;
      p->oldAt = slot;
    }
  } else {
    pending_.push_back({serial, UpdateKind::Delete, rows_->GetRow(slot, FieldCount()), slot});
  }
  rows_->Erase(slot);
  if (useView_) DoRebuildView();
  CommitUnlessCached();
}

Row Query::CurrentRowValues() {
  Row row(FieldCount());
  for (int i = 0; i < FieldCount(); ++i) row[i] = Fields(i).Value();
  return row;
}

Row Query::OldValuesOf(quint32 serial) {
  if (Pending* p = PendingOf(serial); p && p->kind != UpdateKind::Insert) return p->old;
  return CurrentRowValues();
}

void Query::AppliedCurrent(UpdateKind kind) {
  if (CurrentRow() < 0) return;
  const quint32 serial = quint32(DoKey(CurrentRow()));
  if (Pending* p = PendingOf(serial); p && p->kind == kind) pending_.erase(pending_.begin() + (p - pending_.data()));
}

void Query::CommitUpdates() {
  if (pending_.empty()) return;
  if (!updateObject_) throw DbError(QStringLiteral("%1: No update object for the cached updates").arg(objectName()));
  // The rows stay the table's rows only when the table was unchanged by others until now and these
  // changes then reach it whole.
  const bool inStep = HoldsWholeTableBeforeCommit();
  wholeVersion_ = 0;
  while (!pending_.empty()) {
    const Pending p = pending_.front();
    Row row = p.old;
    if (p.kind != UpdateKind::Delete) {
      const int slot = rows_->IndexOfSerial(p.serial, p.oldAt);
      if (slot >= 0) row = rows_->GetRow(slot, FieldCount());
    }
    updateObject_->Run(p.kind, row, p.kind == UpdateKind::Insert ? row : p.old);
    pending_.erase(pending_.begin());
  }
  if (inStep) wholeVersion_ = session_->Version(wholeTable_);
}

bool Query::HoldsWholeTableBeforeCommit() const {
  return Active() && rows_ && wholeVersion_ != 0 && session_->IsAttached(wholeTable_) &&
         session_->Version(wholeTable_) == wholeVersion_;
}

void Query::CancelUpdates() {
  if (!Active()) return;
  Cancel();
  if (!pending_.empty()) snapshot_.reset();
  for (auto it = pending_.rbegin(); it != pending_.rend(); ++it) {
    const int slot = rows_->IndexOfSerial(it->serial);
    switch (it->kind) {
      case UpdateKind::Insert:
        if (slot >= 0) rows_->Erase(slot);
        break;
      case UpdateKind::Modify:
        if (slot >= 0) rows_->Replace(slot, it->old);
        break;
      case UpdateKind::Delete:
        rows_->Insert(it->oldAt, it->old, it->serial);
        break;
    }
  }
  pending_.clear();
  DoRebuildView();
  DataReset();
  emit dataChanged();
  emit currentChanged();
}

}  // namespace kf::db
