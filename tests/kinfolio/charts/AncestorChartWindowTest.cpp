// The eight-level chart window over a small database in the real main window: show and hide, clicks,
// the print dialog with its three prints and its two kinds of image files.
#include <QCoreApplication>
#include <QDir>
#include <QScreen>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include "kinfolio/app/DataModule.h"
#include "kinfolio/charts/AncestorChartOutput.h"
#include "kinfolio/charts/AncestorChartPrintDialog.h"
#include "kinfolio/charts/AncestorChartWindow.h"
#include "kinfolio/persons/PedigreeTab.h"
#include "kinfolio/shell/MainWindow.h"
#include "platform/db/Session.h"
#include "platform/image/Picture.h"
#include "platform/print/Print.h"
#include "support/kinfolio/WindowFixture.h"
#include "tests/platform/db/Fixture.h"

namespace kf::test {
namespace {

using db::test::MakeRow;
using db::test::Values;
using T = LogicalTable;

// Person 1 is the root, with parents 2 and 3, one grandfather 4 and two children, 5 and 6. The
// chart is therefore nearly empty, and most of its boxes are bare frames, which some pixel checks
// below depend on.
class AncestorChartWindow : public DatabaseWindowsTest {
 protected:
  void SetUp() override {
    DatabaseWindowsTest::SetUp();
    // The children are tied to the root by Mother_id and have no Famc, while the ancestors are
    // reached through Famc and the families table. The chart needs both kinds of link.
    const std::initializer_list<Values> persons = {
        {{"Person_id", 1}, {"Surname", "Root"}, {"Given", "Ann"}, {"Sex", "F"}, {"Famc", 10}},
         {{"Person_id", 2}, {"Surname", "Father"}, {"Given", "Paul"}, {"Sex", "M"}, {"Famc", 20}},
         {{"Person_id", 3}, {"Surname", "Mother"}, {"Given", "Eve"}, {"Sex", "F"}},
         {{"Person_id", 4}, {"Surname", "Grandpa"}, {"Given", "Jean"}, {"Sex", "M"}},
         {{"Person_id", 5}, {"Surname", "Kid"}, {"Given", "Leo"}, {"Sex", "M"}, {"Mother_id", 1}, {"Birth_date", "1990"}},
         {{"Person_id", 6}, {"Surname", "Kid"}, {"Given", "Mia"}, {"Sex", "F"}, {"Mother_id", 1}, {"Birth_date", "1992"}}};
    // Family 20 has no wife, so Sosa 5 stays blank beside a known Sosa 4.
    const std::initializer_list<Values> families = {{{"Family_id", 10}, {"Husband_id", 2}, {"Wife_id", 3}},
                                                    {{"Family_id", 20}, {"Husband_id", 4}}};
    // A fatal assertion inside a called function only leaves that function. This wrapper makes
    // SetUp stop as well, so the steps below do not run on a database that failed to open.
    ASSERT_NO_FATAL_FAILURE(OpenDatabaseWith("Chart_base", {{T::Persons, persons}, {T::Families, families}}));
    // The list is put on person 1 before the pedigree tab is shown, since the tests expect the
    // chart to be built around this person.
    ASSERT_TRUE(DM->PersonList().Locate(QStringLiteral("Person_id"), 1, false));
    Form1->ShowPedigree();
  }
  // The windows are hidden before the base class closes down, because a visible chart keeps the
  // main window disabled. The pointers are checked since a failed SetUp may not have got as far as
  // creating the windows.
  void TearDown() override {
    if (Form11) Form11->hide();
    if (Form10) Form10->hide();
    DatabaseWindowsTest::TearDown();
  }
  // Opens the chart through the pedigree tab's button handler, so loading, centring and disabling
  // the main window all run as they do for a user.
  void ShowChart() {
    Form1->_pedigree->BitBtn39Click();
    ASSERT_TRUE(Form10->isVisible());
  }
  // A window point inside the box of a Sosa number at the current scroll position.
  QPoint InBox(int sosa) {
    // The point is 60 pixels right of the box's left edge and 20 below its top. It is only valid
    // for the scroll position at the time of the call, so it must be computed again once the chart
    // has moved.
    const QRect box = ChartBoxRect(sosa);
    return {box.left() + 60 - Form10->Position(), box.top() + 20};
  }
};

TEST_F(AncestorChartWindow, ShowLoadsTheTreeAndHideGivesTheMainWindowBack) {
  ShowChart();
  // The chart behaves like a modal window: the main window is disabled while it shows and is given
  // back on hide.
  EXPECT_FALSE(Form1->isEnabled());
  EXPECT_EQ(Form10->state.ChartRootId, 1);
  EXPECT_EQ(Form10->state.ancestors[2].Surname, "Father");
  EXPECT_EQ(Form10->state.ancestors[3].Given, "Eve");
  EXPECT_EQ(Form10->state.ancestors[4].Person_id, 4);
  // Family 20 names no wife, so the slot holds a blank record.
  EXPECT_EQ(Form10->state.ancestors[5].Person_id, 0);
  EXPECT_TRUE(Form10->state.DarkBackground);
  EXPECT_EQ(Form10->Position(), CentredChartScroll(Form10->ClientWidth()));
  // The database was opened as "Chart_base", and the title shows the underscore as a space.
  EXPECT_TRUE(Form10->windowTitle().startsWith("Chart base" + QString(15, ' ') + "Move the cursor"))
      << Form10->windowTitle().toStdString();

  // The paint draws the two children under the root box and keeps their ids.
  Form10->Canvas->grab();
  EXPECT_EQ(Form10->state.ChartChildIds[0], 5);
  EXPECT_EQ(Form10->state.ChartChildIds[1], 6);
  EXPECT_EQ(Form10->state.ChartChildIds[2], 0);

  Form10->hide();
  EXPECT_TRUE(Form1->isEnabled());
}

TEST_F(AncestorChartWindow, AFailedShowHidesTheChartAndSaysWhy) {
  // The families table goes away under the open database: the walk cannot read it.
  db::Session& session = DM->FamilyLookup().GetSession();
  // The path is kept so that the table can be attached again at the end.
  const QString families = session.AttachedPath("FAMILIES");
  ASSERT_FALSE(families.isEmpty());
  session.Detach("FAMILIES");
  // The reply to the error box is queued beforehand, as the fake answers message boxes in place of
  // a user.
  fake().messageAnswers.push_back(0);
  Form1->_pedigree->BitBtn39Click();
  EXPECT_FALSE(Form10->isVisible());
  // The failure must not leave the main window disabled with no chart on top of it to close.
  EXPECT_TRUE(Form1->isEnabled());
  ASSERT_EQ(fake().messages.size(), 1);
  EXPECT_TRUE(fake().messages[0].text.startsWith("The ancestor chart cannot be shown")) << fake().messages[0].text.toStdString();
  // Puts the session back as it was, so that the tear-down finds the database complete.
  session.Attach("FAMILIES", families);
}

// A left click on a box makes that person current and rebuilds the chart around them in the same
// window. With the right button the position plays no part.
TEST_F(AncestorChartWindow, LeftClicksMoveToTheBoxRightClicksOpenTheDialog) {
  ShowChart();
  const QPoint father = InBox(2);
  Form10->FormMouseUp(Qt::LeftButton, father.x(), father.y());
  EXPECT_EQ(PS.pedigree.CurrentPersonId, 2);
  EXPECT_EQ(Form10->state.ChartRootId, 2);
  // The former grandfather has moved down one generation: he is the father of the new root.
  EXPECT_EQ(Form10->state.ancestors[2].Surname, "Grandpa");
  EXPECT_TRUE(Form10->isVisible());
  EXPECT_FALSE(Form1->isEnabled());

  // A gap between boxes does nothing; another button shows the print dialog.
  Form10->FormMouseUp(Qt::LeftButton, 5, 450);
  EXPECT_EQ(PS.pedigree.CurrentPersonId, 2);
  EXPECT_TRUE(fake().messages.isEmpty());
  // The point now lies on the grandfather's box. That the current person stays 2 shows that the
  // right button does not also move the chart.
  Form10->FormMouseUp(Qt::RightButton, father.x(), father.y());
  EXPECT_TRUE(Form11->isVisible());
  EXPECT_EQ(PS.pedigree.CurrentPersonId, 2);
}

// What the screen holds of the canvas (the window's backing store) and what the chart draws now.
QImage OnScreen() {
  // Pending paint events are handled first; otherwise the grab could read the picture from before
  // the last change.
  QCoreApplication::processEvents();
  const QRect area = Form10->Canvas->geometry();
  // Reads the pixels already on the screen and does not ask the widget to paint, so a missing
  // repaint shows up. Both this picture and the fresh drawing are converted to RGB32, which lets
  // them be compared directly.
  return Form10->screen()
      ->grabWindow(Form10->winId(), area.x(), area.y(), area.width(), area.height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}
// Paints the canvas anew into a pixmap, giving the picture that the present state and scroll
// position should produce.
QImage Drawn() { return Form10->Canvas->grab().toImage().convertToFormat(QImage::Format_RGB32); }

TEST_F(AncestorChartWindow, TheScreenShowsTheChartOfEachClickedPerson) {
  ShowChart();
  const QImage first = OnScreen();
  ASSERT_FALSE(first.isNull());
  EXPECT_EQ(first, Drawn());
  // Father, then back to the root through the child row: each click's chart is the one on screen.
  const QPoint father = InBox(2);
  Form10->FormMouseUp(Qt::LeftButton, father.x(), father.y());
  ASSERT_EQ(PS.pedigree.CurrentPersonId, 2);
  const QImage second = OnScreen();
  // Two checks are needed: the screen must differ from the last chart, and it must equal a fresh
  // drawing. The second alone would also pass if the click had changed nothing.
  EXPECT_NE(second, first);
  EXPECT_EQ(second, Drawn());
  // Sosa 2 is now person 4, the father of person 2. The point is computed again because the click
  // may have scrolled the chart.
  const QPoint grandpa = InBox(2);
  Form10->FormMouseUp(Qt::LeftButton, grandpa.x(), grandpa.y());
  ASSERT_EQ(PS.pedigree.CurrentPersonId, 4);
  const QImage third = OnScreen();
  EXPECT_NE(third, second);
  EXPECT_EQ(third, Drawn());
}

TEST_F(AncestorChartWindow, APersonNoLongerThereIsNamedInBothLanguages) {
  ShowChart();
  for (const char language : {'E', 'F'}) {
    PS.settings.LanguageCode = language;
    fake().messageAnswers.push_back(0);
    // Only the loaded chart gets the wrong id, which imitates a person deleted after the chart was
    // drawn. It has to be set in both rounds, because the failed click reloads the chart and
    // brings back id 3.
    Form10->state.ancestors[3].Person_id = 999;
    const QPoint mother = InBox(3);
    Form10->FormMouseUp(Qt::LeftButton, mother.x(), mother.y());
  }
  ASSERT_EQ(fake().messages.size(), 2);
  EXPECT_EQ(fake().messages[0].text, "Person id  N°  999 not found anymore in the database");
  EXPECT_EQ(fake().messages[1].text, QString::fromUtf8("La personne N°  999 n'a pas été trouvée dans la base de données"));
  // The message does not close the chart or change the current person, and the reload has replaced
  // the wrong id.
  EXPECT_EQ(PS.pedigree.CurrentPersonId, 1);  // rebuilt around the person who stays current
  EXPECT_EQ(Form10->state.ancestors[3].Person_id, 3);
}

QString Tool(const QString& program, const QStringList& args) {
  // Waits at most 30 seconds and returns standard output only, so a tool that fails gives an empty
  // text.
  QProcess p;
  p.start(program, args);
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The printer is looked for before anything else happens. Even the whole-tree mode shows a single
// message and asks none of its twelve questions, which is why three modes give exactly three
// messages.
TEST_F(AncestorChartWindow, PrintsWithoutAPrinterSayItAndChangeNothing) {
  ShowChart();
  print::ScopedPrintTarget<print::RecordingPrintTarget> rec;
  rec.target.hasPrinter = false;
  for (int mode = 0; mode < 3; ++mode) {
    fake().messageAnswers.push_back(0);
    Form11->RadioGroup3->setItemIndex(mode);
    Form11->show();
    Form11->BitBtn1->click();
    EXPECT_FALSE(Form11->isVisible());
  }
  ASSERT_EQ(fake().messages.size(), 3);
  for (const MessageRequest& m : fake().messages) EXPECT_EQ(m.text, "No printer is installed.");
  EXPECT_TRUE(rec.target.jobs.isEmpty());
  // The image prints use a white background, so the dark setting must still be in place after a
  // print that was refused.
  EXPECT_TRUE(Form10->state.DarkBackground);
}

TEST_F(AncestorChartWindow, TheWholeTreePrintCentresTheChartAgainHoweverItEnds) {
  ShowChart();
  // Centring depends on the client width, so the size has to be final before positions are
  // compared.
  OnScreen();  // the window settles to its size
  print::ScopedPrintTarget<print::RecordingPrintTarget> rec;
  struct Case {
    const char* what;
    int accepted;  // the page answered OK, 0 for none
    bool failBegin;
    int jobs;
  };
  // The three ways out of the print loop: no page accepted, one accepted, and an error in the
  // middle. Each has to centre the chart again, so a print that prints nothing still moves the
  // view.
  const Case cases[] = {{"every page declined", 0, false, 0}, {"page 3 printed", 3, false, 1},
                        {"the job fails", 1, true, 0}};
  for (const Case& c : cases) {
    // Starting away from the centre makes the return visible; from the centred position the check
    // would pass without any scrolling.
    Form10->SetPosition(0);  // the user scrolled to the left end
    const QImage scrolled = OnScreen();
    rec.target.failBegin = c.failBegin;
    rec.target.jobs.clear();
    fake().messages.clear();
    // Twelve replies for the twelve slices, with 1 for yes and 0 for no. In the second case only
    // question 3 gets a yes, hence one job.
    for (int i = 1; i <= 12; ++i) fake().messageAnswers.push_back(i == c.accepted ? 1 : 0);
    // Two replies are enough because the failure ends the loop: no question follows for pages 2 to
    // 12.
    if (c.failBegin) fake().messageAnswers = {1, 0};  // page 1, then the failure's box
    Form11->RadioGroup3->setItemIndex(2);
    Form11->BitBtn1->click();
    EXPECT_EQ(rec.target.jobs.size(), c.jobs) << c.what;
    // The screen is read before the position is checked, since reading it also handles the events
    // still waiting.
    const QImage shown = OnScreen();
    EXPECT_EQ(Form10->Position(), CentredChartScroll(Form10->ClientWidth())) << c.what;
    EXPECT_NE(shown, scrolled) << c.what;
    EXPECT_EQ(shown, Drawn()) << c.what;
    // Replies that were not used must not be taken by the boxes of the next case.
    fake().messageAnswers.clear();
  }
  fake().unexpected.clear();
}

TEST_F(AncestorChartWindow, WholeTreeAsksTwelveTimesAndPrintsEachAcceptedSliceAlone) {
  if (!HaveCommand("pdfinfo")) GTEST_SKIP() << "poppler-utils";
  ShowChart();
  const int position = Form10->Position();
  print::ScopedPrintTarget<print::PdfFileTarget> pdf(home->sub("prints"));
  // No to every page but 2 and 5.
  for (int i = 1; i <= 12; ++i) fake().messageAnswers.push_back(i == 2 || i == 5 ? 1 : 0);
  Form11->RadioGroup3->setItemIndex(2);
  Form11->BitBtn1->click();
  ASSERT_EQ(fake().messages.size(), 12);
  EXPECT_EQ(fake().messages[0].text, QString::fromUtf8("Do you want to print page n° 1 ?"));
  EXPECT_EQ(fake().messages[11].text, QString::fromUtf8("Do you want to print page n° 12 ?"));
  // An accepted page is a print job of its own, so two yes answers give two files of one page and
  // not one file of two.
  ASSERT_EQ(pdf.target.Files().size(), 2);
  for (const QString& file : pdf.target.Files()) {
    const QString info = Tool("pdfinfo", {file});
    EXPECT_TRUE(info.contains(QRegularExpression(R"(Pages:\s+1\b)"))) << info.toStdString();
    // 842 x 595 points is A4 in landscape.
    EXPECT_TRUE(info.contains(QRegularExpression(R"(Page size:\s+842 x 595)"))) << info.toStdString();
  }
  // The chart was already centred when the printing began, so here the centring leads back to the
  // same position.
  EXPECT_EQ(Form10->Position(), position);
  EXPECT_TRUE(Form10->state.DarkBackground);
}

TEST_F(AncestorChartWindow, TextPrintoutAndCurrentWindowGoToThePrinter) {
  ShowChart();
  print::ScopedPrintTarget<print::RecordingPrintTarget> rec(50);
  // Index 0 is the text printout and index 1 the current window. Neither asks a question, and the
  // empty message list at the end confirms it.
  Form11->RadioGroup3->setItemIndex(0);
  Form11->BitBtn1->click();
  Form11->RadioGroup3->setItemIndex(1);
  Form11->BitBtn1->click();
  const auto printed = rec.target.Printed();
  ASSERT_EQ(printed.size(), 2);
  EXPECT_EQ(printed[0].pages.size(), 3);
  EXPECT_EQ(printed[0].options.orientation, print::Orientation::Portrait);
  const auto& photo = printed[1];
  ASSERT_EQ(photo.pages.size(), 1);
  EXPECT_EQ(photo.options.orientation, print::Orientation::Landscape);
  // White chart background inside the 100-pixel margin, nothing outside it.
  const QImage& page = photo.pages[0];
  EXPECT_EQ(page.pixelColor(50, 50), QColor(Qt::white));
  // On the screen this part of the chart would be black. White here shows that the print was drawn
  // with the light background.
  EXPECT_EQ(page.pixelColor(110, 110), QColor(Qt::white));
  EXPECT_TRUE(fake().messages.isEmpty());
}

TEST_F(AncestorChartWindow, OneJpegOfTheWholeStripAsTheRendererDrawsIt) {
  ShowChart();
  const QString path = home->sub("images") + "tree.jpg";
  // The path is the queued answer to the save dialog, and the 0 after it closes the information
  // box.
  fake().fileAnswers.push_back(path);
  fake().messageAnswers.push_back(0);
  Form11->RadioGroup1->setItemIndex(1);
  // The chart is moved to the left end first, so that the centring after the export can be seen.
  // The image itself covers the whole strip, whatever is scrolled into view.
  Form10->SetPosition(0);
  Form11->BitBtn3->click();
  ASSERT_TRUE(QFile::exists(path));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  // These are the JPEG start-of-frame markers, C0 for baseline and C2 for progressive. In the
  // compressed data an FF byte is followed by 00 or a restart marker, so the picture's pixels
  // cannot imitate them.
  EXPECT_TRUE(bytes.contains(QByteArray("\xFF\xC0", 2)));   // baseline frame
  EXPECT_FALSE(bytes.contains(QByteArray("\xFF\xC2", 2)));  // not progressive
  QImage back;
  QString error;
  ASSERT_TRUE(LoadJpegFile(path, back, &error)) << error.toStdString();
  ASSERT_EQ(back.size(), QSize(11530, 724));
  // The strip is rendered again from the same state, frame and pictures, as an exact reference for
  // the positions in the compressed file.
  const QImage strip = RenderChartStrip(Form10->state, Form10->CurrentFrame(), Form10->pictures);
  // Column c is chart x c: the frames of Sosa 126 and 127 (the last box, whole) stand where the
  // renderer draws them, with black on both sides.
  auto bright = [](const QColor& c) { return c.red() + c.green() + c.blue(); };
  // Brightness is the sum of the three channels, so the yellow of a frame is 510 and black is 0.
  // The limits for the file are looser than for the strip, 250 and 120, because JPEG smears
  // one-pixel lines into their surroundings.
  for (int sosa : {126, 127}) {
    const QRect box = ChartBoxRect(sosa);
    for (const int x : {box.left(), box.left() + 130, box.right()}) {
      EXPECT_GT(bright(strip.pixelColor(x, box.top() + 20)), 400) << sosa << " at " << x;
      EXPECT_GT(bright(back.pixelColor(x, box.top() + 20)), 250) << sosa << " at " << x;
    }
    // The middle point lies inside the box. It is black because no ancestor is known at Sosa 126
    // and 127, and a blank box has a frame but no fill.
    for (const int x : {box.left() - 4, box.left() + 60, box.right() + 5}) {
      EXPECT_EQ(bright(strip.pixelColor(x, box.top() + 20)), 0) << sosa << " at " << x;
      EXPECT_LT(bright(back.pixelColor(x, box.top() + 20)), 120) << sosa << " at " << x;
    }
  }
  EXPECT_EQ(Form10->Position(), CentredChartScroll(Form10->ClientWidth()));
  ASSERT_EQ(fake().messages.size(), 1);
  EXPECT_EQ(fake().messages[0].text,
            "The file \"tree.jpg\"\nhas been created in directory\n\"" + home->path() + "images/\"");
}

TEST_F(AncestorChartWindow, BmpSeriesAsksWhenAnyNameExistsAndAbortWritesNothing) {
  ShowChart();
  const QString dir = home->sub("bmps");
  // Just one name in the middle of the series is taken. The check has to look at all twelve names
  // before writing, as tree0.bmp to tree4.bmp are free.
  ASSERT_TRUE(home->writeFile("bmps/tree5.bmp", "old"));
  fake().fileAnswers.push_back(dir + "tree.bmp");
  // In this box 1 aborts and 0 goes on, the reverse of the page questions, where 1 prints.
  fake().messageAnswers.push_back(1);  // Abort
  Form11->RadioGroup1->setItemIndex(0);
  Form11->BitBtn3->click();
  ASSERT_EQ(fake().messages.size(), 1);
  EXPECT_EQ(fake().messages[0].text, "The file \n" + dir + "tree5.bmp\nand following already exist.\n\nOverwrite them ?.");
  // The files before tree5.bmp were not written either, so the question comes before the first
  // write.
  EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{"tree5.bmp"});
  EXPECT_EQ(home->readFile("bmps/tree5.bmp"), "old");

  fake().messages.clear();
  fake().fileAnswers.push_back(dir + "tree.bmp");
  fake().messageAnswers.push_back(0);  // OK
  // With the overwriting accepted there is a second box, the report at the end, and it needs its
  // own reply.
  fake().messageAnswers.push_back(0);  // the information
  Form11->BitBtn3->click();
  EXPECT_EQ(QDir(dir).entryList(QDir::Files).size(), 12);
  QImage last;
  ASSERT_TRUE(LoadPictureFile(dir + "tree11.bmp", last, nullptr, "BMP"));
  EXPECT_EQ(last.size(), QSize(11530, 724));
  // The last file reaches the right end of the strip: Sosa 127's right frame line is there and not
  // blanked to white.
  EXPECT_EQ(last.pixelColor(ChartBoxRect(127).right(), 30), QColor(255, 255, 0));  // Sosa 127's frame
  ASSERT_EQ(fake().messages.size(), 2);
  EXPECT_EQ(fake().messages[1].text, "The bmp files have been created in directory\n\"" + dir);
}

TEST_F(AncestorChartWindow, AWriteThatFailsNamesTheFileAndLeavesTheEarlierOnes) {
  ShowChart();
  const QString dir = home->sub("long");
  // The folder exists but the file name is 304 bytes, over the usual limit of 255, so the failure
  // comes from creating the file.
  const QString tooLong = dir + QString(300, 'n') + ".jpg";
  fake().fileAnswers.push_back(tooLong);
  // One reply only: after a failure the error box takes the place of the success message.
  fake().messageAnswers.push_back(0);
  Form11->RadioGroup1->setItemIndex(1);
  Form11->BitBtn3->click();
  ASSERT_EQ(fake().messages.size(), 1);
  EXPECT_EQ(fake().messages[0].icon, MsgIcon::Error);
  EXPECT_TRUE(fake().messages[0].text.contains(tooLong));
  EXPECT_TRUE(QDir(dir).entryList(QDir::Files).isEmpty());

  // The BMP series stops at the file that fails; the files before it stay.
  fake().messages.clear();
  const QString base = dir + QString(250, 'b');  // names of 255 bytes fit (0..9), of 256 do not (10, 11)
  fake().fileAnswers.push_back(base + ".bmp");
  fake().messageAnswers.push_back(0);
  Form11->RadioGroup1->setItemIndex(0);
  Form11->BitBtn3->click();
  ASSERT_EQ(fake().messages.size(), 1);
  // tree-like names with numbers 0 to 9 are written first, so number 10 is the first to fail, and
  // the message gives its full path. Number 11 is not tried, as a second error box would show in
  // the message count.
  EXPECT_TRUE(fake().messages[0].text.contains(base + "10.bmp")) << fake().messages[0].text.toStdString();
  EXPECT_EQ(QDir(dir).entryList(QDir::Files).size(), 10);
}

}  // namespace
}  // namespace kf::test
