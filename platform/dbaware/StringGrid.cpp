/*
 * Shows a table of texts whose first row is fixed: it has its own colour and font and cannot be
 * selected. The grid passes its calls on to a model that holds the texts in one flat vector, and
 * the model tells the view what changed. The column count is set at construction, while rows come
 * and go by a new row count or by a whole new set of texts. Reads and writes outside the table
 * give an empty text or do nothing.
 */
#include "platform/dbaware/StringGrid.h"

#include <QAbstractTableModel>
#include <QHeaderView>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/dbaware/CommaText.h"
#include "platform/system/Threads.h"

namespace kf {

// The texts of the grid, row after row, and the look of its fixed row.
class StringGridModel : public QAbstractTableModel {
 public:
  StringGridModel(int columns, int rows, QObject* parent)
      : QAbstractTableModel(parent), columns_(qMax(0, columns)), rows_(qMax(0, rows)) {
    texts_.resize(size_t(columns_) * size_t(rows_));
  }

  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : columns_; }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    switch (role) {
      case Qt::DisplayRole: return Text(index.column(), index.row());
      case Qt::BackgroundRole:
        if (index.row() < kFixedRows && fixedColor.isValid()) return fixedColor;
        return {};
      case Qt::FontRole:
        if (index.row() < kFixedRows && fixedFont) return *fixedFont;
        return {};
      default: return {};
    }
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    if (!index.isValid()) return Qt::NoItemFlags;
    return index.row() < kFixedRows ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  }

  bool Inside(int col, int row) const { return row >= 0 && row < rows_ && col >= 0 && col < columns_; }

  // A position outside gives an empty text, so callers need not check the bounds first.
  QString Text(int col, int row) const {
    return Inside(col, row) ? texts_[size_t(row) * size_t(columns_) + size_t(col)] : QString();
  }

  void SetText(int col, int row, const QString& text) {
    if (!Inside(col, row)) return;
    texts_[size_t(row) * size_t(columns_) + size_t(col)] = text;
    const QModelIndex i = createIndex(row, col);
    emit dataChanged(i, i);
  }

  // Takes whole rows from `texts`, laid out like texts_, but keeps the first `keepRows` rows the
  // grid has now, whatever the caller put in their place. An incomplete last row is dropped: 8
  // texts in 3 columns make 2 rows. Afterwards `texts` holds the old contents.
  void TakeRows(std::vector<QString>& texts, int keepRows) {
    if (columns_ == 0) return;
    const int rows = int(texts.size() / size_t(columns_));
    texts.resize(size_t(rows) * size_t(columns_));
    // No more rows can be kept than both the old and the new table have.
    const int keep = qBound(0, keepRows, qMin(rows, rows_));
    std::move(texts_.begin(), texts_.begin() + std::ptrdiff_t(size_t(keep) * size_t(columns_)), texts.begin());
    // The rows that stay change their texts; the views hear of the rows that come or go as they do
    // for a new row count.
    const int before = rows_;
    // The row count and the texts change together between the begin and end calls, so that a view
    // asking in endRemoveRows() or endInsertRows() finds them in agreement.
    if (rows < before) {
      beginRemoveRows({}, rows, before - 1);
      rows_ = rows;
      texts_.swap(texts);
      endRemoveRows();
    } else if (rows > before) {
      beginInsertRows({}, before, rows - 1);
      rows_ = rows;
      texts_.swap(texts);
      endInsertRows();
    } else {
      texts_.swap(texts);
    }
    // Rows present before and after, less the kept ones, have new texts. From 5 rows to 3 with 1
    // kept, rows 3 and 4 are removed and rows 1 and 2 reported as changed.
    const int changed = qMin(before, rows);
    if (changed > keep) emit dataChanged(createIndex(keep, 0), createIndex(changed - 1, columns_ - 1));
  }

  void SetRowCount(int rows) {
    rows = qMax(0, rows);
    if (rows < rows_) {
      beginRemoveRows({}, rows, rows_ - 1);
      rows_ = rows;
      // rows_ is already the new count here, so this keeps just the texts of the rows that stay.
      DropTexts(size_t(rows_) * size_t(columns_));
      endRemoveRows();
    } else if (rows > rows_) {
      beginInsertRows({}, rows_, rows - 1);
      rows_ = rows;
      texts_.resize(size_t(rows_) * size_t(columns_));
      endInsertRows();
    }
  }

  // Tells the views that the fixed row looks different.
  void FixedRowChanged() {
    // Without a cell there is no valid index to report.
    if (rows_ > 0 && columns_ > 0) emit dataChanged(index(0, 0), index(kFixedRows - 1, columns_ - 1));
  }

  static constexpr int kFixedRows = 1;
  QColor fixedColor;
  std::optional<QFont> fixedFont;

 private:
  // Keeps the first `keep` texts. When most of a large grid goes, the texts that go are freed on a
  // thread of their own (the next drop waits for it), so that emptying a grid of hundreds of
  // thousands of rows takes no time of the window's thread.
  void DropTexts(size_t keep) {
    constexpr size_t kFreedAside = 65536;
    // `keep` must not exceed the texts held, as the subtraction is unsigned; SetRowCount() calls
    // this just when rows go.
    const size_t gone = texts_.size() - keep;
    // Few texts going, or more staying than going, are dropped in place: of 200000 texts with
    // 120000 kept, 80000 go, yet moving the rest would cost more.
    if (gone < kFreedAside || keep > gone) {
      texts_.resize(keep);
      return;
    }
    auto old = std::make_shared<std::vector<QString>>(std::make_move_iterator(texts_.begin()),
                                                      std::make_move_iterator(texts_.begin() + std::ptrdiff_t(keep)));
    // After the swap texts_ has the kept texts and `old` the rest. The task clears the vector
    // itself, so the strings are freed there whichever holder of the pointer goes last.
    old->swap(texts_);
    freeing_ = BackgroundTask([old] { old->clear(); });
  }

  int columns_, rows_;
  // Always rows_ * columns_ texts; the cell at column 2, row 3 of a grid with 4 columns is number
  // 3 * 4 + 2 = 14.
  std::vector<QString> texts_;
  BackgroundTask freeing_;
};

StringGrid::StringGrid(int columns, int rows, QWidget* parent)
    : QTableView(parent), cells_(new StringGridModel(columns, rows, this)) {
  setModel(cells_);
  horizontalHeader()->hide();
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(18);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setFixedColor(QColor(Qt::lightGray));
}

int StringGrid::rowCount() const { return cells_->rowCount(); }
int StringGrid::columnCount() const { return cells_->columnCount(); }
void StringGrid::setRowCount(int rows) { cells_->SetRowCount(rows); }

QString StringGrid::cell(int col, int row) const { return cells_->Text(col, row); }
void StringGrid::setCell(int col, int row, const QString& text) { cells_->SetText(col, row, text); }

// `texts` is taken by value: after the swap it holds the replaced texts, which are freed on
// return, once the view knows the new rows.
void StringGrid::setRows(std::vector<QString> texts, int keepRows) { cells_->TakeRows(texts, keepRows); }

void StringGrid::setRowCommaText(int row, const QString& commaText) {
  const QStringList items = SplitCommaText(commaText);
  // Every column is written: missing items empty their cells, and items beyond the last column are
  // ignored.
  for (int c = 0; c < columnCount(); ++c) setCell(c, row, c < items.size() ? items.at(c) : QString());
}

void StringGrid::setFixedColor(const QColor& color) {
  cells_->fixedColor = color;
  cells_->FixedRowChanged();
}

void StringGrid::setFixedFont(const QFont& font) {
  cells_->fixedFont = font;
  cells_->FixedRowChanged();
}

// Any negative width hides the column, and gridColumnWidth() then reads back -1.
void StringGrid::setGridColumnWidth(int col, int width) {
  setColumnHidden(col, width < 0);
  if (width >= 0) setColumnWidth(col, width);
}

int StringGrid::gridColumnWidth(int col) const { return isColumnHidden(col) ? -1 : columnWidth(col); }

// Takes the row first, unlike cell() and setCell(). A position outside the table clears the
// current cell, and currentRow() and currentColumn() then give -1.
void StringGrid::setCurrentCell(int row, int col) {
  const QModelIndex i = cells_->Inside(col, row) ? cells_->index(row, col) : QModelIndex();
  setCurrentIndex(i);
}

int StringGrid::currentRow() const { return currentIndex().row(); }
int StringGrid::currentColumn() const { return currentIndex().column(); }

}  // namespace kf
