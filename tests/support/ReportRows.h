// The rows of a banded report given as texts: its field names and, for each row, one text a field.
#pragma once
#include <QStringList>
#include <QVector>

#include <utility>

#include "platform/report/Report.h"

namespace kf::test {

class RowsOf : public report::ReportData {
 public:
  RowsOf(QStringList fields, QVector<QStringList> rows) : fields_(std::move(fields)), rows_(std::move(rows)) {}
  int RowCount() override { return int(rows_.size()); }
  int FieldIndex(const QString& f) override { return int(fields_.indexOf(f)); }
  QString Text(int row, int field) override { return rows_[row][field]; }

 private:
  QStringList fields_;
  QVector<QStringList> rows_;
};

}  // namespace kf::test
