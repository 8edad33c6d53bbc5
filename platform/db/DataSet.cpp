#include "platform/db/DataSet.h"

#include <cmath>
#include <limits>

#include "platform/system/Connect.h"

namespace kf::db {

// ---------------------------------------------------------------------------------------------
// Values

QString ValueAsString(const QVariant& value) {
  if (value.isNull()) return QString();
  if (value.typeId() == QMetaType::Double) {
    const double d = value.toDouble();
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15) return QString::number(qint64(d));
    return QString::number(d, 'g', 15);
  }
  return value.toString();
}

int ValueAsInteger(const QVariant& value) {
  if (value.isNull()) return 0;
  double d;
  switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
      return int(value.toLongLong());
    case QMetaType::Double:
      d = value.toDouble();
      break;
    default: {
      bool ok = false;
      d = value.toString().trimmed().toDouble(&ok);
      if (!ok) return 0;
    }
  }
  if (!std::isfinite(d)) return 0;
  d = std::round(d);
  if (d > std::numeric_limits<int>::max() || d < std::numeric_limits<int>::min()) return 0;
  return int(d);
}

QString Field::FieldName() const { return ds_->fields_.at(index_).name; }
bool Field::IsNumber() const { return ds_->fields_.at(index_).number; }
int Field::Size() const { return ds_->fields_.at(index_).size; }
QVariant Field::Value() const { return ds_->CurrentValue(index_); }
bool Field::IsNull() const { return Value().isNull(); }
QString Field::AsString() const { return ValueAsString(Value()); }
int Field::AsInteger() const { return ValueAsInteger(Value()); }
void Field::SetValue(const QVariant& value) { ds_->SetBufferValue(index_, value); }
void Field::SetAsString(const QString& text) { ds_->SetBufferValue(index_, text); }
void Field::SetAsInteger(qint64 value) { ds_->SetBufferValue(index_, QVariant(value)); }

// ---------------------------------------------------------------------------------------------
// Dataset

DataSet::DataSet(QObject* parent) : QObject(parent) {}
DataSet::~DataSet() = default;

void DataSet::CheckActive() const {
  if (!Active()) throw DbError(QStringLiteral("Cannot perform this operation on a closed dataset (%1)").arg(objectName()));
}

void DataSet::SetState(DataSetState state) {
  if (state_ == state) return;
  state_ = state;
  emit stateChanged();
}

void DataSet::SetCurrent(int row) {
  row_ = row;
  key_ = row >= 0 ? DoKey(row) : -1;
}

void DataSet::DataReset() {
  const int count = DoCount();
  int row = key_ >= 0 ? DoIndexOfKey(key_) : -1;
  if (row < 0) row = std::min(row_, count - 1);
  if (row < 0 && count > 0) row = 0;
  SetCurrent(row);
  if (count == 0) eof_ = bof_ = true;
}

void DataSet::Sync() {
  if (!Active() || !DoStale()) return;
  DoRefresh();
  DataReset();
  emit dataChanged();
}

void DataSet::Open() {
  if (Active()) return;
  QVector<FieldInfo> fields;
  DoOpen(fields);
  fields_ = fields;
  try {
    DoRebuildView();
  } catch (...) {
    DoClose();
    fields_.clear();
    throw;
  }
  modified_ = false;
  buffer_.clear();
  state_ = DataSetState::Browse;
  const int count = DoCount();
  SetCurrent(count > 0 ? 0 : -1);
  bof_ = true;
  eof_ = count == 0;
  emit stateChanged();
  emit dataChanged();
  emit currentChanged();
}

void DataSet::Close() {
  if (!Active()) return;
  buffer_.clear();
  modified_ = false;
  DoClose();
  fields_.clear();
  row_ = -1;
  key_ = -1;
  eof_ = bof_ = true;
  state_ = DataSetState::Inactive;
  emit stateChanged();
  emit dataChanged();
}

void DataSet::CheckBrowseMode() {
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) {
    if (modified_)
      Post();
    else
      Cancel();
  }
}

void DataSet::First() {
  CheckActive();
  CheckBrowseMode();
  Sync();
  const int count = DoCount();
  SetCurrent(count > 0 ? 0 : -1);
  bof_ = true;
  eof_ = count == 0;
  emit currentChanged();
}

void DataSet::Next() {
  CheckActive();
  CheckBrowseMode();
  Sync();
  bof_ = false;
  if (row_ + 1 < DoCount()) {
    SetCurrent(row_ + 1);
    eof_ = false;
    emit currentChanged();
  } else {
    eof_ = true;
  }
}

void DataSet::Prior() {
  CheckActive();
  CheckBrowseMode();
  Sync();
  eof_ = false;
  if (row_ > 0) {
    SetCurrent(row_ - 1);
    bof_ = false;
    emit currentChanged();
  } else {
    bof_ = true;
  }
}

void DataSet::Last() {
  CheckActive();
  CheckBrowseMode();
  Sync();
  const int count = DoCount();
  SetCurrent(count - 1);
  eof_ = true;
  bof_ = count == 0;
  emit currentChanged();
}

bool DataSet::Eof() {
  if (!Active()) return true;
  Sync();
  return eof_ || row_ < 0;
}

bool DataSet::Bof() {
  if (!Active()) return true;
  Sync();
  return bof_ || row_ < 0;
}

int DataSet::RecordCount() {
  CheckActive();
  Sync();
  return DoCount();
}

int DataSet::RecNo() {
  if (!Active()) return 0;
  Sync();
  return row_ + 1;
}

void DataSet::SetRecNo(int recNo) {
  CheckActive();
  CheckBrowseMode();
  Sync();
  const int count = DoCount();
  if (count == 0) return;
  SetCurrent(std::clamp(recNo - 1, 0, count - 1));
  bof_ = eof_ = false;
  emit currentChanged();
}

int DataSet::FieldIndex(const QString& name) const {
  for (int i = 0; i < fields_.size(); ++i)
    if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

Field DataSet::FieldByName(const QString& name) {
  const int i = FieldIndex(name);
  if (i < 0) throw DbError(QStringLiteral("%1: Field '%2' not found").arg(objectName(), name));
  return Field(this, i);
}

std::optional<Field> DataSet::FindField(const QString& name) {
  const int i = FieldIndex(name);
  if (i < 0) return std::nullopt;
  return Field(this, i);
}

Field DataSet::Fields(int index) {
  if (index < 0 || index >= fields_.size())
    throw DbError(QStringLiteral("%1: Field index %2 out of range").arg(objectName()).arg(index));
  return Field(this, index);
}

QVariant DataSet::CurrentValue(int field) {
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) return buffer_.value(field);
  if (!Active()) return QVariant();
  Sync();
  if (row_ < 0) return QVariant();
  return DoValue(row_, field);
}

QVariant DataSet::ValueAt(int row, int field) {
  if (!Active()) return QVariant();
  if (state_ == DataSetState::Edit && row == row_) return buffer_.value(field);
  Sync();
  if (row < 0 || row >= DoCount() || field < 0 || field >= fields_.size()) return QVariant();
  return DoValue(row, field);
}

void DataSet::SetBufferValue(int field, const QVariant& value) {
  if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
    throw DbError(QStringLiteral("%1: Dataset not in edit or insert mode").arg(objectName()));
  if (field < 0 || field >= fields_.size()) throw DbError(QStringLiteral("Field index out of range"));
  QVariant v = value;
  if (fields_[field].number && !v.isNull() && v.typeId() != QMetaType::LongLong && v.typeId() != QMetaType::Int &&
      v.typeId() != QMetaType::Double) {
    const QString text = v.toString().trimmed();
    if (text.isEmpty()) {
      v = QVariant();
    } else {
      bool ok = false;
      const double d = text.toDouble(&ok);
      if (!ok) throw DbError(QStringLiteral("'%1' is not a valid number for %2").arg(text, fields_[field].name));
      v = d == std::floor(d) ? QVariant(qint64(d)) : QVariant(d);
    }
  } else if (v.typeId() == QMetaType::Int) {
    v = QVariant(v.toLongLong());
  } else if (!v.isNull() && v.typeId() == QMetaType::QString && v.toString().isEmpty()) {
    v = QVariant();  // an empty text is null
  }
  if (buffer_.size() < fields_.size()) buffer_.resize(fields_.size());
  buffer_[field] = v;
  modified_ = true;
  emit fieldChanged(field);
}

void DataSet::CheckModifiable() const {
  CheckActive();
  if (!DoCanModify()) throw DbError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(objectName()));
}

void DataSet::Edit() {
  CheckModifiable();
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) return;
  Sync();
  if (row_ < 0) throw DbError(QStringLiteral("%1: No current record to edit").arg(objectName()));
  buffer_.resize(fields_.size());
  for (int i = 0; i < fields_.size(); ++i) buffer_[i] = DoValue(row_, i);
  modified_ = false;
  SetState(DataSetState::Edit);
}

void DataSet::Insert() {
  CheckModifiable();
  CheckBrowseMode();
  Sync();
  rowBeforeInsert_ = row_;
  insertAt_ = row_ < 0 ? 0 : row_;
  buffer_ = Row(fields_.size());
  modified_ = false;
  SetState(DataSetState::Insert);
  emit currentChanged();
  if (AfterInsert) AfterInsert(*this);
}

void DataSet::Append() {
  CheckModifiable();
  CheckBrowseMode();
  Sync();
  rowBeforeInsert_ = row_;
  insertAt_ = DoCount();
  buffer_ = Row(fields_.size());
  modified_ = false;
  SetState(DataSetState::Insert);
  emit currentChanged();
  if (AfterInsert) AfterInsert(*this);
}

void DataSet::Post() {
  CheckActive();
  // Refused before the row is stored: the edit buffer and the state stay for another try or a cancel.
  if (!readOnlyReason_.isEmpty()) throw DbError(readOnlyReason_);
  if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
    throw DbError(QStringLiteral("%1: Dataset not in edit or insert mode").arg(objectName()));
  const bool inserting = state_ == DataSetState::Insert;
  if (inserting || modified_) {
    const int row = DoPost(inserting, inserting ? insertAt_ : row_, buffer_);  // throws: the edit stays
    if (row >= 0)
      SetCurrent(row);
    else
      DataReset();
  }
  buffer_.clear();
  modified_ = false;
  SetState(DataSetState::Browse);
  eof_ = bof_ = false;
  emit dataChanged();
  emit currentChanged();
  if (AfterPost) AfterPost(*this);
}

void DataSet::Cancel() {
  if (state_ == DataSetState::Insert) {
    buffer_.clear();
    modified_ = false;
    SetState(DataSetState::Browse);
    const int count = DoCount();
    SetCurrent(std::min(rowBeforeInsert_, count - 1));
    emit currentChanged();
  } else if (state_ == DataSetState::Edit) {
    buffer_.clear();
    modified_ = false;
    SetState(DataSetState::Browse);
    emit currentChanged();
  }
}

void DataSet::Delete() {
  CheckModifiable();
  if (state_ == DataSetState::Insert) {
    Cancel();
    return;
  }
  if (!readOnlyReason_.isEmpty()) throw DbError(readOnlyReason_);
  Cancel();
  Sync();
  if (row_ < 0) throw DbError(QStringLiteral("%1: No record to delete").arg(objectName()));
  const int at = row_;
  DoDelete(at);
  const int count = DoCount();
  SetCurrent(std::min(at, count - 1));
  eof_ = count == 0;
  bof_ = count == 0;
  emit dataChanged();
  emit currentChanged();
}

BoundFilter DataSet::BindFilter(const Filter& filter, bool caseInsensitive) const {
  return BoundFilter(
      filter,
      [this](const QString& name) {
        const int i = FieldIndex(name);
        return BoundFilter::FieldRef{i, i >= 0 && fields_[i].number};
      },
      caseInsensitive);
}

BoundFilter DataSet::ActiveFilter() const {
  if (!filtered_ || filter_.IsEmpty()) return BoundFilter();
  return BindFilter(filter_, filterCaseInsensitive_);
}

void DataSet::SetFilter(const Filter& filter) {
  if (Active()) CheckBrowseMode();
  filter_ = filter;
  if (Active() && filtered_) {
    DoRebuildView();
    First();
    emit dataChanged();
  }
}

void DataSet::SetFiltered(bool on) {
  if (filtered_ == on) return;
  if (Active()) CheckBrowseMode();
  filtered_ = on;
  if (Active()) {
    DoRebuildView();
    First();
    emit dataChanged();
  }
}

void DataSet::SetFilterCaseInsensitive(bool on) {
  if (filterCaseInsensitive_ == on) return;
  if (Active()) CheckBrowseMode();
  filterCaseInsensitive_ = on;
  if (Active() && filtered_) {
    DoRebuildView();
    First();
    emit dataChanged();
  }
}

int DataSet::DoFind(const BoundFilter& match, int from) {
  const int count = DoCount();
  for (int i = from; i < count; ++i)
    if (match.Matches([this, i](int f) { return DoValue(i, f); })) return i;
  return -1;
}

bool DataSet::Locate(const QString& field, const QVariant& value, bool caseInsensitive) {
  CheckActive();
  CheckBrowseMode();
  Sync();
  const int row = DoFind(BindFilter(Filter::Equals(field, value), caseInsensitive), 0);
  if (row < 0) return false;
  SetCurrent(row);
  eof_ = bof_ = false;
  emit currentChanged();
  return true;
}

// ---------------------------------------------------------------------------------------------
// Data source

DataSource::DataSource(DataSet* dataSet, QObject* parent) : QObject(parent) { SetDataSet(dataSet); }

void DataSource::SetDataSet(DataSet* dataSet) {
  if (ds_ == dataSet) return;
  if (ds_) disconnect(ds_, nullptr, this, nullptr);
  ds_ = dataSet;
  if (ds_) {
    kf::Connect(ds_, &DataSet::dataChanged, this, &DataSource::dataChanged);
    kf::Connect(ds_, &DataSet::currentChanged, this, &DataSource::currentChanged);
    kf::Connect(ds_, &DataSet::stateChanged, this, &DataSource::stateChanged);
    kf::Connect(ds_, &DataSet::fieldChanged, this, &DataSource::fieldChanged);
    kf::Connect(ds_, &QObject::destroyed, this, [this] { ds_ = nullptr; emit dataSetChanged(); });
  }
  emit dataSetChanged();
}

QString FieldText(DataSet& ds, const char* name) { return ds.FieldByName(QLatin1String(name)).AsString(); }
int FieldInteger(DataSet& ds, const char* name) { return ds.FieldByName(QLatin1String(name)).AsInteger(); }

}  // namespace kf::db
