#include "platform/dbaware/DBGrid.h"

#include <algorithm>

#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QMouseEvent>
#include <QStandardItemModel>

namespace kf {

// Shows the grid's own column titles over whatever model supplies the rows.
class DBGridHeaderModel : public QIdentityProxyModel {
 public:
  explicit DBGridHeaderModel(DBGrid* grid) : QIdentityProxyModel(grid), grid_(grid) {}
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < grid_->columnCount())
      return grid_->columns_.at(section).title;
    if (o == Qt::Horizontal && role == Qt::BackgroundRole) {
      const QColor c = grid_->columnTitleColor(section);
      if (c.isValid()) return c;
    }
    // The row indicator column carries no numbers.
    if (o == Qt::Vertical && role == Qt::DisplayRole) return QVariant();
    return QIdentityProxyModel::headerData(section, o, role);
  }
  void titlesChanged(int first, int last) { emit headerDataChanged(Qt::Horizontal, first, last); }

 private:
  DBGrid* grid_;
};

DBGrid::DBGrid(QWidget* parent)
    : QTableView(parent), DataAware(this), proxy_(new DBGridHeaderModel(this)), empty_(new QStandardItemModel(this)) {
  proxy_->setSourceModel(empty_);
  setModel(proxy_);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  // Rows are all of one height, which the user does not drag: the header then lays out a large
  // table's rows (two million events) without measuring each of them.
  verticalHeader()->setDefaultSectionSize(18);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setFixedWidth(12);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->viewport()->installEventFilter(this);
}

void DBGrid::setColumns(const QVector<DBGridColumn>& columns) {
  columns_ = columns;
  empty_->setColumnCount(int(columns_.size()));
  for (int i = 0; i < columns_.size(); ++i) setGridColumnWidth(i, columns_[i].width);
  if (!columns_.isEmpty()) proxy_->titlesChanged(0, int(columns_.size()) - 1);
}

void DBGrid::setColumnTitle(int i, const QString& title) {
  if (i < 0 || i >= columns_.size()) return;
  columns_[i].title = title;
  proxy_->titlesChanged(i, i);
  setGridColumnWidth(i, columns_[i].width);
}

QString DBGrid::columnTitle(int i) const { return (i >= 0 && i < columns_.size()) ? columns_[i].title : QString(); }

void DBGrid::setGridColumnWidth(int i, int width) {
  if (i < 0 || i >= columns_.size()) return;
  columns_[i].width = width;
  setColumnHidden(i, width < 0);
  // A column is never narrower than its title: a longer title (French ones often are) widens it.
  const int titleWidth = horizontalHeader()->fontMetrics().horizontalAdvance(columns_[i].title) + 12;
  if (width >= 0) setColumnWidth(i, std::max(width, titleWidth));
}

int DBGrid::gridColumnWidth(int i) const { return (i >= 0 && i < columns_.size()) ? columns_[i].width : 0; }

void DBGrid::setTitleColors(const QColor& background, const QColor& text) {
  const QString sheet = QStringLiteral("QHeaderView::section { background-color: %1; color: %2; }")
                            .arg(background.name(), text.name());
  // Applying a style sheet restyles the header even when it is the same one.
  if (horizontalHeader()->styleSheet() != sheet) horizontalHeader()->setStyleSheet(sheet);
}

void DBGrid::setColumnTitleColor(int i, const QColor& color) {
  if (i < 0 || i >= columns_.size()) return;
  if (titleColors_.size() < columns_.size()) titleColors_.resize(columns_.size());
  titleColors_[i] = color;
  proxy_->titlesChanged(i, i);
}

QColor DBGrid::columnTitleColor(int i) const {
  return (i >= 0 && i < titleColors_.size()) ? titleColors_[i] : QColor();
}

void DBGrid::setRowModel(QAbstractItemModel* model) {
  proxy_->setSourceModel(model ? model : empty_);
  for (int i = 0; i < columns_.size(); ++i) setGridColumnWidth(i, columns_[i].width);
}

bool DBGrid::eventFilter(QObject* watched, QEvent* event) {
  if (watched == horizontalHeader()->viewport() && event->type() == QEvent::MouseButtonPress) {
    auto* me = static_cast<QMouseEvent*>(event);
    const int col = horizontalHeader()->logicalIndexAt(me->position().toPoint());
    if (col >= 0) emit titleClicked(col, me->button());
  }
  return QTableView::eventFilter(watched, event);
}

}  // namespace kf
