// A grid of texts with a fixed first row; a whole row can be set from a comma text.
// The texts sit in one flat table of the grid's own model (one text per cell, no object per cell), so
// that results of hundreds of thousands of rows fill and empty quickly.
#pragma once
#include <QColor>
#include <QFont>
#include <QTableView>

#include <optional>
#include <vector>

namespace kf {

class StringGridModel;

class StringGrid : public QTableView {
  Q_OBJECT
 public:
  StringGrid(int columns, int rows, QWidget* parent = nullptr);

  int rowCount() const;
  int columnCount() const;
  // Rows that go take their texts with them; new rows are empty.
  void setRowCount(int rows);

  QString cell(int col, int row) const;
  // Outside the grid: nothing happens.
  void setCell(int col, int row, const QString& text);
  // Takes whole rows at once: `texts` holds columnCount() texts a row from row 0 on (a last row not
  // full is dropped) and becomes the grid's texts, which keeps its own first `keepRows` rows in place
  // of the first ones of `texts`; the grid gets as many rows as `texts` holds.
  void setRows(std::vector<QString> texts, int keepRows);
  // Empties the row, then fills its cells from the items of the comma text (extra items are dropped).
  void setRowCommaText(int row, const QString& commaText);

  // The fixed (header) row: its colour and the font of its texts; it takes no selection.
  void setFixedColor(const QColor& color);
  void setFixedFont(const QFont& font);

  // A width of -1 hides the column.
  void setGridColumnWidth(int col, int width);
  int gridColumnWidth(int col) const;

  // The current cell; an invalid cell (-1) leaves the grid without one.
  void setCurrentCell(int row, int col);
  int currentRow() const;
  int currentColumn() const;

 private:
  StringGridModel* cells_;
};

}  // namespace kf
