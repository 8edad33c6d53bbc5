// A grid of texts with fixed first rows and columns; a whole row can be set from a comma text.
#pragma once
#include <QColor>
#include <QTableWidget>

namespace kf {

class StringGrid : public QTableWidget {
  Q_OBJECT
 public:
  StringGrid(int columns, int rows, QWidget* parent = nullptr);

  QString cell(int col, int row) const;
  void setCell(int col, int row, const QString& text);
  // Empties the row, then fills its cells from the items of the comma text (extra items are dropped).
  void setRowCommaText(int row, const QString& commaText);
  QString rowCommaText(int row) const;
  void setFixedColor(const QColor& color);
  // A width of -1 hides the column.
  void setGridColumnWidth(int col, int width);
  int gridColumnWidth(int col) const;

 private:
  QColor fixedColor_;
};

}  // namespace kf
