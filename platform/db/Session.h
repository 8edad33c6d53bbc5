// The SQL engine of the database layer: one in-memory SQLite database that holds the open tables.
//
//   Session& s = Session::Default();          // the program's engine (tests may make their own)
//   s.SetTableOpener(fn);                     // how table files are opened (default OpenParadoxTable)
//   s.Attach("PERSONS", "/data/Smith_P.db");  // loads the file under its logical name (counted)
//   s.Detach("PERSONS");                      // drops one reference; the last one unloads the table
//
// SQL text names tables by their logical names only (PERSONS, EVENTS, Kinqik1...): the logical name is
// the SQLite table, so a name derived from a file never enters SQL text. Semantics: an empty text is
// stored as null; "like" is case-sensitive; upper() is ASCII; text columns use the "KF" order
// (TextOrder.h); number fields hold whole numbers; a select of one keyed table without "order by" reads
// in key order, of an unkeyed table in insertion order.
//
// Every change (a row of a dataset, an empty table, any insert/update/delete statement) is written to
// the table file before the call returns; when the file refuses it, the SQLite change is undone and a
// DbError is thrown. BatchScope groups bulk work: SQLite and the files are written once at its end.
// Rows are known by their SQLite rowid; RowIds() lists them in file order.
#pragma once
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/db/TableFile.h"

struct sqlite3;
struct sqlite3_stmt;

namespace kf::db {

class RowStore;
struct SqlShape;
struct TableRows;

// One field of every row of a table, in file order, as the number of its value among the field's
// distinct values: a filter on that field alone is then tested once per distinct value.
struct DistinctColumn {
  std::vector<QVariant> values;  // each distinct value, as ColumnValue gives it
  std::vector<quint16> codes;    // per row in file order: the index of its value
};

// One cell of a row that Session::ScanSelect reads: null, a whole number, a real or UTF-8 text (an
// empty text is null). The text's bytes stay valid only while the row is visited.
struct RawCell {
  enum Kind : quint8 { Null, Integer, Real, Text };
  Kind kind = Null;
  qint64 integer = 0;
  double real = 0;
  const char* text = nullptr;
  int size = 0;
};
// A cell as ValueAsString and ValueAsInteger (DataSet.h) give the value ColumnValue makes of it.
QString CellText(const RawCell& cell);
int CellInteger(const RawCell& cell);

using TableOpener = std::function<std::unique_ptr<TableFile>(const QString& path)>;

struct StatementCache;

// An owned prepared statement. One of Session::Prepare goes back to its session at the end, reset
// and with no value bound, for the next Prepare of the same text; any other is finalized.
class Statement {
 public:
  Statement() = default;
  explicit Statement(sqlite3_stmt* stmt, std::weak_ptr<StatementCache> cache = {})
      : stmt_(stmt), cache_(std::move(cache)) {}
  ~Statement() { Release(); }
  Statement(Statement&& other) noexcept : stmt_(other.stmt_), cache_(std::move(other.cache_)) { other.stmt_ = nullptr; }
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return stmt_; }
  explicit operator bool() const { return stmt_ != nullptr; }

 private:
  void Release();
  sqlite3_stmt* stmt_ = nullptr;
  std::weak_ptr<StatementCache> cache_;
};

// Value conversions between QVariant and SQLite: a null or empty text binds null; qint64/int bind
// integers, double a real, everything else its text.
void BindValue(sqlite3_stmt* stmt, int index, const QVariant& value);
QVariant ColumnValue(sqlite3_stmt* stmt, int column);

class Session : public QObject {
  Q_OBJECT

 public:
  Session();
  ~Session() override;
  static Session& Default();

  void SetTableOpener(TableOpener opener);

  // Loads the table file at `path` (with or without ".db") as `logicalName`. A second attach of the
  // same name and file only counts a reference; another file under a name in use is refused.
  void Attach(const QString& logicalName, const QString& path);
  void Detach(const QString& logicalName);
  // Loads several tables (logical name, path) side by side on threads, for the Attach calls that
  // follow: an Attach of one of them with the same file takes it as loaded, with an index on every
  // number field. Names already attached are skipped. Throws DbError, with nothing left loaded, when
  // a file cannot be read. DropUnattached drops what no Attach took.
  // The rows of the tables named in keepRowsOf are also kept as they were read, for the first
  // "select *" of the whole table (TakeWholeRows), which then reads no row through SQL; their order
  // by keptOrder (an "order by" of that select: "order by 2,3") is worked out while they are loaded.
  // The number fields named in indexLater ("TABLE.Field") are left without an index until a
  // statement first selects by them, as for a table attached alone. The fields named in distinctOf
  // ("TABLE.Field") of a table read in parts get their Distinct() from the reading itself. The
  // number fields named in keptNumbers ("TABLE.Field") get no index either: their values are kept
  // by row as they are read, and RowsWhereAnyEquals answers from them.
  void Preload(const std::vector<std::pair<QString, QString>>& tables, const QStringList& keepRowsOf = {},
               const QStringList& indexLater = {}, const QString& keptOrder = {},
               const QStringList& distinctOf = {}, const QStringList& keptNumbers = {});
  // For tests: while one lives, a large table is read in parts of `rows` rows (25,000 otherwise).
  class ScopedRowsPerPart {
   public:
    explicit ScopedRowsPerPart(int rows);
    ~ScopedRowsPerPart();
    ScopedRowsPerPart(const ScopedRowsPerPart&) = delete;
    ScopedRowsPerPart& operator=(const ScopedRowsPerPart&) = delete;

   private:
    int before_;
  };
  // The rows Preload kept of a table, once, while the table is unchanged since; null otherwise.
  std::shared_ptr<RowStore> TakeWholeRows(const QString& logicalName);
  void DropUnattached();
  bool IsAttached(const QString& logicalName) const;
  QString AttachedPath(const QString& logicalName) const;  // the file's path; empty when not attached
  QStringList AttachedTables() const;
  const TableSchema& Schema(const QString& logicalName) const;
  int FieldIndex(const QString& logicalName, const QString& field) const;  // in the schema; throws when absent

  // Rows of an attached table. Version() changes with every change of the table; no two loads or
  // changes of any table in the session share a version.
  const std::vector<qint64>& RowIds(const QString& logicalName) const;
  quint64 Version(const QString& logicalName) const;
  // The least and the greatest whole number of an indexed number field of an attached table, read
  // off its index; nothing when it holds none or has no index.
  std::optional<std::pair<qint64, qint64>> Extent(const QString& logicalName, int field);
  // The rowids of the rows that the changes of a table after its version `version` inserted, updated
  // or deleted, each once and ascending; nothing when they are not known (the table was loaded or
  // emptied since, a batch was undone, or too many changes were made since).
  std::optional<std::vector<qint64>> ChangedRowsSince(const QString& logicalName, quint64 version) const;
  static constexpr size_t kChangeLogLimit = 65536;
  Row ReadRow(const QString& logicalName, qint64 rowId);
  qint64 InsertRow(const QString& logicalName, const Row& row);  // returns the new row's id
  void UpdateRow(const QString& logicalName, qint64 rowId, const Row& row);
  void DeleteRow(const QString& logicalName, qint64 rowId);
  // Deletes the rows (rowids of the table, each once) in one change: one pass over the file order,
  // the file's rows from the last to the first. Inside a batch a failure undoes the whole batch.
  void DeleteRows(const QString& logicalName, const std::vector<qint64>& rowIds);
  void EmptyTable(const QString& logicalName);
  // Calls `visit` with the values of `fields` (indexes in the schema) of every row, in no set order.
  void ScanRows(const QString& logicalName, const QVector<int>& fields,
                const std::function<void(qint64 rowId, const Row& values)>& visit);

  // Runs a select in the logical names (Prepare) and calls `visit` with the cells of each row, in
  // the select's order, without making values of them: for scans of many rows.
  void ScanSelect(const QString& sql, const std::function<void(const RawCell* cells)>& visit);

  // Rowids of the rows where any of the number fields (indexes in the schema) holds its value, in
  // file order; answered from the fields' values kept by row (Preload's keptNumbers), brought up to
  // date through the change log, or else through indexes on those fields.
  std::vector<qint64> RowsWhereAnyEquals(const QString& logicalName, const QVector<std::pair<int, qint64>>& terms);

  // The field (index in the schema) of every row as numbers of its distinct values, kept while the
  // table is unchanged; null when the field holds more than kDistinctLimit distinct values.
  static constexpr int kDistinctLimit = 4096;
  const DistinctColumn* Distinct(const QString& logicalName, int field);

  // Statements in the logical names. A select gets the order clause of its table when it has none.
  Statement Prepare(const QString& sql);
  // Steps a statement that changes rows and writes the changes through; returns the changed rows.
  int ExecuteChange(sqlite3_stmt* stmt);
  sqlite3* Handle() const { return db_; }
  // A number no other session of the process has had, so that a session made where another was
  // destroyed is not taken for it.
  quint64 Serial() const { return serial_; }

  // Bulk work: changes inside are written once, at Commit; leaving without Commit undoes them all.
  class BatchScope {
   public:
    explicit BatchScope(Session& session = Session::Default());
    ~BatchScope();
    void Commit();
    BatchScope(const BatchScope&) = delete;
    BatchScope& operator=(const BatchScope&) = delete;

   private:
    Session& session_;
    bool done_ = false;
  };

 signals:
  // A table's rows changed (after every change outside a batch, once per table at a batch's end).
  void TableChanged(const QString& logicalName);

 private:
  struct Loaded;
  struct Change {
    QString table;
    int op;
    qint64 rowId;
  };

  Loaded& Get(const QString& logicalName) const;
  Loaded* FindSql(const QString& sqlName) const;
  void Load(Loaded& t);
  void CreateSqlTable(Loaded& t);
  static QString CreateTableSql(Loaded& t);  // also sets the table's natural order
  void PrepareRowStatements(Loaded& t);
  // Inserts the rows of the table's file; keepRows also keeps them in t.wholeRows, readAhead reads
  // the file on a second thread.
  static void FillRows(sqlite3* db, sqlite3_stmt* insert, Loaded& t, bool keepRows, bool readAhead);
  // The same for a large table, read in `parts` ranges of rows side by side, inside a transaction
  // of its own; `createSql` makes the table (CreateTableSql). The reading of the parts runs inside
  // inTurn, which calls it when it may take the cores. Runs thenIndex once the rows are in, while
  // the kept rows are still being put in order.
  static void FillRowsInParts(sqlite3* db, sqlite3_stmt* insert, Loaded& t, bool keepRows, int parts,
                              const QString& createSql, const std::function<void(const std::function<void()>&)>& inTurn,
                              const std::function<void()>& thenIndex);
  // Kept rows as the rows a query takes, their order by t.keptOrder worked out.
  static void StoreKept(Loaded& t, TableRows&& rows);
  static QString FieldIndexSql(const Loaded& t, int field, const QString& indexName);
  static QString IndexName(const Loaded& t, const QString& suffix);
  void FillSqlTable(Loaded& t, const QVector<Row>& rows);
  void FillFromFile(Loaded& t);
  // Runs insertAll with the table's insert statement inside one transaction (its own when none runs).
  void InsertRows(Loaded& t, const std::function<void(sqlite3_stmt*)>& insertAll);
  void DropSqlTable(Loaded& t);
  void Exec(const QString& sql);
  void IndexFieldsOf(const SqlShape& shape);
  // Brings the kept numbers of a table up to the table's version; false when they cannot answer.
  bool KeptNumbersCurrent(Loaded& t);
  static std::vector<qint64> InFileOrder(Loaded& t, std::vector<qint64> rowIds);  // the rows in the file's order
  // Whether the table's rowids stand in file order, and the bookkeeping of that as single rows are
  // put in (at their position) or taken out of the order.
  static bool OrderAscending(Loaded& t);
  static void OrderPlaced(Loaded& t, size_t at);
  static void OrderErased(Loaded& t);
  Row ReadNormalized(Loaded& t, qint64 rowId);
  void WriteThrough(Loaded& t, const std::vector<Change>& changes);
  void Touch(Loaded& t);
  void SaveBatchOrder(Loaded& t);  // keeps the order of a table touched by the batch before it changes
  void Changed(Loaded& t);
  void ForgetChanges(Loaded& t);
  void BeginBatch();
  void EndBatch(bool commit);
  [[noreturn]] void ThrowSqlite(const QString& what) const;

  static void UpdateHook(void* self, int op, const char* dbName, const char* table, long long rowId);
  static int Authorizer(void* self, int action, const char*, const char*, const char*, const char*);

  sqlite3* db_ = nullptr;
  std::shared_ptr<StatementCache> statements_;  // statements of Prepare given back, for reuse
  const quint64 serial_;
  TableOpener opener_;
  std::map<QString, std::unique_ptr<Loaded>> tables_;  // by logical name in lower case
  std::map<QString, std::unique_ptr<Loaded>> preloaded_;  // loaded by Preload, not yet attached
  bool defaultOpener_ = true;  // table files open on any thread
  bool capturing_ = false;
  bool ownAction_ = false;  // the engine itself runs a statement: truncation and schema changes allowed
  std::vector<Change> captured_;
  int batchDepth_ = 0;
  bool batchFailed_ = false;
  QSet<Loaded*> batchTouched_;
  int savepointSerial_ = 0;
  quint64 versionSerial_ = 0;
};

}  // namespace kf::db
