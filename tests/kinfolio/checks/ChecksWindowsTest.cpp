// The checks window, the tools tab and the calendar as the user drives them on a real database.
#include <gtest/gtest.h>

#include <QDate>
#include <QImage>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>

#include "kinfolio/app/DataModule.h"
#include "kinfolio/checks/ChecksWindow.h"
#include "kinfolio/checks/CalendarWindow.h"
#include "kinfolio/checks/ResultPrint.h"
#include "kinfolio/checks/StatsTab.h"
#include "kinfolio/checks/Timeline.h"
#include "kinfolio/persons/PedigreeTab.h"
#include "kinfolio/shell/MainWindow.h"
#include "platform/db/DataSet.h"
#include "platform/print/Print.h"
#include "support/RecordingUser.h"
#include "support/kinfolio/WindowFixture.h"
#include "tests/platform/db/Fixture.h"

namespace kf::test {
namespace {

using db::test::MakeRow;
using db::test::Values;
using T = LogicalTable;

// Fixture shared by the window cases. OpenWith builds a database, resets the bounds and opens the
// checks window by its tool button; TearDown hides that window again. The cases work on the
// program's own global forms, data module and PS state, so what one step leaves in an edit or grid
// is still there for the next step.
class ChecksWindows : public DatabaseWindowsTest {
 protected:
  // Opens a database of the given persons and events; the first person is current.
  void OpenWith(std::initializer_list<Values> persons, std::initializer_list<Values> events = {},
                const QString& name = QStringLiteral("Checked")) {
    // A fatal failure inside this helper returns from OpenWith only, and the calling test runs on,
    // so the first failure reported is the one to read.
    ASSERT_NO_FATAL_FAILURE(OpenDatabaseWith(name, {{T::Persons, persons}, {T::Events, events}}));
    // The bounds keep what an earlier case typed: back to the design values.
    const char* bounds[8] = {"0", "90", "14", "50", "-20", "20", "15", "60"};
    // Pairs up with bounds by position: Edit1 gets "0", Edit2 "90", and so on to Edit8 with "60".
    // Both arrays must keep the same order and length.
    QLineEdit* edits[8] = {Form12->Edit1, Form12->Edit2, Form12->Edit3, Form12->Edit4,
                           Form12->Edit5, Form12->Edit6, Form12->Edit7, Form12->Edit8};
    for (int i = 0; i < 8; ++i) edits[i]->setText(QLatin1String(bounds[i]));
    Form1->ToolButton7->click();
    ASSERT_TRUE(Form12->isVisible());
  }
  // Hides the window before the base class tears down. Hiding also blanks the result grid and sets
  // its count to 0, which the row jump case checks.
  void TearDown() override {
    Form12->hide();
    DatabaseWindowsTest::TearDown();
  }
  // Reads the record the person list stands on. That is a different thing from
  // PS.pedigree.CurrentPersonId, and several cases check that a run leaves both where they were.
  static int ListPersonId() { return DM->PersonList().FieldByName(QStringLiteral("Person_id")).AsInteger(); }
  // Releases the mouse over the middle of a row of a grid.
  static QPoint RowPoint(StringGrid* grid, int row, int column = 1) {
    // The point is in the viewport's coordinates and depends on the current scroll position and
    // column widths, so take it just before use. Row 0 is the grid's header row.
    return grid->visualRect(grid->model()->index(row, column)).center();
  }
  // Answers the next message boxes with their first button.
  void AcceptBoxes(int n) {
    // Queue the answers before the click that raises the boxes: click() runs the whole handler
    // before it returns, so nothing can be answered afterwards. The 0 is the index of the first
    // button.
    for (int i = 0; i < n; ++i) dialogs->fake.messageAnswers.push_back(0);
  }
  // Gives the text of each box recorded so far, not only the latest. A case that compares the
  // whole list after several steps has to clear messages in between.
  QStringList Messages() const {
    QStringList texts;
    for (const MessageRequest& m : dialogs->fake.messages) texts << m.text;
    return texts;
  }
};

// Three persons share one name, ids 1, 3 and 4. Each is paired with its next neighbour, 1 with 3
// and 3 with 4, so there are two findings and not the three possible combinations, in three rows
// with the header. Column 1 holds the first id of a pair and column 6 the second.
TEST_F(ChecksWindows, DuplicatesListPairsAndThePersonListComesBackToThePerson) {
  OpenWith({{{"Person_id", 1}, {"Surname", "Roux"}, {"Given", "Jean"}},
            {{"Person_id", 2}, {"Surname", "Abel"}, {"Given", "Anne"}},
            {{"Person_id", 3}, {"Surname", "Roux"}, {"Given", "Jean"}},
            {{"Person_id", 4}, {"Surname", "Roux"}, {"Given", "Jean"}}});
  // Makes somebody outside the pairs current, so that a list left standing on a finding after the
  // run would show up as an id other than 2.
  Form1->JumpToPerson(2, false, JumpLocate::Options, kPersonNotFound, JumpForm::Plain);
  ASSERT_EQ(PS.pedigree.CurrentPersonId, 2);
  Form12->BitBtn1->click();
  EXPECT_EQ(Form12->Label2->text(), QStringLiteral("2"));
  EXPECT_EQ(Form12->SG2->rowCount(), 3);
  EXPECT_EQ(Form12->SG2->cell(1, 1), QStringLiteral("1"));
  EXPECT_EQ(Form12->SG2->cell(6, 1), QStringLiteral("3"));
  EXPECT_EQ(Form12->SG2->cell(1, 2), QStringLiteral("3"));
  EXPECT_EQ(Form12->SG2->cell(7, 0), QStringLiteral("SURNAME"));
  // The list keeps the criterion's order, on the pedigree page's person.
  EXPECT_EQ(ListPersonId(), 2);
  DM->PersonList().First();
  EXPECT_EQ(ListPersonId(), 2);  // Abel sorts first
  EXPECT_EQ(Form1->_pedigree->Label160->text(), QStringLiteral("4"));
  // The criterion just run cannot be run again until another choice is made in RG1; the other run
  // buttons are live again as soon as the run ends.
  EXPECT_FALSE(Form12->BitBtn1->isEnabled());
  for (QPushButton* b : Form12->RunButtons())
    if (b != Form12->BitBtn1) {
      EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    }
  EXPECT_TRUE(Form1->ToolBar1->isEnabled());
  Form12->RG1->itemButton(3)->click();
  EXPECT_TRUE(Form12->BitBtn1->isEnabled());
}

// Persons 1 and 2 each have 150 years between birth and death and give the two findings; person 3
// has no events and adds none. Both findings arriving shows that the earlier cancel did not cut
// the run short.
TEST_F(ChecksWindows, DuringARunOnlyCancelIsLiveAndAnOldCancelDoesNotStopTheNextRun) {
  OpenWith({{{"Person_id", 1}}, {{"Person_id", 2}}, {{"Person_id", 3}}},
           {{{"Person_id", 1}, {"Event", "BIRT"}, {"Date_ev", "1800"}},
            {{"Person_id", 1}, {"Event", "DEAT"}, {"Date_ev", "1950"}},
            {{"Person_id", 2}, {"Event", "BIRT"}, {"Date_ev", "1800"}},
            {{"Person_id", 2}, {"Event", "DEAT"}, {"Date_ev", "1950"}}});
  Form12->BitBtn4Click();  // a cancel left over from before
  QStringList seen;
  // click() below returns only when the run is over, so the zero timer fires when the run itself
  // processes events. The lambda therefore sees the window in mid-run; if the run never processed
  // events, seen would stay empty and the comparison would fail.
  QTimer::singleShot(0, [&] {
    for (QWidget* w : std::initializer_list<QWidget*>{Form12->BitBtn2, Form12->BitBtn8, Form12->SG2, Form12->BitBtn3,
                                                      Form1->ToolBar1, Form1->_stats->BitBtn77,
                                                      Form1->_stats->BitBtn88})
      if (w->isEnabled()) seen << w->objectName();
    // A second zero timer looks at the cancel button on a later pass of event processing, so the
    // run has to process events more than once for this entry to appear.
    QTimer::singleShot(0, [&] {
      if (Form12->BitBtn4->isVisible() && Form12->BitBtn4->isEnabled()) seen << QStringLiteral("cancel live");
    });
  });
  Form12->BitBtn3->click();
  // One comparison covers both halves: a widget wrongly left enabled would add its name, and a
  // cancel button that was not live would leave out the expected entry.
  EXPECT_EQ(seen, QStringList{"cancel live"});
  EXPECT_EQ(Form12->Label2->text(), QStringLiteral("2"));
  EXPECT_FALSE(Form12->BitBtn4->isVisible());
  EXPECT_FALSE(Form12->ProgressBar3->isVisible());
  EXPECT_TRUE(Form12->BitBtn8->isEnabled());
  EXPECT_TRUE(Form12->SG2->isEnabled());
}

TEST_F(ChecksWindows, EndStepsRunAfterAnError) {
  // No database: the scan's query fails, the error goes on to the error box, the window is back.
  Form12->show();
  // Calls the handler directly instead of clicking the button, because Qt does not support
  // exceptions that travel through a signal and slot connection. This way the error reaches
  // EXPECT_THROW.
  EXPECT_THROW(Form12->BitBtn9Click(), std::exception);
  EXPECT_FALSE(Form12->ProgressBar3->isVisible());
  EXPECT_FALSE(Form12->BitBtn4->isVisible());
  EXPECT_TRUE(Form1->ToolBar1->isEnabled());
  EXPECT_TRUE(Form12->SG2->isEnabled());
  EXPECT_NE(Form12->SG2->palette().color(QPalette::Base), QColor(0x80, 0x80, 0x80));
  // The same kind of error is expected again: it shows that the failed run left no "still running"
  // state behind that would make the next one return early.
  EXPECT_THROW(Form12->BitBtn2Click(), std::exception);  // a second run can start
  EXPECT_TRUE(Form12->BitBtn9->isEnabled());
}

TEST_F(ChecksWindows, BoundsThatAreNoNumbersStopBeforeTheRun) {
  OpenWith({{{"Person_id", 1}}});
  // Fills the grid with a result of another kind first, so the loop can tell a grid left alone
  // from one cleared or refilled by the refused run.
  Form12->BitBtn2->click();
  const int rows = Form12->SG2->rowCount();
  // Empty text, a sign without digits, letters, and a number too large for a double, whose limit
  // is about 1.8e308. Only Edit1 is spoiled: one bad bound of the eight is enough to refuse the
  // run.
  for (const char* bad : {"", "-", "abc", "1e400"}) {
    SCOPED_TRACE(bad);
    dialogs->fake.messages.clear();
    Form12->Edit1->setText(QLatin1String(bad));
    AcceptBoxes(1);
    Form12->BitBtn3->click();
    EXPECT_EQ(Messages(), QStringList{"The bounds must be numbers."});
    EXPECT_EQ(Form12->SG2->cell(2, 0), QStringLiteral("Event"));  // the event date result stays
    EXPECT_EQ(Form12->SG2->rowCount(), rows);
  }
  // Edit1 still holds "1e400" from the last pass, so the same refusal comes up again, now in
  // French.
  PS.settings.LanguageCode = 'F';
  dialogs->fake.messages.clear();
  AcceptBoxes(1);
  Form12->BitBtn3->click();
  EXPECT_EQ(Messages(), QStringList{"Les bornes doivent être des nombres."});
  PS.settings.LanguageCode = 'E';
}

// Two of the three dates are findings: day 32 does not exist and "12 JAN" has no year, while
// "1900" passes. With K = 2 the grid has a header, two findings and a blank last row, which makes
// 4. The date is shown without its ABT qualifier.
TEST_F(ChecksWindows, EventDatesGiveKFindingsInKPlusTwoRows) {
  OpenWith({{{"Person_id", 1}, {"Surname", "Roux"}}},
           {{{"Person_id", 1}, {"Event", "BIRT"}, {"Date_ev", "ABT 32 JAN 1850"}},
            {{"Person_id", 1}, {"Event", "DEAT"}, {"Date_ev", "1900"}},
            {{"Person_id", 1}, {"Event", "BURI"}, {"Date_ev", "12 JAN"}}});
  Form12->BitBtn2->click();
  EXPECT_EQ(Form12->Label2->text(), QStringLiteral("2"));
  EXPECT_EQ(Form12->SG2->rowCount(), 4);
  EXPECT_EQ(Form12->SG2->cell(3, 1), QStringLiteral("32 JAN 1850"));
  EXPECT_TRUE(Form12->SG2->cell(0, 3).isEmpty());
  EXPECT_EQ(Form12->SG2->gridColumnWidth(4), -1);
}

TEST_F(ChecksWindows, RowJumpMovesToThePersonAndWarnsForOneThatIsGone) {
  OpenWith({{{"Person_id", 1}, {"Surname", "Roux"}, {"Given", "Jean"}},
            {{"Person_id", 2}, {"Surname", "Roux"}, {"Given", "Jean"}},
            {{"Person_id", 3}, {"Surname", "Blanc"}, {"Given", "Zoé"}}});
  Form12->BitBtn10->click();  // nobody without surname: header and blank rows only
  Form12->RG1->itemButton(0)->click();
  Form12->BitBtn1->click();
  ASSERT_EQ(Form12->Label2->text(), QStringLiteral("1"));
  const int before = PS.pedigree.CurrentPersonId;
  // Header row, blank row below the last one: nothing happens.
  Form12->SG2MouseUp(Qt::LeftButton, RowPoint(Form12->SG2, 0));
  // One pair fills the header and row 1 only. Growing the grid to three rows makes a blank row 2
  // to click on.
  Form12->SG2->setRowCount(3);
  Form12->SG2MouseUp(Qt::LeftButton, RowPoint(Form12->SG2, 2));
  EXPECT_EQ(PS.pedigree.CurrentPersonId, before);
  EXPECT_TRUE(Form12->Label3->text().isEmpty());
  EXPECT_TRUE(Messages().isEmpty());
  // A right click on the pair jumps to its first person.
  Form12->SG2MouseUp(Qt::RightButton, RowPoint(Form12->SG2, 1));
  EXPECT_EQ(PS.pedigree.CurrentPersonId, 1);
  EXPECT_EQ(Form12->Label3->text(), QStringLiteral("Selected person : Roux Jean (id 1)"));
  EXPECT_TRUE(Form12->SG2->isEnabled());
  // Writes an id that no person has into the row, as if the person had been deleted after the run.
  // The jump must warn, stay on person 1 and leave the grid usable.
  Form12->SG2->setCell(1, 1, QStringLiteral("77"));
  AcceptBoxes(1);
  Form12->SG2MouseUp(Qt::LeftButton, RowPoint(Form12->SG2, 1));
  EXPECT_EQ(Messages(), QStringList{"Person id  N°  77 not found anymore in the database"});
  EXPECT_EQ(PS.pedigree.CurrentPersonId, 1);
  EXPECT_TRUE(Form12->SG2->isEnabled());
  // Closing the window blanks the grid and its header.
  Form12->hide();
  EXPECT_EQ(Form12->SG2->rowCount(), 2);
  EXPECT_TRUE(Form12->SG2->cell(1, 0).isEmpty());
  EXPECT_TRUE(Form12->SG2->cell(1, 1).isEmpty());
  EXPECT_EQ(Form12->Label2->text(), QStringLiteral("0"));
}

// Person 2 names person 1 as father, so both are linked and only person 3 is isolated. Person 1
// lived from 1800 to 1950, which gives the 150 in the ages result.
TEST_F(ChecksWindows, IsolatedAndAgesLeaveTheEventViewsAlone) {
  OpenWith({{{"Person_id", 1}, {"Surname", "Roux"}}, {{"Person_id", 2}, {"Surname", "Kid"}, {"Father_id", 1}},
            {{"Person_id", 3}, {"Surname", "Alone"}}},
           {{{"Person_id", 1}, {"Event", "BIRT"}, {"Date_ev", "1800"}},
            {{"Person_id", 1}, {"Event", "DEAT"}, {"Date_ev", "1950"}},
            {{"Person_id", 3}, {"Event", "BIRT"}, {"Date_ev", "1900"}}});
  Form1->JumpToPerson(3, false, JumpLocate::Options, kPersonNotFound, JumpForm::Plain);
  // Record count and filter state are taken after the jump to person 3 and before the two runs.
  // Both scans deal with events or persons at large, yet must leave this view as the user had it.
  const int events = DM->Events().RecordCount();
  const bool filtered = DM->Events().Filtered();
  Form12->BitBtn9->click();
  EXPECT_EQ(Form12->SG2->cell(1, 1), QStringLiteral("3"));
  EXPECT_EQ(Form12->Label2->text(), QStringLiteral("1"));
  EXPECT_EQ(ListPersonId(), 3);
  Form12->BitBtn3->click();
  EXPECT_EQ(Form12->SG2->cell(4, 1), QStringLiteral("150"));
  EXPECT_EQ(DM->Events().RecordCount(), events);
  EXPECT_EQ(DM->Events().Filtered(), filtered);
}

TEST_F(ChecksWindows, NarrowColumnsKeepTheirDesignWidthsWhileTheirTextsShowWhole) {
  // Short ids: the row number and id columns stand at 30 and 40; a seven-digit id widens its column just
  // enough for it.
  const struct {
    int id;
    bool design;
  } cases[] = {{3, true}, {1234567, false}};
  for (const auto& c : cases) {
    // Persons 8 and 9 are father and child, so the person with the id under test is the only
    // finding and stands in row 1. Each pass uses its own database name.
    OpenWith({{{"Person_id", c.id}, {"Surname", "Alone"}}, {{"Person_id", 8}, {"Surname", "Roux"}, {"Father_id", 9}},
              {{"Person_id", 9}, {"Surname", "Roux"}}},
             {}, QStringLiteral("Narrow%1").arg(c.id));
    Form12->BitBtn9->click();
    ASSERT_EQ(Form12->SG2->cell(1, 1), QString::number(c.id));
    StringGrid* grid = Form12->SG2;
    EXPECT_EQ(grid->columnWidth(0), 30) << c.id;
    if (c.design) {
      EXPECT_EQ(grid->columnWidth(1), 40);
    } else {
      // The upper limit matters as much as the lower one: the column has to grow past 40 for seven
      // digits, but a width of 80 or more would be more than the id needs.
      EXPECT_GT(grid->columnWidth(1), 40);
      EXPECT_LT(grid->columnWidth(1), 80);
    }
    // What the user sees: the id's cell is wider than its text.
    const QRect cell = grid->visualRect(grid->model()->index(1, 1));
    EXPECT_GT(cell.width(), grid->fontMetrics().horizontalAdvance(QString::number(c.id)) + 4) << c.id;
    EXPECT_EQ(grid->columnWidth(2), 100);
    Form12->hide();
    Form1->ToolButton20Click();
  }
}

TEST_F(ChecksWindows, ChildrenListAndTimelineOnTheToolsTab) {
  OpenWith({{{"Person_id", 1}, {"Surname", "Roux"}, {"Given", "Jean"}, {"Sex", "M"}, {"Birth_date", "1850"},
             {"Death_date", "1900"}},
            {{"Person_id", 2}, {"Surname", "Blanc"}, {"Given", "Rose"}, {"Sex", "?"}, {"Birth_date", "1850"},
             {"Death_date", "1990"}},
            {{"Person_id", 3}, {"Surname", "Roux"}, {"Given", "Paul"}, {"Father_id", 1}, {"Mother_id", 2}}});
  Form1->JumpToPerson(3, false, JumpLocate::Options, kPersonNotFound, JumpForm::Plain);
  StatsTab* tab = Form1->_stats;
  Form1->PageControl1->setCurrentWidget(tab);
  // With the threshold at 0, parents of a single child are listed too. Persons 1 and 2 have one
  // child each, which gives the two rows.
  tab->Edit14->setText(QStringLiteral("0"));
  tab->BitBtn77->click();
  EXPECT_EQ(tab->Label163->text(), QStringLiteral("2"));
  EXPECT_EQ(tab->SG4->cell(1, 1), QStringLiteral("2"));  // Blanc before Roux, a mother of unknown sex
  EXPECT_EQ(tab->SG4->cell(6, 1), QStringLiteral("1"));
  EXPECT_EQ(ListPersonId(), 3);
  // A click on a row of the list selects the person and leaves the list as it is.
  tab->SG4MouseUp(Qt::LeftButton, RowPoint(tab->SG4, 2));
  EXPECT_EQ(PS.pedigree.CurrentPersonId, 1);
  EXPECT_EQ(tab->Label164->text(), QStringLiteral("Selected person : Roux Jean (id 1)"));
  EXPECT_EQ(tab->SG4->cell(6, 0), QStringLiteral("Children"));

  tab->BitBtn88->click();
  ASSERT_TRUE(tab->HoldsTimeline);
  // Person 3 has no dates and gets no row, so two lives remain.
  EXPECT_EQ(tab->Label163->text(), QStringLiteral("2"));
  EXPECT_FALSE(tab->RadioGroup3->isHidden());
  EXPECT_TRUE(tab->BitBtn89->isHidden());
  // Fixes the size so that the pixel positions below hold. A year stands at x = year - 1400 + 176,
  // one pixel a year: 1850 at 626 and 1900 at 676. Rows are 19 pixels high with the header on top,
  // so y = 25 falls in row 1 and y = 49 in row 2.
  tab->SG4->resize(982, 499);
  QImage image = tab->SG4->viewport()->grab().toImage();
  // Row 1 Blanc: 1850-1990 is 140 years, the whole lane olive; row 2 Roux: a blue bar 626 to 676.
  EXPECT_EQ(image.pixelColor(400, 19 * 0 + 25), kTimelineOlive);
  // x = 650 is the year 1874, inside Roux's life, and x = 700 is 1924, after his death. For Blanc
  // x = 400 is 1624, far outside her life, and still olive because the whole lane is coloured.
  EXPECT_EQ(image.pixelColor(650, 19 * 1 + 30), kTimelineMale);
  EXPECT_EQ(image.pixelColor(700, 19 * 1 + 30), QColor(Qt::white));
  // A left click on the scale sets the marker at the year under the mouse.
  const QPoint scale(500, RowPoint(tab->SG4, 0, 6).y());
  tab->SG4MouseUp(Qt::LeftButton, scale);
  EXPECT_EQ(tab->TimelineMarkerYear, 500 - 176 + 1400);
  EXPECT_FALSE(tab->Label167->isHidden());
  image = tab->SG4->viewport()->grab().toImage();
  // Row 2 is white at x = 500 without the marker, since Roux's bar starts at 626, so black here
  // can only be the marker line.
  EXPECT_EQ(image.pixelColor(500, 19 * 1 + 25), QColor(Qt::black));
  tab->SG4MouseUp(Qt::RightButton, scale);
  EXPECT_EQ(tab->TimelineMarkerYear, 0);
  EXPECT_TRUE(tab->Label167->isHidden());
  // The hover text stops at the last row.
  tab->SG4MouseMove(QPoint(400, 19 * 2 + 5));
  EXPECT_EQ(tab->Label166->text(), QStringLiteral("Born : 1850         Dead : 1900"));
  tab->SG4MouseMove(QPoint(400, 19 * 3 + 5));
  EXPECT_TRUE(tab->Label166->text().isEmpty());
  // Leaving the tab blanks the grid.
  tab->_statsHide();
  EXPECT_EQ(tab->SG4->rowCount(), 2);
  EXPECT_TRUE(tab->SG4->cell(2, 1).isEmpty());
  EXPECT_FALSE(tab->HoldsTimeline);
}

TEST_F(ChecksWindows, TimelineScrollsByRowsUnderAFixedHeader) {
  // 30 lives, the 26th from 1900 to 1950, all others from 1850 to 1860.
  QVector<db::Row> persons;
  // The number in the surname is padded to two digits so that sorting by name gives the order of
  // the ids; unpadded, N2 would come after N10 and the 26th life would not be in row 26.
  for (int i = 1; i <= 30; ++i)
    persons << MakeRow(TableLayout(T::Persons),
                       {{"Person_id", i}, {"Surname", QStringLiteral("N%1").arg(i, 2, 10, QLatin1Char('0'))},
                        {"Sex", "M"}, {"Birth_date", i == 26 ? "1900" : "1850"}, {"Death_date", i == 26 ? "1950" : "1860"}});
  const QString path = CreateDatabase(QStringLiteral("Lives"));
  AddRows(QStringLiteral("Lives"), T::Persons, persons);
  OpenDescriptor(path);
  StatsTab* tab = Form1->_stats;
  tab->BitBtn88->click();
  ASSERT_EQ(tab->Label163->text(), QStringLiteral("30"));
  EXPECT_FALSE(tab->BitBtn89->isHidden());
  EXPECT_TRUE(tab->BitBtn91->isHidden());
  EXPECT_TRUE(tab->BitBtn90->isHidden());
  tab->BitBtn89->click();
  // The value counts the lives scrolled away: 25 hides rows 1 to 25 and puts row 26 directly under
  // the header. Five lives are left, so the button for going further disappears and the one for
  // going back shows.
  EXPECT_EQ(tab->TimelineFirstRow, 25);
  EXPECT_TRUE(tab->BitBtn89->isHidden());
  EXPECT_FALSE(tab->BitBtn90->isHidden());
  // The header stays on top; the first row shown is the 26th life.
  tab->SG4->resize(982, 499);
  const QImage image = tab->SG4->viewport()->grab().toImage();
  EXPECT_EQ(tab->SG4->rowViewportPosition(26), kTimelineRowHeight);
  // x = 696 is the year 1920, inside the 26th life only. x = 631 is 1855, where each of the other
  // lives would have its bar, so white there proves that none of them is drawn in the first lane.
  EXPECT_EQ(image.pixelColor(176 + 520, 30), kTimelineMale);
  EXPECT_EQ(image.pixelColor(176 + 455, 30), QColor(Qt::white));
  tab->SG4MouseMove(QPoint(400, 19 + 5));
  EXPECT_EQ(tab->Label166->text(), QStringLiteral("Born : 1900         Dead : 1950"));
  tab->BitBtn93->click();  // back by 100: not that far scrolled, nothing happens
  EXPECT_EQ(tab->TimelineFirstRow, 25);
  tab->BitBtn90->click();
  EXPECT_EQ(tab->TimelineFirstRow, 0);
  EXPECT_EQ(tab->SG4->rowViewportPosition(1), kTimelineRowHeight);
}

// The timeline's rows move into the grid in whole blocks: every cell must be the one a fill cell by
// cell of the scan's rows gives (numbered from 1, column 10 empty), in both languages, and a stop
// must leave the rows found up to it, as the scan gives them after the same stop.
TEST_F(ChecksWindows, TimelineGridHoldsTheScansRowsCellForCellAlsoAfterAStop) {
  const char* const surnames[] = {"Roux", "", "Évrard", "abel", "Evrard", "Abel"};
  const char* const dates[] = {"1850", "ABT 1790", "12 JAN 1850", "JAN 0", "32 JAN 1850", "", "@#DJULIAN@ 1750",
                               "0850", "BEF 1 JAN 1900", "1700"};
  const db::TableSchema& layout = TableLayout(T::Persons);
  QVector<db::Row> persons;
  // Cycles of different lengths mix the cases: surname every 6, birth date every 10, death date
  // changing once per ten persons, no given name for each fourth. Ids fall from 993 to 580,
  // against the order of insertion. Empty strings are skipped, so those fields stay unset instead
  // of holding empty text.
  for (int i = 1; i <= 60; ++i) {
    db::Row p = MakeRow(layout, {{"Person_id", 1000 - 7 * i}, {"Sex", i % 3 ? "M" : "F"}});
    if (*surnames[i % 6]) p[layout.indexOf("Surname")] = QString::fromUtf8(surnames[i % 6]);
    if (i % 4) p[layout.indexOf("Given")] = QStringLiteral("G%1").arg(i % 5);
    if (*dates[i % 10]) p[layout.indexOf("Birth_date")] = QString::fromUtf8(dates[i % 10]);
    if (*dates[(i / 10) % 10]) p[layout.indexOf("Death_date")] = QString::fromUtf8(dates[(i / 10) % 10]);
    persons << p;
  }
  const QString path = CreateDatabase(QStringLiteral("Lives"));
  AddRows(QStringLiteral("Lives"), T::Persons, persons);
  OpenDescriptor(path);
  ASSERT_TRUE(PS.database.DatabaseOpen);
  StatsTab* tab = Form1->_stats;

  // Compares the full grid with a list of scan rows. Column 0 is the running number, column c
  // holds field c - 1 of the row, and whatever lies beyond the row's fields must be empty. Even
  // without rows the grid keeps two, the header and a blank one.
  auto expectGrid = [&](const ResultRows& rows) {
    ASSERT_EQ(tab->Label163->text(), QString::number(rows.size()));
    ASSERT_EQ(tab->SG4->rowCount(), qMax(2, int(rows.size()) + 1));
    for (int r = 1; r < tab->SG4->rowCount(); ++r)
      for (int c = 0; c < tab->SG4->columnCount(); ++c) {
        QString want;
        if (r <= int(rows.size()) && c == 0) want = QString::number(r);
        if (r <= int(rows.size()) && c >= 1 && c <= rows[size_t(r - 1)].size()) want = rows[size_t(r - 1)].at(c - 1);
        EXPECT_EQ(tab->SG4->cell(c, r), want) << c << "," << r;
      }
  };
  // The reference comes from a direct scan without the window. It serves both languages, since
  // only the headings are translated. The two size checks make sure that there is enough to
  // compare and that some persons were really left out.
  const ResultRows all = TimelineRows(db::Session::Default());
  ASSERT_GT(all.size(), 10u);
  ASSERT_LT(all.size(), 60u);  // some dates refused
  for (const char language : {'E', 'F'}) {
    SCOPED_TRACE(language);
    PS.settings.LanguageCode = language;
    tab->BitBtn88->click();
    EXPECT_EQ(tab->SG4->cell(3, 0), language == 'E' ? QStringLiteral("Surname") : QStringLiteral("Nom"));
    expectGrid(all);
    // A stop at the run's first pump: the scan stops at its first poll, after the first person.
    QTimer::singleShot(0, tab->BitBtn78, [tab] { tab->BitBtn78->click(); });
    tab->BitBtn88->click();
    test::RecordingUser first;
    first.AbortAfterPolls(1);
    expectGrid(TimelineRows(db::Session::Default(), &first));
  }
}

// The calendar's place: where it is wanted unless it would cover the button that shows and hides it
// (with a few pixels around it); then below the button, else beside it, always on the screen.
TEST(CalendarPlace, KeepsTheButtonThatHidesItUncovered) {
  const QRect screen(0, 0, 1280, 1024);
  const QSize frame(510, 670);
  const QRect button(620, 150, 24, 24);
  // The button in the second case ends at y = 173, so the frame goes to 180, a gap of 6 pixels.
  // Off the screen it is pulled back to 1280 - 510 = 770 and 1024 - 670 = 354. With the button at
  // y = 500, below would need 530 + 670 = 1200, so it moves right to 620 + 24 + 6 = 650, or left
  // to 1000 - 6 - 510 = 484.
  const struct {
    const char* name;
    QRect area;
    QRect button;
    QPoint wanted, placed;
  } cases[] = {
      {"clear already", screen, button, {0, 300}, {0, 300}},
      {"over the button: below it", screen, button, {385, 177}, {385, 180}},
      {"wanted off the screen: pulled back", screen, QRect(10, 10, 24, 24), {900, 500}, {770, 354}},
      {"no room below: beside it", screen, QRect(620, 500, 24, 24), {385, 177}, {650, 177}},
      {"no room below or right: to the left", screen, QRect(1000, 500, 24, 24), {700, 177}, {484, 177}},
      {"no room anywhere: below", QRect(0, 0, 800, 700), QRect(380, 300, 24, 24), {145, 15}, {145, 330}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QPoint at = PlaceClearOf(c.area, frame, c.button, c.wanted);
    EXPECT_EQ(at, c.placed);
    // On 800 by 700 the frame fits on neither side nor below, so it may run past the bottom edge
    // there; only the button itself must stay uncovered.
    if (QString::fromUtf8(c.name) != "no room anywhere: below") {
      EXPECT_TRUE(c.area.contains(QRect(at, frame)));
      EXPECT_FALSE(QRect(at, frame).intersects(c.button.adjusted(-5, -5, 5, 5)));
    } else {
      EXPECT_FALSE(QRect(at, frame).intersects(c.button));
    }
  }
}

TEST_F(ChecksWindows, CalendarAnswersBadInputWithAMessageAndRunsOn) {
  Form13->show();
  const QDate today = QDate::currentDate();
  EXPECT_EQ(Form13->Edit1->text(), QString::number(today.year()));
  // Row 0 holds the headings, so a current row of 1 or more means that a day is selected, and it
  // has to be today.
  ASSERT_GE(Form13->SG1->currentRow(), 1);
  EXPECT_EQ(Form13->SG1->cell(Form13->SG1->currentColumn(), Form13->SG1->currentRow()), QString::number(today.day()));
  struct Case {
    const char* year;
    const char* month;
    const char* message;
  };
  // The years step just outside both ends of 1582 to 9999. 2147483648 is one more than a 32-bit
  // int holds and must still be reported as too large. Month names have to be complete: "Jan" is
  // refused.
  const Case cases[] = {
      {"1581", "January", "Year should be at least 1582 \n     (Begining of Gregoran calendar)"},
      {"10000", "January", "Year should be at most 9999"},
      {"2147483648", "January", "Year should be at most 9999"},
      {"2004", "janvier", "Unknown month"},
      {"2004", "Jan", "Unknown month"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.year);
    dialogs->fake.messages.clear();
    Form13->Edit1->setText(QLatin1String(c.year));
    Form13->ComboBox1->setEditText(QLatin1String(c.month));
    AcceptBoxes(1);
    Form13->BitBtn1->click();
    EXPECT_EQ(Messages(), QStringList{QLatin1String(c.message)});
  }
  dialogs->fake.messages.clear();
  // February 2009 began on a Sunday and has 28 days, so it fills exactly four weeks: five rows
  // with the header, 1 in the first column and 28 in the last. Today is not in that month, so
  // nothing is selected.
  Form13->Edit1->setText(QStringLiteral("2009"));
  Form13->ComboBox1->setEditText(QStringLiteral("February"));
  Form13->BitBtn1->click();
  EXPECT_EQ(Form13->SG1->rowCount(), 5);
  EXPECT_EQ(Form13->SG1->cell(0, 1), QStringLiteral("1"));
  EXPECT_EQ(Form13->SG1->cell(6, 4), QStringLiteral("28"));
  EXPECT_FALSE(Form13->SG1->selectionModel()->hasSelection());
  // Steps back over the turn of the year and forward again. The month comes back in the language
  // it was typed in: "Décembre" leads to "Janvier", not "January".
  Form13->Edit1->setText(QStringLiteral("2004"));
  Form13->ComboBox1->setEditText(QStringLiteral("January"));
  Form13->BitBtn2->click();
  EXPECT_EQ(Form13->ComboBox1->currentText(), QStringLiteral("December"));
  EXPECT_EQ(Form13->Edit1->text(), QStringLiteral("2003"));
  Form13->ComboBox1->setEditText(QStringLiteral("Décembre"));
  Form13->BitBtn3->click();
  EXPECT_EQ(Form13->ComboBox1->currentText(), QStringLiteral("Janvier"));
  EXPECT_EQ(Form13->Edit1->text(), QStringLiteral("2004"));
  EXPECT_TRUE(Messages().isEmpty());

  Form13->Edit2->setText(QStringLiteral("25/08/1728"));
  Form13->BitBtn4->click();
  EXPECT_EQ(Form13->Edit4->text(), QStringLiteral("2352436"));
  EXPECT_EQ(Form13->Label7->text(), QStringLiteral("Wednesday"));
  Form13->Edit2->setText(QStringLiteral("31/02/2000"));
  // Four answers for four boxes: one for the impossible date here and three for the bad Julian
  // numbers in the loop below. The messages are compared together after the last one.
  AcceptBoxes(4);
  Form13->BitBtn4->click();
  EXPECT_EQ(Form13->Edit4->text(), QStringLiteral("2352436"));
  // Julian days begin at noon, so the half stands for midnight, here the start of 1 January 2000.
  Form13->Edit3->setText(QStringLiteral("2451544.5"));
  Form13->BitBtn5->click();
  EXPECT_EQ(Form13->Edit5->text(), QStringLiteral("01/01/2000"));
  EXPECT_EQ(Form13->Label11->text(), QStringLiteral("Saturday"));
  // "1e20" is a readable number but far beyond any date, so its message differs from the one for
  // "nan" and "abc". After each refusal the last good result stays in Edit5.
  for (const char* bad : {"nan", "1e20", "abc"}) {
    Form13->Edit3->setText(QLatin1String(bad));
    Form13->BitBtn5->click();
  }
  EXPECT_EQ(Messages(), (QStringList{"Date \n\n31/02/2000\nis not a valid date\nUse the following format : 25/08/1728.",
                                     "'nan' is not a valid floating point value",
                                     "100000000000000000000.00 Julian cannot be represented as a DateTime",
                                     "'abc' is not a valid floating point value"}));
  EXPECT_EQ(Form13->Edit5->text(), QStringLiteral("01/01/2000"));
  Form13->hide();
}

TEST_F(ChecksWindows, PrintedResultRepeatsTheHeaderOnEveryPage) {
  // 151 persons of one name: 150 pairs of neighbours.
  QVector<db::Row> persons;
  for (int i = 1; i <= 151; ++i)
    persons << MakeRow(TableLayout(T::Persons), {{"Person_id", i}, {"Surname", "Roux"}, {"Given", "Jean"},
                                                 {"Birth_place", QStringLiteral("Place%1").arg(i)}});
  const QString path = CreateDatabase(QStringLiteral("Many"));
  AddRows(QStringLiteral("Many"), T::Persons, persons);
  OpenDescriptor(path);
  Form1->ToolButton7->click();
  Form12->RG1->itemButton(0)->click();
  Form12->BitBtn1->click();
  ASSERT_EQ(Form12->Label2->text(), QStringLiteral("150"));

  QTemporaryDir dir;
  {
    // Sends the print job to PDF files in the temporary directory for the length of this block;
    // the block ends before the file is read.
    print::ScopedPrintTarget<print::PdfFileTarget> pdf(dir.path(), QStringLiteral("result"));
    Form12->BitBtn8->click();
    ASSERT_EQ(pdf.target.Files().size(), 1);
  }
  // Skipping leaves the test at once, so the steps below, the one without a printer included, run
  // only where the tool is installed.
  if (!HaveCommand(QStringLiteral("pdftotext"))) GTEST_SKIP() << "pdftotext is not installed";
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), dir.filePath(QStringLiteral("result-1.pdf")),
                                        QStringLiteral("-")});
  ASSERT_TRUE(p.waitForFinished(30000));
  // pdftotext ends each page with a form feed. Splitting there gives one string per page, and the
  // empty piece after the last one is dropped. At least three are wanted, so that a page in the
  // middle is checked too.
  const QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f', Qt::SkipEmptyParts);
  ASSERT_GE(pages.size(), 3);
  for (const QString& page : pages) {
    EXPECT_TRUE(page.contains(QStringLiteral("SURNAME")) && page.contains(QStringLiteral("Birth place")))
        << page.left(300).toStdString();
  }
  const QString all = pages.join(u'\n');
  // Looks for the first, a middle and the last pair, so no rows were lost at the page breaks. The
  // space after the number keeps "Place1" from matching "Place10".
  for (int i : {1, 75, 150}) EXPECT_TRUE(all.contains(QStringLiteral("Place%1 ").arg(i))) << i;

  // Without a printer: the message, and nothing printed.
  print::ScopedPrintTarget<print::RecordingPrintTarget> none;
  // From here to the end of the test this target takes the place of a printer and claims that
  // there is none. The message list is compared whole, so it also shows that the earlier steps
  // raised no box.
  none.target.hasPrinter = false;
  AcceptBoxes(1);
  Form12->BitBtn8->click();
  EXPECT_TRUE(none.target.jobs.isEmpty());
  EXPECT_EQ(Messages(), QStringList{print::NoPrinterText(false)});
}

}  // namespace
}  // namespace kf::test
