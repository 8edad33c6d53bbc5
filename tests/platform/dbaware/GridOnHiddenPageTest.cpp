// A grid on a page that another page of its window covers follows the changes of its rows only once
// its page is shown again, and then shows them as they are: rows, current row and all.
#include <gtest/gtest.h>

#include <QItemSelectionModel>
#include <QTabWidget>
#include <QTest>

#include "platform/db/DataSet.h"
#include "platform/dbaware/DBGrid.h"
#include "platform/dbaware/DataBinding.h"
#include "tests/platform/dbaware/NumberedRows.h"

namespace kf {
namespace {

QStringList ShownTexts(const DBGrid& grid) {
  QStringList out;
  for (int r = 0; r < grid.model()->rowCount(); ++r) out << grid.model()->index(r, 0).data().toString();
  return out;
}

TEST(GridOnHiddenPage, ReadsItsRowsWhenItsPageIsShownAgain) {
  NumberedRows rows;
  rows.Open();
  db::DataSource source(&rows);
  QTabWidget window;
  auto* page = new QWidget;
  auto* grid = new DBGrid(page);
  grid->setColumns({DBGridColumn{QStringLiteral("NOM"), QStringLiteral("Name"), 120}});
  grid->setGeometry(0, 0, 300, 200);
  window.addTab(page, QStringLiteral("Rows"));
  window.addTab(new QWidget, QStringLiteral("Other"));
  BindGrid(grid, &source);
  window.resize(400, 300);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_EQ(ShownTexts(*grid), QStringList({"Row 1", "Row 2", "Row 3"}));
  int resets = 0;
  QObject::connect(grid->model(), &QAbstractItemModel::modelReset, [&resets] { ++resets; });

  window.setCurrentIndex(1);
  rows.Change(50);
  rows.SetRecNo(40);
  rows.Change(6);
  rows.SetRecNo(5);
  EXPECT_EQ(resets, 0) << "the covered grid laid out rows nobody sees";

  window.setCurrentIndex(0);
  QCoreApplication::processEvents();  // the paint that the page's showing asks for
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(ShownTexts(*grid), QStringList({"Row 1", "Row 2", "Row 3", "Row 4", "Row 5", "Row 6"}));
  EXPECT_EQ(grid->selectionModel()->currentIndex().row(), 4);
  // What is drawn: the sixth row is on the page, no seventh below it.
  EXPECT_TRUE(grid->visualRect(grid->model()->index(5, 0)).isValid());
  EXPECT_FALSE(grid->visualRect(grid->model()->index(6, 0)).isValid());

  // A page that changes the rows as it is shown (after the grid on it): the grid reads them once, as
  // the page leaves them.
  struct OnShow : QObject {
    NumberedRows& rows;
    explicit OnShow(NumberedRows& r) : rows(r) {}
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Show) rows.Change(3);
      return false;
    }
  } onShow(rows);
  page->installEventFilter(&onShow);
  window.setCurrentIndex(1);
  rows.Change(40);
  resets = 0;
  window.setCurrentIndex(0);
  QCoreApplication::processEvents();
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(ShownTexts(*grid), QStringList({"Row 1", "Row 2", "Row 3"}));
  page->removeEventFilter(&onShow);

  // Shown, the grid follows every change at once.
  rows.Change(2);
  EXPECT_EQ(ShownTexts(*grid), QStringList({"Row 1", "Row 2"}));
  // A grid of a window that is not on screen too: code may read it.
  window.setCurrentIndex(1);
  window.hide();
  rows.Change(4);
  EXPECT_EQ(ShownTexts(*grid), QStringList({"Row 1", "Row 2", "Row 3", "Row 4"}));
}

}  // namespace
}  // namespace kf
