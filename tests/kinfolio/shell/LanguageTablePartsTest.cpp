// The language table put together from the rows each window and tab sheet keeps beside it: no row
// lost or given twice, and every part addresses only its own window's or tab sheet's components.
#include <QSet>

#include <tuple>

#include "support/kinfolio/WindowFixture.h"
#include "kinfolio/charts/AncestorChartPrintDialogTexts.h"
#include "kinfolio/charts/PhotoTreeWindowTexts.h"
#include "kinfolio/charts/FiveLevelChartWindowTexts.h"
#include "kinfolio/charts/DescendantChartWindowTexts.h"
#include "kinfolio/checks/ChecksWindowTexts.h"
#include "kinfolio/checks/StatsTabTexts.h"
#include "kinfolio/gedcom/SubmitterDialogTexts.h"
#include "kinfolio/persons/EventDetailsWindowTexts.h"
#include "kinfolio/persons/PersonDialogTexts.h"
#include "kinfolio/persons/PersonSheetTexts.h"
#include "kinfolio/persons/SourceDetailsWindowTexts.h"
#include "kinfolio/persons/PedigreeTabTexts.h"
#include "kinfolio/persons/PersonsTabTexts.h"
#include "kinfolio/persons/SeekTabTexts.h"
#include "kinfolio/records/EventsTabTexts.h"
#include "kinfolio/records/FamiliesTabTexts.h"
#include "kinfolio/records/CoupleListWindowTexts.h"
#include "kinfolio/records/MultimediaTabTexts.h"
#include "kinfolio/records/RepositoriesTabTexts.h"
#include "kinfolio/records/SeekEventsTabTexts.h"
#include "kinfolio/records/SourcesTabTexts.h"
#include "kinfolio/shell/MainWindowTexts.h"
#include "kinfolio/shell/DatabaseNameDialogTexts.h"
#include "kinfolio/shell/ConfigurationDialogTexts.h"
#include "kinfolio/shell/LanguageTexts.h"
#include "platform/dbaware/TabSheet.h"

namespace kf::test {
namespace {

// One window's or tab sheet's rows: the window class they name and, for a tab sheet, its object name.
struct Part {
  void (*add)(LanguageTableBuilder&);
  const char* window;
  const char* sheet;  // null for the window itself
};

// In the order in which the table puts them together.
const Part kParts[] = {
    {AddMainWindowTexts, "TForm1", nullptr},
    {AddPedigreeTabTexts, "TForm1", "_pedigree"},
    {AddPersonsTabTexts, "TForm1", "_persons"},
    {AddEventsTabTexts, "TForm1", "_events"},
    {AddMultimediaTabTexts, "TForm1", "_multimedia"},
    {AddSeekTabTexts, "TForm1", "_seek"},
    {AddSeekEventsTabTexts, "TForm1", "_seek_events"},
    {AddFamiliesTabTexts, "TForm1", "_families"},
    {AddSourcesTabTexts, "TForm1", "_sources"},
    {AddRepositoriesTabTexts, "TForm1", "_repositories"},
    {AddStatsTabTexts, "TForm1", "_stats"},
    {AddForm2Texts, "TForm2", nullptr},
    {AddForm3Texts, "TForm3", nullptr},
    {AddForm4Texts, "TForm4", nullptr},
    {AddForm5Texts, "TForm5", nullptr},
    {AddForm6Texts, "TForm6", nullptr},
    {AddForm7Texts, "TForm7", nullptr},
    {AddForm8Texts, "TForm8", nullptr},
    {AddForm9Texts, "TForm9", nullptr},
    {AddForm11Texts, "TForm11", nullptr},
    {AddForm12Texts, "TForm12", nullptr},
    {AddForm15Texts, "TForm15", nullptr},
    {AddForm16Texts, "TForm16", nullptr},
    {AddForm21Texts, "TForm21", nullptr},
};

auto Target(const LanguageTextRow& r) { return std::make_tuple(r.window, r.component, int(r.property), r.index); }
auto Whole(const LanguageTextRow& r) { return std::tuple_cat(Target(r), std::make_tuple(r.french, r.english)); }

QVector<LanguageTextRow> Rows(const Part& part) {
  QVector<LanguageTextRow> rows;
  LanguageTableBuilder b(rows);
  part.add(b);
  return rows;
}

// The outermost tab sheet that holds `o` (or is it): a page of the main window; null when none does.
QObject* SheetOf(QObject* o) {
  QObject* sheet = nullptr;
  for (; o; o = o->parent())
    if (qobject_cast<TabSheet*>(o)) sheet = o;
  return sheet;
}

using LanguageTablePartsTest = WindowsTest;

TEST_F(LanguageTablePartsTest, TableIsThePartsInOrderWithEachTargetOnce) {
  const QVector<LanguageTextRow>& table = LanguageTextTable();
  EXPECT_EQ(table.size(), 575);
  int at = 0;
  for (const Part& part : kParts) {
    const QVector<LanguageTextRow> rows = Rows(part);
    EXPECT_FALSE(rows.isEmpty()) << part.window << " " << (part.sheet ? part.sheet : "");
    for (const LanguageTextRow& row : rows) {
      ASSERT_LT(at, table.size());
      EXPECT_TRUE(Whole(row) == Whole(table[at])) << "row " << at << ": " << row.component.toStdString();
      ++at;
    }
  }
  EXPECT_EQ(at, table.size());
  // No text is meant to be overwritten by a later row for the same component and property.
  QSet<QString> seen;
  for (const LanguageTextRow& row : table) {
    const auto [window, component, property, index] = Target(row);
    const QString key = QStringLiteral("%1.%2 %3#%4").arg(window, component).arg(property).arg(index);
    EXPECT_FALSE(seen.contains(key)) << "target given twice: " << key.toStdString();
    seen.insert(key);
  }
}

TEST_F(LanguageTablePartsTest, EachPartAddressesOnlyItsOwnComponents) {
  for (const Part& part : kParts) {
    QWidget* window = WindowByClassName(QLatin1String(part.window));
    ASSERT_NE(window, nullptr) << part.window;
    QObject* sheet = part.sheet ? window->findChild<TabSheet*>(QLatin1String(part.sheet)) : nullptr;
    if (part.sheet) {
      ASSERT_NE(sheet, nullptr) << part.sheet;
    }
    for (const LanguageTextRow& row : Rows(part)) {
      const std::string where = std::string(part.window) + "." + row.component.toStdString();
      EXPECT_EQ(row.window, QLatin1String(part.window)) << where;
      // The component the table reaches by name from the window is the one inside this part's owner.
      QObject* target = row.component.isEmpty() ? window : window->findChild<QObject*>(row.component);
      ASSERT_NE(target, nullptr) << where;
      if (part.window == QLatin1String("TForm1")) {
        EXPECT_EQ(SheetOf(target), sheet) << where;
      }
    }
  }
}

}  // namespace
}  // namespace kf::test
