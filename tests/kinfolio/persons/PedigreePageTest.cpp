// The pedigree page in the real main window, offscreen, over small databases opened by the open
// command: the redraw, moves to other persons, the letter filter, the popups and the chart buttons.
#include <QApplication>
#include <functional>

#include <QDir>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTextDocument>
#include <QImage>

#include "kinfolio/charts/AncestorChartWindow.h"
#include "kinfolio/persons/PersonSheet.h"
#include "kinfolio/persons/PedigreeTab.h"
#include "kinfolio/records/EventsTab.h"
#include "kinfolio/persons/EventDetailsWindow.h"
#include "kinfolio/app/LargePictureWindow.h"
#include "kinfolio/persons/SourceDetailsWindow.h"
#include "kinfolio/app/DataModule.h"
#include "kinfolio/shell/MainWindow.h"
#include "kinfolio/app/common/DatabaseFiles.h"
#include "platform/dbaware/DataBinding.h"
#include "platform/system/Shell.h"
#include "support/kinfolio/WindowFixture.h"
#include "tests/platform/db/Fixture.h"

namespace kf::test {
namespace {

using db::test::MakeRow;
using db::test::Values;
using T = LogicalTable;

class PedigreePage : public DatabaseWindowsTest {
 protected:
  // The base set-up runs first because the lines after it use Form1. The pedigree tab is made
  // current since the page treats the events table differently while the events tab shows.
  void SetUp() override {
    DatabaseWindowsTest::SetUp();
    PS.navigation.LocateCaseInsensitive = true;
    Form1->PageControl1->setCurrentWidget(Form1->_pedigree);
    tab = Form1->_pedigree;
  }

  // Makes and opens a database with these rows; the list then stands on its first person.
  void Open(const QString& name, std::initializer_list<Values> persons, std::initializer_list<Values> families = {},
            std::initializer_list<Values> events = {}, std::initializer_list<Values> sources = {},
            const QVector<db::Row>& media = {}) {
    // The tables must be filled before the descriptor is opened, as opening already draws the page
    // for the first person.
    const QString path =
        CreateDatabase(name, {{T::Persons, persons}, {T::Families, families}, {T::Events, events}, {T::Sources, sources}});
    // Multimedia rows arrive as finished rows rather than name and value lists, so they are added
    // in a second step, still before the open.
    AddRows(name, T::Multimedia, media);
    OpenDescriptor(path);
    // A fatal assertion in a helper ends the helper alone; the calling test goes on and will fail
    // at its own checks.
    ASSERT_TRUE(PS.database.DatabaseOpen);
  }
  // Moves the list's row first and redraws second, since the page takes its person from the list.
  // The person must be in the list as it is filtered at that moment, or the Locate fails and
  // nothing is drawn.
  void Select(int id) {
    ASSERT_TRUE(DM->PersonList().Locate(QStringLiteral("Person_id"), id, false));
    Form1->ShowPedigree();
  }
  // The point is in the coordinates of the grid's viewport, which is what the mouse handlers are
  // given. In the events grid row 0 is the title row, so the first event is row 1.
  QPoint CellCentre(QTableView* grid, int row, int col) {
    return grid->visualRect(grid->model()->index(row, col)).center();
  }
  // With true it returns the letters whose buttons are not hidden, with false the letters whose
  // buttons are disabled. isHidden is asked instead of isVisible because the latter is false for a
  // button in a window that has not been shown.
  QString Letters(bool visible) {
    QString s;
    const auto buttons = Form1->LetterButtons();
    for (int i = 0; i < buttons.size(); ++i)
      if ((visible ? !buttons[i]->isHidden() : !buttons[i]->isEnabled())) s += QChar(u'A' + i);
    return s;
  }
  // Reads the first column, the given names, from top to bottom. A grid without a model gives the
  // same empty list as one without rows.
  QStringList ChildGrid() {
    QStringList names;
    QAbstractItemModel* m = tab->DBGrid14->model();
    for (int r = 0; m && r < m->rowCount(); ++r) names << m->index(r, 0).data().toString();
    return names;
  }

  // Borrowed from the main window in SetUp; the fixture does not own it.
  PedigreeTab* tab = nullptr;
};

// Paul's Famc 10 leads to family 10 and so to Jean and Marie as parents. Marie's Famc 20 leads to
// family 20, whose husband 77 has no person row. Jean's Famc 0 means no parents at all, so both
// ways of lacking a grandparent are covered.
TEST_F(PedigreePage, RedrawShowsThePersonRelativesEventsAndChildren) {
  Open("Family",
       {{{"Person_id", 1}, {"Given", "Paul"}, {"Surname", "Roux"}, {"Sex", "M"}, {"Birth_date", "1870"},
         {"Birth_place", "Lyon"}, {"Famc", 10}},
        {{"Person_id", 2}, {"Given", "Jean"}, {"Surname", "Roux"}, {"Famc", 0}},
        {{"Person_id", 3}, {"Given", "Marie"}, {"Surname", "Blanc"}, {"Famc", 20}},
        {{"Person_id", 5}, {"Given", "Anne"}, {"Surname", "Vert"}, {"Sex", "F"}},
        {{"Person_id", 11}, {"Given", "Zoe"}, {"Birth_date", "12 JAN 1900"}, {"Father_id", 1}, {"Mother_id", 5}},
        {{"Person_id", 12}, {"Given", "Yves"}, {"Birth_date", "2 FEB 1895"}, {"Father_id", 1}, {"Mother_id", 5}},
        {{"Person_id", 13}, {"Given", "Xavier"}, {"Father_id", 1}}},
       {{{"Family_id", 10}, {"Husband_id", 2}, {"Wife_id", 3}}, {{"Family_id", 20}, {"Husband_id", 77}}},
       {{{"Person_id", 1}, {"Event", "MARR"}, {"Date_ev", "1894"}, {"Spouse", 5}, {"Source", "1"}},
        {{"Person_id", 1}, {"Event", "BIRT"}, {"Date_ev", "1870"}}});
  Select(1);
  EXPECT_EQ(tab->Label43->text(), "Paul   Roux");
  EXPECT_EQ(tab->Label129->text(), "1");
  EXPECT_EQ(tab->Label44->text(), "1870   Lyon");
  // The box colour is kept as a dynamic property, which can be read without painting the window.
  // This blue is the one for sex "M".
  EXPECT_EQ(tab->Panel2->property("kfColour").value<QColor>(), QColor(166, 202, 240));
  EXPECT_EQ(tab->Label37->text(), "Jean   Roux");
  EXPECT_EQ(tab->Label37->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(tab->Label40->text(), "Marie   Blanc");
  EXPECT_EQ(tab->Label43->cursor().shape(), Qt::WhatsThisCursor);
  // The maternal grandfather's id names nobody: placeholder and default cursor.
  EXPECT_EQ(PS.pedigree.PedigreeMaternalGrandfatherId, 77);
  EXPECT_EQ(tab->Label31->text(), "   ");
  EXPECT_EQ(tab->Label31->cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(tab->Label25->text(), "   ");
  EXPECT_EQ(PS.pedigree.CurrentPersonFamc, 10);
  EXPECT_EQ(PS.pedigree.PedigreeMotherFamc, 20);

  // Title row plus two events.
  ASSERT_EQ(tab->SG1->rowCount(), 3);
  // The cell arguments are column first, then row. The birth of 1870 stands above the marriage of
  // 1894 although its row was entered second.
  EXPECT_EQ(tab->SG1->cell(0, 1), "Birth");
  EXPECT_EQ(tab->SG1->cell(0, 2), "Marriage");
  EXPECT_EQ(tab->SG1->cell(1, 2), "Anne   Vert");
  // Column 6 carries the spouse's id and column 7 the untranslated tag, next to the translated
  // wording in column 0.
  EXPECT_EQ(tab->SG1->cell(6, 2), "5");
  EXPECT_EQ(tab->SG1->cell(7, 2), "MARR");
  EXPECT_FALSE(tab->Image2->isHidden());
  EXPECT_FALSE(tab->Image5->isHidden());
  EXPECT_FALSE(tab->Image6->isHidden());
  // The redraw reads the person's events without leaving a filter on the shared events table while
  // the pedigree tab is current.
  EXPECT_FALSE(DM->Events().Filtered());

  EXPECT_EQ(PS.pedigree.ChildCount, 3);
  // Yves of 1895 precedes Zoe of 1900, and Xavier without a date comes last. As text "12 JAN 1900"
  // would sort before "2 FEB 1895", so the order shows that the dates are compared as dates.
  EXPECT_EQ(ChildGrid(), (QStringList{"Yves", "Zoe", "Xavier"}));
  EXPECT_FALSE(tab->Image3->isHidden());
  // The filter also takes events where the person is the spouse, which is how a marriage stored on
  // one partner's row appears for the other.
  EXPECT_EQ(PS.pedigree.PersonEventsFilter, "Person_id='1' OR Spouse='1'");
  // The events tab is not the current one, so its count stays at zero although Paul has two
  // events.
  EXPECT_EQ(Form1->_events->Label155->text(), "0");

  // Anne's children come through Mother_id.
  Select(5);
  EXPECT_EQ(ChildGrid(), (QStringList{"Yves", "Zoe"}));
  EXPECT_EQ(tab->Panel2->property("kfColour").value<QColor>(), QColor(240, 156, 156));
  // The marriage is stored on Paul's row with Anne as Spouse. Seen from Anne the grid turns it
  // round and names Paul, with his id 1 in the spouse column.
  EXPECT_EQ(tab->SG1->cell(1, 1), "Paul   Roux");
  EXPECT_EQ(tab->SG1->cell(6, 1), "1");
}

// The first database fills the picture, father, events and children. The second has one person
// with none of these, so whatever is not reset by the redraw would still show the first database's
// data.
TEST_F(PedigreePage, ASecondDatabaseWithOnePersonShowsNothingStale) {
  QTemporaryDir pics;
  const QString jpg = pics.filePath("p.jpg");
  QImage img(30, 60, QImage::Format_RGB32);
  img.fill(Qt::blue);
  // The file must exist before the open, because the page loads the picture when it draws the
  // person.
  ASSERT_TRUE(img.save(jpg, "JPG"));
  Open("Big",
       {{{"Person_id", 1}, {"Given", "Paul"}, {"Surname", "Roux"}, {"Famc", 1}, {"File_objet", jpg}},
        {{"Person_id", 2}, {"Given", "Jean"}, {"Surname", "Roux"}},
        {{"Person_id", 3}, {"Given", "Kid"}, {"Father_id", 1}}},
       {{{"Family_id", 1}, {"Husband_id", 2}}}, {{{"Person_id", 1}, {"Event", "BIRT"}, {"Date_ev", "1870"}}});
  Select(1);
  ASSERT_FALSE(tab->Image1->pixmap().isNull());
  EXPECT_EQ(tab->Image1->toolTip(), jpg + "\n\n[Double-click = Large]");
  ASSERT_EQ(tab->Label37->text(), "Jean   Roux");

  // The picture path names a file that does not exist. That counts as having no picture: no
  // pixmap, an empty tooltip and no beep, unlike a file that exists but cannot be decoded.
  Open("Small", {{{"Person_id", 4}, {"Given", "Solo"}, {"Sex", "?"}, {"File_objet", pics.filePath("none.jpg")}}});
  EXPECT_EQ(tab->Label43->text(), "Solo   ");
  EXPECT_EQ(tab->Label37->text(), "   ");
  EXPECT_EQ(tab->Label37->cursor().shape(), Qt::ArrowCursor);
  // "?" is neither "M" nor "F", so the box takes the neutral green.
  EXPECT_EQ(tab->Panel2->property("kfColour").value<QColor>(), QColor(160, 240, 160));
  // Without events the grid keeps one blank row under its titles, hence 2 and not 1.
  EXPECT_EQ(tab->SG1->rowCount(), 2);
  EXPECT_EQ(tab->SG1->cell(0, 1), "");
  EXPECT_TRUE(tab->Image5->isHidden());
  EXPECT_TRUE(tab->Image1->pixmap().isNull());
  EXPECT_EQ(tab->Image1->toolTip(), "");
  EXPECT_EQ(ChildGrid(), QStringList{});
  // This image goes with the children grid: it was shown for Paul's three children in the redraw
  // test and is hidden when there are none.
  EXPECT_TRUE(tab->Image3->isHidden());
  EXPECT_TRUE(shell.beeps.count(BeepKind::Default) == 0);
}

TEST_F(PedigreePage, TheLargePictureFillsItsWindowWithItsProportionsAtEveryShowAndResize) {
  QTemporaryDir pics;
  const QString jpg = pics.filePath("wide.jpg");
  QImage img(640, 480, QImage::Format_RGB32);
  img.fill(Qt::red);
  ASSERT_TRUE(img.save(jpg, "JPG"));
  Open("Large", {{{"Person_id", 1}, {"Given", "Paul"}, {"File_objet", jpg}}});
  Select(1);
  tab->Image1DblClick();
  ASSERT_TRUE(Form14->isVisible());
  // Layout and resize events are delivered here; the pixmap's size can be compared with the
  // window's only after that.
  QCoreApplication::processEvents();
  // The largest size of the picture's 4:3 shape that fits the client area. For example 300x300
  // gives 300x225, 900x300 gives 400x300, and 200x500 gives 200x150.
  const auto fitted = [](QSize client) { return QSize(640, 480).scaled(client, Qt::KeepAspectRatio); };
  const QSize shown = Form14->Image7->pixmap().size();
  EXPECT_EQ(shown, fitted(Form14->size()));
  EXPECT_GT(shown.width(), 400);  // the window's own size, not the design size
  // Every resize fits the picture again; the picture's colour reaches the client area's edge on the
  // side that limits it.
  const QSize sizes[] = {{300, 300}, {900, 300}, {640, 480}, {200, 500}};
  for (const QSize& client : sizes) {
    Form14->resize(client);
    QCoreApplication::processEvents();
    const QSize expected = fitted(client);
    EXPECT_EQ(Form14->Image7->pixmap().size(), expected) << client.width() << "x" << client.height();
    const QImage grabbed = Form14->grab().toImage();
    // The sample point below is in client coordinates, so the grabbed image must have one pixel
    // for each client pixel.
    ASSERT_EQ(grabbed.size(), client);
    const bool byWidth = expected.width() == client.width();
    // The point lies one pixel in from the side that limits the picture, halfway along it. For
    // 300x300 it is (1, 150), at the left edge; for 900x300 it is (450, 1), at the top edge, where
    // a picture 400 wide and centred covers 250 to 650.
    const QPoint edge = byWidth ? QPoint(1, client.height() / 2) : QPoint(client.width() / 2, 1);
    const QColor c = grabbed.pixelColor(edge);
    // JPEG and scaling change the colour slightly, so the check is for a strong red with little
    // green and not for pure red.
    EXPECT_GT(c.red(), 200) << client.width() << "x" << client.height();
    EXPECT_LT(c.green(), 60) << client.width() << "x" << client.height();
  }
  Form14->hide();
}

TEST_F(PedigreePage, UnreadablePictureBeepsAndShowsNone) {
  const QString bad = folder + "bad.jpg";
  // writeFile takes a path relative to the home folder, so the leading part of the full path is
  // cut off. The text in the file is no JPEG data, so the loader finds the file and fails on its
  // content.
  ASSERT_TRUE(home->writeFile(bad.mid(home->path().size()), "no jpeg here"));
  Open("Pic", {{{"Person_id", 1}, {"Given", "A"}, {"File_objet", bad}}});
  // Exactly one beep: opening the database tries to load the picture once.
  EXPECT_EQ(shell.beeps.count(BeepKind::Default), 1);
  EXPECT_TRUE(tab->Image1->pixmap().isNull());
  // The extension comes from the path, so it is set even when the picture could not be read.
  EXPECT_EQ(PS.pedigree.CurrentPictureExtension, "jpg");
}

TEST_F(PedigreePage, ThePersonListScrollsToThePersonAMoveReaches) {
  // The list is seen only in the shown main window.
  ShowMainWindow();
  // Eighty persons listed in id order; each father link jumps far down or back up the list.
  const QString path = CreateDatabase("Long");
  QVector<db::Row> persons;
  // Pairs of person and father. They form the chain 1, 80, 40, 2, 79, in which each pair starts at
  // the person the pair before it ended on.
  const int fathers[][2] = {{1, 80}, {80, 40}, {40, 2}, {2, 79}};
  for (int id = 1; id <= 80; ++id) {
    // Zero means no parents. A person in the table gets the family numbered by its pair's position
    // plus one, so person 80, in the second pair, gets family 2, whose husband is 40.
    int famc = 0;
    for (int f = 0; f < 4; ++f)
      if (fathers[f][0] == id) famc = f + 1;
    // The number in the surname is padded to two digits, so that text order and id order agree:
    // without the padding P10 would come before P2.
    persons << MakeRow(TableLayout(T::Persons), {{"Person_id", id},
                                                 {"Surname", QStringLiteral("P%1").arg(id, 2, 10, QLatin1Char('0'))},
                                                 {"Given", "G"},
                                                 {"Famc", famc}});
  }
  AddRows("Long", T::Persons, persons);
  QVector<db::Row> families;
  for (int f = 0; f < 4; ++f)
    families << MakeRow(TableLayout(T::Families), {{"Family_id", f + 1}, {"Husband_id", fathers[f][1]}});
  AddRows("Long", T::Families, families);
  OpenDescriptor(path);
  ASSERT_TRUE(PS.database.DatabaseOpen);
  Form1->PageControl1->setCurrentWidget(tab);
  Select(1);
  // The first layout must be done before rows have positions that can be compared with the
  // viewport.
  QCoreApplication::processEvents();
  ASSERT_TRUE(tab->DBGrid4->isVisible());
  for (const auto& link : fathers) {
    // A link that went to the wrong person stops the test here, since the later jumps would start
    // from the wrong place.
    ASSERT_EQ(PS.pedigree.CurrentPersonId, link[0]);
    // The father's name is the link, the same handler a click on it runs.
    tab->Label37Click();
    QCoreApplication::processEvents();
    ASSERT_EQ(PS.pedigree.CurrentPersonId, link[1]);
    const QModelIndex current = tab->DBGrid4->currentIndex();
    ASSERT_TRUE(current.isValid());
    // The list is in id order and starts at 1, so row 79 must hold person 80.
    EXPECT_EQ(current.row() + 1, link[1]);
    const QRect row = tab->DBGrid4->visualRect(current.siblingAtColumn(1));  // the surname column
    ASSERT_FALSE(row.isEmpty());
    // The whole cell must lie inside the viewport; a row cut off at the top or bottom edge is not
    // enough.
    EXPECT_TRUE(tab->DBGrid4->viewport()->rect().contains(row)) << link[1] << " at y " << row.y();
  }
  Form1->hide();
}

// Paul's family names father 2, who exists, and mother 9, who does not. Jean's family 2 has no
// husband, so his father's id is empty. That gives one link that jumps, one that warns and one
// that does nothing.
TEST_F(PedigreePage, RelativeLinksJumpOrWarnInTheUsersLanguage) {
  Open("Links", {{{"Person_id", 1}, {"Given", "Paul"}, {"Famc", 1}},
                 {{"Person_id", 2}, {"Given", "Jean"}, {"Surname", "Roux"}, {"Famc", 2}}},
       {{{"Family_id", 1}, {"Husband_id", 2}, {"Wife_id", 9}}, {{"Family_id", 2}}});
  Select(1);
  tab->Label37Click();
  EXPECT_EQ(PS.pedigree.CurrentPersonId, 2);
  EXPECT_EQ(tab->Label43->text(), "Jean   Roux");
  tab->Label37Click();  // Jean has no father: nothing at all
  EXPECT_EQ(PS.pedigree.CurrentPersonId, 2);
  EXPECT_TRUE(fake().messages.isEmpty());

  Select(1);
  // One answer is queued for each of the two message boxes that follow.
  fake().messageAnswers = {0, 0};
  tab->Label40Click();  // the mother's id names nobody: warning, redraw for the same person
  ASSERT_EQ(fake().messages.size(), 1);
  EXPECT_EQ(fake().messages[0].text, "Person id  N°  9 not found anymore in the database");
  EXPECT_EQ(fake().messages[0].icon, MsgIcon::Warning);
  EXPECT_EQ(PS.pedigree.CurrentPersonId, 1);

  PS.settings.LanguageCode = 'F';
  // A text no redraw would produce, so that finding it unchanged afterwards proves the label was
  // not written again.
  tab->Label43->setText("sentinel");
  // A direct jump to an id that names nobody, with the child's wording. The language was changed
  // just before without redrawing, so the message must read the setting when it is built.
  Form1->JumpToPerson(42, true, JumpLocate::Options, kChildNotFound, JumpForm::FoundOnly);
  ASSERT_EQ(fake().messages.size(), 2);
  EXPECT_EQ(fake().messages[1].text,
            QString::fromUtf8("Impossible de trouver l'enfant : \nPerson id  N°  42 non présent dans la base de données"));
  EXPECT_EQ(tab->Label43->text(), "sentinel");  // found-only: no redraw after a miss
}

TEST_F(PedigreePage, ChildAndSpouseCellsMoveToThatPerson) {
  Open("Cells", {{{"Person_id", 1}, {"Given", "Paul"}, {"Sex", "M"}},
                 {{"Person_id", 2}, {"Given", "Anne"}, {"Sex", "F"}},
                 {{"Person_id", 3}, {"Given", "Kid"}, {"Sex", "M"}, {"Father_id", 1}},
                 {{"Person_id", 4}, {"Father_id", 1}}},  // no given name: cannot be reached
       {}, {{{"Person_id", 1}, {"Event", "MARR"}, {"Date_ev", "1890"}, {"Spouse", 2}}});
  Select(1);
  // The grids are shown so that their cells have real positions for the simulated mouse releases.
  tab->show();
  ASSERT_EQ(ChildGrid().size(), 2);
  // Neither child has a date, so the test looks up Kid's row instead of relying on one; with two
  // rows the other child is at 1 - kid.
  const int kid = ChildGrid().indexOf("Kid");
  // The release on the second column must not move the page; the name column does.
  tab->DBGrid14MouseUp(Qt::LeftButton, CellCentre(tab->DBGrid14, kid, 1));  // the Sex cell
  EXPECT_EQ(PS.pedigree.CurrentPersonId, 1);
  // A child without a given name leaves the cell empty, and a release on it neither moves the page
  // nor warns.
  tab->DBGrid14MouseUp(Qt::LeftButton, CellCentre(tab->DBGrid14, 1 - kid, 0));  // nameless child
  EXPECT_EQ(PS.pedigree.CurrentPersonId, 1);
  tab->DBGrid14MouseUp(Qt::LeftButton, CellCentre(tab->DBGrid14, kid, 0));
  EXPECT_EQ(PS.pedigree.CurrentPersonId, 3);

  Select(1);
  // The spouse's id is read from the row under the mouse. On the title row that cell holds text,
  // which must not be taken for a person.
  tab->SG1MouseUp(Qt::LeftButton, CellCentre(tab->SG1, 0, 1));  // title row: "SpouseID" is no id
  EXPECT_EQ(PS.pedigree.CurrentPersonId, 1);
  // Row 1 is the marriage, whose spouse id 2 is Anne.
  tab->SG1MouseUp(Qt::LeftButton, CellCentre(tab->SG1, 1, 1));
  EXPECT_EQ(PS.pedigree.CurrentPersonId, 2);
  EXPECT_TRUE(fake().messages.isEmpty());
}

TEST_F(PedigreePage, LetterButtonsFilterTheListAndTheRemoveButtonKeepsThePerson) {
  Open("Letters", {{{"Person_id", 1}, {"Surname", "Adam"}, {"Given", "A"}},
                   {{"Person_id", 2}, {"Surname", "avril"}, {"Given", "B"}},
                   {{"Person_id", 3}, {"Surname", "Bern"}, {"Given", "C"}},
                   {{"Person_id", 4}, {"Surname", QString::fromUtf8("Émond")}, {"Given", "D"}}});
  // Buttons are visible only for letters some surname starts with. "avril" counts for A without
  // regard to case, while "Émond" gives no E.
  EXPECT_EQ(Letters(true), "AB");
  // The page starts on a person the A filter will leave out, so the filter has to move it.
  Select(4);
  tab->LetterClick(0);
  // The button of the letter in force is the one that is disabled.
  EXPECT_EQ(Letters(false), "A");
  EXPECT_TRUE(tab->BitBtn72->isEnabled());
  EXPECT_EQ(DM->PersonList().RecordCount(), 2);
  // Dark red marks a list filtered by letter; a fast find uses dark green, so the two states can
  // be told apart.
  EXPECT_EQ(tab->DBGrid4->palette().color(QPalette::Base), QColor(128, 0, 0));
  EXPECT_EQ(PS.pedigree.CurrentPersonId, 1);  // Émond is not listed: the page follows the list to Adam

  tab->LetterClick(1);  // another letter replaces the filter
  EXPECT_EQ(Letters(false), "B");
  EXPECT_EQ(DM->PersonList().RecordCount(), 1);
  EXPECT_EQ(DM->PersonList().FieldByName("Surname").AsString(), "Bern");

  tab->BitBtn72Click();
  EXPECT_FALSE(DM->PersonList().Filtered());
  EXPECT_EQ(DM->PersonList().RecordCount(), 4);
  // Bern was the current person under the B filter and stays current when the whole list comes
  // back, although Adam is now the first row.
  EXPECT_EQ(PS.pedigree.CurrentPersonId, 3);
  EXPECT_EQ(Letters(false), "");
  EXPECT_FALSE(tab->BitBtn72->isEnabled());
  EXPECT_EQ(Letters(true), "AB");  // visibility untouched
}

TEST_F(PedigreePage, EventsTableStaysFilteredOnlyWhileTheEventsTabShows) {
  Open("Events", {{{"Person_id", 1}, {"Given", "A"}}, {{"Person_id", 2}, {"Given", "B"}}}, {},
       {{{"Person_id", 1}, {"Event", "BIRT"}}, {{"Person_id", 2}, {"Event", "BIRT"}},
        {{"Person_id", 2}, {"Event", "DEAT"}}});
  // With the events tab current, drawing a person filters the shared events table to that person's
  // two rows, and the tab's label gives that count.
  Form1->PageControl1->setCurrentWidget(Form1->_events);
  Select(2);
  EXPECT_TRUE(DM->Events().Filtered());
  EXPECT_EQ(DM->Events().RecordCount(), 2);
  EXPECT_EQ(Form1->_events->Label155->text(), "2");
  Form1->PageControl1->setCurrentWidget(Form1->_pedigree);
  tab->_pedigreeShow();  // the tab's show handler redraws
  EXPECT_FALSE(DM->Events().Filtered());
  // The rows of both persons are back once the filter is off.
  EXPECT_EQ(DM->Events().RecordCount(), 3);
}

TEST_F(PedigreePage, HoldingAnEventShowsItsDetailsAndSpouseAndSourceWindows) {
  Open("Popups",
       {{{"Person_id", 1}, {"Given", "Paul"}, {"Surname", "Roux"}, {"Sex", "M"}},
        {{"Person_id", 2}, {"Given", "Anne"}, {"Surname", "Vert"}}},
       {},
       {{{"Person_id", 1}, {"Event", "MARR"}, {"Date_ev", "1890 'quoted'"}, {"Spouse", 2}, {"Source", "7"},
         {"Place", "Lyon"}, {"Libelle", "Church wedding"}, {"Note", "Two witnesses"}},
        {{"Person_id", 1}, {"Event", "MARR"}, {"Date_ev", "1891"}, {"Spouse", 2}, {"Place", "Nantes"}}},
       {{{"Source_id", 7}, {"Title", "Parish book"}}, {{"Source_id", 8}, {"Title", "Other"}}});
  Select(1);
  tab->show();
  const QPoint marriage = CellCentre(tab->SG1, 1, 0);
  // The details window is open only while the button is held: the press opens it and the release
  // closes it.
  tab->SG1MouseDown(Qt::LeftButton, marriage);
  ASSERT_TRUE(Form2->isVisible());
  EXPECT_EQ(Form2->windowTitle(), "  Paul   Roux");
  EXPECT_EQ(Form2->Label8->text(), "Marriage");
  // The spouse's surname is put in capitals and the given name in small letters, with the id
  // behind them.
  EXPECT_EQ(Form2->Label6->text(), "VERT   anne       (Person id = 2)");
  EXPECT_FALSE(Form2->Label6->isHidden());
  // Both marriages share person, tag and spouse, so the date is needed to single out the row. Its
  // quotes have to be escaped in the filter, or they would end the value early.
  EXPECT_EQ(DM->Events().RecordCount(), 1);  // the quote is part of the value
  EXPECT_EQ(DM->Events().FieldByName("Date_ev").AsString(), "1890 'quoted'");
  // The window shows the held event's own row, field by field.
  const std::pair<QLabel*, const char*> shown[] = {{Form2->DBText1, "1890 'quoted'"},
                                                    {Form2->DBText2, "Lyon"},
                                                    {Form2->DBText3, "7"},
                                                    {Form2->DBText4, "Church wedding"}};
  for (const auto& [label, text] : shown) {
    EXPECT_EQ(label->text(), text) << label->objectName().toStdString();
    // isVisibleTo asks whether the label would be seen whenever the window is, so a field hidden
    // inside the window is caught.
    EXPECT_TRUE(label->isVisibleTo(Form2)) << label->objectName().toStdString();
  }
  EXPECT_EQ(Form2->DBMemo1->toPlainText(), "Two witnesses");
  tab->SG1MouseUp(Qt::LeftButton, marriage);
  // The second marriage shows its own place, not the first one's.
  const QPoint second = CellCentre(tab->SG1, 2, 0);
  tab->SG1MouseDown(Qt::LeftButton, second);
  EXPECT_EQ(Form2->DBText1->text(), "1891");
  EXPECT_EQ(Form2->DBText2->text(), "Nantes");
  // The second marriage has no Libelle, so the text of the first must be gone.
  EXPECT_EQ(Form2->DBText4->text(), "");
  tab->SG1MouseUp(Qt::LeftButton, second);
  EXPECT_FALSE(Form2->isVisible());

  // Column 5 holds the source id. The same press opens the source window there instead of the
  // event details.
  const QPoint source = CellCentre(tab->SG1, 1, 5);
  tab->SG1MouseDown(Qt::LeftButton, source);
  ASSERT_TRUE(Form5->isVisible());
  EXPECT_EQ(Form5->windowTitle(), "  Source 7");
  // Two sources exist, and the table is narrowed to number 7 while the button is held. The release
  // takes the filter off again.
  EXPECT_EQ(DM->Sources().RecordCount(), 1);
  tab->SG1MouseUp(Qt::LeftButton, source);
  EXPECT_FALSE(Form5->isVisible());
  EXPECT_FALSE(DM->Sources().Filtered());

  // Without a title the large picture window is headed by the path. The window opens even though
  // no picture is stored at that path.
  PS.pedigree.CurrentPictureTitle.clear();
  PS.pedigree.CurrentPicturePath = "/p/x.jpg";
  tab->Image1DblClick();
  EXPECT_TRUE(Form14->isVisible());
  EXPECT_EQ(Form14->windowTitle(), "/p/x.jpg");
  Form14->hide();
}

TEST_F(PedigreePage, TitleReleaseSortsTheListAndDrawsItsFirstPerson) {
  Open("Sort", {{{"Person_id", 1}, {"Surname", "Bern"}, {"Given", "Zed"}},
                {{"Person_id", 2}, {"Surname", "Adam"}, {"Given", "Yan"}},
                {{"Person_id", 3}, {"Surname", "Cole"}, {"Given", "Abe"}}});
  tab->show();
  QHeaderView* header = tab->DBGrid4->horizontalHeader();
  // A point just inside the title of section 1, the given name. The three pixels keep it off the
  // border to the section on its left.
  const QPoint given(header->sectionViewportPosition(1) + 3, 5);
  tab->DBGrid4TitleMouseUp(Qt::LeftButton, given);
  // The left button sorts upwards, so Abe, person 3, comes first and the page follows.
  EXPECT_EQ(PS.pedigree.CurrentPersonId, 3);
  EXPECT_EQ(tab->Label160->text(), "3");
  // Bright green marks the title of the column the list is sorted by.
  EXPECT_EQ(tab->DBGrid4->columnTitleColor(1), QColor(0, 255, 0));
  tab->DBGrid4TitleMouseUp(Qt::RightButton, given);
  // The right button sorts the same column downwards, which puts Zed, person 1, on top.
  EXPECT_EQ(PS.pedigree.CurrentPersonId, 1);
  const QPoint surname(header->sectionViewportPosition(2) + 3, 5);
  tab->DBGrid4TitleMouseUp(Qt::LeftButton, surname);
  EXPECT_EQ(PS.pedigree.CurrentPersonId, 2);
  EXPECT_EQ(tab->DBGrid4->columnTitleColor(2), QColor(0, 255, 0));
}

TEST_F(PedigreePage, EightLevelChartHoldsTheMainWindowUntilItCloses) {
  Open("Chart", {{{"Person_id", 1}, {"Surname", "Adam"}}, {{"Person_id", 2}, {"Surname", "Bern"}}});
  // Starts from a filtered list, with Bern alone in it, to show that opening the chart takes the
  // filter off.
  tab->LetterClick(1);
  tab->BitBtn39Click();
  EXPECT_FALSE(DM->PersonList().Filtered());  // the filter is dropped first
  // The main window is disabled for as long as the chart is visible; hiding the chart enables it
  // again.
  EXPECT_FALSE(Form1->isEnabled());
  EXPECT_TRUE(Form10->isVisible());
  Form10->hide();
  EXPECT_TRUE(Form1->isEnabled());
}

TEST_F(PedigreePage, HoldingTheNameShowsTheSheetWithTheFirstTenPictures) {
  QVector<db::Row> media;
  // Twelve rows for a sheet with ten slots, alternating between "jpg" and "txt" so that the slots
  // can be checked for leaving out a kind.
  for (int i = 1; i <= 12; ++i)
    media << MakeRow(TableLayout(T::Multimedia), {{"Person_id", 1}, {"Form", i % 2 ? "jpg" : "txt"},
                                                  {"File_name", QStringLiteral("/m/%1").arg(i)},
                                                  {"Title", QStringLiteral("t%1").arg(i)}});
  Open("Sheet", {{{"Person_id", 1}, {"Given", "Paul"}, {"Surname", "Roux"}}, {{"Person_id", 2}, {"Given", "B"}}}, {},
       {}, {}, media);
  Select(1);
  tab->Label43MouseDown();
  ASSERT_TRUE(Form4->isVisible());
  EXPECT_EQ(Form4->windowTitle(), "  Paul   Roux");
  // The table holds all twelve rows for its grid; only the picture slots stop at ten.
  EXPECT_EQ(DM->PersonMedia().RecordCount(), 12);
  EXPECT_EQ(BoundSource(Form4->DBGrid1), &DM->DataSource9);
  EXPECT_EQ(PS.pedigree.SheetPictureFile[0], "/m/1");
  // Row 10 is a "txt" row and still takes the last slot, so the slots follow the order of the rows
  // whatever their form is.
  EXPECT_EQ(PS.pedigree.SheetPictureTitle[9], "t10");
  tab->Label43MouseUp();
  EXPECT_FALSE(Form4->isVisible());

  Select(2);  // no multimedia rows: every slot empty
  tab->Label43MouseDown();
  tab->Label43MouseUp();
  // The first person filled these ten slots, so they must be emptied for a person without rows.
  for (int k = 0; k < 10; ++k) EXPECT_TRUE(PS.pedigree.SheetPictureFile[k].isEmpty()) << k;
}

// Every label under a window that holds one of these texts, with whether it shows it as written.
struct MarkupLabel {
  QString name;
  // True only for the explicit plain text format. A QLabel's default format guesses from the text
  // and would interpret the tags.
  bool plain;
  bool wideEnough;  // the label asks for the width of the text drawn as written
};
// A label is listed once, with the first of the texts it contains, even if it contains several.
// Labels that contain none are left out, so the caller must check that something was found.
QVector<MarkupLabel> LabelsShowing(QWidget* window, const QStringList& texts) {
  QVector<MarkupLabel> out;
  for (QLabel* l : window->findChildren<QLabel*>()) {
    for (const QString& t : texts) {
      if (!l->text().contains(t)) continue;
      // Polishing applies the style's font first; without it the width would be measured with a
      // different font from the one the label draws with.
      l->ensurePolished();
      out.push_back({window->objectName() + "." + l->objectName(), l->textFormat() == Qt::PlainText,
                     l->sizeHint().width() >= QFontMetrics(l->font()).horizontalAdvance(t)});
      break;
    }
  }
  return out;
}

TEST_F(PedigreePage, StoredMarkupShowsAsWrittenInLabelsAndTooltips) {
  QTemporaryDir pics;
  // The markup sits in a folder name, so the full path carries it into the tooltip. The tags used
  // there have no slash, which would split the name.
  ASSERT_TRUE(QDir(pics.path()).mkdir("a<b>c"));
  const QString jpg = pics.filePath("a<b>c/p.jpg");
  QImage img(30, 60, QImage::Format_RGB32);
  img.fill(Qt::blue);
  ASSERT_TRUE(img.save(jpg, "JPG"));
  const QString script = "<script>x</script>", bold = "Place <b>2</b>", italic = "<i>Roux</i>";
  Open("Markup",
       {{{"Person_id", 1}, {"Given", "Paul"}, {"Surname", script}, {"Famc", 1}, {"Birth_place", bold},
         {"Birth_date", "1850"}, {"File_objet", jpg}},
        {{"Person_id", 2}, {"Given", "Jean"}, {"Surname", italic}}},
       {{{"Family_id", 1}, {"Husband_id", 2}}},
       {{{"Person_id", 1}, {"Event", "BIRT"}, {"Date_ev", "1850"}, {"Place", bold}, {"Libelle", italic}}});
  Select(1);
  tab->show();
  EXPECT_TRUE(tab->Label43->text().contains(script));
  EXPECT_TRUE(tab->Label44->text().contains(bold));
  EXPECT_TRUE(tab->Label37->text().contains("<i>Roux</i>", Qt::CaseInsensitive));
  // The picture's tooltip, as the tooltip window renders it, is the path as written.
  QTextDocument tip;
  // A tooltip that contains tags is drawn as rich text. Reading it as HTML and taking the plain
  // text back gives what the user sees: an unescaped "<b>" would vanish from the path.
  tip.setHtml(tab->Image1->toolTip());
  // Line breaks inside a paragraph may come back as Unicode line separators, so they are turned
  // into newlines before comparing.
  EXPECT_EQ(tip.toPlainText().replace(QChar::LineSeparator, u'\n').toStdString(),
            (jpg + "\n\n[Double-click = Large]").toStdString());

  // The last text covers places that show the surname in capitals, where the tag keeps its small
  // letters.
  const QStringList texts{script, bold, italic, "<i>ROUX</i>"};
  QVector<MarkupLabel> labels = LabelsShowing(Form1, texts);
  // The event details window and the person sheet show the same rows.
  tab->SG1MouseDown(Qt::LeftButton, CellCentre(tab->SG1, 1, 0));
  // The details window must be open before its labels are collected, as they receive the row's
  // values on the press.
  ASSERT_TRUE(Form2->isVisible());
  labels += LabelsShowing(Form2, texts);
  tab->SG1MouseUp(Qt::LeftButton, CellCentre(tab->SG1, 1, 0));
  tab->Label43MouseDown();
  ASSERT_TRUE(Form4->isVisible());
  labels += LabelsShowing(Form4, texts);
  tab->Label43MouseUp();
  // Guards the loop below, which would pass without checking anything if no label had been found.
  EXPECT_GE(labels.size(), 6);
  for (const MarkupLabel& l : labels) {
    EXPECT_TRUE(l.plain) << l.name.toStdString();
    EXPECT_TRUE(l.wideEnough) << l.name.toStdString();
  }
}

TEST_F(PedigreePage, FastFindTakesTheTypedTextLiterally) {
  Open("Fast", {{{"Person_id", 1}, {"Surname", "Roux"}, {"Given", "Paul"}},
                {{"Person_id", 2}, {"Surname", "R*x"}, {"Given", "Luc"}},
                {{"Person_id", 3}, {"Surname", "Rabe"}, {"Given", "Pia"}}});
  // Taken as a wildcard "R*" would list all three persons; taken literally it fits only "R*x".
  tab->Edit21->setText("R*");
  tab->Edit22->clear();
  tab->BitBtn75Click();
  EXPECT_EQ(DM->PersonList().RecordCount(), 1);
  EXPECT_EQ(DM->PersonList().FieldByName("Given").AsString(), "Luc");
  EXPECT_TRUE(tab->BitBtn72->isEnabled());
  EXPECT_EQ(tab->DBGrid4->palette().color(QPalette::Base), QColor(0, 128, 0));
  tab->Edit21->setText("R");
  tab->Edit22->setText("P");
  tab->BitBtn75Click();  // replaces the previous filter
  // Both prefixes must match, the surname's R and the given name's P. Roux Paul and Rabe Pia do,
  // and Luc does not.
  EXPECT_EQ(DM->PersonList().RecordCount(), 2);
  tab->BitBtn72Click();
  EXPECT_EQ(DM->PersonList().RecordCount(), 3);
}

TEST_F(PedigreePage, TheNextDatabaseOpenedClearsTheFastFindsTexts) {
  Open("FindFirst", {{{"Person_id", 1}, {"Surname", "Roux"}, {"Given", "Paul"}},
                     {{"Person_id", 2}, {"Surname", "Rabe"}, {"Given", "Pia"}}});
  tab->Edit21->setText("Ro");
  tab->Edit22->setText("Pa");
  tab->BitBtn75Click();
  // The find must really be in force, or the next open would have nothing to clear.
  ASSERT_EQ(DM->PersonList().RecordCount(), 1);
  Open("FindNext", {{{"Person_id", 1}, {"Surname", "Smith"}, {"Given", "Ann"}},
                    {{"Person_id", 2}, {"Surname", "Jones"}, {"Given", "Bob"}}});
  // The open empties the two search boxes, lifts the filter and disables the remove button
  // together, so the boxes do not suggest a search that is no longer applied.
  EXPECT_EQ(tab->Edit21->text(), "");
  EXPECT_EQ(tab->Edit22->text(), "");
  EXPECT_EQ(DM->PersonList().RecordCount(), 2);
  EXPECT_FALSE(tab->BitBtn72->isEnabled());
  // A find run at once on the new database looks for what is typed there, nothing left over.
  tab->Edit21->setText("Jo");
  // Had "Pa" stayed in the given-name box, this find would list nobody, because both boxes are
  // combined.
  tab->BitBtn75Click();
  EXPECT_EQ(DM->PersonList().RecordCount(), 1);
  EXPECT_EQ(DM->PersonList().FieldByName("Given").AsString(), "Bob");
}

TEST_F(PedigreePage, BookmarksStoreRecallAndClearASlot) {
  Open("Marks", {{{"Person_id", 1}, {"Surname", "Adam"}, {"Given", "Ann"}},
                 {{"Person_id", 2}, {"Surname", "Bern"}, {"Given", "Bob"}}});
  Select(2);
  tab->BookmarkStore(1);
  // The slot stores the person's id. Its three buttons then switch over: store is disabled, recall
  // and clear are enabled.
  EXPECT_EQ(PS.navigation.BookmarkId1, 2);
  EXPECT_FALSE(tab->BitBtn79->isEnabled());
  EXPECT_TRUE(tab->BitBtn82->isEnabled());
  EXPECT_TRUE(tab->BitBtn85->isEnabled());
  // The tooltip of the recall button names the stored person, given name first.
  EXPECT_EQ(tab->BitBtn82->toolTip(), "Bob  Bern");
  Select(1);
  tab->BookmarkRecall(1);
  EXPECT_EQ(PS.pedigree.CurrentPersonId, 2);
  tab->BookmarkClear(1);
  // Zero marks an empty slot, and the buttons return to their first state.
  EXPECT_EQ(PS.navigation.BookmarkId1, 0);
  EXPECT_TRUE(tab->BitBtn79->isEnabled());
  EXPECT_FALSE(tab->BitBtn82->isEnabled());
}

TEST_F(PedigreePage, FastFindIgnoresCaseAndMatchesAtTheStartOfEachName) {
  Open("Case", {{{"Person_id", 1}, {"Surname", "Dupont"}, {"Given", "Joseph"}},
                {{"Person_id", 2}, {"Surname", "DURAND"}, {"Given", "JOHN"}},
                {{"Person_id", 3}, {"Surname", "Dupuis"}, {"Given", QString::fromUtf8("Marie-Josée")}},
                {{"Person_id", 4}, {"Surname", "O'Neil"}, {"Given", "Sean"}},
                {{"Person_id", 5}, {"Surname", "O'Neill"}, {"Given", "Kate"}},
                {{"Person_id", 6}, {"Surname", "ONeil"}, {"Given", "Ann"}}});
  // Walks the list's own row to its end and sorts the ids, so the comparison does not depend on
  // the list's order. The walk moves the current row, which does not matter to the checks here.
  auto listed = [] {
    QList<int> ids;
    for (DM->PersonList().First(); !DM->PersonList().Eof(); DM->PersonList().Next()) ids << DM->PersonList().FieldByName("Person_id").AsInteger();
    std::sort(ids.begin(), ids.end());
    return ids;
  };
  tab->Edit22->setText("jo");
  tab->Edit21->setText("DU");
  tab->BitBtn75Click();
  // "jo" fits Joseph and JOHN. Marie-Josée has it in the middle only and is left out, although
  // Dupuis fits the surname prefix.
  EXPECT_EQ(listed(), (QList<int>{1, 2}));
  EXPECT_EQ(Letters(false), "");  // the letter buttons stay enabled
  tab->Edit22->clear();
  // The apostrophe is part of the prefix and must be escaped in the filter. It fits O'Neil and
  // O'Neill but not ONeil.
  tab->Edit21->setText("O'Neil");
  tab->BitBtn75Click();
  EXPECT_EQ(listed(), (QList<int>{4, 5}));
  tab->Edit21->clear();
  tab->BitBtn75Click();  // both empty: every person, but the list is in fast-find state
  EXPECT_EQ(listed().size(), 6);
  EXPECT_TRUE(tab->BitBtn72->isEnabled());
  EXPECT_TRUE(fake().messages.isEmpty());
}

// A find run while a letter or another find filters the list goes from its persons to the new ones:
// the page keeps its person when the new ones hold him, and shows the first of them otherwise.
TEST_F(PedigreePage, AFindAfterAFilterKeepsThePageOrShowsTheFirstPersonFound) {
  Open("Again", {{{"Person_id", 1}, {"Surname", "Bern"}, {"Given", "Ann"}},
                 {{"Person_id", 2}, {"Surname", "Bert"}, {"Given", "Bob"}},
                 {{"Person_id", 3}, {"Surname", "Roux"}, {"Given", "Cid"}},
                 {{"Person_id", 4}, {"Surname", "Rabe"}, {"Given", "Dan"}}});
  // The persons listed, read as the grid reads them: the list's row stays where it is.
  auto listed = [] {
    QList<int> ids;
    db::Query& list = DM->PersonList();
    for (int row = 0; row < list.RecordCount(); ++row)
      ids << list.ValueAt(row, list.FieldIndex("Person_id")).toInt();
    return ids;
  };
  Select(2);
  // The B filter lists Bern and Bert, so Bert stays the page's person and is current when the find
  // starts.
  tab->LetterClick(1);  // B
  ASSERT_EQ(Letters(false), "B");
  ASSERT_EQ(PS.pedigree.CurrentPersonId, 2);
  tab->Edit21->setText("Ber");
  tab->BitBtn75Click();
  // Bern is listed first, yet the page stays on Bert because the new filter still holds him.
  EXPECT_EQ(listed(), (QList<int>{1, 2}));
  // The grid must follow the change of filter as well, not just the list behind it.
  EXPECT_EQ(tab->DBGrid4->model()->rowCount(), 2);
  EXPECT_EQ(Letters(false), "");  // the letter's filter has ended
  EXPECT_TRUE(tab->BitBtn72->isEnabled());
  EXPECT_EQ(tab->DBGrid4->palette().color(QPalette::Base), QColor(0, 128, 0));
  EXPECT_EQ(PS.pedigree.CurrentPersonId, 2);
  EXPECT_EQ(DM->PersonList().FieldByName("Person_id").AsInteger(), 2);
  EXPECT_EQ(tab->Label43->text(), "Bob   Bert");

  tab->Edit21->setText("R");
  tab->BitBtn75Click();  // Bert is not found: the page goes to the first person listed
  // Rabe stands before Roux: the list is in surname order, not in id order.
  EXPECT_EQ(listed(), (QList<int>{4, 3}));
  EXPECT_EQ(DM->PersonList().FieldByName("Person_id").AsInteger(), 4);
  EXPECT_EQ(PS.pedigree.CurrentPersonId, 4);
  EXPECT_EQ(tab->Label43->text(), "Dan   Rabe");

  tab->Edit21->setText("zz");
  tab->BitBtn75Click();
  // No row is current now, so the next find has no listed person to carry over and must start from
  // its own first row.
  EXPECT_EQ(DM->PersonList().RecordCount(), 0);
  tab->Edit21->setText("Ro");
  tab->BitBtn75Click();  // from a find that found nobody
  EXPECT_EQ(listed(), (QList<int>{3}));
  EXPECT_EQ(PS.pedigree.CurrentPersonId, 3);
  EXPECT_EQ(tab->Label43->text(), "Cid   Roux");
  tab->BitBtn72Click();
  EXPECT_EQ(DM->PersonList().RecordCount(), 4);
  EXPECT_EQ(PS.pedigree.CurrentPersonId, 3);
  EXPECT_TRUE(fake().messages.isEmpty());
}

TEST_F(PedigreePage, LeavingFastFindKeepsThePersonOrDrawsTheWholeListsRowWhenNoneMatched) {
  Open("Leave", {{{"Person_id", 1}, {"Surname", "Adam"}, {"Given", "Ann"}},
                 {{"Person_id", 2}, {"Surname", "Bern"}, {"Given", "Bob"}},
                 {{"Person_id", 3}, {"Surname", "Bern"}, {"Given", "Cid"}}});
  Select(1);
  tab->Edit21->setText("bern");
  tab->BitBtn75Click();
  EXPECT_EQ(PS.pedigree.CurrentPersonId, 2);  // the page follows the list to its first listed person
  // Moves the list to Cid without a redraw, so the list and the page differ for a moment. Leaving
  // the find goes by the list's row, not by the page's person.
  ASSERT_TRUE(DM->PersonList().Locate("Person_id", 3, false));
  tab->BitBtn72Click();
  EXPECT_EQ(DM->PersonList().RecordCount(), 3);
  EXPECT_EQ(DM->PersonList().FieldByName("Person_id").AsInteger(), 3);
  EXPECT_EQ(PS.pedigree.CurrentPersonId, 3);
  EXPECT_EQ(tab->Label43->text(), "Cid   Bern");
  // The grid's colour returns to the application's own instead of a fixed white, so it also holds
  // under another palette.
  EXPECT_EQ(tab->DBGrid4->palette().color(QPalette::Base), QApplication::palette(tab->DBGrid4).color(QPalette::Base));

  tab->Edit21->setText("zz");
  tab->BitBtn75Click();
  EXPECT_EQ(DM->PersonList().RecordCount(), 0);
  tab->BitBtn72Click();
  EXPECT_TRUE(fake().messages.isEmpty());
  EXPECT_EQ(DM->PersonList().RecordCount(), 3);
  EXPECT_GT(PS.pedigree.CurrentPersonId, 0);
  // After a find that listed nobody, the page and the list's current row must name the same person
  // again.
  EXPECT_EQ(PS.pedigree.CurrentPersonId, DM->PersonList().FieldByName("Person_id").AsInteger());
  EXPECT_FALSE(tab->BitBtn72->isEnabled());

  // Without a database nothing happens, even with the button on.
  tab->BitBtn72->setEnabled(true);
  PS.database.DatabaseOpen = false;
  tab->LeaveFastFindMode();
  EXPECT_TRUE(tab->BitBtn72->isEnabled());
  // The database was open throughout; the flag is put back so that what follows sees the true
  // state.
  PS.database.DatabaseOpen = true;
  tab->BitBtn72->setEnabled(false);
}

TEST_F(PedigreePage, AFastFindOrALetterThatListsNobodyLeavesThePersonAndThePageAsTheyWere) {
  // Two persons without parents and an event of another person: what a page for nobody would show.
  Open("Nobody",
       {{{"Person_id", 1}, {"Surname", "Adam"}, {"Given", "Ann"}, {"Sex", "F"}},
        {{"Person_id", 2}, {"Surname", "Bern"}, {"Given", "Bob"}, {"Sex", "M"}},
        {{"Person_id", 3}, {"Surname", "Bern"}, {"Given", "Cid"}, {"Mother_id", 1}}},
       {}, {{{"Person_id", 1}, {"Event", "BIRT"}, {"Date_ev", "1900"}}, {{"Person_id", 2}, {"Event", "DEAT"}}});
  Select(1);
  // A snapshot of what the page shows for a person, compared as a whole before and after. The
  // defaulted comparison goes through each member, so a member added later is checked too.
  struct Page {
    QString name, id, firstEvent;
    int eventRows;
    QStringList children;
    bool operator==(const Page&) const = default;
  };
  auto page = [&] {
    return Page{tab->Label43->text(), tab->Label129->text(), tab->SG1->cell(0, 1), tab->SG1->rowCount(), ChildGrid()};
  };
  const Page before = page();
  ASSERT_EQ(before.id, "1");
  ASSERT_EQ(before.firstEvent, "Birth");
  // Cid is found through Mother_id 1, which gives Ann a child that a page for nobody would lose.
  ASSERT_EQ(before.children, QStringList{"Cid"});

  // Two ways to an empty list, run one after the other. Each pass ends by removing the filter, so
  // the second starts from the whole list again.
  const std::function<void()> nobody[] = {[&] {
                                            tab->Edit21->setText("zz");
                                            tab->Edit22->clear();
                                            tab->BitBtn75Click();
                                          },
                                          [&] { tab->LetterClick(25); }};  // Z
  for (const auto& find : nobody) {
    find();
    ASSERT_EQ(DM->PersonList().RecordCount(), 0);
    EXPECT_TRUE(tab->BitBtn72->isEnabled());
    EXPECT_EQ(PS.pedigree.CurrentPersonId, 1);
    // The list has no current row here, and the page must not be redrawn from it: the labels,
    // events and children stay Ann's.
    EXPECT_TRUE(page() == before) << page().id.toStdString() << " " << page().name.toStdString();
    // Leaving the find keeps that person too.
    tab->BitBtn72Click();
    EXPECT_EQ(DM->PersonList().RecordCount(), 3);
    // The list returns to Ann because the page still holds her id.
    EXPECT_EQ(DM->PersonList().FieldByName("Person_id").AsInteger(), 1);
    EXPECT_EQ(PS.pedigree.CurrentPersonId, 1);
    EXPECT_TRUE(page() == before);
    EXPECT_TRUE(fake().messages.isEmpty());
  }
}

TEST_F(PedigreePage, ALanguageSwitchRedrawsTheEventsGridsAtOnce) {
  Open("Words", {{{"Person_id", 1}, {"Surname", "Adam"}, {"Given", "Ann"}}}, {},
       {{{"Person_id", 1}, {"Event", "BIRT"}, {"Date_ev", "1900"}}, {{"Person_id", 1}, {"Event", "DEAT"}}});
  Select(1);
  const struct {
    char code;
    const char* birth;
    const char* death;
  } languages[] = {{'F', "Naissance", "Décés"}, {'E', "Birth", "Death"}};
  // French comes first and English second, so the second pass must replace words the first has
  // just written.
  for (const auto& l : languages) {
    PS.settings.LanguageCode = l.code;
    Form1->ApplyLanguage();
    // Both events grids hold translated labels in their cells, so each must be filled again;
    // changing the captions around them would not be enough.
    for (StringGrid* grid : {tab->SG1, tab->SG3}) {
      EXPECT_EQ(grid->cell(0, 1), QString::fromUtf8(l.birth)) << l.code;
      EXPECT_EQ(grid->cell(0, 2), QString::fromUtf8(l.death)) << l.code;
    }
    // The redraw keeps the person: switching the language is not a move.
    EXPECT_EQ(tab->Label129->text(), "1");
    EXPECT_EQ(PS.pedigree.CurrentPersonId, 1);
  }
}

TEST_F(PedigreePage, ALongNameIsCutBeforeTheIdAndTheIdShowsWhole) {
  ShowMainWindow();
  // Thirty W and fifty M are among the widest letters, so the name is far wider than its box and
  // would run over the id if it were not cut.
  Open("Long", {{{"Person_id", 12345}, {"Surname", QString(30, 'W')}, {"Given", QString(50, 'M')}}});
  Select(12345);
  Form1->show();
  QCoreApplication::processEvents();
  ASSERT_EQ(tab->Label129->text(), "12345");
  // No two texts of the person's box share a place.
  const QList<QLabel*> texts = tab->Panel2->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
  // Empty labels are skipped, since they draw nothing even where their boxes overlap. Each pair is
  // compared in both directions, which is harmless.
  for (QLabel* a : texts)
    for (QLabel* b : texts)
      if (a != b && !a->text().isEmpty() && !b->text().isEmpty()) {
        EXPECT_FALSE(a->geometry().intersects(b->geometry())) << a->objectName().toStdString() << " " << b->objectName().toStdString();
      }
  // What the user sees: the id's place holds the id's maroon and nothing of the name's black, and the
  // id is not cut.
  QFont bold = tab->Label129->font();
  bold.setBold(true);
  // The width is measured in bold with six digits, one more than the id shown, so the place has
  // some room to spare.
  EXPECT_LE(QFontMetrics(bold).horizontalAdvance("123456"), tab->Label129->width());
  const QImage shown = tab->Panel2->grab().toImage();
  // The id label is a direct child of the panel, so its geometry can be used as it stands for the
  // grabbed image.
  const QRect id = tab->Label129->geometry();
  int black = 0, maroon = 0;
  for (int y = id.top(); y <= id.bottom(); ++y)
    for (int x = id.left(); x <= id.right(); ++x) {
      const QColor c = shown.pixelColor(x, y);
      // Dark in all three channels is the name's black; red clearly above the others is the id's
      // maroon. The limits leave room for the blended pixels at the edges of letters.
      if (c.red() < 60 && c.green() < 60 && c.blue() < 60) ++black;
      if (c.red() > 90 && c.green() < 60 && c.blue() < 60) ++maroon;
    }
  EXPECT_EQ(black, 0);
  // Some maroon must be there, or an id that was not drawn at all would pass the check for black.
  EXPECT_GT(maroon, 10);
  Form1->hide();
}

TEST_F(PedigreePage, AFastFindThatCannotBeAppliedLeavesTheListUnfilteredWithoutAMessage) {
  Open("Guard", {{{"Person_id", 1}, {"Surname", "Adam"}, {"Given", "Ann"}}});
  // A list without a given-name column cannot take the given-name prefix.
  DM->PersonList().Reopen({"select Person_id, Surname from PERSONS"});
  tab->Edit22->setText("A");
  tab->Edit21->clear();
  tab->BitBtn75Click();
  // The find is undone as a whole: no filter, the full list, the remove button disabled and the
  // grid's normal colour.
  EXPECT_FALSE(DM->PersonList().Filtered());
  EXPECT_EQ(DM->PersonList().RecordCount(), 1);
  EXPECT_FALSE(tab->BitBtn72->isEnabled());
  EXPECT_EQ(tab->DBGrid4->palette().color(QPalette::Base), QApplication::palette(tab->DBGrid4).color(QPalette::Base));
  EXPECT_TRUE(fake().messages.isEmpty());
}

TEST_F(PedigreePage, BookmarksKeepOnlyPersonsAndWarnForOneDeletedSince) {
  Open("Gone", {{{"Person_id", 1}, {"Surname", "Adam"}, {"Given", "Ann"}},
                {{"Person_id", 2}, {"Surname", "Bern"}, {"Given", "Bob"}}});
  tab->LetterClick(25);  // Z: nobody
  ASSERT_EQ(DM->PersonList().RecordCount(), 0);
  // With no person listed there is nothing to store, so slot 2 stays empty and its store button
  // stays enabled.
  tab->BookmarkStore(2);
  EXPECT_EQ(PS.navigation.BookmarkId2, 0);
  EXPECT_TRUE(tab->BitBtn80->isEnabled());
  EXPECT_FALSE(tab->BitBtn83->isEnabled());
  tab->BitBtn72Click();

  // Stored from a filtered list, recalled from the whole one.
  tab->Edit22->clear();
  tab->Edit21->setText("Bern");
  tab->BitBtn75Click();
  tab->BookmarkStore(2);
  EXPECT_EQ(PS.navigation.BookmarkId2, 2);
  tab->BitBtn72Click();
  Select(1);
  tab->Edit21->setText("Adam");
  tab->BitBtn75Click();
  // The list is filtered to Adam and cannot reach Bern, so the recall has to take the filter off
  // before it looks for him.
  tab->BookmarkRecall(2);
  EXPECT_FALSE(DM->PersonList().Filtered());
  EXPECT_EQ(PS.pedigree.CurrentPersonId, 2);

  ASSERT_TRUE(DM->PersonList().Locate("Person_id", 2, false));
  // Deletes the row the list stands on, which is why the Locate above is asserted.
  DM->PersonList().Delete();
  DM->PersonList().CommitUpdates();
  // The recall will open one message box, which needs an answer ready.
  fake().messageAnswers = {0};
  tab->BookmarkRecall(2);
  ASSERT_EQ(fake().messages.size(), 1);
  EXPECT_EQ(fake().messages[0].text, "Person id  N°  2 not found anymore in the database");
  EXPECT_EQ(PS.navigation.BookmarkId2, 2);  // the slot keeps its id
  // Bern is gone, so the page shows Adam, the one person left in the list.
  EXPECT_EQ(PS.pedigree.CurrentPersonId, 1);
  // The clear button stays enabled, so the user can still empty the slot of the deleted person.
  EXPECT_TRUE(tab->BitBtn86->isEnabled());
}

// After a fast find or a letter filter the centre box, the note under the list and the events grid
// show one and the same person: the current one when the filter keeps them, else the list's new row.
TEST_F(PedigreePage, FiltersKeepBoxNoteAndEventsOnOnePerson) {
  Open("Filters",
       {{{"Person_id", 1}, {"Surname", "Adam"}, {"Given", "Ann"}, {"Note", "note of Ann"}},
        {{"Person_id", 2}, {"Surname", "Bern"}, {"Given", "Bob"}, {"Note", "note of Bob"}},
        {{"Person_id", 3}, {"Surname", "Bern"}, {"Given", "Cid"}, {"Note", "note of Cid"}}},
       {}, {{{"Person_id", 1}, {"Event", "BIRT"}, {"Date_ev", "1801"}},
            {{"Person_id", 2}, {"Event", "BIRT"}, {"Date_ev", "1802"}},
            {{"Person_id", 3}, {"Event", "BIRT"}, {"Date_ev", "1803"}}});
  // The person expected after each filter is given by id; the name, note and birth year are worked
  // out from it, as Bob is 2, his note is "note of Bob" and his year 1802.
  struct Step {
    const char* what;
    std::function<void()> filter;
    int shown;
  };
  const Step steps[] = {
      {"fast find without the current person", [&] { tab->Edit21->setText("Be"); tab->BitBtn75Click(); }, 2},
      {"fast find keeping the current person", [&] { Select(3); tab->Edit21->setText("B"); tab->BitBtn75Click(); }, 3},
      {"letter filter without the current person", [&] { tab->LetterClick(0); }, 1},
  };
  tab->Edit22->clear();
  for (const Step& s : steps) {
    // Each step starts from Ann on an unfiltered list, which the removal at the end of the loop
    // provides.
    Select(1);
    s.filter();
    const QString given = s.shown == 1 ? "Ann" : s.shown == 2 ? "Bob" : "Cid";
    EXPECT_EQ(PS.pedigree.CurrentPersonId, s.shown) << s.what;
    EXPECT_EQ(DM->PersonList().FieldByName("Person_id").AsInteger(), s.shown) << s.what;
    EXPECT_TRUE(tab->Label43->text().startsWith(given)) << s.what;
    // The note is bound to the list's row while the box is drawn by the page, so the two can
    // disagree if one is updated without the other.
    EXPECT_EQ(Form1->_pedigree->DBMemo1->toPlainText(), "note of " + given) << s.what;
    // The birth year's last digit is the person's id, so the date tells whose events the grid
    // holds.
    EXPECT_EQ(tab->SG1->cell(2, 1), QString("180%1").arg(s.shown)) << s.what;
    // The count under the list stays the number of persons in the database.
    EXPECT_EQ(tab->Label160->text(), "3") << s.what;
    tab->BitBtn72Click();
  }
}

// Opening a database without persons after one whose person had events leaves no row of the old
// person in the events grid and no children grid bound to the old list.
TEST_F(PedigreePage, OpeningAnEmptyDatabaseLeavesNoStaleEvents) {
  Open("Full", {{{"Person_id", 1}, {"Given", "Paul"}}, {{"Person_id", 2}, {"Given", "Kid"}, {"Father_id", 1}}}, {},
       {{{"Person_id", 1}, {"Event", "BIRT"}, {"Date_ev", "1870"}}});
  Select(1);
  // Makes sure there is an event on the page that could be left behind.
  ASSERT_EQ(tab->SG1->cell(2, 1), "1870");
  Open("Empty", {});
  // Row 0 holds the titles and is skipped. The blank row that remains under them must be empty
  // too.
  for (int r = 1; r < tab->SG1->rowCount(); ++r)
    for (int c = 0; c <= 6; ++c) EXPECT_EQ(tab->SG1->cell(c, r), "") << c << "," << r;
  EXPECT_EQ(ChildGrid(), QStringList{});
}

// Whichever way the database is left or replaced, the bookmarks are forgotten; an open offers "M+".
TEST_F(PedigreePage, EveryResetEmptiesTheBookmarks) {
  using Kind = TForm1::ResetKind;
  // Each kind of reset gets a newly opened database with its own name and a newly stored bookmark,
  // so one pass cannot empty the slot for the next.
  for (Kind kind : {Kind::Common, Kind::Open, Kind::Destroy, Kind::Close}) {
    Open(QString("Marks%1").arg(int(kind)), {{{"Person_id", 1}, {"Surname", "Adam"}, {"Given", "Ann"}}});
    tab->BookmarkStore(2);
    ASSERT_EQ(PS.navigation.BookmarkId2, 1);
    Form1->ResetToNoDatabase(kind);
    // The id and the buttons are checked apart, since a slot could be emptied while its buttons
    // still offered a recall.
    EXPECT_EQ(PS.navigation.BookmarkId2, 0) << int(kind);
    // The store, recall and clear buttons of the three slots. Without a database even storing is
    // off.
    for (QPushButton* b : {tab->BitBtn79, tab->BitBtn80, tab->BitBtn81, tab->BitBtn82, tab->BitBtn83, tab->BitBtn84,
                           tab->BitBtn85, tab->BitBtn86, tab->BitBtn87})
      EXPECT_FALSE(b->isEnabled()) << int(kind) << " " << b->objectName().toStdString();
    EXPECT_EQ(tab->BitBtn83->toolTip(), "") << int(kind);
  }
  Open("Again", {{{"Person_id", 1}, {"Given", "Ann"}}});
  // Opening enables storing again, but recall stays off because the slot is empty.
  EXPECT_TRUE(tab->BitBtn79->isEnabled());
  EXPECT_FALSE(tab->BitBtn82->isEnabled());
}

TEST_F(PedigreePage, EachImportCounterCaptionStandsBesideItsOwnBox) {
  const std::pair<QLabel*, QLineEdit*> pairs[] = {{tab->Label4, tab->Edit9}, {tab->Label3, tab->Edit10},
                                                  {tab->Label5, tab->Edit11}, {tab->Label6, tab->Edit12},
                                                  {tab->Label7, tab->Edit13}};
  for (const auto& [label, edit] : pairs) {
    // The caption's vertical middle must fall between the top and bottom of its box. Heights may
    // differ, so the tops are not compared. A caption one row off would fail.
    const int middle = label->geometry().center().y();
    EXPECT_TRUE(middle >= edit->geometry().top() && middle <= edit->geometry().bottom())
        << label->objectName().toStdString() << " beside " << edit->objectName().toStdString();
  }
}

}  // namespace
}  // namespace kf::test
