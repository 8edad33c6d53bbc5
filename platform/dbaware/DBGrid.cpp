#include "platform/dbaware/DBGrid.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QHash>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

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

// The row indicator column: rows of one fixed height in a header of a fixed width, whose size is
// those two. Qt's header measures the titles of its first and last hundred rows (empty here) for
// it, again after every layout of the rows: a few milliseconds of each sort of a grid.
class RowIndicatorHeader : public QHeaderView {
 public:
  // Clickable and highlighting its current row, as the table view's own row header is.
  explicit RowIndicatorHeader(QWidget* parent) : QHeaderView(Qt::Vertical, parent) {
    setSectionsClickable(true);
    setHighlightSections(true);
  }

 protected:
  QSize sectionSizeFromContents(int) const override { return QSize(width(), defaultSectionSize()); }
};

// A cell of text on one line, drawn as the style draws an item of a view: its background and
// selection, the text cut short with an ellipsis where it is too long, the focus frame. The style's
// own item drawing lays every cell's text out twice with a text layout, to measure it and to draw
// it: most of the time of a grid's frame.
class GridCellDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // A cell's text as it fits its width: Qt lays the text out to elide it, then again to draw it.
  // Grids show the same texts frame after frame (a re-sort, a scroll), so the fitted texts are kept,
  // by width and text for the font of the last cell drawn, a few thousand at most.
  QString Fitted(const QStyleOptionViewItem& o, const QString& text, int width) const {
    if (o.font != font_ || o.fontMetrics.height() != fontHeight_) {
      fitted_.clear();
      font_ = o.font;
      fontHeight_ = o.fontMetrics.height();
    }
    Key key{width, o.textElideMode, text};
    if (const auto it = fitted_.constFind(key); it != fitted_.constEnd()) return *it;
    if (fitted_.size() >= kMostFitted) fitted_.clear();
    const QString fit = o.fontMetrics.elidedText(text, o.textElideMode, width);
    fitted_.insert(std::move(key), fit);
    return fit;
  }
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem o(option);
    initStyleOption(&o, index);
    const Qt::Alignment align = QStyle::visualAlignment(o.direction, o.displayAlignment);
    // Text on the left, in the middle of the height, as grid cells are; any other cell as the style
    // draws it.
    if ((o.features & (QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasCheckIndicator)) ||
        (align & (Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute)) != Qt::AlignLeft ||
        (align & Qt::AlignVertical_Mask) != Qt::AlignVCenter) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    const QWidget* widget = o.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    painter->save();
    painter->setClipRect(o.rect);
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &o, painter, widget);
    if (!o.text.isEmpty()) {
      QPalette::ColorGroup group = (o.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
      if (group == QPalette::Normal && !(o.state & QStyle::State_Active)) group = QPalette::Inactive;
      painter->setPen(o.palette.color(group, (o.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
      painter->setFont(o.font);
      // The margins the style gives an item's text.
      const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
      const QRect box = o.rect.adjusted(margin, 0, -margin, 0);
      // The first line only, as a grid cell shows it.
      QString text = o.text;
      if (const int nl = text.indexOf(QLatin1Char('\n')); nl >= 0) text.truncate(nl);
      // Placed as the style places a line of text: the line's height, rounded up, centred in whole
      // pixels in the box; the baseline its ascent below.
      const QFontMetricsF metrics(o.font);
      const int top = box.top() + (box.height() - int(std::ceil(metrics.ascent() + metrics.descent()))) / 2;
      painter->drawText(QPointF(box.left(), top + metrics.ascent()), Fitted(o, text, box.width()));
    }
    if (o.state & QStyle::State_HasFocus) {
      QStyleOptionFocusRect focus;
      focus.QStyleOption::operator=(o);
      focus.rect = style->subElementRect(QStyle::SE_ItemViewItemFocusRect, &o, widget);
      focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
      const QPalette::ColorGroup group = (o.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
      focus.backgroundColor = o.palette.color(group, (o.state & QStyle::State_Selected) ? QPalette::Highlight : QPalette::Window);
      style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
    painter->restore();
  }

 private:
  struct Key {
    int width;
    Qt::TextElideMode mode;
    QString text;
    bool operator==(const Key& other) const { return width == other.width && mode == other.mode && text == other.text; }
  };
  friend size_t qHash(const Key& k, size_t seed) { return qHashMulti(seed, k.text, k.width, int(k.mode)); }
  static constexpr qsizetype kMostFitted = 8192;
  mutable QHash<Key, QString> fitted_;
  mutable QFont font_;
  mutable int fontHeight_ = -1;
};

DBGrid::DBGrid(QWidget* parent)
    : QTableView(parent), DataAware(this), proxy_(new DBGridHeaderModel(this)), empty_(new QStandardItemModel(this)) {
  proxy_->setSourceModel(empty_);
  setModel(proxy_);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  // A cell shows one line of its text, as long as fits (the cells of a row are of one height).
  setWordWrap(false);
  setItemDelegate(new GridCellDelegate(this));
  // Rows are all of one height, which the user does not drag: the header then lays out a large
  // table's rows (two million events) without measuring each of them.
  setVerticalHeader(new RowIndicatorHeader(this));
  verticalHeader()->setDefaultSectionSize(18);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setFixedWidth(12);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->viewport()->installEventFilter(this);
}

void DBGrid::setColumns(const QVector<DBGridColumn>& columns) {
  columns_ = columns;
  empty_->setColumnCount(int(columns_.size()));
  applyColumnWidths();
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
  if (titleColors_[i] == color) return;
  titleColors_[i] = color;
  // Only the title's paint changes: the header draws itself again. A change of the model's header
  // data would also have the grid lay its rows out again at its next paint, and draw them twice.
  horizontalHeader()->viewport()->update();
}

QColor DBGrid::columnTitleColor(int i) const {
  return (i >= 0 && i < titleColors_.size()) ? titleColors_[i] : QColor();
}

void DBGrid::applyColumnWidths() {
  for (int i = 0; i < columns_.size(); ++i) setGridColumnWidth(i, columns_[i].width);
}

void DBGrid::setRowModel(QAbstractItemModel* model) {
  proxy_->setSourceModel(model ? model : empty_);
  applyColumnWidths();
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
