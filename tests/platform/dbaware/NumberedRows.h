// Rows "Row 1" to "Row n" of one field, in rising or falling order, for the grid tests; Change
// changes them as a change of their table does.
#pragma once
#include <QVariant>

#include "platform/db/DataSet.h"

namespace kf {

class NumberedRows : public db::DataSet {
 public:
  void Change(int rows, bool falling = false) {
    n_ = rows;
    falling_ = falling;
    DataReset();
    emit dataChanged();
  }

 protected:
  void DoOpen(QVector<db::FieldInfo>& fields) override { fields = {db::FieldInfo{QStringLiteral("NOM")}}; }
  void DoClose() override {}
  int DoCount() override { return n_; }
  QVariant DoValue(int row, int) override { return QStringLiteral("Row %1").arg(falling_ ? n_ - row : row + 1); }
  qint64 DoKey(int row) override { return row; }
  int DoIndexOfKey(qint64 key) override { return key < n_ ? int(key) : -1; }
  void DoRebuildView() override {}
  int DoPost(bool, int at, const db::Row&) override { return at; }
  void DoDelete(int) override {}

 private:
  int n_ = 3;
  bool falling_ = false;
};

}  // namespace kf
