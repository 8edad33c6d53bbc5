#include "platform/dbaware/StringGrid.h"

#include <QHeaderView>

#include "platform/dbaware/CommaText.h"

namespace kf {

StringGrid::StringGrid(int columns, int rows, QWidget* parent) : QTableWidget(rows, columns, parent) {
  horizontalHeader()->hide();
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(18);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setFixedColor(QColor(Qt::lightGray));
}

QString StringGrid::cell(int col, int row) const {
  const QTableWidgetItem* it = item(row, col);
  return it ? it->text() : QString();
}

void StringGrid::setCell(int col, int row, const QString& text) {
  if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount()) return;
  QTableWidgetItem* it = item(row, col);
  if (!it) {
    it = new QTableWidgetItem;
    if (row == 0) it->setBackground(fixedColor_);
    setItem(row, col, it);
  }
  it->setText(text);
}

void StringGrid::setRowCommaText(int row, const QString& commaText) {
  const QStringList items = SplitCommaText(commaText);
  for (int c = 0; c < columnCount(); ++c) setCell(c, row, c < items.size() ? items.at(c) : QString());
}

QString StringGrid::rowCommaText(int row) const {
  QStringList items;
  for (int c = 0; c < columnCount(); ++c) items << cell(c, row);
  return JoinCommaText(items);
}

void StringGrid::setFixedColor(const QColor& color) {
  fixedColor_ = color;
  for (int c = 0; c < columnCount(); ++c)
    if (QTableWidgetItem* it = item(0, c)) it->setBackground(color);
}

void StringGrid::setGridColumnWidth(int col, int width) {
  setColumnHidden(col, width < 0);
  if (width >= 0) setColumnWidth(col, width);
}

int StringGrid::gridColumnWidth(int col) const { return isColumnHidden(col) ? -1 : columnWidth(col); }

}  // namespace kf
