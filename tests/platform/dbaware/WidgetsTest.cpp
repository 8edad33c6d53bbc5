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

// The second loop joins each item list and splits it again, so JoinCommaText need not reproduce
// the original text, only one that reads back to the same items. For the items a, b and c, any
// joined form that splits into those three passes, although the case's own text parts a and b with
// a blank.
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
  // The text has nine commas for eleven columns, so the last cell gets no item of its own and must
  // still lose its old text. A null QString equals an empty one, so the check asks only that the
  // cells be empty.
  g.setRowCommaText(0, QStringLiteral(" , , , , , , , , , "));
  for (int c = 0; c < 11; ++c) EXPECT_EQ(g.cell(c, 0), QString()) << c;
  // Twelve items meet eleven columns: k, at index 10, fills the last cell and l has nowhere to go.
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
  // Shrinking and growing again shows whether the texts really went. If rows 2 to 4 were merely
  // out of range for a while, cell (0, 2) would come back as "0:2".
  g.setRowCount(2);
  g.setRowCount(5);
  EXPECT_EQ(g.cell(1, 1), QStringLiteral("1:1"));
  for (int r = 2; r < 5; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(g.cell(c, r), QString()) << c << "," << r;
  // Each pair is column, then row. With 3 columns and 5 rows, column 3 and row 5 are the first
  // ones past the end. The row and column counts checked afterwards show that such a write does
  // not enlarge the grid either.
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
    // Declared before the grid, the limit is destroyed after it, so in the refused pass the grid
    // is also torn down under the limit. Each pass has its own optional, which keeps the limit out
    // of the first one.
    std::optional<ScopedThreadStartLimit> limit;
    if (refused) limit.emplace(0);
    StringGrid g(2, 40000);
    // The second round starts with the 40000 rows the first one left, so the texts are written
    // into rows that were emptied and brought back once already.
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
      // One refusal for each round's cut from 40000 rows to 2; growing the grid must not ask for a
      // thread. The grid is still alive here, so its destruction is not in the count.
      EXPECT_EQ(limit->refused(), 2);
    }
  }
}

// Whole rows taken at once must give the grid the cells, the row count and the notices that a new
// row count and cell by cell give: the first rows kept, a last row not full dropped.
TEST(StringGridTest, WholeRowsTakenAtOnceAreAsSetCellByCell) {
  struct Case {
    int oldRows, texts, keep;
  };
  // In the fourth case 14 texts make 14 / 3 = 4 rows, and t12 and t13 are dropped. Keep 9 is
  // capped at the 3 old rows, so rows 0 to 2 stay old and only row 3 is filled, with t9 to t11.
  const Case cases[] = {
      {2, 15, 1},  // more rows, the header kept
      {6, 6, 1},   // fewer rows
      {4, 12, 0},  // as many rows, none kept
      {3, 14, 9},  // a last row not full; keeping more rows than both have
      {3, 2, 1},   // no whole row
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.oldRows << " rows, " << c.texts << " texts, keep " << c.keep);
    StringGrid taken(3, c.oldRows), single(3, c.oldRows);
    for (StringGrid* g : {&taken, &single})
      for (int r = 0; r < c.oldRows; ++r)
        for (int col = 0; col < 3; ++col) g->setCell(col, r, QStringLiteral("old%1").arg(r));
    std::vector<QString> texts;
    for (int i = 0; i < c.texts; ++i) texts.push_back(QStringLiteral("t%1").arg(i));
    const int rows = c.texts / 3;
    single.setRowCount(rows);
    // The kept rows are capped by the old row count because a row that has just been added has no
    // text to keep and must take its new one.
    for (int i = 0; i < rows * 3; ++i)
      if (i / 3 >= qMin(c.keep, c.oldRows)) single.setCell(i % 3, i / 3, texts[size_t(i)]);
    // The spies are attached after both grids are filled, so they count only what setRows itself
    // reports.
    QSignalSpy inserted(taken.model(), &QAbstractItemModel::rowsInserted),
        removed(taken.model(), &QAbstractItemModel::rowsRemoved),
        changed(taken.model(), &QAbstractItemModel::dataChanged);
    taken.setRows(texts, c.keep);
    ASSERT_EQ(taken.rowCount(), rows);
    for (int r = 0; r < rows; ++r)
      for (int col = 0; col < 3; ++col) EXPECT_EQ(taken.cell(col, r), single.cell(col, r)) << col << "," << r;
    EXPECT_EQ(inserted.size(), rows > c.oldRows ? 1 : 0);
    EXPECT_EQ(removed.size(), rows < c.oldRows ? 1 : 0);
    // A change is due only if a row that existed before and still exists lies beyond the kept
    // ones. With 2 old rows, 15 texts and keep 1, 2 > 1 gives one notice for row 1; with 3 old
    // rows, 14 texts and keep 9, 3 > 4 fails and the insertion alone is reported.
    EXPECT_EQ(changed.size(), qMin(rows, c.oldRows) > qMin(c.keep, rows) ? 1 : 0);
    // With 6 old rows and 6 texts the grid falls to 2 rows and grows to 4 here, so the cell read
    // is in row 3, which held "old3" before.
    taken.setRowCount(rows + 2);  // rows that come back are empty
    EXPECT_EQ(taken.cell(2, rows + 1), QString());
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
  // An invalid value for these roles leaves the view to its own colours and font, so only the
  // fixed row differs from the rest.
  EXPECT_FALSE(m->data(m->index(1, 1), Qt::BackgroundRole).isValid());
  EXPECT_FALSE(m->data(m->index(1, 1), Qt::FontRole).isValid());
  g.setCurrentCell(0, 1);
  EXPECT_FALSE(g.selectionModel()->hasSelection());
  // setCurrentCell takes the row first, whereas setCell and cell take the column first.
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
  // The width -1 hides the second column until a real width is set below.
  grid.setColumns({{QStringLiteral("Person_id"), QStringLiteral("Id"), 40}, {QStringLiteral("Note"), {}, -1}});
  EXPECT_EQ(grid.model()->rowCount(), 0);  // nothing shown until bound
  QStandardItemModel rows(3, 2);
  // The model brings its own labels, x and y, which must not replace the grid's titles, whether
  // set before binding (Id) or after it (Remarque).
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
  // The point lies five pixels inside the second section, which has an extent to click on only
  // because its width was set to 50 above. The click goes to the header's viewport, where a scroll
  // area receives its mouse events.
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
  // The title is measured in the header's own font, and the column must be strictly wider than the
  // bare text.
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
  // The group is never shown, so the layout is activated by hand; the buttons' geometry is read
  // right after.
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
  // Two items in two columns need one row, so the buttons now stand side by side, where a and b
  // stood one above the other.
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
  // The label has 14 letters and the limit is 4. Deleting one leaves 13, still over the limit, and
  // the rest must not be cut down to 4.
  QTest::keyClick(box.lineEdit(), Qt::Key_Backspace);  // what is left of the label stays
  EXPECT_EQ(box.currentText(), QStringLiteral("Naturalizatio"));
  // With everything selected, the first key replaces the long label, so the limit then applies to
  // typed text alone: ABCDEF stops at ABCD.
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
  // A lambda, so that each check looks the text up again under the translators installed at that
  // moment.
  const auto lookIn = [] { return QCoreApplication::translate("QFileDialog", "Look in:"); };
  ASSERT_TRUE(UseQtTranslations(true)) << "Qt's French catalogue (qt6-translations-l10n) is missing";
  EXPECT_NE(lookIn(), QStringLiteral("Look in:"));
  EXPECT_TRUE(UseQtTranslations(true));  // a second French call installs nothing more
  // A single call must undo both French calls; a translator installed twice could leave the text
  // French here. Translators belong to the whole application, so this also restores the texts for
  // tests that run later.
  UseQtTranslations(false);
  EXPECT_EQ(lookIn(), QStringLiteral("Look in:"));
}

}  // namespace
}  // namespace kf
