// The data grid: a table view whose columns (field, title, width) are set up front; the rows come from
// the model that the database binding gives it. Column titles are set by index, header colours can be
// changed, and a click on a column title (either mouse button) is reported as a signal.
#pragma once
#include <QColor>
#include <QTableView>
#include <QVector>

#include "platform/dbaware/DataAware.h"

class QAbstractItemModel;
class QStandardItemModel;

namespace kf {

struct DBGridColumn {
  QString fieldName;
  QString title;
  int width = 64;  // -1 hides the column
};

class DBGridHeaderModel;

class DBGrid : public QTableView, public DataAware {
  Q_OBJECT
 public:
  explicit DBGrid(QWidget* parent = nullptr);

  void setColumns(const QVector<DBGridColumn>& columns);
  int columnCount() const { return int(columns_.size()); }
  const DBGridColumn& column(int i) const { return columns_.at(i); }
  void setColumnTitle(int i, const QString& title);
  QString columnTitle(int i) const;
  // A width of -1 hides the column, any other width shows it at that width.
  void setGridColumnWidth(int i, int width);
  int gridColumnWidth(int i) const;
  // Every column back at its own width (hidden at -1).
  void applyColumnWidths();
  void setTitleColors(const QColor& background, const QColor& text);
  void setColumnTitleColor(int i, const QColor& color);
  QColor columnTitleColor(int i) const;
  // Rows to show, one model column per grid column in order; nullptr goes back to no rows.
  void setRowModel(QAbstractItemModel* model);

 signals:
  void titleClicked(int column, Qt::MouseButton button);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QVector<DBGridColumn> columns_;
  QVector<QColor> titleColors_;  // background of each column's title; invalid: the header's own
  DBGridHeaderModel* proxy_;
  QStandardItemModel* empty_;
  friend class DBGridHeaderModel;
};

}  // namespace kf
