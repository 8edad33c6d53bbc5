// The cells of a grid look as the style itself draws the items of a view that shows one line a cell:
// the same pixels, texts too long for their column cut short, the selected row highlighted, the
// current cell framed.
#include <gtest/gtest.h>

#include <algorithm>

#include <QHeaderView>
#include <QImage>
#include <QScreen>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTest>

#include "platform/dbaware/DBGrid.h"
#include "platform/dbaware/DataBinding.h"
#include "tests/platform/dbaware/NumberedRows.h"

namespace kf {
namespace {

// A grid of four rows, long texts and empty cells among them, its third row current and selected.
void Fill(DBGrid& grid) {
  grid.setColumns({{QStringLiteral("A"), QStringLiteral("Given"), 90},
                   {QStringLiteral("B"), QStringLiteral("Place"), 120},
                   {QStringLiteral("C"), QStringLiteral("Date"), 64}});
  const char* rows[][3] = {
      {"Anne Antoine", "Saint-Étienne, Loire, France", "17 MAR 1708"},
      {"Jean", "Besançon, Doubs, France", ""},
      {"Marie-Madeleine Françoise", "Nancy, Meurthe-et-Moselle, France", "ABT 1750"},
      {"", "Liège", "1 AUG 1749"},
  };
  auto* model = new QStandardItemModel(4, 3, &grid);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) model->setItem(r, c, new QStandardItem(QString::fromUtf8(rows[r][c])));
  grid.setRowModel(model);
  grid.resize(340, 120);
  grid.show();
  grid.setFocus();
  grid.setCurrentIndex(grid.model()->index(2, 1));
  grid.selectRow(2);
}

// The cells as the user sees them, the grid's window the active one, the grid in focus.
QImage Cells(DBGrid& grid) {
  grid.activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(&grid));
  grid.setFocus();
  QCoreApplication::processEvents();
  return grid.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// What the window shows now of a widget: what it last drew of it.
QImage ShownOf(QWidget* w) {
  QCoreApplication::processEvents();
  const QRect area(w->mapTo(w->window(), QPoint(0, 0)), w->size());
  return w->screen()
      ->grabWindow(w->window()->winId(), area.x(), area.y(), area.width(), area.height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

// The cells as the window shows them now.
QImage Shown(DBGrid& grid) { return ShownOf(grid.viewport()); }

// The paints a widget receives while this lives.
class PaintCount : public QObject {
 public:
  explicit PaintCount(QWidget* w) : w_(w) { w->installEventFilter(this); }
  ~PaintCount() override { w_->removeEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    count += e->type() == QEvent::Paint;
    return false;
  }
  int count = 0;

 private:
  QWidget* w_;
};

TEST(GridCells, LookAsTheStyleDrawsOneLineItems) {
  DBGrid grid;
  Fill(grid);
  // The same grid, its cells drawn by the style's own item drawing.
  DBGrid plain;
  plain.setItemDelegate(new QStyledItemDelegate(&plain));
  Fill(plain);
  const QImage mine = Cells(grid), theirs = Cells(plain);
  ASSERT_EQ(mine.size(), theirs.size());
  EXPECT_TRUE(mine == theirs);
  // Something was drawn: the highlight of the selected row, dark text on a row not selected.
  const QColor highlight = grid.palette().color(QPalette::Active, QPalette::Highlight);
  EXPECT_EQ(mine.pixelColor(grid.columnViewportPosition(2) + 60, grid.rowViewportPosition(2) + 2), highlight);
  int dark = 0;
  for (int x = 0; x < 90; ++x)
    for (int y = 0; y < 18; ++y) dark += qGray(mine.pixel(x, y)) < 100;
  EXPECT_GT(dark, 20);
  // Again once the columns are narrowed and widened, then in a larger font: each text cut anew.
  for (DBGrid* g : {&grid, &plain}) {
    g->setGridColumnWidth(0, 200);
    g->setGridColumnWidth(1, 60);
  }
  EXPECT_TRUE(Cells(grid) == Cells(plain)) << "new widths";
  QFont larger = grid.font();
  larger.setPointSizeF(larger.pointSizeF() * 1.5);
  for (DBGrid* g : {&grid, &plain}) g->setFont(larger);
  EXPECT_TRUE(Cells(grid) == Cells(plain)) << "a larger font";
}

// The row indicator column looks and answers as the table view's own row header set to the same
// fixed sizes: the current row's section highlighted, a click on a section selects its row.
TEST(GridCells, TheRowIndicatorIsTheTableViewsOwn) {
  DBGrid grid;
  Fill(grid);
  DBGrid plain;
  auto* own = new QHeaderView(Qt::Vertical, &plain);
  own->setSectionsClickable(true);
  own->setHighlightSections(true);
  plain.setVerticalHeader(own);
  own->setDefaultSectionSize(18);
  own->setSectionResizeMode(QHeaderView::Fixed);
  own->setFixedWidth(12);
  Fill(plain);
  for (DBGrid* g : {&grid, &plain}) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(g));
    QHeaderView* rows = g->verticalHeader();
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, QPoint(6, rows->sectionViewportPosition(1) + 9));
    EXPECT_EQ(g->selectionModel()->currentIndex().row(), 1);
    EXPECT_TRUE(g->selectionModel()->isRowSelected(1));
    EXPECT_EQ(rows->width(), 12);
    EXPECT_EQ(rows->sectionSize(3), 18);
  }
  // Each seen as the user sees it, its window the active one.
  const auto look = [](DBGrid& g) {
    Cells(g);
    return g.grab().toImage().convertToFormat(QImage::Format_RGB32);
  };
  const QImage mine = look(grid), theirs = look(plain);
  ASSERT_EQ(mine.size(), theirs.size());
  EXPECT_TRUE(mine == theirs);
}

// A title given a colour (a sorted column's) shows it at once, drawn by the header alone: the rows
// are not drawn again for it.
TEST(GridCells, ATitleColourIsDrawnByTheTitlesAlone) {
  DBGrid grid;
  Fill(grid);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  QWidget* titles = grid.horizontalHeader()->viewport();
  const QPoint inB(grid.columnViewportPosition(1) + 4, titles->height() / 2);
  const QColor before = ShownOf(titles).pixelColor(inB);
  for (const QColor& colour : {QColor(0, 255, 0), QColor(255, 0, 0)}) {
    SCOPED_TRACE(colour.name().toStdString());
    const PaintCount cells(grid.viewport());
    grid.setColumnTitleColor(1, colour);
    const QImage shown = ShownOf(titles);
    QCoreApplication::processEvents();
    const QColor c = shown.pixelColor(inB);
    EXPECT_NE(c, before);
    // The style shades the colour: its own channel leads the others by far.
    const int lead = colour.red() ? c.red() - std::max(c.green(), c.blue()) : c.green() - std::max(c.red(), c.blue());
    EXPECT_GT(lead, 100) << "the title shows its colour";
    EXPECT_NE(shown.pixelColor(grid.columnViewportPosition(0) + 4, inB.y()), c) << "and the other titles not";
    EXPECT_EQ(cells.count, 0) << "the rows are not drawn again";
  }
}

// Rows sorted again or changed, as many as before or not, the grid bound to them again or not: the
// window shows them as a grid bound to them afresh draws them.
TEST(GridCells, ShowTheRowsAsTheyAreAfterEachChange) {
  NumberedRows rows;
  rows.Open();
  db::DataSource source(&rows);
  QWidget window;
  window.resize(420, 140);
  const auto bound = [&source, &window](DBGrid& grid, int x) {
    grid.setParent(&window);
    grid.setFocusPolicy(Qt::NoFocus);
    grid.setColumns({DBGridColumn{QStringLiteral("NOM"), QStringLiteral("Name"), 120}});
    BindGrid(&grid, &source);
    grid.setGeometry(x, 0, 200, 120);
    grid.show();
  };
  DBGrid grid;
  bound(grid, 0);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  rows.SetRecNo(2);
  for (const auto& [count, falling] : {std::pair{3, true}, std::pair{3, false}, std::pair{5, true}, std::pair{2, true}}) {
    SCOPED_TRACE(count);
    rows.Change(count, falling);  // the current row stays the second
    DBGrid fresh;
    bound(fresh, 210);
    EXPECT_EQ(grid.model()->rowCount(), count);
    EXPECT_EQ(grid.model()->index(0, 0).data().toString(), QStringLiteral("Row %1").arg(falling ? count : 1));
    EXPECT_EQ(grid.selectionModel()->currentIndex().row(), 1);
    EXPECT_TRUE(Shown(grid) == fresh.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32))
        << "the grid shows its rows as they were";
  }
  // Bound again to its source after a change: the rows as they stand, the columns at their widths.
  grid.setColumnWidth(0, 60);
  rows.Change(4, false);
  BindGrid(&grid, &source);
  EXPECT_EQ(grid.columnWidth(0), 120);
  EXPECT_EQ(grid.model()->rowCount(), 4);
  DBGrid fresh;
  bound(fresh, 210);
  EXPECT_TRUE(Shown(grid) == fresh.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32));
}

}  // namespace
}  // namespace kf
