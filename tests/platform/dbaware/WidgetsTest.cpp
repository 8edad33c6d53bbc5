// The comma text of the string grids, the grid's column titles over a bound model, title clicks.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

#include <optional>

#include "platform/dbaware/CommaText.h"
#include "platform/dbaware/DBGrid.h"
#include "platform/dbaware/RadioGroup.h"
#include "platform/dbaware/StringGrid.h"
#include "platform/forms/QtTranslations.h"
#include "platform/forms/TypedLength.h"
#include "platform/system/Threads.h"
#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>

namespace kf {
namespace {

TEST(CommaTextTest, SplitsAsTheHeaderRowsAreWritten) {
  struct Case {
    const char* text;
    QStringList items;
  };
  const Case cases[] = {
      {"Num_famille,Homme,Femme", {"Num_famille", "Homme", "Femme"}},
      {"\"Num family\",Husband,Wife", {"Num family", "Husband", "Wife"}},
      {"a b,c", {"a", "b", "c"}},  // an unquoted blank separates
      {"a,,b", {"a", "", "b"}},
      {"a,", {"a", ""}},
      {"\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitCommaText(QString::fromUtf8(c.text)), c.items) << c.text;
  for (const Case& c : cases) EXPECT_EQ(SplitCommaText(JoinCommaText(c.items)), c.items) << c.text;
}

TEST(StringGridTest, RowFromCommaTextEmptiesTheRest) {
  StringGrid g(11, 2);
  for (int c = 0; c < 11; ++c) g.setCell(c, 0, QStringLiteral("old"));
  g.setRowCommaText(0, QStringLiteral(" , , , , , , , , , "));
  for (int c = 0; c < 11; ++c) EXPECT_EQ(g.cell(c, 0), QString()) << c;
  g.setRowCommaText(0, QStringLiteral("a,b,c,d,e,f,g,h,i,j,k,l"));
  EXPECT_EQ(g.cell(10, 0), QStringLiteral("k"));
}

TEST(StringGridTest, RowsThatGoTakeTheirTextsAndCellsOutsideAreIgnored) {
  StringGrid g(3, 2);
  g.setRowCount(1000);
  for (int r = 0; r < 1000; ++r)
    for (int c = 0; c < 3; ++c) g.setCell(c, r, QStringLiteral("%1:%2").arg(c).arg(r));
  EXPECT_EQ(g.cell(2, 999), QStringLiteral("2:999"));
  EXPECT_EQ(g.model()->data(g.model()->index(500, 1)).toString(), QStringLiteral("1:500"));
  g.setRowCount(2);
  g.setRowCount(5);
  EXPECT_EQ(g.cell(1, 1), QStringLiteral("1:1"));
  for (int r = 2; r < 5; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(g.cell(c, r), QString()) << c << "," << r;
  for (auto [c, r] : {std::pair{3, 0}, {-1, 0}, {0, 5}, {0, -1}}) {
    g.setCell(c, r, QStringLiteral("x"));
    EXPECT_EQ(g.cell(c, r), QString());
  }
  EXPECT_EQ(g.rowCount(), 5);
  EXPECT_EQ(g.columnCount(), 3);
}

// Most of a large grid going: its texts are freed on a thread of their own, or here when the system
// refuses the thread; either way the first rows keep theirs and rows that come back are empty.
TEST(StringGridTest, LargeGridEmptiesToItsFirstRowsWithOrWithoutAThread) {
  for (const bool refused : {false, true}) {
    SCOPED_TRACE(refused);
    std::optional<ScopedThreadStartLimit> limit;
    if (refused) limit.emplace(0);
    StringGrid g(2, 40000);
    for (int round = 0; round < 2; ++round) {
      g.setRowCount(40000);
      for (int r : {0, 1, 2, 39999}) g.setCell(1, r, QStringLiteral("r%1").arg(r));
      g.setRowCount(2);
      EXPECT_EQ(g.cell(1, 0), QStringLiteral("r0"));
      EXPECT_EQ(g.cell(1, 1), QStringLiteral("r1"));
      EXPECT_EQ(g.cell(1, 2), QString());
      g.setRowCount(40000);
      EXPECT_EQ(g.cell(1, 2), QString());
      EXPECT_EQ(g.cell(1, 39999), QString());
      EXPECT_EQ(g.rowCount(), 40000);
    }
    if (refused) {
      EXPECT_EQ(limit->refused(), 2);
    }
  }
}

// A block moved in must land where setCell puts each of its texts, clipped the same way at every edge,
// with one notice for the part inside and none when nothing falls inside.
TEST(StringGridTest, BlockOfTextsLandsAsCellByCellWithOneNotice) {
  struct Case {
    int col, row, width, count;
  };
  const Case cases[] = {
      {0, 0, 4, 20},   // the whole grid
      {1, 1, 2, 6},    // inside
      {1, 2, 3, 7},    // a last row not full
      {2, 3, 4, 12},   // past the right and the bottom edges
      {-1, -2, 3, 15}, // before the left and the top edges
      {0, 4, 1, 1},    // the last row's first cell
      {4, 0, 2, 4},    // right of the grid: nothing
      {0, 5, 4, 8},    // under the grid: nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.col << "," << c.row << " w" << c.width << " n" << c.count);
    StringGrid bulk(4, 5), single(4, 5);
    for (StringGrid* g : {&bulk, &single})
      for (int r = 0; r < 5; ++r)
        for (int col = 0; col < 4; ++col) g->setCell(col, r, QStringLiteral("old"));
    std::vector<QString> texts;
    for (int i = 0; i < c.count; ++i) {
      texts.push_back(QStringLiteral("t%1").arg(i));
      single.setCell(c.col + i % c.width, c.row + i / c.width, texts.back());
    }
    QSignalSpy notices(bulk.model(), &QAbstractItemModel::dataChanged);
    bulk.setCells(c.col, c.row, c.width, texts);
    for (int r = 0; r < 5; ++r)
      for (int col = 0; col < 4; ++col) EXPECT_EQ(bulk.cell(col, r), single.cell(col, r)) << col << "," << r;
    const bool inside = c.col < 4 && c.row < 5 && c.col + c.width > 0 && c.row + (c.count + c.width - 1) / c.width > 0;
    ASSERT_EQ(notices.size(), inside ? 1 : 0);
    if (inside) {
      const QModelIndex from = notices[0][0].toModelIndex(), to = notices[0][1].toModelIndex();
      EXPECT_EQ(from.row(), qMax(0, c.row));
      EXPECT_EQ(from.column(), qMax(0, c.col));
      EXPECT_EQ(to.column(), qMin(3, c.col + c.width - 1));
    }
  }
}

TEST(StringGridTest, FixedRowIsColouredAndTakesNoSelection) {
  StringGrid g(3, 3);
  g.setSelectionBehavior(QAbstractItemView::SelectRows);
  g.setSelectionMode(QAbstractItemView::SingleSelection);
  g.setFixedColor(QColor(Qt::yellow));
  QFont small;
  small.setPixelSize(8);
  g.setFixedFont(small);
  const QAbstractItemModel* m = g.model();
  EXPECT_EQ(m->data(m->index(0, 2), Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
  EXPECT_EQ(m->data(m->index(0, 1), Qt::FontRole).value<QFont>().pixelSize(), 8);
  EXPECT_FALSE(m->data(m->index(1, 1), Qt::BackgroundRole).isValid());
  EXPECT_FALSE(m->data(m->index(1, 1), Qt::FontRole).isValid());
  g.setCurrentCell(0, 1);
  EXPECT_FALSE(g.selectionModel()->hasSelection());
  g.setCurrentCell(2, 1);
  EXPECT_EQ(g.currentRow(), 2);
  EXPECT_EQ(g.currentColumn(), 1);
  EXPECT_TRUE(g.selectionModel()->isRowSelected(2, {}));
  g.clearSelection();
  g.setCurrentCell(-1, -1);
  EXPECT_EQ(g.currentRow(), -1);
  g.setGridColumnWidth(1, -1);
  EXPECT_EQ(g.gridColumnWidth(1), -1);
  g.setGridColumnWidth(1, 77);
  EXPECT_EQ(g.gridColumnWidth(1), 77);
}

TEST(DBGridTest, TitlesStayOverABoundModelAndTitleClicksAreReported) {
  DBGrid grid;
  grid.setColumns({{QStringLiteral("Person_id"), QStringLiteral("Id"), 40}, {QStringLiteral("Note"), {}, -1}});
  EXPECT_EQ(grid.model()->rowCount(), 0);  // nothing shown until bound
  QStandardItemModel rows(3, 2);
  rows.setHorizontalHeaderLabels({QStringLiteral("x"), QStringLiteral("y")});
  grid.setRowModel(&rows);
  grid.setColumnTitle(1, QStringLiteral("Remarque"));
  EXPECT_EQ(grid.model()->rowCount(), 3);
  EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Id"));
  EXPECT_EQ(grid.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Remarque"));
  EXPECT_TRUE(grid.isColumnHidden(1));
  grid.setGridColumnWidth(1, 50);
  EXPECT_FALSE(grid.isColumnHidden(1));

  grid.resize(300, 200);
  grid.show();
  QSignalSpy spy(&grid, &DBGrid::titleClicked);
  QHeaderView* h = grid.horizontalHeader();
  const QPoint onSecond(h->sectionViewportPosition(1) + 5, h->height() / 2);
  QTest::mouseClick(h->viewport(), Qt::RightButton, {}, onSecond);
  ASSERT_EQ(spy.size(), 1);
  EXPECT_EQ(spy[0][0].toInt(), 1);
  EXPECT_EQ(spy[0][1].value<Qt::MouseButton>(), Qt::RightButton);
  grid.setRowModel(nullptr);
  EXPECT_EQ(grid.model()->rowCount(), 0);
}

TEST(DBGridTest, ALongerTitleWidensItsColumnAndAShortOneKeepsTheWidth) {
  DBGrid grid;
  grid.setColumns({{QStringLiteral("Person_id"), QStringLiteral("Id"), 64}, {QStringLiteral("Burial_date"), {}, 64}});
  EXPECT_EQ(grid.columnWidth(0), 64);
  const QString title = QString::fromUtf8("Date inhumation très longue");
  grid.setColumnTitle(1, title);
  EXPECT_GT(grid.columnWidth(1), grid.horizontalHeader()->fontMetrics().horizontalAdvance(title));
  EXPECT_EQ(grid.gridColumnWidth(1), 64);  // the width asked for is kept for a shorter title
  grid.setColumnTitle(1, QStringLiteral("Burial"));
  EXPECT_EQ(grid.columnWidth(1), 64);
}

TEST(RadioGroupTest, ColumnsFillDownThenAcrossWithoutOverlap) {
  RadioGroup g;
  g.setGeometry(0, 0, 300, 80);
  g.setItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
  g.setColumns(2);
  g.layout()->activate();
  const QRect a = g.itemButton(0)->geometry(), b = g.itemButton(1)->geometry(), c = g.itemButton(2)->geometry();
  EXPECT_EQ(a.x(), b.x());  // a over b in the first column
  EXPECT_LT(a.y(), b.y());
  EXPECT_GT(c.x(), a.right());  // c heads the second column
  EXPECT_EQ(c.y(), a.y());
  // New items keep the columns; a picked item is still one of them.
  g.setItems({QStringLiteral("x"), QStringLiteral("y")});
  g.layout()->activate();
  EXPECT_FALSE(g.itemButton(0)->geometry().intersects(g.itemButton(1)->geometry()));
  EXPECT_EQ(g.itemButton(0)->geometry().y(), g.itemButton(1)->geometry().y());
  g.setItemIndex(1);
  EXPECT_EQ(g.itemIndex(), 1);
}

TEST(TypedLengthTest, CutsTypedTextButNotAPickedLabel) {
  QComboBox box;
  box.setEditable(true);
  box.addItems({QStringLiteral("Naturalization"), QStringLiteral("Birth")});
  LimitTypedLength(&box, 4);
  box.setCurrentIndex(0);
  EXPECT_EQ(box.currentText(), QStringLiteral("Naturalization"));
  QTest::keyClick(box.lineEdit(), Qt::Key_Backspace);  // what is left of the label stays
  EXPECT_EQ(box.currentText(), QStringLiteral("Naturalizatio"));
  box.lineEdit()->selectAll();
  QTest::keyClicks(box.lineEdit(), QStringLiteral("ABCDEF"));
  EXPECT_EQ(box.currentText(), QStringLiteral("ABCD"));
  QTest::keyClicks(box.lineEdit(), QStringLiteral("G"));
  EXPECT_EQ(box.currentText(), QStringLiteral("ABCD"));
}

}  // namespace
}  // namespace kf

namespace kf {
namespace {

TEST(QtTranslationsTest, FileDialogTextsFollowTheLanguage) {
  const auto lookIn = [] { return QCoreApplication::translate("QFileDialog", "Look in:"); };
  ASSERT_TRUE(UseQtTranslations(true)) << "Qt's French catalogue (qt6-translations-l10n) is missing";
  EXPECT_NE(lookIn(), QStringLiteral("Look in:"));
  EXPECT_TRUE(UseQtTranslations(true));  // a second French call installs nothing more
  UseQtTranslations(false);
  EXPECT_EQ(lookIn(), QStringLiteral("Look in:"));
}

}  // namespace
}  // namespace kf
