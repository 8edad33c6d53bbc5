#include "platform/db/Session.h"

#include <QDir>
#include <QStringEncoder>
#include <QFileInfo>

#include <sqlite3.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <limits>
#include <mutex>
#include <numeric>
#include <optional>
#include <thread>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "platform/db/DataSet.h"
#include "platform/db/OrderedRows.h"
#include "platform/db/PageMemory.h"
#include "platform/db/RowArena.h"
#include "platform/db/RowSearch.h"
#include "platform/db/SqlText.h"
#include "platform/db/TextOrder.h"
#include "platform/system/Threads.h"

namespace kf::db {

struct Session::Loaded {
  QString logical;
  QString sqlName;  // quoted logical name
  QString path;
  std::unique_ptr<TableFile> file;
  TableSchema schema;
  int refs = 0;
  std::vector<qint64> order;  // rowids in file order
  quint64 version = 0;
  QString orderClause;        // natural order of a select without one
  Statement selectRow, insertRow, updateRow, deleteRow;
  // Batch bookkeeping: the order at the batch's start, copied before the batch's first change of it.
  std::vector<qint64> batchOrder;
  bool batchOrderSaved = false;
  bool batchChanged = false;
  QSet<int> indexed;  // fields with an index
  QString attachedSchema;  // the SQLite database holding the table when it is not "main"
  // Whether `order` is ascending (rowids in file order): worked out again after the order is
  // replaced, kept as single rows are inserted, moved or deleted.
  enum class Ascending : quint8 { Unknown, Yes, No };
  Ascending ascending = Ascending::Unknown;
  // The rows as the load read them (Preload's keepRowsOf), while the table stays at that version.
  std::unique_ptr<TableRows> wholeRows;
  quint64 wholeRowsVersion = 0;
  // The kept rows as a query takes them, made on the reading thread once the scan has ended, with the
  // order of keptOrder (Preload) already worked out.
  std::shared_ptr<RowStore> wholeStore;
  std::vector<std::pair<int, bool>> keptOrder;
  // Distinct values of fields, by field, each for the version it was read at (null: too many).
  struct DistinctOf {
    quint64 version = 0;
    std::unique_ptr<DistinctColumn> column;
  };
  std::map<int, DistinctOf> distinct;
  // The fields whose distinct values the load counts (Preload's distinctOf), and what it counted:
  // null for a field it could not count; they become `distinct` at the version the load gives.
  std::vector<int> countDistinct;
  std::map<int, std::unique_ptr<DistinctColumn>> loadedDistinct;
  // The rows each change since the version `logFrom` touched, with the version the change made, so
  // that a reader can bring what it read up to date. Rows written since the last version wait in
  // pendingRows. A change that names no rows (a load, an emptying, an undone batch) clears the log.
  std::vector<std::pair<quint64, qint64>> changeLog;
  std::vector<qint64> pendingRows;
  quint64 logFrom = 0;
  // The values of number fields by row (Preload's keptNumbers), for the version `version`: in
  // byRow[k][rowid - 1] the value of fields[k], kNoNumber for none or no row. Not usable once a value
  // is no whole number of 32 bits or the changes since are not known.
  struct KeptNumbers {
    static constexpr qint32 kNoNumber = std::numeric_limits<qint32>::min();
    std::vector<int> fields;
    std::vector<std::vector<qint32>> byRow;
    quint64 version = 0;
    bool usable = false;
    // The kept value of a read value; false for one that cannot be kept.
    static bool Keep(const FieldValue& v, qint32& into) {
      if (v.kind == FieldValue::Null) {
        into = kNoNumber;
        return true;
      }
      if (v.kind != FieldValue::Integer || v.integer <= kNoNumber || v.integer > std::numeric_limits<qint32>::max())
        return false;
      into = qint32(v.integer);
      return true;
    }
    // Keeps the values of row `rowId` (from 1); false when one cannot be kept or the row lies beyond
    // the rows the file said it holds.
    bool KeepRow(qint64 rowId, const FieldValue* values) {
      if (fields.empty() || rowId < 1 || size_t(rowId) > byRow.front().size()) return false;
      bool kept = true;
      for (size_t k = 0; k < fields.size(); ++k) kept &= Keep(values[fields[k]], byRow[k][size_t(rowId - 1)]);
      return kept;
    }
  } numbers;
};

// Statements given back, by their SQL text. Preparing a long statement (an update of every field of
// a person) takes a millisecond or more, paid again at every save or reopen without them.
struct StatementCache {
  static constexpr size_t kMost = 64;
  std::mutex mutex;
  std::unordered_map<std::string, std::vector<sqlite3_stmt*>> idle;
  size_t count = 0;

  ~StatementCache() { Clear(); }
  sqlite3_stmt* Take(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex);
    auto it = idle.find(text);
    if (it == idle.end() || it->second.empty()) return nullptr;
    sqlite3_stmt* s = it->second.back();
    it->second.pop_back();
    --count;
    return s;
  }
  void Give(sqlite3_stmt* s) {
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    std::lock_guard<std::mutex> lock(mutex);
    if (count >= kMost) ClearLocked();  // many texts used once: start again with the ones used now
    idle[sqlite3_sql(s)].push_back(s);
    ++count;
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(mutex);
    ClearLocked();
  }
  void ClearLocked() {
    for (auto& [text, statements] : idle)
      for (sqlite3_stmt* s : statements) sqlite3_finalize(s);
    idle.clear();
    count = 0;
  }
};

void Statement::Release() {
  if (!stmt_) return;
  if (const std::shared_ptr<StatementCache> cache = cache_.lock())
    cache->Give(stmt_);
  else
    sqlite3_finalize(stmt_);
  stmt_ = nullptr;
}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    Release();
    stmt_ = other.stmt_;
    cache_ = std::move(other.cache_);
    other.stmt_ = nullptr;
  }
  return *this;
}

void BindValue(sqlite3_stmt* stmt, int index, const QVariant& value) {
  if (value.isNull()) {
    sqlite3_bind_null(stmt, index);
    return;
  }
  switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::Bool:
      sqlite3_bind_int64(stmt, index, value.toLongLong());
      return;
    case QMetaType::Double:
    case QMetaType::Float:
      sqlite3_bind_double(stmt, index, value.toDouble());
      return;
    default: {
      const QString text = value.toString();
      if (text.isEmpty())
        sqlite3_bind_null(stmt, index);
      else
        sqlite3_bind_text16(stmt, index, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
    }
  }
}

QVariant ColumnValue(sqlite3_stmt* stmt, int column) {
  switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
      return QVariant(qint64(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT:
      return QVariant(sqlite3_column_double(stmt, column));
    case SQLITE_NULL:
      return QVariant();
    default: {
      const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
      const int n = sqlite3_column_bytes(stmt, column);
      if (n == 0) return QVariant();
      return QVariant(QString::fromUtf8(text, n));
    }
  }
}

namespace {
std::atomic<quint64> sessionSerial{0};

// kf_upper_like(X, P): "upper(X) like P" as SQLite answers it (case_sensitive_like on, no escape;
// null when either is null), read in place: SQLite's upper() allocates a copy of every text it is
// given, most of a search's time over a large table.
void UpperLikeFunction(sqlite3_context* context, int, sqlite3_value** argv) {
  const auto* pattern = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
  if (sqlite3_value_bytes(argv[1]) > sqlite3_limit(sqlite3_context_db_handle(context), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1)) {
    sqlite3_result_error(context, "LIKE or GLOB pattern too complex", -1);
    return;
  }
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
  if (!text || !pattern) return;
  // Both are read up to their first nul, as LIKE reads them.
  sqlite3_result_int(context,
                     RowSearch::UpperLike(text, int(std::strlen(text)), pattern, int(std::strlen(pattern))) ? 1 : 0);
}
}  // namespace

Session::Session() : serial_(++sessionSerial) {
  // No memory statistics (they take a lock at every allocation); one connection, used by one thread.
  // The program's threads share at most eight heaps. With the allocator's default (eight per core),
  // each loading thread's heap keeps what it freed, and every open of a large database left tens of
  // megabytes more resident; with fewer heaps than the threads that allocate side by side (the
  // timeline's, the web site's), those threads wait on each other's heap locks.
  // Blocks of 4 MB and more are mapped apart and go back to the system when freed. The allocator
  // otherwise raises that bound to the largest block freed (up to 32 MB), and the loading threads'
  // many blocks of a few megabytes (the parts' buffers, the index sorts) then stay in their heaps:
  // at the largest databases a quarter of a gigabyte, free but resident, after every open.
  // The pages of the tables come from huge-page chunks (PageMemory.h).
  static const bool configured = [] {
    mallopt(M_ARENA_MAX, 8);
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
    UsePageMemory();
    // The sorts of the loads' index builds hand lists of 2 MB to their helper threads, not 250 pages
    // (16 MB at the loads' page size): each list is sorted in the cache, and the helpers share the work.
    sqlite3_config(SQLITE_CONFIG_PMASZ, 32);
    return sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
  }();
  Q_UNUSED(configured);
  if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI,
                      nullptr) != SQLITE_OK)
    throw DbError(QStringLiteral("Cannot start the SQL engine"));
  statements_ = std::make_shared<StatementCache>();
  RegisterTextOrder(db_);
  sqlite3_create_function(db_, "kf_upper_like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                          &UpperLikeFunction, nullptr, nullptr);
  Exec(QStringLiteral("PRAGMA case_sensitive_like = ON"));
  // Sorts of the person list stay in memory and may use helper threads.
  Exec(QStringLiteral("PRAGMA temp_store = MEMORY"));
  Exec(QStringLiteral("PRAGMA threads = 4"));
  sqlite3_update_hook(db_, &Session::UpdateHook, this);
  sqlite3_set_authorizer(db_, &Session::Authorizer, this);
  opener_ = [](const QString& path) { return OpenParadoxTable(path); };
}

Session::~Session() {
  for (auto* map : {&tables_, &preloaded_})
    for (auto& [name, t] : *map) {
      t->selectRow = Statement();
      t->insertRow = Statement();
      t->updateRow = Statement();
      t->deleteRow = Statement();
    }
  tables_.clear();
  preloaded_.clear();
  statements_.reset();
  sqlite3_close_v2(db_);
}

Session& Session::Default() {
  static Session session;
  return session;
}

void Session::SetTableOpener(TableOpener opener) {
  opener_ = std::move(opener);
  defaultOpener_ = false;
}

void Session::ThrowSqlite(const QString& what) const {
  throw DbError(what + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(db_)));
}

void Session::Exec(const QString& sql) {
  char* err = nullptr;
  if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
    const QString message = QString::fromUtf8(err ? err : "error");
    sqlite3_free(err);
    throw DbError(QStringLiteral("SQL error: ") + message);
  }
}

void Session::UpdateHook(void* self, int op, const char*, const char* table, long long rowId) {
  auto* s = static_cast<Session*>(self);
  if (s->capturing_) s->captured_.push_back({QString::fromUtf8(table), op, rowId});
}

int Session::Authorizer(void* self, int action, const char*, const char*, const char*, const char*) {
  auto* s = static_cast<Session*>(self);
  switch (action) {
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
    case SQLITE_PRAGMA:
      return s->ownAction_ ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_DELETE:
      // Deleting row by row lets the update hook see every row (no truncation shortcut).
      return s->ownAction_ ? SQLITE_OK : SQLITE_IGNORE;
    default:
      return SQLITE_OK;
  }
}

// ---------------------------------------------------------------------------------------------
// Catalog

static QString TableKey(const QString& name) { return name.toLower(); }

static QString CanonicalPath(const QString& path) {
  QString p = path;
  if (!p.endsWith(QLatin1String(".db"), Qt::CaseInsensitive)) p += QLatin1String(".db");
  return QFileInfo(p).absoluteFilePath();
}

Session::Loaded& Session::Get(const QString& logicalName) const {
  auto it = tables_.find(TableKey(logicalName));
  if (it == tables_.end()) throw DbError(QStringLiteral("Table %1 is not open").arg(logicalName));
  return *it->second;
}

Session::Loaded* Session::FindSql(const QString& sqlName) const {
  auto it = tables_.find(TableKey(sqlName));
  return it == tables_.end() ? nullptr : it->second.get();
}

bool Session::IsAttached(const QString& logicalName) const { return tables_.count(TableKey(logicalName)) > 0; }

QString Session::AttachedPath(const QString& logicalName) const {
  auto it = tables_.find(TableKey(logicalName));
  return it == tables_.end() ? QString() : it->second->path;
}

QStringList Session::AttachedTables() const {
  QStringList names;
  for (const auto& [key, t] : tables_) names << t->logical;
  return names;
}

const TableSchema& Session::Schema(const QString& logicalName) const { return Get(logicalName).schema; }

int Session::FieldIndex(const QString& logicalName, const QString& field) const {
  const int i = Schema(logicalName).indexOf(field);
  if (i < 0) throw DbError(QStringLiteral("No field %1 in %2").arg(field, logicalName));
  return i;
}
const std::vector<qint64>& Session::RowIds(const QString& logicalName) const { return Get(logicalName).order; }
quint64 Session::Version(const QString& logicalName) const { return Get(logicalName).version; }

std::optional<std::pair<qint64, qint64>> Session::Extent(const QString& logicalName, int field) {
  const Loaded& t = Get(logicalName);
  if (!t.indexed.contains(field)) return std::nullopt;
  const QString f = QuoteIdentifier(t.schema.fields.at(field).name);
  // Two subqueries: each of min() and max() alone is read off the field's index, when it has one
  // (an index of the rows with a value: FieldIndexSql).
  sqlite3_stmt* s = nullptr;
  const QString sql = QStringLiteral("SELECT (SELECT min(%1) FROM %2 WHERE %1 IS NOT NULL), "
                                     "(SELECT max(%1) FROM %2 WHERE %1 IS NOT NULL)")
                          .arg(f, t.sqlName);
  if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &s, nullptr) != SQLITE_OK) {
    if (s) sqlite3_finalize(s);
    ThrowSqlite(QStringLiteral("SQL error"));
  }
  const Statement owned(s);
  if (sqlite3_step(s) != SQLITE_ROW || sqlite3_column_type(s, 0) != SQLITE_INTEGER ||
      sqlite3_column_type(s, 1) != SQLITE_INTEGER)
    return std::nullopt;
  return std::pair{sqlite3_column_int64(s, 0), sqlite3_column_int64(s, 1)};
}

namespace {
// The rows of a part when a large table is read in parts (PartsToRead).
std::atomic<int> gRowsPerPart{25000};
}  // namespace

Session::ScopedRowsPerPart::ScopedRowsPerPart(int rows) : before_(gRowsPerPart.exchange(std::max(rows, 1))) {}
Session::ScopedRowsPerPart::~ScopedRowsPerPart() { gRowsPerPart.store(before_); }

std::shared_ptr<RowStore> Session::TakeWholeRows(const QString& logicalName) {
  auto it = tables_.find(TableKey(logicalName));
  if (it == tables_.end()) return nullptr;
  Loaded& t = *it->second;
  std::shared_ptr<RowStore> rows = std::move(t.wholeStore);
  t.wholeRows.reset();
  if (rows && (t.version != t.wholeRowsVersion || size_t(rows->Size()) != t.order.size())) rows.reset();
  return rows;
}

void Session::Attach(const QString& logicalName, const QString& path) {
  if (logicalName.isEmpty()) throw DbError(QStringLiteral("A table needs a name"));
  const QString canonical = CanonicalPath(path);
  auto it = tables_.find(TableKey(logicalName));
  if (it != tables_.end()) {
    if (it->second->path != canonical)
      throw DbError(QStringLiteral("Table %1 is already open from %2").arg(logicalName, it->second->path));
    ++it->second->refs;
    return;
  }
  if (batchDepth_ > 0) throw DbError(QStringLiteral("A table cannot be opened during a batch"));
  if (auto pre = preloaded_.find(TableKey(logicalName)); pre != preloaded_.end()) {
    std::unique_ptr<Loaded> t = std::move(pre->second);
    preloaded_.erase(pre);
    if (t->path == canonical) {
      t->refs = 1;
      tables_[TableKey(logicalName)] = std::move(t);
      return;
    }
    DropSqlTable(*t);
  }
  if (!opener_) throw DbError(QStringLiteral("No table files can be opened"));
  auto t = std::make_unique<Loaded>();
  t->logical = logicalName;
  t->sqlName = QuoteIdentifier(logicalName);
  t->path = canonical;
  t->file = opener_(canonical);
  if (!t->file) throw DbError(QStringLiteral("Cannot open %1").arg(canonical));
  t->schema = t->file->schema();
  Load(*t);
  t->refs = 1;
  tables_[TableKey(logicalName)] = std::move(t);
}

void Session::Detach(const QString& logicalName) {
  auto it = tables_.find(TableKey(logicalName));
  if (it == tables_.end()) return;
  if (--it->second->refs > 0) return;
  if (batchDepth_ > 0) {
    ++it->second->refs;
    throw DbError(QStringLiteral("A table cannot be closed during a batch"));
  }
  DropSqlTable(*it->second);
  tables_.erase(it);
}

namespace {

// The key's fields, quoted for SQL, in their order; empty for a table without a key.
QStringList KeyColumns(const TableSchema& schema) {
  QStringList key;
  for (int i = 0; i < schema.keyFieldCount && i < schema.fields.size(); ++i) key << QuoteIdentifier(schema.fields[i].name);
  return key;
}

}  // namespace

QString Session::CreateTableSql(Loaded& t) {
  QStringList cols;
  for (const FieldDef& f : t.schema.fields)
    cols << QuoteIdentifier(f.name) +
                (f.type == FieldType::Number ? QStringLiteral(" INTEGER") : QStringLiteral(" TEXT COLLATE KF"));
  const QStringList key = KeyColumns(t.schema);
  t.orderClause = key.isEmpty() ? QStringLiteral("rowid") : key.join(u',');
  return QStringLiteral("CREATE TABLE %1 (%2)").arg(t.sqlName, cols.join(u','));
}

void Session::DropUnattached() {
  for (auto& [key, t] : preloaded_) DropSqlTable(*t);
  preloaded_.clear();
}

namespace {

// The statement that inserts a row of a table under its row id: the id, then every field.
QString InsertRowSql(const QString& sqlName, const TableSchema& schema) {
  QStringList names, marks;
  for (const FieldDef& f : schema.fields) {
    names << QuoteIdentifier(f.name);
    marks << QStringLiteral("?");
  }
  return QStringLiteral("INSERT INTO %1 (rowid,%2) VALUES (?,%3)").arg(sqlName, names.join(u','), marks.join(u','));
}

// Runs a statement of a table's load; throws naming the table's file.
void ExecOn(sqlite3* db, const QString& sql, const QString& path) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
    const QString message = QString::fromUtf8(err ? err : sqlite3_errmsg(db));
    sqlite3_free(err);
    throw DbError(QStringLiteral("Cannot load %1: %2").arg(path, message));
  }
}

// The rows appended after the first part's took the row ids after its own, one by one: the file's
// order, 1 to `total`. Two statements: alone, count(*) counts the cells of the table's pages and
// max(rowid) reads its last row; together SQLite would read every row.
void CheckRowIds(sqlite3* db, const QString& sqlName, const QString& path, qint64 total) {
  const auto one = [&](const char* what) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, QStringLiteral("SELECT %1 FROM main.%2").arg(QLatin1String(what), sqlName).toUtf8().constData(),
                           -1, &s, nullptr) != SQLITE_OK)
      throw DbError(QStringLiteral("Cannot load %1: %2").arg(path, QString::fromUtf8(sqlite3_errmsg(db))));
    const Statement owned(s);
    if (sqlite3_step(s) != SQLITE_ROW) throw DbError(QStringLiteral("Cannot load %1: its rows were not read whole").arg(path));
    return sqlite3_column_type(s, 0) == SQLITE_NULL ? qint64(0) : sqlite3_column_int64(s, 0);
  };
  if (one("count(*)") != total || one("max(rowid)") != total)
    throw DbError(QStringLiteral("Cannot load %1: its rows were not read whole").arg(path));
}

// The parts a table of `rows` rows is read in: one for every gRowsPerPart rows, at most one a
// worker thread, so that each part's own database and thread cost less than they save.
int PartsToRead(int rows) {
  const int perPart = gRowsPerPart.load();
  return rows < 2 * perPart ? 1 : std::max(1, std::min(WorkerThreads(8), rows / perPart));
}

// The terms of an order clause ("order by 2,3", "order by Surname desc") over all the fields of a
// table, as the rows of "select *" are sorted by them; none when a term names no field.
std::vector<std::pair<int, bool>> FieldOrder(const QString& orderClause, const TableSchema& schema) {
  std::vector<std::pair<int, bool>> terms;
  if (orderClause.isEmpty()) return terms;
  const std::optional<OrderClause> clause = SplitOrderBy(QStringLiteral("select * from t\n") + orderClause);
  if (!clause) return terms;
  const int fields = int(schema.fields.size());
  for (const OrderTerm& term : clause->terms) {
    int field = term.number - 1;
    if (term.number == 0)
      for (int i = 0; i < fields && field < 0; ++i)
        if (schema.fields[i].name.compare(term.name, Qt::CaseInsensitive) == 0) field = i;
    if (field < 0 || field >= fields) return {};
    terms.push_back({field, term.descending});
  }
  return terms;
}

}  // namespace

void Session::Preload(const std::vector<std::pair<QString, QString>>& tables, const QStringList& keepRowsOf,
                      const QStringList& indexLater, const QString& keptOrder, const QStringList& distinctOf,
                      const QStringList& keptNumbers) {
  if (batchDepth_ > 0) throw DbError(QStringLiteral("A table cannot be opened during a batch"));
  if (!opener_) throw DbError(QStringLiteral("No table files can be opened"));
  DropUnattached();
  // Each table is filled on its own thread into a database of its own (in memory, shared with this
  // connection), which this connection then attaches; SQLite allows a limited number of those.
  int room = sqlite3_limit(db_, SQLITE_LIMIT_ATTACHED, -1);
  for (const auto& [key, t] : tables_)
    if (!t->attachedSchema.isEmpty()) --room;
  struct Job {
    std::unique_ptr<Loaded> t;
    QString uri;
    sqlite3* filler = nullptr;
    QString error;
  };
  std::vector<Job> jobs;
  static std::atomic<quint64> serial{0};
  for (const auto& [logical, path] : tables) {
    if (logical.isEmpty() || tables_.count(TableKey(logical)) || int(jobs.size()) >= room) continue;
    const QString key = TableKey(logical);
    if (std::any_of(jobs.begin(), jobs.end(), [&key](const Job& j) { return TableKey(j.t->logical) == key; }))
      continue;
    Job job;
    job.t = std::make_unique<Loaded>();
    job.t->logical = logical;
    job.t->sqlName = QuoteIdentifier(logical);
    job.t->path = CanonicalPath(path);
    const quint64 n = ++serial;
    job.t->attachedSchema = QStringLiteral("kf_table_%1").arg(n);
    job.uri = QStringLiteral("file:kf_memory_%1?mode=memory&cache=shared").arg(n);
    if (keepRowsOf.contains(logical, Qt::CaseInsensitive)) job.t->wholeRows = std::make_unique<TableRows>();
    jobs.push_back(std::move(job));
  }
  // The large tables read their parts one table at a time, each on every core; the work after a
  // table's reading (its copies and indexes, on one thread) goes on beside the next table's reading.
  // That work grows with the table's rows, so the tables with the most rows read first: the last one
  // read leaves the least of it to wait for.
  struct ReadingTurns {
    std::mutex mutex;
    std::condition_variable wake;
    std::vector<char> done;
    void Wait(size_t turn) {
      std::unique_lock lock(mutex);
      wake.wait(lock, [&] { return std::all_of(done.begin(), done.begin() + ptrdiff_t(turn), [](char d) { return d != 0; }); });
    }
    void Done(size_t turn) {
      {
        const std::lock_guard lock(mutex);
        done[turn] = 1;
      }
      wake.notify_all();
    }
  } turns;
  turns.done.assign(jobs.size(), 0);
  // A step of a job that fails leaves its error with the job.
  const auto guarded = [](Job& job, const std::function<void()>& step) {
    try {
      step();
    } catch (const DbError& e) {
      job.error = e.message();
    } catch (const std::exception& e) {
      job.error = QStringLiteral("Cannot load %1: %2").arg(job.t->path, QString::fromLocal8Bit(e.what()));
    }
  };
  auto load = [this, &indexLater, &keptOrder, &distinctOf, &keptNumbers, &turns, &guarded](Job& job, size_t turn) {
    Loaded& t = *job.t;
    // The turn is given up on every way out, at the latest when the load ends.
    struct TurnGiven {
      ReadingTurns& turns;
      size_t turn;
      bool given = false;
      void Give() {
        if (!given) turns.Done(turn);
        given = true;
      }
      ~TurnGiven() { Give(); }
    } given{turns, turn};
    const auto inTurn = [&](const std::function<void()>& read) {
      turns.Wait(turn);
      read();
      given.Give();
    };
    auto exec = [&](const QString& sql) { ExecOn(job.filler, sql, t.path); };
    if (!job.error.isEmpty()) return;
    guarded(job, [&] {
      t.schema = t.file->schema();
      if (t.wholeRows) t.keptOrder = FieldOrder(keptOrder, t.schema);
      for (int i = 0; i < t.schema.fields.size(); ++i) {
        const QString name = t.logical + u'.' + t.schema.fields[i].name;
        if (distinctOf.contains(name, Qt::CaseInsensitive)) t.countDistinct.push_back(i);
        if (t.schema.fields[i].type == FieldType::Number && keptNumbers.contains(name, Qt::CaseInsensitive))
          t.numbers.fields.push_back(i);
      }
      t.numbers.usable = !t.numbers.fields.empty();
      t.numbers.byRow.assign(t.numbers.fields.size(),
                             std::vector<qint32>(size_t(t.file->rowCount()), Loaded::KeptNumbers::kNoNumber));
      if (sqlite3_open_v2(job.uri.toUtf8().constData(), &job.filler,
                          SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI,
                          nullptr) != SQLITE_OK)
        throw DbError(QStringLiteral("Cannot start the SQL engine"));
      RegisterTextOrder(job.filler);
      // Large pages: rows of many fields, with their memos, rarely spill over a page, and the
      // table and its indexes are built and walked in fewer pages.
      exec(QStringLiteral("PRAGMA page_size = 65536"));
      // The indexes of a large table are sorted by a few threads.
      exec(QStringLiteral("PRAGMA threads = %1").arg(WorkerThreads(4)));
      const QString createSql = CreateTableSql(t);
      exec(createSql);
      const QString insertSql = InsertRowSql(t.sqlName, t.schema);
      sqlite3_stmt* insert = nullptr;
      if (sqlite3_prepare_v2(job.filler, insertSql.toUtf8().constData(), -1, &insert, nullptr) != SQLITE_OK)
        throw DbError(QStringLiteral("Cannot load %1: %2").arg(t.path, QString::fromUtf8(sqlite3_errmsg(job.filler))));
      Statement owned(insert);
      // The key (unique) and every number field, which the programs look rows up by; a field of
      // indexLater gets its index from the first statement that selects by it (IndexFieldsOf).
      const auto buildIndexes = [&] {
        const QStringList key = KeyColumns(t.schema);
        for (int i = 0; i < key.size(); ++i) t.indexed.insert(i);
        if (!key.isEmpty())
          exec(QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)")
                   .arg(QuoteIdentifier(t.logical + QStringLiteral("_key")), t.sqlName, key.join(u',')));
        for (int i = 0; i < t.schema.fields.size(); ++i) {
          if (t.schema.fields[i].type != FieldType::Number || t.indexed.contains(i)) continue;
          if (indexLater.contains(t.logical + u'.' + t.schema.fields[i].name, Qt::CaseInsensitive)) continue;
          if (t.numbers.usable && std::find(t.numbers.fields.begin(), t.numbers.fields.end(), i) != t.numbers.fields.end())
            continue;
          exec(FieldIndexSql(t, i, QuoteIdentifier(t.logical + QStringLiteral("_") + QString::number(i))));
          t.indexed.insert(i);
        }
      };
      // A large table is read in parts side by side; a small one, or one of another opener, at once.
      const int parts = defaultOpener_ ? PartsToRead(t.file->rowCount()) : 1;
      if (parts > 1) {
        FillRowsInParts(job.filler, insert, t, t.wholeRows != nullptr, parts, createSql, inTurn, buildIndexes);
      } else {
        given.Give();
        exec(QStringLiteral("BEGIN"));
        FillRows(job.filler, insert, t, t.wholeRows != nullptr, defaultOpener_);
        exec(QStringLiteral("COMMIT"));
        buildIndexes();
      }
    });
  };
  const auto open = [this, &guarded](Job& job) {
    guarded(job, [&] {
      job.t->file = opener_(job.t->path);
      if (!job.t->file) throw DbError(QStringLiteral("Cannot open %1").arg(job.t->path));
    });
  };
  // Files opened through another opener (tests) are loaded one after the other on this thread.
  // Side by side, the files are opened first, for their numbers of rows; the i-th load runs in turn
  // i, so that a load the system gave no thread of its own, run on this thread in that order, never
  // waits for a later one.
  if (defaultOpener_ && jobs.size() > 1) {
    ForkJoin(int(jobs.size()), [&](int i) { open(jobs[size_t(i)]); });
    const auto rows = [](const Job& job) { return job.t->file ? job.t->file->rowCount() : qint64(0); };
    std::vector<size_t> order(jobs.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return rows(jobs[a]) > rows(jobs[b]); });
    ForkJoin(int(jobs.size()), [&](int i) { load(jobs[order[size_t(i)]], size_t(i)); });
  } else {
    for (size_t i = 0; i < jobs.size(); ++i) {
      open(jobs[i]);
      load(jobs[i], i);
    }
  }
  QString failure;
  for (Job& job : jobs) {
    if (failure.isEmpty() && job.error.isEmpty()) {
      Loaded& t = *job.t;
      ownAction_ = true;
      const int rc = sqlite3_exec(db_,
                                  QStringLiteral("ATTACH '%1' AS %2")  // the name holds letters, digits and ?=&
                                      .arg(job.uri, QuoteIdentifier(t.attachedSchema))
                                      .toUtf8()
                                      .constData(),
                                  nullptr, nullptr, nullptr);
      ownAction_ = false;
      if (rc != SQLITE_OK) {
        failure = QStringLiteral("Cannot load %1: %2").arg(t.path, QString::fromUtf8(sqlite3_errmsg(db_)));
      } else {
        const QString key = TableKey(t.logical);
        try {
          t.version = ++versionSerial_;
          t.wholeRowsVersion = t.version;
          t.numbers.version = t.version;
          if (!t.numbers.usable) t.numbers = {};
          for (auto& [field, column] : t.loadedDistinct)
            if (column) t.distinct[field] = {t.version, std::move(column)};
          t.loadedDistinct.clear();
          ForgetChanges(t);
          preloaded_[key] = std::move(job.t);
          PrepareRowStatements(*preloaded_[key]);
        } catch (const DbError& e) {
          failure = e.message();
        }
      }
    } else if (failure.isEmpty()) {
      failure = job.error;
    }
    // The attached database lives on in this connection; the filler's own handle goes.
    if (job.filler) sqlite3_close_v2(job.filler);
    job.filler = nullptr;
  }
  if (!failure.isEmpty()) {
    DropUnattached();
    throw DbError(failure);
  }
}

void Session::CreateSqlTable(Loaded& t) {
  Exec(CreateTableSql(t));
  PrepareRowStatements(t);
}

void Session::PrepareRowStatements(Loaded& t) {
  QStringList names, sets;
  for (const FieldDef& f : t.schema.fields) {
    const QString q = QuoteIdentifier(f.name);
    names << q;
    sets << q + QStringLiteral(" = ?");
  }
  auto prepare = [this](const QString& sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v3(db_, sql.toUtf8().constData(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
      ThrowSqlite(QStringLiteral("SQL error"));
    return Statement(s);
  };
  t.selectRow = prepare(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(names.join(u','), t.sqlName));
  t.insertRow = prepare(InsertRowSql(t.sqlName, t.schema));
  t.updateRow = prepare(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(t.sqlName, sets.join(u',')));
  t.deleteRow = prepare(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(t.sqlName));
}

// The index of a number field the programs look rows up by holds the rows where the field has a
// value: most events name no spouse, and their nulls would make most of that index. Every lookup
// ("F = ?", "F between ...", "F in (...)") implies a value, so SQLite still uses it; a statement that
// names no such term on F (a bare "order by F", min(F)) does not, and Extent asks for values.
QString Session::FieldIndexSql(const Loaded& t, int field, const QString& indexName) {
  const QString f = QuoteIdentifier(t.schema.fields.at(field).name);
  return QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3) WHERE %3 IS NOT NULL").arg(indexName, t.sqlName, f);
}

QString Session::IndexName(const Loaded& t, const QString& suffix) {
  const QString name = QuoteIdentifier(t.logical + suffix);
  return t.attachedSchema.isEmpty() ? name : QuoteIdentifier(t.attachedSchema) + u'.' + name;
}

void Session::InsertRows(Loaded& t, const std::function<void(sqlite3_stmt*)>& insertAll) {
  // One transaction, one prepared statement: the fastest way to fill a table.
  const bool ownTransaction = sqlite3_get_autocommit(db_) != 0;
  if (ownTransaction) Exec(QStringLiteral("BEGIN"));
  try {
    sqlite3_stmt* s = t.insertRow.get();
    t.order.clear();
    t.ascending = Loaded::Ascending::Unknown;
    insertAll(s);
    sqlite3_clear_bindings(s);
    if (ownTransaction) Exec(QStringLiteral("COMMIT"));
  } catch (...) {
    if (ownTransaction) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

void Session::FillSqlTable(Loaded& t, const QVector<Row>& rows) {
  InsertRows(t, [&](sqlite3_stmt* s) {
    const int n = int(t.schema.fields.size());
    t.order.reserve(size_t(rows.size()));
    qint64 rowId = 0;
    // Texts are bound as UTF-8 from buffers reused for every row.
    std::vector<std::string> buffers(static_cast<size_t>(n));
    QStringEncoder toUtf8(QStringEncoder::Utf8);
    for (const Row& row : rows) {
      sqlite3_bind_int64(s, 1, ++rowId);
      for (int i = 0; i < n; ++i) {
        const QVariant& v = i < row.size() ? row[i] : QVariant();
        if (v.typeId() == QMetaType::QString) {
          const QString& text = *static_cast<const QString*>(v.constData());
          std::string& buf = buffers[size_t(i)];
          if (text.isEmpty()) {
            sqlite3_bind_null(s, i + 2);
            continue;
          }
          buf.resize(size_t(text.size()) * 3);
          char* end = toUtf8.appendToBuffer(buf.data(), text);
          sqlite3_bind_text(s, i + 2, buf.data(), int(end - buf.data()), SQLITE_STATIC);
        } else {
          BindValue(s, i + 2, v);
        }
      }
      const int rc = sqlite3_step(s);
      sqlite3_reset(s);
      if (rc != SQLITE_DONE) ThrowSqlite(QStringLiteral("Cannot load %1").arg(t.path));
      t.order.push_back(rowId);
    }
  });
}

// The rows of the file straight into SQLite, the values bound from the file's own buffers.
namespace {

// A value of a table file as a result row holds it (a file gives no empty text: it is null).
void PutField(RowArena& arena, const FieldValue& v) {
  if (v.kind == FieldValue::Integer) arena.PutInt(v.integer);
  else if (v.kind == FieldValue::Text) arena.PutText(v.text, v.size);
  else arena.PutNull();
}

// Reads a table file's rows on a thread of its own while the calling thread takes them: rows are
// handed over in batches of their packed values, so that decoding the file and inserting into
// SQLite overlap. `alongside` (when set) sees every row first, on the reading thread: work that
// only the reading thread touches until the scan ends.
void ScanOnThread(TableFile& file, int fields, const std::function<void(const FieldValue* values)>& alongside,
                  const std::function<void()>& afterScan, const std::function<void(const FieldValue* values)>& visit) {
  struct Batch {
    RowArena values;
    int rows = 0;
  };
  constexpr int kBatchRows = 256;
  constexpr size_t kBatchesAhead = 8;
  struct Stopped {};
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<Batch> ready, spare;
  bool done = false, stop = false;
  std::exception_ptr failure;
  BackgroundTask reader([&] {
    Batch batch;
    const auto hand = [&] {
      std::unique_lock lock(mutex);
      wake.wait(lock, [&] { return stop || ready.size() < kBatchesAhead; });
      if (stop) throw Stopped{};
      ready.push_back(std::move(batch));
      batch = Batch();
      if (!spare.empty()) {
        batch = std::move(spare.front());
        spare.pop_front();
      }
      wake.notify_all();
    };
    try {
      file.scanAll([&](const FieldValue* values) {
        if (alongside) alongside(values);
        for (int i = 0; i < fields; ++i) PutField(batch.values, values[i]);
        if (++batch.rows == kBatchRows) hand();
      });
      if (batch.rows > 0) hand();
      if (afterScan) afterScan();
    } catch (const Stopped&) {
    } catch (...) {
      std::lock_guard lock(mutex);
      failure = std::current_exception();
    }
    std::lock_guard lock(mutex);
    done = true;
    wake.notify_all();
  });
  // Without a thread of its own, the file is read on this one.
  if (!reader.started()) {
    if (!alongside) {
      file.scanAll(visit);
    } else {
      file.scanAll([&](const FieldValue* values) {
        alongside(values);
        visit(values);
      });
    }
    if (afterScan) afterScan();
    return;
  }
  const auto stopReader = [&] {
    if (!reader.started()) return;
    {
      std::lock_guard lock(mutex);
      stop = true;
    }
    wake.notify_all();
    reader.wait();
  };
  // A failed insert throws out of visit: the reader is stopped and joined on every way out.
  struct AtExit {
    const std::function<void()> run;
    ~AtExit() { run(); }
  } atExit{stopReader};
  std::vector<FieldValue> values(size_t(std::max(fields, 1)));
  for (;;) {
    Batch batch;
    {
      std::unique_lock lock(mutex);
      wake.wait(lock, [&] { return !ready.empty() || done; });
      if (ready.empty()) break;
      batch = std::move(ready.front());
      ready.pop_front();
      wake.notify_all();
    }
    const char* p = batch.values.data();
    for (int r = 0; r < batch.rows; ++r) {
      for (int i = 0; i < fields; ++i) {
        RawValue raw;
        p = RowArena::Read(p, raw);
        FieldValue& v = values[size_t(i)];
        if (raw.kind == RawValue::Integer) {
          v.kind = FieldValue::Integer;
          v.integer = raw.integer;
        } else if (raw.kind == RawValue::Text) {
          v.kind = FieldValue::Text;
          v.text = raw.text;
          v.size = raw.length;
        } else {
          v.kind = FieldValue::Null;  // the batches hold no reals: the files have none
        }
      }
      visit(values.data());
    }
    batch.values.clear();
    batch.rows = 0;
    std::lock_guard lock(mutex);
    spare.push_back(std::move(batch));
  }
  stopReader();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace

namespace {

// The copy of a table's rows as they are read, for the table's first "select *" (TakeWholeRows).
// Kept rows stand for that select, which comes in key order: they are kept only for a table without
// a key or with one number key that rises from row to row, as a sound file has it, and only while
// every value is as SQLite gives it back in its column.
class RowKeeper {
 public:
  // `rows`: the rows to come, for the room made; keep false keeps nothing.
  RowKeeper(const TableSchema& schema, int rows, bool keep) : schema_(schema), rows_(rows) {
    keyed_ = schema.keyFieldCount > 0;
    keeping_ = keep && schema.keyFieldCount <= 1 && (!keyed_ || schema.fields.value(0).type == FieldType::Number);
    if (keeping_) kept.offsets.reserve(size_t(std::max(rows, 0)));
  }
  bool Keeping() const { return keeping_; }
  void Drop() {
    keeping_ = false;
    kept = TableRows();
  }
  void Add(const FieldValue* values) {
    if (!keeping_) return;
    if (keyed_) {
      if (values[0].kind != FieldValue::Integer || (lastKey && values[0].integer <= *lastKey)) return Drop();
      lastKey = values[0].integer;
      if (!firstKey) firstKey = lastKey;
    }
    // Room for all the rows, like the first ones, is made once: no copy while the rows grow.
    if (kept.offsets.size() == 512 && rows_ > 4096) kept.arena.reserve(kept.arena.size() / 512 * size_t(rows_) * 9 / 8);
    kept.offsets.push_back(kept.arena.size());
    const int n = int(schema_.fields.size());
    for (int i = 0; i < n; ++i) {
      const FieldValue& v = values[i];
      const bool number = schema_.fields[i].type == FieldType::Number;
      if ((v.kind == FieldValue::Integer && !number) || (v.kind == FieldValue::Text && number)) return Drop();
      PutField(kept.arena, v);
    }
  }
  // Puts the rows that `next` kept after these (the rows after them in the file).
  void Join(RowKeeper&& next) {
    if (!keeping_) return;
    if (!next.keeping_ || (keyed_ && lastKey && next.firstKey && *next.firstKey <= *lastKey)) return Drop();
    if (next.lastKey) lastKey = next.lastKey;
    if (!firstKey) firstKey = next.firstKey;
    const size_t base = kept.arena.size();
    kept.arena.Append(next.kept.arena);
    for (size_t offset : next.kept.offsets) kept.offsets.push_back(base + offset);
    next.Drop();
  }
  TableRows kept;

 private:
  const TableSchema& schema_;
  int rows_;
  bool keyed_ = false, keeping_ = false;
  std::optional<qint64> firstKey, lastKey;
};

// Binds a row's values to a table's insert statement and runs it. A binding outlives the reset:
// a field null in this row and the one before is not bound again (most fields of most rows are
// empty).
class RowInserter {
 public:
  RowInserter(sqlite3* db, sqlite3_stmt* s, int fields, const QString& path)
      : db_(db), s_(s), n_(fields), boundNull_(size_t(fields), 0), path_(path) {}
  ~RowInserter() { sqlite3_clear_bindings(s_); }
  void Insert(qint64 rowId, const FieldValue* values) {
    sqlite3_bind_int64(s_, 1, rowId);
    for (int i = 0; i < n_; ++i) {
      const FieldValue& v = values[i];
      char& wasNull = boundNull_[size_t(i)];
      if (v.kind == FieldValue::Integer) {
        sqlite3_bind_int64(s_, i + 2, v.integer);
        wasNull = 0;
      } else if (v.kind == FieldValue::Text) {
        sqlite3_bind_text(s_, i + 2, v.text, v.size, SQLITE_STATIC);
        wasNull = 0;
      } else if (!wasNull) {
        sqlite3_bind_null(s_, i + 2);
        wasNull = 1;
      }
    }
    const int rc = sqlite3_step(s_);
    sqlite3_reset(s_);
    if (rc != SQLITE_DONE)
      throw DbError(QStringLiteral("Cannot load %1: %2").arg(path_, QString::fromUtf8(sqlite3_errmsg(db_))));
  }

 private:
  sqlite3* db_;
  sqlite3_stmt* s_;
  int n_;
  std::vector<char> boundNull_;
  const QString& path_;
};

}  // namespace

void Session::StoreKept(Loaded& t, TableRows&& rows) {
  t.wholeStore = RowStore::FromTable(std::move(rows));
  t.wholeRows.reset();
  if (t.keptOrder.empty()) return;
  const std::unique_lock<std::mutex> lock = t.wholeStore->Lock();
  t.wholeStore->OrderOf(t.keptOrder);
}

void Session::FillRows(sqlite3* db, sqlite3_stmt* s, Loaded& t, bool keepRows, bool readAhead) {
  const int n = int(t.schema.fields.size());
  const int rows = t.file->rowCount();  // asked before a reading thread uses the file
  t.order.clear();
  t.ascending = Loaded::Ascending::Unknown;
  t.order.reserve(size_t(rows));
  qint64 rowId = 0;
  // With a reading thread, the kept rows are made there, beside the inserts (the keeper is that
  // thread's until the scan has ended).
  RowKeeper keeper(t.schema, rows, keepRows);
  if (!keeper.Keeping()) t.wholeRows.reset();
  RowInserter inserter(db, s, n, t.path);
  const bool keepNumbers = t.numbers.usable;
  const auto insert = [&](const FieldValue* values) {
    inserter.Insert(++rowId, values);
    t.order.push_back(rowId);
    if (keepNumbers && !t.numbers.KeepRow(rowId, values)) t.numbers.usable = false;
  };
  // The kept rows become the rows a query takes, their order by keptOrder worked out on the reading
  // thread while the rows still go into SQLite.
  const auto storeKept = [&] {
    if (keeper.Keeping()) StoreKept(t, std::move(keeper.kept));
    else t.wholeRows.reset();
  };
  const auto keepRow = [&](const FieldValue* values) { keeper.Add(values); };
  if (readAhead) {
    ScanOnThread(*t.file, n, keeper.Keeping() ? std::function<void(const FieldValue*)>(keepRow) : nullptr,
                 keeper.Keeping() ? std::function<void()>(storeKept) : nullptr, insert);
  } else {
    t.file->scanAll([&](const FieldValue* values) {
      keeper.Add(values);
      insert(values);
    });
    storeKept();
  }
}

// The distinct values of a field told apart by their stored kind and bytes (equal keys give equal
// values), numbered in the order they first come. Rows of one value often follow each other, so the
// key before is tried first.
class DistinctKeys {
 public:
  // The keys: 'N'; 'I' or 'R' and the 8 bytes of a whole number or a real; 'T' and the UTF-8 bytes.
  static void NullKey(std::string& key) { key.assign(1, 'N'); }
  static void IntegerKey(std::string& key, qint64 v) { Key(key, 'I', &v, sizeof v); }
  static void RealKey(std::string& key, double v) { Key(key, 'R', &v, sizeof v); }
  static void TextKey(std::string& key, const char* text, size_t n) { Key(key, 'T', text, n); }
  // The value of a key, as ColumnValue gives it.
  static QVariant ValueOf(const std::string& key) {
    if (key[0] == 'I') {
      qint64 v;
      std::memcpy(&v, key.data() + 1, sizeof v);
      return QVariant(v);
    }
    if (key[0] == 'R') {
      double v;
      std::memcpy(&v, key.data() + 1, sizeof v);
      return QVariant(v);
    }
    if (key[0] == 'T') return QVariant(QString::fromUtf8(key.data() + 1, qsizetype(key.size() - 1)));
    return QVariant();
  }

  // The code of `key`, a new one (fresh) for a key not met before; -1 for a new key beyond
  // Session::kDistinctLimit of them.
  int Code(const std::string& key, bool& fresh) {
    fresh = false;
    if (!keys_.empty() && key == keys_[last_]) return last_;
    auto it = known_.find(std::string_view(key));
    if (it == known_.end()) {
      if (int(keys_.size()) >= Session::kDistinctLimit) return -1;
      it = known_.emplace(key, quint16(keys_.size())).first;
      keys_.push_back(key);
      fresh = true;
    }
    last_ = it->second;
    return last_;
  }
  const std::vector<std::string>& Keys() const { return keys_; }  // by code

 private:
  static void Key(std::string& key, char kind, const void* bytes, size_t n) {
    key.assign(1, kind);
    key.append(static_cast<const char*>(bytes), n);
  }
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>()(key); }
  };
  std::unordered_map<std::string, quint16, Hash, std::equal_to<>> known_;
  std::vector<std::string> keys_;
  quint16 last_ = 0;
};

// The distinct values of one field in the rows of a part, as Session::Distinct counts them through
// SQL, with a code per row.
class DistinctCounter {
 public:
  DistinctCounter(int field, bool number) : field_(field), number_(number) {}
  int Field() const { return field_; }
  // Stops counting at a value that SQL would store otherwise (a number in a text field, an empty
  // text) or at too many values: the field is then counted through SQL at its first use.
  void Add(const FieldValue& v) {
    if (!counting_) return;
    if ((v.kind == FieldValue::Integer && !number_) || (v.kind == FieldValue::Text && (number_ || v.size == 0))) {
      counting_ = false;
      return;
    }
    if (v.kind == FieldValue::Integer) DistinctKeys::IntegerKey(key_, v.integer);
    else if (v.kind == FieldValue::Text) DistinctKeys::TextKey(key_, v.text, size_t(v.size));
    else DistinctKeys::NullKey(key_);
    bool fresh;
    const int code = keys_.Code(key_, fresh);
    if (code < 0) counting_ = false;
    else codes_.push_back(quint16(code));
  }
  // The column of the parts counted in file order, or null when one of them could not be counted.
  static std::unique_ptr<DistinctColumn> Join(const std::vector<const DistinctCounter*>& parts) {
    auto column = std::make_unique<DistinctColumn>();
    DistinctKeys joined;
    size_t rows = 0;
    for (const DistinctCounter* p : parts) {
      if (!p->counting_) return nullptr;
      rows += p->codes_.size();
    }
    column->codes.reserve(rows);
    for (const DistinctCounter* p : parts) {
      std::vector<quint16> to;
      to.reserve(p->keys_.Keys().size());
      for (const std::string& key : p->keys_.Keys()) {
        bool fresh;
        const int code = joined.Code(key, fresh);
        if (code < 0) return nullptr;
        if (fresh) column->values.push_back(DistinctKeys::ValueOf(key));
        to.push_back(quint16(code));
      }
      for (const quint16 code : p->codes_) column->codes.push_back(to[code]);
    }
    return column;
  }

 private:
  int field_;
  bool number_;
  bool counting_ = true;
  DistinctKeys keys_;
  std::vector<quint16> codes_;
  std::string key_;
};

// Each part is read on a thread of its own: the first straight into the table, each other one into
// a database of its own in memory, attached to `db`. Their rows are then put after the first part's
// in order, by one INSERT ... SELECT each, which copies SQLite's records as they are; each part's
// database goes as soon as its rows are in.
void Session::FillRowsInParts(sqlite3* db, sqlite3_stmt* insert, Loaded& t, bool keepRows, int parts,
                              const QString& createSql, const std::function<void(const std::function<void()>&)>& inTurn,
                              const std::function<void()>& thenIndex) {
  const int n = int(t.schema.fields.size());
  static std::atomic<quint64> serial{0};
  struct Part {
    sqlite3* db = nullptr;
    QString schema;  // its name in `db`, once attached
    std::unique_ptr<RowKeeper> keeper;
    std::vector<DistinctCounter> distinct;
  };
  std::vector<Part> ps(static_cast<size_t>(parts));
  // Whatever way this ends, no part's database stays.
  struct Parts {
    sqlite3* main;
    std::vector<Part>& ps;
    ~Parts() {
      for (Part& p : ps) {
        if (!p.schema.isEmpty())
          sqlite3_exec(main, QStringLiteral("DETACH %1").arg(p.schema).toUtf8().constData(), nullptr, nullptr, nullptr);
        if (p.db) sqlite3_close_v2(p.db);
      }
    }
  } owned{db, ps};
  const QString insertSql = InsertRowSql(t.sqlName, t.schema);
  // Part k holds the rows [first[k], first[k + 1]) in file order, under the row ids first[k] + 1 ...
  const qint64 rows = t.file->rowCount();
  std::vector<int> first(size_t(parts) + 1);
  for (int k = 0; k <= parts; ++k) first[size_t(k)] = int(rows * k / parts);
  for (int k = 0; k < parts; ++k) {
    ps[size_t(k)].keeper = std::make_unique<RowKeeper>(t.schema, first[size_t(k) + 1] - first[size_t(k)], keepRows);
    for (const int field : t.countDistinct)
      ps[size_t(k)].distinct.emplace_back(field, t.schema.fields[field].type == FieldType::Number);
  }
  for (int k = 1; k < parts; ++k) {
    Part& p = ps[size_t(k)];
    const QString uri = QStringLiteral("file:kf_part_%1?mode=memory&cache=shared").arg(++serial);
    if (sqlite3_open_v2(uri.toUtf8().constData(), &p.db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI,
                        nullptr) != SQLITE_OK)
      throw DbError(QStringLiteral("Cannot start the SQL engine"));
    RegisterTextOrder(p.db);
    ExecOn(p.db, QStringLiteral("PRAGMA page_size = 65536"), t.path);
    ExecOn(p.db, createSql, t.path);
    const QString schema = QStringLiteral("kf_part_%1").arg(k);
    ExecOn(db, QStringLiteral("ATTACH '%1' AS %2").arg(uri, schema), t.path);
    p.schema = schema;
  }
  ExecOn(db, QStringLiteral("BEGIN"), t.path);
  const bool keepNumbers = t.numbers.usable;
  std::atomic<bool> unkept{false};
  inTurn([&] { ForkJoin(parts, [&](int k) {
    Part& p = ps[size_t(k)];
    sqlite3* into = k == 0 ? db : p.db;
    Statement own;
    if (k > 0) {
      sqlite3_stmt* s = nullptr;
      if (sqlite3_prepare_v2(into, insertSql.toUtf8().constData(), -1, &s, nullptr) != SQLITE_OK)
        throw DbError(QStringLiteral("Cannot load %1: %2").arg(t.path, QString::fromUtf8(sqlite3_errmsg(into))));
      own = Statement(s);
      ExecOn(into, QStringLiteral("BEGIN"), t.path);
    }
    RowInserter inserter(into, k == 0 ? insert : own.get(), n, t.path);
    qint64 rowId = first[size_t(k)];
    t.file->scanRows(first[size_t(k)], first[size_t(k) + 1], [&](const FieldValue* values) {
      p.keeper->Add(values);
      for (DistinctCounter& d : p.distinct) d.Add(values[d.Field()]);
      inserter.Insert(++rowId, values);
      // Each part keeps the numbers of its own rows.
      if (keepNumbers && !t.numbers.KeepRow(rowId, values)) unkept.store(true, std::memory_order_relaxed);
    });
    if (rowId != first[size_t(k) + 1])
      throw DbError(QStringLiteral("Cannot load %1: a part of the table changed while it was read").arg(t.path));
    if (k > 0) ExecOn(into, QStringLiteral("COMMIT"), t.path);
  }); });
  if (unkept.load()) t.numbers.usable = false;
  ExecOn(db, QStringLiteral("COMMIT"), t.path);
  for (size_t d = 0; d < t.countDistinct.size(); ++d) {
    std::vector<const DistinctCounter*> counted;
    for (const Part& p : ps) counted.push_back(&p.distinct[d]);
    t.loadedDistinct[t.countDistinct[d]] = DistinctCounter::Join(counted);
  }
  // Kept rows are joined beside the copies.
  BackgroundTask joinKept;
  const auto keep = [&] {
    RowKeeper& joined = *ps[0].keeper;
    size_t bytes = 0;
    for (const Part& p : ps) bytes += p.keeper->kept.arena.size();
    joined.kept.arena.reserve(bytes);
    joined.kept.offsets.reserve(size_t(rows));
    for (int k = 1; k < parts; ++k) joined.Join(std::move(*ps[size_t(k)].keeper));
    if (joined.Keeping()) StoreKept(t, std::move(joined.kept));
    else t.wholeRows.reset();
  };
  if (keepRows) joinKept = BackgroundTask(keep);
  try {
    for (int k = 1; k < parts; ++k) {
      Part& p = ps[size_t(k)];
      ExecOn(db, QStringLiteral("INSERT INTO main.%1 SELECT * FROM %2.%1").arg(t.sqlName, p.schema), t.path);
      ExecOn(db, QStringLiteral("DETACH %1").arg(p.schema), t.path);
      p.schema.clear();
      sqlite3_close_v2(p.db);
      p.db = nullptr;
    }
    CheckRowIds(db, t.sqlName, t.path, rows);
    thenIndex();
  } catch (...) {
    if (joinKept.started()) joinKept.wait();
    throw;
  }
  if (keepRows && !joinKept.started()) keep();
  if (joinKept.started())
    if (std::exception_ptr failure = joinKept.wait()) std::rethrow_exception(failure);
  t.order.resize(size_t(rows));
  std::iota(t.order.begin(), t.order.end(), qint64(1));
  t.ascending = Loaded::Ascending::Yes;
}

void Session::FillFromFile(Loaded& t) {
  InsertRows(t, [&](sqlite3_stmt* s) { FillRows(db_, s, t, false, false); });
}

void Session::Load(Loaded& t) {
  t.version = ++versionSerial_;
  ForgetChanges(t);
  CreateSqlTable(t);
  try {
    FillFromFile(t);
    // Indexes after the rows: the key (unique) now; the number fields the programs look rows up by
    // (ids of persons, families, parents) when a statement first selects by them.
    const QStringList key = KeyColumns(t.schema);
    if (!key.isEmpty())
      Exec(QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)")
               .arg(IndexName(t, QStringLiteral("_key")), t.sqlName, key.join(u',')));
    t.indexed.clear();
    for (int i = 0; i < key.size(); ++i) t.indexed.insert(i);
  } catch (...) {
    DropSqlTable(t);
    throw;
  }
}

void Session::DropSqlTable(Loaded& t) {
  t.selectRow = Statement();
  t.insertRow = Statement();
  t.updateRow = Statement();
  t.deleteRow = Statement();
  statements_->Clear();  // none kept names a table gone: a Prepare of such a text fails again
  ownAction_ = true;  // the engine's own schema change: every action allowed
  // A table of its own database goes with it at once, without freeing its pages one by one.
  const QString sql = t.attachedSchema.isEmpty() ? QStringLiteral("DROP TABLE IF EXISTS %1").arg(t.sqlName)
                                                 : QStringLiteral("DETACH %1").arg(QuoteIdentifier(t.attachedSchema));
  sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
  ownAction_ = false;
  // Its pages were made on the loading threads: what their heaps hold free goes back to the system.
  if (!t.attachedSchema.isEmpty()) malloc_trim(0);
}

// ---------------------------------------------------------------------------------------------
// Rows

Row Session::ReadRow(const QString& logicalName, qint64 rowId) {
  Loaded& t = Get(logicalName);
  sqlite3_stmt* s = t.selectRow.get();
  sqlite3_bind_int64(s, 1, rowId);
  Row row;
  const int rc = sqlite3_step(s);
  if (rc == SQLITE_ROW) {
    const int n = sqlite3_column_count(s);
    row.reserve(n);
    for (int i = 0; i < n; ++i) row.push_back(ColumnValue(s, i));
  }
  sqlite3_reset(s);
  if (rc != SQLITE_ROW) throw DbError(QStringLiteral("Row %1 of %2 not found").arg(rowId).arg(logicalName));
  return row;
}

// The row as the file stores it: numbers as whole numbers, empty texts as null. SQLite gets the same
// values back when they differ (a statement may have set '' or 2.5).
Row Session::ReadNormalized(Loaded& t, qint64 rowId) {
  Row row = ReadRow(t.logical, rowId);
  bool differs = false;
  for (int i = 0; i < row.size() && i < t.schema.fields.size(); ++i) {
    QVariant& v = row[i];
    if (v.isNull()) continue;
    if (t.schema.fields[i].type == FieldType::Number) {
      if (v.typeId() == QMetaType::LongLong) continue;
      bool ok = false;
      const double d = v.typeId() == QMetaType::Double ? v.toDouble() : v.toString().trimmed().toDouble(&ok);
      if (v.typeId() != QMetaType::Double && !ok)
        throw DbError(QStringLiteral("Field %1: \"%2\" is not a number").arg(t.schema.fields[i].name, v.toString()));
      v = QVariant(qint64(std::llround(d)));
      differs = true;
    } else if (v.typeId() != QMetaType::QString) {
      v = QVariant(v.toString());
      differs = true;
    }
  }
  if (differs) {
    sqlite3_stmt* s = t.updateRow.get();
    for (int i = 0; i < row.size(); ++i) BindValue(s, i + 1, row[i]);
    sqlite3_bind_int64(s, int(row.size()) + 1, rowId);
    const bool was = capturing_;
    capturing_ = false;
    const int rc = sqlite3_step(s);
    capturing_ = was;
    sqlite3_reset(s);
    if (rc != SQLITE_DONE) ThrowSqlite(QStringLiteral("Cannot store a row of %1").arg(t.logical));
  }
  return row;
}

qint64 Session::InsertRow(const QString& logicalName, const Row& row) {
  Loaded& t = Get(logicalName);
  sqlite3_stmt* s = t.insertRow.get();
  sqlite3_bind_null(s, 1);  // SQLite gives the next rowid: above every other, so rowids keep insertion order
  for (int i = 0; i < t.schema.fields.size(); ++i) BindValue(s, i + 2, i < row.size() ? row[i] : QVariant());
  ExecuteChange(s);
  return sqlite3_last_insert_rowid(db_);
}

void Session::UpdateRow(const QString& logicalName, qint64 rowId, const Row& row) {
  Loaded& t = Get(logicalName);
  sqlite3_stmt* s = t.updateRow.get();
  const int n = int(t.schema.fields.size());
  for (int i = 0; i < n; ++i) BindValue(s, i + 1, i < row.size() ? row[i] : QVariant());
  sqlite3_bind_int64(s, n + 1, rowId);
  ExecuteChange(s);
}

void Session::DeleteRow(const QString& logicalName, qint64 rowId) {
  Loaded& t = Get(logicalName);
  sqlite3_stmt* s = t.deleteRow.get();
  sqlite3_bind_int64(s, 1, rowId);
  ExecuteChange(s);
}

void Session::DeleteRows(const QString& logicalName, const std::vector<qint64>& rowIds) {
  if (rowIds.empty()) return;
  Loaded& t = Get(logicalName);
  BatchScope batch(*this);
  Touch(t);
  SaveBatchOrder(t);
  const std::unordered_set<qint64> gone(rowIds.begin(), rowIds.end());
  std::vector<int> positions;
  positions.reserve(gone.size());
  for (size_t i = 0; i < t.order.size(); ++i)
    if (gone.count(t.order[i])) positions.push_back(int(i));
  if (positions.size() != rowIds.size())
    throw DbError(QStringLiteral("Some rows of %1 to delete are not in the file").arg(t.logical));
  sqlite3_stmt* s = t.deleteRow.get();
  const bool was = capturing_;
  capturing_ = false;
  for (qint64 rowId : rowIds) {
    sqlite3_bind_int64(s, 1, rowId);
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    if (rc != SQLITE_DONE) {
      capturing_ = was;
      ThrowSqlite(QStringLiteral("Cannot delete a row of %1").arg(t.logical));
    }
  }
  capturing_ = was;
  for (auto at = positions.rbegin(); at != positions.rend(); ++at) t.file->deleteRow(*at);
  t.order.erase(std::remove_if(t.order.begin(), t.order.end(), [&gone](qint64 id) { return gone.count(id) > 0; }),
                t.order.end());
  OrderErased(t);
  t.pendingRows.insert(t.pendingRows.end(), rowIds.begin(), rowIds.end());
  Changed(t);
  batch.Commit();
}

void Session::EmptyTable(const QString& logicalName) {
  Loaded& t = Get(logicalName);
  Touch(t);
  SaveBatchOrder(t);
  t.file->empty();  // the file first: when it fails, nothing has changed
  ownAction_ = true;
  const QString sql = QStringLiteral("DELETE FROM %1").arg(t.sqlName);
  char* err = nullptr;
  const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err);
  ownAction_ = false;
  sqlite3_free(err);
  t.order.clear();
  t.ascending = Loaded::Ascending::Unknown;
  if (rc != SQLITE_OK) {
    // Cannot happen short of memory exhaustion; keep SQLite in step with the (empty) file anyway.
    FillSqlTable(t, {});
  }
  Changed(t);
  ForgetChanges(t);
}

void Session::ScanRows(const QString& logicalName, const QVector<int>& fields,
                       const std::function<void(qint64, const Row&)>& visit) {
  Loaded& t = Get(logicalName);
  QStringList cols{QStringLiteral("rowid")};
  for (int f : fields) cols << QuoteIdentifier(t.schema.fields.at(f).name);
  Statement s = Prepare(QStringLiteral("SELECT %1 FROM %2").arg(cols.join(u','), t.sqlName));
  Row values(fields.size());
  int rc;
  while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
    for (int i = 0; i < fields.size(); ++i) values[i] = ColumnValue(s.get(), i + 1);
    visit(sqlite3_column_int64(s.get(), 0), values);
  }
  if (rc != SQLITE_DONE) ThrowSqlite(QStringLiteral("Cannot read %1").arg(logicalName));
}

QString CellText(const RawCell& cell) {
  switch (cell.kind) {
    case RawCell::Null: return QString();
    case RawCell::Integer: return QString::number(cell.integer);
    case RawCell::Real: return ValueAsString(QVariant(cell.real));
    default: return QString::fromUtf8(cell.text, cell.size);
  }
}

int CellInteger(const RawCell& cell) {
  switch (cell.kind) {
    case RawCell::Null: return 0;
    case RawCell::Integer: return int(cell.integer);
    case RawCell::Real: return ValueAsInteger(QVariant(cell.real));
    default: return ValueAsInteger(QVariant(QString::fromUtf8(cell.text, cell.size)));
  }
}

void Session::ScanSelect(const QString& sql, const std::function<void(const RawCell*)>& visit) {
  Statement s = Prepare(sql);
  const int columns = sqlite3_column_count(s.get());
  std::vector<RawCell> cells(size_t(std::max(columns, 1)));
  int rc;
  while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
    for (int c = 0; c < columns; ++c) {
      RawCell& cell = cells[size_t(c)];
      // One look-up of the column's value, then its type and contents read from it. The value is
      // "unprotected", which only matters to a connection shared between threads; this one is used
      // by one thread at a time.
      sqlite3_value* v = sqlite3_column_value(s.get(), c);
      switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
          cell.kind = RawCell::Integer;
          cell.integer = sqlite3_value_int64(v);
          break;
        case SQLITE_FLOAT:
          cell.kind = RawCell::Real;
          cell.real = sqlite3_value_double(v);
          break;
        case SQLITE_NULL: cell.kind = RawCell::Null; break;
        default:
          cell.text = reinterpret_cast<const char*>(sqlite3_value_text(v));
          cell.size = sqlite3_value_bytes(v);
          cell.kind = cell.size > 0 ? RawCell::Text : RawCell::Null;
      }
    }
    visit(cells.data());
  }
  if (rc != SQLITE_DONE) ThrowSqlite(QStringLiteral("SQL error"));
}

bool Session::KeptNumbersCurrent(Loaded& t) {
  Loaded::KeptNumbers& kept = t.numbers;
  if (!kept.usable) return false;
  if (kept.version == t.version) return true;
  const std::optional<std::vector<qint64>> changed = ChangedRowsSince(t.logical, kept.version);
  // Changes that name no rows (an emptying, an undone batch, too many changes): the indexes answer
  // from now on.
  if (!changed) {
    t.numbers = {};
    return false;
  }
  QStringList fields;
  for (const int f : kept.fields) fields << QuoteIdentifier(t.schema.fields.at(f).name);
  Statement read = Prepare(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(fields.join(u','), t.sqlName));
  for (const qint64 rowId : *changed) {
    if (rowId < 1 || rowId > std::numeric_limits<qint32>::max()) {
      t.numbers = {};
      return false;
    }
    for (std::vector<qint32>& column : kept.byRow)
      if (column.size() < size_t(rowId)) column.resize(size_t(rowId), Loaded::KeptNumbers::kNoNumber);
    sqlite3_bind_int64(read.get(), 1, rowId);
    const int rc = sqlite3_step(read.get());
    for (size_t k = 0; k < kept.fields.size(); ++k) {
      FieldValue v;
      if (rc == SQLITE_ROW) {
        const int type = sqlite3_column_type(read.get(), int(k));
        const double real = type == SQLITE_FLOAT ? sqlite3_column_double(read.get(), int(k)) : 0;
        if (type == SQLITE_INTEGER || (type == SQLITE_FLOAT && real == std::floor(real) && std::abs(real) < 1e15)) {
          v.kind = FieldValue::Integer;
          v.integer = type == SQLITE_INTEGER ? sqlite3_column_int64(read.get(), int(k)) : qint64(real);
        } else if (type != SQLITE_NULL) {
          v.kind = FieldValue::Text;  // a value no kept number stands for
        }
      }
      if (!Loaded::KeptNumbers::Keep(v, kept.byRow[k][size_t(rowId - 1)])) {
        sqlite3_reset(read.get());
        t.numbers = {};
        return false;
      }
    }
    sqlite3_reset(read.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) ThrowSqlite(QStringLiteral("Cannot read %1").arg(t.logical));
  }
  kept.version = t.version;
  return true;
}

std::vector<qint64> Session::RowsWhereAnyEquals(const QString& logicalName,
                                                const QVector<std::pair<int, qint64>>& terms) {
  Loaded& t = Get(logicalName);
  // Fields whose values are kept by row: one pass over them, in rowid order.
  std::vector<std::pair<const std::vector<qint32>*, qint64>> kept;
  for (const auto& [field, value] : terms) {
    const auto at = std::find(t.numbers.fields.begin(), t.numbers.fields.end(), field);
    if (at == t.numbers.fields.end()) break;
    kept.push_back({&t.numbers.byRow[size_t(at - t.numbers.fields.begin())], value});
  }
  if (!terms.isEmpty() && kept.size() == size_t(terms.size()) && KeptNumbersCurrent(t)) {
    const size_t rows = kept.front().first->size();
    // Each thread walks its range of rows in blocks: a block is tested whole, with no branch per
    // row, and looked at row by row only when it holds a hit (hits are few).
    constexpr size_t kBlock = 32;
    std::vector<std::vector<qint64>> parts(size_t(RowStore::Workers(rows)));
    RowStore::InParallel(rows, [&](size_t begin, size_t end, int w) {
      std::vector<qint64>& found = parts[size_t(w)];
      for (const auto& [column, value] : kept) {
        // No kept number equals a value beyond 32 bits (nor the mark of none).
        if (value <= Loaded::KeptNumbers::kNoNumber || value > std::numeric_limits<qint32>::max()) continue;
        const qint32* v = column->data();
        const qint32 wanted = qint32(value);
        size_t i = begin;
        for (; i + kBlock <= end; i += kBlock) {
          bool any = false;
          for (size_t j = 0; j < kBlock; ++j) any |= v[i + j] == wanted;
          if (any)
            for (size_t j = i; j < i + kBlock; ++j)
              if (v[j] == wanted) found.push_back(qint64(j) + 1);
        }
        for (; i < end; ++i)
          if (v[i] == wanted) found.push_back(qint64(i) + 1);
      }
    }, int(parts.size()));
    std::vector<qint64> hits;
    for (const std::vector<qint64>& part : parts) hits.insert(hits.end(), part.begin(), part.end());
    if (kept.size() > 1) {
      std::sort(hits.begin(), hits.end());
      hits.erase(std::unique(hits.begin(), hits.end()), hits.end());
    }
    return InFileOrder(t, std::move(hits));
  }
  QStringList where;
  for (const auto& [field, value] : terms) {
    const QString name = QuoteIdentifier(t.schema.fields.at(field).name);
    if (!t.indexed.contains(field)) {
      Exec(FieldIndexSql(t, field, IndexName(t, QStringLiteral("_") + QString::number(field))));
      t.indexed.insert(field);
    }
    where << name + QStringLiteral(" = ?");
  }
  Statement s = Prepare(QStringLiteral("SELECT rowid FROM %1 WHERE %2").arg(t.sqlName, where.join(QStringLiteral(" OR "))));
  for (int i = 0; i < terms.size(); ++i) sqlite3_bind_int64(s.get(), i + 1, terms[i].second);
  std::vector<qint64> hits;
  int rc;
  while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) hits.push_back(sqlite3_column_int64(s.get(), 0));
  if (rc != SQLITE_DONE) ThrowSqlite(QStringLiteral("Cannot read %1").arg(logicalName));
  return InFileOrder(t, std::move(hits));
}

bool Session::OrderAscending(Loaded& t) {
  if (t.ascending == Loaded::Ascending::Unknown)
    t.ascending = std::is_sorted(t.order.begin(), t.order.end()) ? Loaded::Ascending::Yes : Loaded::Ascending::No;
  return t.ascending == Loaded::Ascending::Yes;
}

void Session::OrderPlaced(Loaded& t, size_t at) {
  if (t.ascending != Loaded::Ascending::Yes) return;  // a row put in never sorts an unsorted order
  const qint64 id = t.order[at];
  const bool inPlace = (at == 0 || t.order[at - 1] < id) && (at + 1 == t.order.size() || id < t.order[at + 1]);
  if (!inPlace) t.ascending = Loaded::Ascending::No;
}

void Session::OrderErased(Loaded& t) {
  // Taking rows out keeps an ascending order so; an unsorted one may have become sorted.
  if (t.ascending == Loaded::Ascending::No) t.ascending = Loaded::Ascending::Unknown;
}

std::vector<qint64> Session::InFileOrder(Loaded& t, std::vector<qint64> hits) {
  // Rowids follow the file order unless rows moved by their key (or a batch was undone).
  if (OrderAscending(t)) {
    std::sort(hits.begin(), hits.end());
    return hits;
  }
  const std::unordered_set<qint64> set(hits.begin(), hits.end());
  std::vector<qint64> out;
  out.reserve(hits.size());
  for (qint64 id : t.order)
    if (set.count(id)) out.push_back(id);
  return out;
}


const DistinctColumn* Session::Distinct(const QString& logicalName, int field) {
  Loaded& t = Get(logicalName);
  if (field < 0 || field >= t.schema.fields.size()) throw DbError(QStringLiteral("No field %1 in %2").arg(field).arg(logicalName));
  Loaded::DistinctOf& kept = t.distinct[field];
  if (kept.version == t.version) return kept.column.get();
  kept.version = t.version;
  kept.column.reset();
  auto column = std::make_unique<DistinctColumn>();
  DistinctKeys known;
  std::string key;
  // The rows come in rowid order; while that is the file order, as after a load, the codes are the
  // column itself and no rowid is kept. Rows moved by their key need the rowids to be put in place.
  bool inFileOrder = OrderAscending(t);
  std::vector<quint16> byRowId;  // codes in rowid order
  byRowId.reserve(t.order.size());
  std::vector<qint64> rowIds;
  if (!inFileOrder) rowIds.reserve(t.order.size());
  Statement s = Prepare(QStringLiteral("SELECT rowid, %1 FROM %2 ORDER BY rowid")
                            .arg(QuoteIdentifier(t.schema.fields.at(field).name), t.sqlName));
  size_t read = 0;
  int rc;
  while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
    switch (sqlite3_column_type(s.get(), 1)) {
      case SQLITE_INTEGER: DistinctKeys::IntegerKey(key, sqlite3_column_int64(s.get(), 1)); break;
      case SQLITE_FLOAT: DistinctKeys::RealKey(key, sqlite3_column_double(s.get(), 1)); break;
      case SQLITE_NULL: DistinctKeys::NullKey(key); break;
      default:
        DistinctKeys::TextKey(key, reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 1)),
                              size_t(sqlite3_column_bytes(s.get(), 1)));
    }
    bool fresh;
    const int code = known.Code(key, fresh);
    if (code < 0) return nullptr;  // remembered as too many for this version
    if (fresh) column->values.push_back(ColumnValue(s.get(), 1));
    byRowId.push_back(quint16(code));
    const qint64 rowId = sqlite3_column_int64(s.get(), 0);
    if (inFileOrder && (read >= t.order.size() || t.order[read] != rowId)) {
      // Not the file order after all: the rowids read so far are those of the file order.
      inFileOrder = false;
      rowIds.assign(t.order.begin(), t.order.begin() + long(std::min(read, t.order.size())));
    }
    if (!inFileOrder) rowIds.push_back(rowId);
    ++read;
  }
  if (rc != SQLITE_DONE) ThrowSqlite(QStringLiteral("Cannot read %1").arg(logicalName));
  if (read != t.order.size()) return nullptr;
  if (inFileOrder) {
    column->codes = std::move(byRowId);
  } else {
    // Rows moved by their key: the codes follow the file order.
    column->codes.reserve(t.order.size());
    for (qint64 id : t.order) {
      const auto at = std::lower_bound(rowIds.begin(), rowIds.end(), id);
      if (at == rowIds.end() || *at != id) return nullptr;
      column->codes.push_back(byRowId[size_t(at - rowIds.begin())]);
    }
  }
  kept.column = std::move(column);
  return kept.column.get();
}

// ---------------------------------------------------------------------------------------------
// Statements and write-through

// Ids of persons, families and parents are what the programs select rows by: a number field named in
// the "where" of a statement gets an index the first time, unless it is only a function's argument
// there ("coalesce(Famc, 0) between ..."), which the index would not serve. The fields an update only sets get none:
// building an index on every number field of a large table would hold up the first edit.
void Session::IndexFieldsOf(const SqlShape& shape) {
  if (!shape.hasWhere) return;
  for (auto& [key, t] : tables_) {
    if (!shape.words.contains(key)) continue;
    for (int i = 0; i < t->schema.fields.size(); ++i) {
      const FieldDef& f = t->schema.fields[i];
      if (f.type != FieldType::Number || t->indexed.contains(i) || !shape.lookupWords.contains(f.name.toLower())) continue;
      t->indexed.insert(i);
      sqlite3_exec(db_, FieldIndexSql(*t, i, IndexName(*t, QStringLiteral("_") + QString::number(i))).toUtf8().constData(),
                   nullptr, nullptr, nullptr);
    }
  }
}

Statement Session::Prepare(const QString& sql) {
  QString text = FuseUpperLike(sql);
  const SqlShape shape = AnalyzeSql(sql);
  IndexFieldsOf(shape);
  if (shape.canAppendOrder) {
    if (Loaded* t = FindSql(shape.singleTable)) text += QStringLiteral("\nORDER BY ") + t->orderClause;
  }
  const std::string utf8 = text.toStdString();
  // The engine's own statements are allowed what others are not (Authorizer): never kept for others.
  const bool reuse = !ownAction_;
  if (reuse)
    if (sqlite3_stmt* kept = statements_->Take(utf8)) return Statement(kept, statements_);
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db_, utf8.c_str(), -1, &s, nullptr) != SQLITE_OK) {
    if (s) sqlite3_finalize(s);
    ThrowSqlite(QStringLiteral("SQL error"));
  }
  if (!s) throw DbError(QStringLiteral("SQL error: empty statement"));
  return reuse ? Statement(s, statements_) : Statement(s);
}

int Session::ExecuteChange(sqlite3_stmt* stmt) {
  const QString savepoint = QStringLiteral("kf_change_%1").arg(++savepointSerial_);
  Exec(QStringLiteral("SAVEPOINT ") + savepoint);
  captured_.clear();
  capturing_ = true;
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
  }
  capturing_ = false;
  const int changes = sqlite3_changes(db_);
  auto undo = [&] {
    sqlite3_exec(db_, QStringLiteral("ROLLBACK TO %1; RELEASE %1").arg(savepoint).toUtf8().constData(), nullptr,
                 nullptr, nullptr);
  };
  if (rc != SQLITE_DONE) {
    const QString message = QString::fromUtf8(sqlite3_errmsg(db_));
    sqlite3_reset(stmt);
    undo();
    throw DbError(QStringLiteral("SQL error: ") + message);
  }
  sqlite3_reset(stmt);
  std::vector<Change> changesMade;
  changesMade.swap(captured_);
  // Group by table, in order (one statement changes one table).
  Loaded* touched = nullptr;
  try {
    size_t i = 0;
    while (i < changesMade.size()) {
      Loaded* t = FindSql(changesMade[i].table);
      size_t j = i;
      while (j < changesMade.size() && changesMade[j].table == changesMade[i].table) ++j;
      if (t) {
        std::vector<Change> part(changesMade.begin() + long(i), changesMade.begin() + long(j));
        WriteThrough(*t, part);
        touched = t;
      }
      i = j;
    }
  } catch (...) {
    undo();
    throw;
  }
  Exec(QStringLiteral("RELEASE ") + savepoint);
  if (touched) Changed(*touched);
  return changes;
}

void Session::Touch(Loaded& t) {
  if (batchDepth_ == 0 || batchTouched_.contains(&t)) return;
  t.file->beginBatch();
  t.batchOrderSaved = false;
  batchTouched_.insert(&t);
}

void Session::SaveBatchOrder(Loaded& t) {
  if (batchDepth_ == 0 || t.batchOrderSaved) return;
  t.batchOrder = t.order;
  t.batchOrderSaved = true;
}

void Session::WriteThrough(Loaded& t, const std::vector<Change>& changes) {
  Touch(t);
  const bool several = changes.size() > 1 && batchDepth_ == 0;
  std::vector<qint64> savedOrder;
  const Loaded::Ascending savedAscending = t.ascending;
  if (changes.size() > 1) savedOrder = t.order;
  if (several) t.file->beginBatch();
  auto positionOf = [&t](qint64 rowId) {
    // Rowids in file order: a binary search; otherwise a walk.
    auto it = OrderAscending(t) ? std::lower_bound(t.order.begin(), t.order.end(), rowId)
                                : std::find(t.order.begin(), t.order.end(), rowId);
    if (it == t.order.end() || *it != rowId)
      throw DbError(QStringLiteral("Row %1 of %2 is not in the file").arg(rowId).arg(t.logical));
    return int(it - t.order.begin());
  };
  for (const Change& c : changes) t.pendingRows.push_back(c.rowId);
  try {
    for (const Change& c : changes) {
      if (c.op == SQLITE_INSERT) {
        const int pos = t.file->insertRow(ReadNormalized(t, c.rowId));
        SaveBatchOrder(t);
        t.order.insert(t.order.begin() + pos, c.rowId);
        OrderPlaced(t, size_t(pos));
      } else if (c.op == SQLITE_UPDATE) {
        const int at = positionOf(c.rowId);
        const int pos = t.file->updateRow(at, ReadNormalized(t, c.rowId));
        if (pos != at) {
          SaveBatchOrder(t);
          t.order.erase(t.order.begin() + at);
          OrderErased(t);
          t.order.insert(t.order.begin() + pos, c.rowId);
          OrderPlaced(t, size_t(pos));
        }
      } else if (c.op == SQLITE_DELETE) {
        const int at = positionOf(c.rowId);
        t.file->deleteRow(at);
        SaveBatchOrder(t);
        t.order.erase(t.order.begin() + at);
        OrderErased(t);
      }
    }
    if (several) t.file->commitBatch();
  } catch (...) {
    if (several) {
      try {
        t.file->rollbackBatch();
      } catch (...) {
      }
    } else if (changes.size() > 1) {
      // Inside a batch the rows before the failed one stay among the file's pending changes:
      // only undoing the whole batch keeps SQLite and the file in step.
      batchFailed_ = true;
    }
    if (changes.size() > 1) {
      t.order = std::move(savedOrder);
      t.ascending = savedAscending;
    }
    throw;
  }
}

void Session::Changed(Loaded& t) {
  t.version = ++versionSerial_;
  t.wholeRows.reset();
  t.wholeStore.reset();
  for (qint64 rowId : t.pendingRows) t.changeLog.emplace_back(t.version, rowId);
  t.pendingRows.clear();
  if (t.changeLog.size() > kChangeLogLimit) ForgetChanges(t);
  if (batchDepth_ > 0)
    t.batchChanged = true;
  else
    emit TableChanged(t.logical);
}

void Session::ForgetChanges(Loaded& t) {
  t.changeLog.clear();
  t.pendingRows.clear();
  t.logFrom = t.version;
}

std::optional<std::vector<qint64>> Session::ChangedRowsSince(const QString& logicalName, quint64 version) const {
  const Loaded& t = Get(logicalName);
  if (version < t.logFrom || version > t.version) return std::nullopt;
  std::vector<qint64> rows;
  for (auto it = t.changeLog.rbegin(); it != t.changeLog.rend() && it->first > version; ++it) rows.push_back(it->second);
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

void Session::BeginBatch() {
  if (batchDepth_++ == 0) {
    Exec(QStringLiteral("BEGIN"));
    batchTouched_.clear();
  }
}

void Session::EndBatch(bool commit) {
  if (batchDepth_ == 0) return;
  if (!commit) batchFailed_ = true;  // a failed inner scope undoes the whole batch
  if (--batchDepth_ > 0) return;
  commit = !batchFailed_;
  batchFailed_ = false;
  const QSet<Loaded*> touched = batchTouched_;
  batchTouched_.clear();
  QString failure;
  if (commit) {
    for (Loaded* t : touched) {
      try {
        t->file->commitBatch();
      } catch (const DbError& e) {
        if (failure.isEmpty()) failure = e.message();
        try {
          t->file->rollbackBatch();
        } catch (...) {
        }
      }
    }
  } else {
    for (Loaded* t : touched) try {
        t->file->rollbackBatch();
      } catch (...) {
      }
  }
  if (commit && failure.isEmpty()) {
    Exec(QStringLiteral("COMMIT"));
  } else {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    for (Loaded* t : touched) {
      if (commit) {
        // Some files may hold the batch and others not: load each table again from its file.
        sqlite3_exec(db_, QStringLiteral("DELETE FROM %1").arg(t->sqlName).toUtf8().constData(), nullptr,
                     nullptr, nullptr);
        FillFromFile(*t);
      } else if (t->batchOrderSaved) {
        t->order = t->batchOrder;
        t->ascending = Loaded::Ascending::Unknown;
      }
      t->version = ++versionSerial_;
      t->wholeRows.reset();
      t->wholeStore.reset();
      ForgetChanges(*t);
      t->batchChanged = true;
    }
  }
  for (Loaded* t : touched) {
    t->batchOrder.clear();
    t->batchOrder.shrink_to_fit();
    t->batchOrderSaved = false;
  }
  for (auto& [key, t] : tables_)
    if (t->batchChanged) {
      t->batchChanged = false;
      emit TableChanged(t->logical);
    }
  if (!failure.isEmpty()) throw DbError(failure);
}

Session::BatchScope::BatchScope(Session& session) : session_(session) { session_.BeginBatch(); }

Session::BatchScope::~BatchScope() {
  if (done_) return;
  try {
    session_.EndBatch(false);
  } catch (...) {
  }
}

void Session::BatchScope::Commit() {
  done_ = true;
  session_.EndBatch(true);
}

}  // namespace kf::db
