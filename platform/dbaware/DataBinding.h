// Binding of the data-aware widgets to data sources: grids show the rows of the dataset and follow
// its current row (a click on a row makes it current); single-field widgets show the field of the
// current row and write what the user types into the dataset's edit buffer.
#pragma once
#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>

#include <functional>

#include "platform/db/DataSet.h"

class QWidget;

namespace kf {

class DBGrid;

// The rows of a data source's dataset, one model column per field name given.
class DataSetModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  DataSetModel(db::DataSource* source, QStringList fieldNames, QObject* parent = nullptr);
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  db::DataSource* source() const { return source_; }
  const QStringList& fieldNames() const { return names_; }
  void reload();

 private:
  db::DataSet* dataSet() const;
  QPointer<db::DataSource> source_;
  QStringList names_;
  QVector<int> fieldIndexes_;
  int rows_ = 0;
  mutable bool readFailed_ = false;  // a read failed since the last reload: the cells stay empty
};

// Binds a grid to a data source (nullptr detaches it: the grid then shows no rows).
void BindGrid(DBGrid* grid, db::DataSource* source);
// The data source a grid is bound to, or nullptr.
db::DataSource* BoundSource(const DBGrid* grid);

// Binds a single-field widget (DBEdit, DBMemo, DBText, DBComboBox) to a data source; its DataField
// names the field.
void BindField(QWidget* widget, db::DataSource* source);

// Binds every data-aware widget under `root` whose DataSource name `lookup` resolves.
void BindAll(QWidget* root, const std::function<db::DataSource*(const QString&)>& lookup);

}  // namespace kf
