// The datasets of the database layer: a cursor over rows with fields, edits, filters and locate.
// Table (Table.h) and Query (Query.h) derive from DataSet; DataSource points data-aware widgets at one.
//
//   ds.Open(); ds.Close(); ds.Active();
//   ds.First(); while (!ds.Eof()) { ds.FieldByName("Surname").AsString(); ds.Next(); }
//   ds.Fields(0).AsInteger();                        // by position; an empty number reads 0, text ""
//   ds.RecordCount();                                // exact, also under a filter
//   ds.Edit(); ds.FieldByName("Note").SetAsString("x"); ds.Post();   // or Cancel()
//   ds.Insert() / ds.Append(); ... ds.Post();        // AfterInsert runs after the blank row is made
//   ds.Delete();                                     // the cursor stands on the next row
//   ds.SetFilter(Filter::Equals("Person_id", 7)); ds.SetFiltered(true); ds.SetFilterCaseInsensitive(true);
//   ds.Locate("Person_id", 7, /*caseInsensitive*/ false);   // moves only when found
//
// Moving the cursor or changing the filter while a row is being edited posts it when a field was
// changed, and cancels the edit otherwise. Every error is a DbError.
#pragma once
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>
#include <optional>

#include "platform/db/Filter.h"
#include "platform/db/TableFile.h"

namespace kf::db {

enum class DataSetState { Inactive, Browse, Edit, Insert };

struct FieldInfo {
  QString name;
  bool number = false;
  int size = 0;  // text size for table fields; 0 when unknown
};

class DataSet;

// A field of a dataset's current row (the edit buffer while a row is edited or inserted).
class Field {
 public:
  Field(DataSet* dataSet, int index) : ds_(dataSet), index_(index) {}
  QString FieldName() const;
  bool IsNumber() const;
  int Size() const;
  bool IsNull() const;
  QVariant Value() const;
  QString AsString() const;  // null gives ""; a number its shortest decimal ("27")
  int AsInteger() const;     // null or a text that is no number gives 0; a real is rounded
  void SetValue(const QVariant& value);
  void SetAsString(const QString& text);
  void SetAsInteger(qint64 value);

 private:
  DataSet* ds_;
  int index_;
};

QString ValueAsString(const QVariant& value);
int ValueAsInteger(const QVariant& value);

class DataSet : public QObject {
  Q_OBJECT

 public:
  explicit DataSet(QObject* parent = nullptr);
  ~DataSet() override;

  void Open();
  void Close();
  bool Active() const { return state_ != DataSetState::Inactive; }
  DataSetState State() const { return state_; }

  void First();
  void Next();
  void Prior();
  void Last();
  bool Eof();
  bool Bof();
  bool IsEmpty() { return RecordCount() == 0; }
  int RecordCount();
  int RecNo();                // 1-based position of the current row; 0 when there is none
  void SetRecNo(int recNo);   // moves to a 1-based position (clamped)

  int FieldCount() const { return int(fields_.size()); }
  const FieldInfo& FieldAttributes(int index) const { return fields_.at(index); }
  int FieldIndex(const QString& name) const;  // case-insensitive; -1 when absent
  Field FieldByName(const QString& name);     // throws when absent
  std::optional<Field> FindField(const QString& name);
  Field Fields(int index);
  // A cell of any visible row (for grids): row 0-based in the current order and filter.
  QVariant ValueAt(int row, int field);

  void Edit();
  void Insert();  // a new row before the current one
  void Append();  // a new row at the end
  void Post();
  void Cancel();
  void Delete();
  bool Modified() const { return modified_; }
  // A dataset over files that can only be read: every change is refused at its post or delete, before
  // anything is stored, with this text (the edit buffer stays). Empty (the default): changes are allowed.
  void SetReadOnlyReason(const QString& why) { readOnlyReason_ = why; }
  const QString& ReadOnlyReason() const { return readOnlyReason_; }

  void SetFilter(const Filter& filter);
  void SetFiltered(bool on);
  bool Filtered() const { return filtered_; }
  void SetFilterCaseInsensitive(bool on);
  bool FilterCaseInsensitive() const { return filterCaseInsensitive_; }

  bool Locate(const QString& field, const QVariant& value, bool caseInsensitive);

  // Event handlers, as the data module assigns them.
  std::function<void(DataSet&)> AfterPost;
  std::function<void(DataSet&)> AfterInsert;

 signals:
  void dataChanged();     // rows, order or filter changed; the dataset was opened or closed
  void currentChanged();  // another row became current, or the current row's values changed
  void stateChanged();
  void fieldChanged(int field);  // a field of the edit buffer was set

 protected:
  // Storage of the derived class. Rows are counted in the visible order (filter applied).
  virtual void DoOpen(QVector<FieldInfo>& fields) = 0;
  virtual void DoClose() = 0;
  virtual int DoCount() = 0;
  virtual QVariant DoValue(int row, int field) = 0;
  virtual qint64 DoKey(int row) = 0;             // identity of a row that survives changes
  virtual int DoIndexOfKey(qint64 key) = 0;      // -1 when the row is gone
  virtual bool DoStale() { return false; }       // true when others changed the rows
  virtual void DoRefresh() {}
  virtual void DoRebuildView() = 0;              // the filter changed
  // Stores the edit buffer; returns the row's index afterwards (-1 when the filter hides it).
  virtual int DoPost(bool inserting, int at, const Row& values) = 0;
  virtual void DoDelete(int row) = 0;
  virtual bool DoCanModify() const { return true; }
  // First visible row from `from` on that matches; -1 when none.
  virtual int DoFind(const BoundFilter& match, int from);

  BoundFilter BindFilter(const Filter& filter, bool caseInsensitive) const;
  BoundFilter ActiveFilter() const;  // the filter in force (empty when off)
  void CheckActive() const;
  void CheckModifiable() const;
  void CheckBrowseMode();  // posts or cancels a pending edit
  void Sync();             // catches up with changes made elsewhere, keeping the current row
  void SetCurrent(int row);
  void DataReset();        // after the rows changed: keeps the current row when it is still there
  int CurrentRow() const { return row_; }

 private:
  friend class Field;
  QVariant CurrentValue(int field);
  void SetBufferValue(int field, const QVariant& value);
  void SetState(DataSetState state);

  DataSetState state_ = DataSetState::Inactive;
  QVector<FieldInfo> fields_;
  int row_ = -1;
  qint64 key_ = -1;
  bool eof_ = true, bof_ = true;
  Row buffer_;
  bool modified_ = false;
  QString readOnlyReason_;
  int insertAt_ = 0;
  int rowBeforeInsert_ = -1;
  Filter filter_;
  bool filtered_ = false;
  bool filterCaseInsensitive_ = false;
};

// Points data-aware widgets at a dataset and passes its notifications on.
class DataSource : public QObject {
  Q_OBJECT

 public:
  explicit DataSource(QObject* parent = nullptr) : QObject(parent) {}
  DataSource(DataSet* dataSet, QObject* parent = nullptr);
  DataSet* GetDataSet() const { return ds_; }
  void SetDataSet(DataSet* dataSet);

 signals:
  void dataSetChanged();  // the source points at another dataset
  void dataChanged();
  void currentChanged();
  void stateChanged();
  void fieldChanged(int field);

 private:
  DataSet* ds_ = nullptr;
};

// Field `name` of the current row as text, and as a whole number; the field must exist.
QString FieldText(DataSet& ds, const char* name);
int FieldInteger(DataSet& ds, const char* name);

}  // namespace kf::db
