// A table dataset: the rows of one table file, in file order (key order for a keyed table, insertion
// order otherwise), read live from the session, so every dataset over the same table sees one copy.
//
//   Table t;                                   // Session::Default() unless another is given
//   t.SetLogicalName("PERSONS");               // the name SQL text uses for this table
//   t.SetDatabaseName("/data/");               // folder; empty: the current folder
//   t.SetTableName("Smith_P");                 // with or without ".db"
//   t.Open(); ... t.Close();
//   t.EmptyTable();                            // open or closed
//
// Changes are written to the file before the call returns (Session.h). The rest is DataSet.h.
#pragma once
#include <vector>

#include "platform/db/DataSet.h"
#include "platform/db/Session.h"

namespace kf::db {

class Table : public DataSet {
  Q_OBJECT

 public:
  explicit Table(QObject* parent = nullptr, Session* session = nullptr);
  ~Table() override;

  void SetDatabaseName(const QString& folder);
  QString DatabaseName() const { return folder_; }
  void SetTableName(const QString& name);
  QString TableName() const { return name_; }
  void SetLogicalName(const QString& name);
  QString LogicalName() const { return logical_; }
  QString FilePath() const;  // the .db file the table opens
  Session& GetSession() const { return *session_; }

  void EmptyTable();

  // Opens the tables together: their files are loaded side by side (Session::Preload), then each is
  // opened as by Open. The rows of those in readWhole are kept for a "select *" of the whole table
  // that follows at once, sorted by keptOrder (its "order by", worked out during the load). The number
  // fields in indexLater ("TABLE.Field", logical names) get their index when a statement first selects
  // by them rather than during the open. The distinct values of the fields in distinctOf (the same
  // form) are counted while the rows are read (Session::Distinct). The number fields in keptNumbers
  // (the same form) are kept by row in memory for Session::RowsWhereAnyEquals, with no index.
  static void OpenAll(const std::vector<Table*>& tables, const std::vector<Table*>& readWhole = {},
                      const QStringList& indexLater = {}, const QString& keptOrder = {},
                      const QStringList& distinctOf = {}, const QStringList& keptNumbers = {});

 protected:
  void DoOpen(QVector<FieldInfo>& fields) override;
  void DoClose() override;
  int DoCount() override;
  QVariant DoValue(int row, int field) override;
  qint64 DoKey(int row) override;
  int DoIndexOfKey(qint64 key) override;
  bool DoStale() override;
  void DoRefresh() override;
  void DoRebuildView() override;
  int DoPost(bool inserting, int at, const Row& values) override;
  void DoDelete(int row) override;
  int DoFind(const BoundFilter& match, int from) override;

 private:
  const std::vector<qint64>& Rows() const;
  QString SessionName() const;
  void CheckInactive() const;
  // The row ids that match, in the table's order, into `out` (whose room is used again); with
  // everyRow, true and nothing in `out` when every row matches.
  bool Matching(const BoundFilter& match, std::vector<qint64>& out, bool everyRow = false) const;

  Session* session_;
  QString folder_, name_, logical_;
  QString attachedAs_;
  bool useView_ = false;
  std::vector<qint64> view_;
  quint64 version_ = 0;
  qint64 cachedRowId_ = -1;
  quint64 cachedVersion_ = 0;
  Row cachedRow_;
};

}  // namespace kf::db
