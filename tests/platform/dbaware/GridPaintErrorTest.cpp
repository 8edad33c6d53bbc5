// A grid whose dataset fails to read a cell: the paint ends (no painter left active), the cells stay
// empty, and the error is shown once after the paint, not inside it.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTest>

#include <stdexcept>

#include "platform/db/DataSet.h"
#include "platform/db/TableFile.h"
#include "platform/dbaware/DBGrid.h"
#include "platform/dbaware/DataBinding.h"
#include "platform/dialogs/Dialogs.h"

namespace kf {
namespace {

// Three rows of one field; reading a cell throws what `failure` names ("" reads "Smith").
class FailingRows : public db::DataSet {
 public:
  std::string failure;

 protected:
  void DoOpen(QVector<db::FieldInfo>& fields) override { fields = {db::FieldInfo{QStringLiteral("NOM")}}; }
  void DoClose() override {}
  int DoCount() override { return 3; }
  QVariant DoValue(int, int) override {
    if (failure == "db") throw db::DbError(QStringLiteral("SQL error: no such table: PERSONS"));
    if (failure == "std") throw std::runtime_error("the row cannot be read");
    if (failure == "other") throw 7;
    return QStringLiteral("Smith");
  }
  qint64 DoKey(int row) override { return row; }
  int DoIndexOfKey(qint64 key) override { return int(key); }
  void DoRebuildView() override {}
  int DoPost(bool, int at, const db::Row&) override { return at; }
  void DoDelete(int) override {}
};

QStringList g_warnings;
void KeepWarning(QtMsgType, const QMessageLogContext&, const QString& text) { g_warnings << text; }

// The texts the user sees in the first column.
QStringList ShownTexts(const DBGrid& grid) {
  QStringList out;
  for (int r = 0; r < grid.model()->rowCount(); ++r) out << grid.model()->index(r, 0).data().toString();
  return out;
}

TEST(GridPaintErrorTest, AFailingReadEndsThePaintAndIsShownAfterIt) {
  struct Case {
    const char* failure;
    const char* message;
  };
  const Case cases[] = {
      {"db", "SQL error: no such table: PERSONS"},
      {"std", "the row cannot be read"},
      {"other", "Unexpected error"},
  };
  for (const Case& c : cases) {
    ScopedFakeDialogs dialogs;
    FailingRows rows;
    rows.Open();
    db::DataSource source(&rows);
    DBGrid grid;
    grid.setColumns({DBGridColumn{QStringLiteral("NOM"), QStringLiteral("Name"), 120}});
    BindGrid(&grid, &source);
    grid.resize(300, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    const QImage before = grid.viewport()->grab().toImage();
    ASSERT_EQ(ShownTexts(grid), QStringList({"Smith", "Smith", "Smith"}));

    rows.failure = c.failure;
    g_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(KeepWarning);
    const QImage during = grid.viewport()->grab().toImage();
    grid.viewport()->repaint();
    qInstallMessageHandler(previous);
    EXPECT_FALSE(grid.viewport()->paintingActive()) << c.failure;
    EXPECT_TRUE(g_warnings.filter(QStringLiteral("painter")).isEmpty()) << g_warnings.join('\n').toStdString();
    EXPECT_TRUE(dialogs.fake.messages.isEmpty()) << c.failure << ": shown inside the paint";
    // The failing cells are drawn empty: the picture differs from the one with the names.
    EXPECT_EQ(during.size(), before.size()) << c.failure;
    EXPECT_NE(during, before) << c.failure;

    QCoreApplication::processEvents();
    ASSERT_EQ(dialogs.fake.messages.size(), 1) << c.failure;
    EXPECT_EQ(dialogs.fake.messages[0].icon, MsgIcon::Error);
    EXPECT_EQ(dialogs.fake.messages[0].text, QString::fromUtf8(c.message));
    EXPECT_EQ(ShownTexts(grid), QStringList({"", "", ""})) << c.failure;
    // Later paints of the same rows do not show the error again...
    grid.viewport()->repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.fake.messages.size(), 1) << c.failure;
    // ...and once the rows are read again they show what the dataset holds.
    rows.failure.clear();
    emit source.dataChanged();
    EXPECT_EQ(ShownTexts(grid), QStringList({"Smith", "Smith", "Smith"})) << c.failure;
  }
}

}  // namespace
}  // namespace kf
