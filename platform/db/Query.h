// Queries over the session's tables, and the update object of a live query.
//
//   Query q;                                   // Session::Default() unless another is given
//   q.Close(); q.SQL().Clear();
//   q.SQL().Add("select * from PERSONS");      // logical table names only (Session.h)
//   q.SQL().Add("where Person_id=:param1");
//   q.Prepare();                               // optional: Open prepares
//   q.ParamByName("param1").SetAsInteger(7);   // one name used twice is one value
//   q.Open(); q.FieldByName("Surname").AsString(); q.Fields(0).AsInteger(); q.RecordCount();
//   q.ExecSQL();                               // insert/update/delete, written through to the files
//
// An open query holds its result rows (a snapshot of the select). A live query (SetRequestLive) can
// be edited like a table; with cached updates its changes wait in a cache:
//   UpdatesPending(); CommitUpdates() writes what waits through the update object's statements and
//   empties the cache; CancelUpdates() puts the rows back as they were (a new row goes, and only it).
// UpdateSql holds the modify/insert/delete statements; a parameter ":x" takes field x of the row,
// ":OLD_x" field x as it was before the pending change. UpdateSql::Apply(kind) runs one statement for
// the current row, and the row's pending change of that kind is then no longer pending.
// Close drops pending changes; the filter stays in force across Close and Open.
// The fast paths of the lists over a query's rows (the whole table read in place, an order worked out
// ahead, a visit in order from another thread) and their lock are in OrderedRows.h.
#pragma once
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/db/DataSet.h"
#include "platform/db/RowSearch.h"
#include "platform/db/Session.h"
#include "platform/db/SqlText.h"

namespace kf::db {

class Query;
class RowStore;       // OrderedRows.h
class OrderedRows;    // OrderedRows.h
struct OrderAheadTask;

// The SQL text of a query or update statement, as lines.
class SqlLines {
 public:
  explicit SqlLines(std::function<void()> changed = {}) : changed_(std::move(changed)) {}
  void Clear();
  void Add(const QString& line);
  void SetText(const QString& text);  // lines separated by line breaks
  QString Text() const { return lines_.join(u'\n'); }
  int Count() const { return int(lines_.size()); }
  const QStringList& Lines() const { return lines_; }
  SqlLines& operator=(const QStringList& lines);

 private:
  QStringList lines_;
  std::function<void()> changed_;
};

class Param {
 public:
  explicit Param(const QString& name = QString()) : name_(name) {}
  QString Name() const { return name_; }
  void SetAsInteger(qint64 value) { value_ = QVariant(value); bound_ = true; }
  void SetAsString(const QString& value) { value_ = QVariant(value); bound_ = true; }
  void SetValue(const QVariant& value) { value_ = value; bound_ = true; }
  void Clear() { value_ = QVariant(); bound_ = true; }
  const QVariant& Value() const { return value_; }
  bool Bound() const { return bound_; }

 private:
  QString name_;
  QVariant value_;
  bool bound_ = false;
};

enum class UpdateKind { Modify, Insert, Delete };

class UpdateSql : public QObject {
  Q_OBJECT

 public:
  explicit UpdateSql(QObject* parent = nullptr);
  SqlLines& ModifySQL() { return modify_; }
  SqlLines& InsertSQL() { return insert_; }
  SqlLines& DeleteSQL() { return delete_; }
  SqlLines& SQL(UpdateKind kind);
  void SetDataSet(Query* query) { query_ = query; }
  Query* GetDataSet() const { return query_; }
  // Runs the statement of `kind` for the current row of the dataset.
  void Apply(UpdateKind kind);

 private:
  friend class Query;
  // Runs the statement with the values of a row (`row`) and of the row before its change (`old`).
  void Run(UpdateKind kind, const Row& row, const Row& old);
  SqlLines modify_, insert_, delete_;
  Query* query_ = nullptr;
};

class Query : public DataSet {
  Q_OBJECT

 public:
  explicit Query(QObject* parent = nullptr, Session* session = nullptr);
  ~Query() override;

  SqlLines& SQL() { return sql_; }
  void SetDatabaseName(const QString& folder) { folder_ = folder; }  // kept: tables come from the session
  QString DatabaseName() const { return folder_; }
  Session& GetSession() const { return *session_; }

  void Prepare();
  // Closes the query, replaces its SQL by the lines and prepares it (parameters are bound next).
  void SetSql(std::initializer_list<QString> lines);
  // SetSql, then binds the lone parameter param1 when one is given, and opens the query; what is
  // bound to the query hears of the query open again, not of it closed in between.
  void Reopen(std::initializer_list<QString> lines, std::optional<qint64> param1 = std::nullopt);
  // The same, the parameters bound by `bind` before the query opens.
  void Reopen(std::initializer_list<QString> lines, const std::function<void(Query&)>& bind);
  bool Prepared() const { return bool(stmt_); }
  Param& ParamByName(const QString& name);  // throws when the SQL has no such parameter
  void ExecSQL();
  int RowsAffected() const { return rowsAffected_; }

  // Live result and cached updates.
  void SetRequestLive(bool live) { requestLive_ = live; }
  void SetCachedUpdates(bool cached) { cachedUpdates_ = cached; }
  bool CachedUpdates() const { return cachedUpdates_; }
  void SetUpdateObject(UpdateSql* updateObject);
  UpdateSql* UpdateObject() const { return updateObject_; }
  bool UpdatesPending() const { return !pending_.empty(); }
  void CommitUpdates();
  void CancelUpdates();

 protected:
  void DoOpen(QVector<FieldInfo>& fields) override;
  void DoClose() override;
  int DoCount() override;
  QVariant DoValue(int row, int field) override;
  qint64 DoKey(int row) override;
  int DoIndexOfKey(qint64 key) override;
  int IndexOfSerialNear(quint32 serial, int slotNear);  // the view row of the row, looked for at slotNear first
  void DoRebuildView() override;
  int DoFind(const BoundFilter& match, int from) override;
  int DoPost(bool inserting, int at, const Row& values) override;
  void DoDelete(int row) override;
  bool DoCanModify() const override { return requestLive_; }

 private:
  friend class UpdateSql;
  // The fast paths over the rows (OrderedRows.h) read the query through these hooks only.
  friend class OrderedRows;
  const std::shared_ptr<RowStore>& Rows() const { return rows_; }
  // The table a "select *" without a where reads whole; empty for any other statement.
  const QString& WholeTable() const { return wholeTable_; }
  // True while the rows are the whole table as it stands, changes waiting in the cache aside.
  bool HoldsWholeTableBeforeCommit() const;
  // The terms of `orderLine` ("order by ...") as (result column, descending), added to `terms`; false
  // when the query does not order its rows itself or a term is not one of its result columns.
  bool OwnOrderTerms(const QString& orderLine, std::vector<std::pair<int, bool>>& terms) const;
  // The order worked out ahead for the query, kept until the next one replaces it.
  std::unique_ptr<OrderAheadTask>& OrderAheadWork() { return orderAhead_; }

  struct Pending {
    quint32 serial;
    UpdateKind kind;
    Row old;     // the row before the change (modify, delete)
    int oldAt;   // where the row stood at the change: a deleted row's place, where to look for the others
  };

  // Offers (or withdraws) this query's rows of a whole table to the searches of that table.
  void HoldWholeTable(bool hold);
  // The rows of the whole table `table` that an open query of `session` holds as the table now
  // stands, no change of its own waiting; null when none does.
  static std::shared_ptr<RowStore> CurrentWholeRows(Session* session, const QString& table);
  void SqlChanged();
  // Sorts `rows` by sortTerms_, after the order ahead worked out for them when the sort needs it.
  void SortRows(RowStore& rows);
  // Takes the terms of `clause` as result columns of `stmt` (sortTerms_); false when one is not.
  bool ResolveOrder(sqlite3_stmt* stmt, const OrderClause& clause);
  // The terms of `clause` as (result column of `stmt`, descending), added to `terms`; false when one
  // is not such a column.
  static bool TermsOf(sqlite3_stmt* stmt, const OrderClause& clause, std::vector<std::pair<int, bool>>& terms);
  QString SnapshotKey() const;  // the statement without its order, and the parameter values
  // The statement that reads the table from end to end, bound, for a search whose ranges take in
  // most of its table; null when SQLite's own plan serves.
  sqlite3_stmt* ScanInstead();
  void Bind(sqlite3_stmt* stmt);
  int SlotOf(int viewRow) const;
  Pending* PendingOf(quint32 serial);
  Row CurrentRowValues();
  Row OldValuesOf(quint32 serial);
  void AppliedCurrent(UpdateKind kind);
  void CommitUnlessCached();

  Session* session_;
  quint64 sessionSerial_;
  QString folder_;
  SqlLines sql_;
  std::vector<Param> params_;
  Statement stmt_;
  Statement scanStmt_;  // ScanInstead's, once prepared
  int rowsAffected_ = 0;
  bool requestLive_ = false;
  bool cachedUpdates_ = false;
  UpdateSql* updateObject_ = nullptr;
  std::shared_ptr<RowStore> rows_;
  // The order done by the query itself: (result column, descending) of every term; empty when SQLite
  // orders the rows. sortBase_ is the statement without its order, sortTable_ the table it reads.
  std::vector<std::pair<int, bool>> sortTerms_;
  QString sortBase_, sortTable_;
  // The statement without its order as a search that held rows may answer (RowSearch.h).
  std::optional<RowSearch> search_;
  // The rows last read for such an order, kept for a re-sort while the table is unchanged.
  std::shared_ptr<RowStore> snapshot_;
  QString snapshotKey_;
  quint64 snapshotVersion_ = 0;
  bool snapshotChanged_ = false;  // a row of the kept rows changed in place since they were read
  // The table a "select *" without a where reads whole, and its version when the rows were last
  // known to be that table's rows (0 for none).
  QString wholeTable_;
  quint64 wholeVersion_ = 0;
  bool useView_ = false;
  std::vector<int> view_;  // slot indexes of the visible rows when a filter is on
  std::vector<Pending> pending_;
  std::unique_ptr<OrderAheadTask> orderAhead_;
};

}  // namespace kf::db
