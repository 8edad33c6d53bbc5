// The comma text of the string grids, the grid's column titles over a bound model, title clicks.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

#include "platform/dbaware/CommaText.h"
#include "platform/dbaware/DBGrid.h"
#include "platform/dbaware/StringGrid.h"
#include "platform/forms/QtTranslations.h"
#include "platform/forms/TypedLength.h"
#include <QComboBox>
#include <QLineEdit>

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
