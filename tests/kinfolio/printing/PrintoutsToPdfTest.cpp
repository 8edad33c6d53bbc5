// Every printout of the program on a computer without a printer: the save dialog names a PDF file,
// proposed from the window, and the file holds what a printer would have printed (read back with
// pdfinfo, pdftotext and pdftoppm); Cancel in the save dialog writes nothing and says nothing.
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QRadioButton>
#include <QRegularExpression>

#include <functional>

#include "kinfolio/app/DataModule.h"
#include "kinfolio/charts/AncestorChartPrintDialog.h"
#include "kinfolio/charts/AncestorChartWindow.h"
#include "kinfolio/charts/DescendantChartWindow.h"
#include "kinfolio/charts/FiveLevelChartWindow.h"
#include "kinfolio/charts/PhotoTreeWindow.h"
#include "kinfolio/checks/ChecksWindow.h"
#include "kinfolio/persons/PedigreeTab.h"
#include "kinfolio/persons/SeekTab.h"
#include "kinfolio/publish/EventListReport.h"
#include "kinfolio/publish/PersonListReport.h"
#include "kinfolio/records/CoupleListWindow.h"
#include "kinfolio/records/FamiliesTab.h"
#include "kinfolio/records/SeekEventsTab.h"
#include "kinfolio/records/SourcesTab.h"
#include "kinfolio/records/RepositoriesTab.h"
#include "kinfolio/shell/Forms.h"
#include "kinfolio/shell/MainWindow.h"
#include "platform/dbaware/RadioGroup.h"
#include "platform/report/ReportPreview.h"
#include "support/PrintTargets.h"
#include "support/kinfolio/WindowFixture.h"
#include "tests/platform/db/Fixture.h"

namespace kf::test {
namespace {

using db::test::Values;
using T = LogicalTable;

// What one print command is and what its file must hold.
struct Printout {
  // Shown through SCOPED_TRACE, so a failed check says which printout it belongs to.
  const char* name;
  std::function<void()> print;  // clicks the print, as the user does
  const char* proposed;         // the file name the save dialog proposes
  // Expected page count as pdfinfo reports it. Only the text print of the 8-level chart runs to 3
  // pages; the other entries fill one.
  int pages;
  bool landscape;
  QStringList texts;  // what pdftotext reads; none for a picture of a window
};

// Fixture for both tests. SetUp fills a small family database, brings Ann Root into the pedigree
// and makes an empty folder for the PDF files. Printouts() then lists the commands to run, while
// noPrinter keeps the program on a target without printers. The helpers press the same buttons as
// a user, and the answers to the dialogs they open are queued beforehand in fake().
class PrintoutsToPdf : public DatabaseWindowsTest {
 protected:
  void SetUp() override {
    DatabaseWindowsTest::SetUp();
    // GTEST_SKIP leaves SetUp at once, so neither the database nor the prints folder is made.
    // TearDown still runs after a skip and must cope with that.
    if (!HaveCommand("pdfinfo") || !HaveCommand("pdftotext") || !HaveCommand("pdftoppm"))
      GTEST_SKIP() << "poppler-utils";
    // Ann (1) has a father, a mother and a child, so the charts have generations above her and the
    // sheet has a row below her. Persons 5 and 6 are both called Leo Kid, which gives the checks
    // window a pair of namesakes to list.
    const std::initializer_list<Values> persons = {
        {{"Person_id", 1}, {"Surname", "Root"}, {"Given", "Ann"}, {"Sex", "F"}, {"Famc", 10}, {"Birth_date", "1960"},
         {"Birth_place", "Lyon"}, {"Father_id", 2}, {"Mother_id", 3}},
        {{"Person_id", 2}, {"Surname", "Father"}, {"Given", "Paul"}, {"Sex", "M"}, {"Famc", 20}},
        {{"Person_id", 3}, {"Surname", "Mother"}, {"Given", "Eve"}, {"Sex", "F"}},
        {{"Person_id", 4}, {"Surname", "Grandpa"}, {"Given", "Jean"}, {"Sex", "M"}},
        {{"Person_id", 5}, {"Surname", "Kid"}, {"Given", "Leo"}, {"Sex", "M"}, {"Famc", 30}, {"Father_id", 7},
         {"Mother_id", 1}, {"Birth_date", "1990"}},
        {{"Person_id", 6}, {"Surname", "Kid"}, {"Given", "Leo"}, {"Sex", "M"}, {"Birth_place", "Nantes"}},
        {{"Person_id", 7}, {"Surname", "Partner"}, {"Given", "Max"}, {"Sex", "M"}}};
    // Grandpa (4) is reached through family 20 alone: it is the Famc of Paul and has no wife.
    // Paul's own row names no Father_id.
    const std::initializer_list<Values> families = {{{"Family_id", 10}, {"Husband_id", 2}, {"Wife_id", 3}},
                                                    {{"Family_id", 20}, {"Husband_id", 4}},
                                                    {{"Family_id", 30}, {"Husband_id", 7}, {"Wife_id", 1}}};
    // The marriage is stored on the partner's row (7) with Ann as Spouse, not on Ann's row.
    const std::initializer_list<Values> events = {
        {{"Person_id", 1}, {"Event", "BIRT"}, {"Date_ev", "1960"}, {"Place", "Lyon"}},
        {{"Person_id", 7}, {"Event", "MARR"}, {"Date_ev", "1985"}, {"Place", "Grenoble"}, {"Spouse", 1}}};
    const std::initializer_list<Values> sources = {{{"Source_id", 9}, {"Author", "Zola"}, {"Title", "Germinal"}}};
    const std::initializer_list<Values> repositories = {
        {{"Repository_id", 4}, {"Name", "Archives de Lyon"}, {"Address", "Rue Mazenod"}}};
    ASSERT_NO_FATAL_FAILURE(OpenDatabaseWith(QStringLiteral("Prints%1").arg(serial),
                                             {{T::Persons, persons},
                                              {T::Families, families},
                                              {T::Events, events},
                                              {T::Sources, sources},
                                              {T::Repositories, repositories}}));
    // The list has to stand on Ann before the pedigree is shown. The proposed names "Ann Root.pdf"
    // depend on her being the current person, hence the assertion on the id two lines below.
    ASSERT_TRUE(DM->PersonList().Locate("Person_id", 1, false));
    Form1->ShowPedigree();
    ASSERT_EQ(PS.pedigree.CurrentPersonId, 1);
    // A folder of its own, so that counting its files counts printouts and not the database's
    // files. The closing slash lets the tests append a file name directly.
    prints = folder + "prints/";
    ASSERT_TRUE(QDir().mkpath(prints));
  }
  void TearDown() override {
    // The printouts leave their windows open. They are hidden before the base class tears down,
    // and the null check covers forms that do not exist, as can happen after a skip.
    for (QWidget* w : std::initializer_list<QWidget*>{Form11, Form10, Form12, Form15, Form16, Form21, Form7})
      if (w) w->hide();
    DatabaseWindowsTest::TearDown();
  }

  // The 8-level chart's print dialog: one kind of print, its Print button.
  void PrintFromAncestorChart(int kind) {
    // The chart must be open before its print dialog is used. A failed assertion here leaves only
    // this helper, not the test, which then fails on the missing save request.
    Form1->_pedigree->BitBtn39Click();
    ASSERT_TRUE(Form10->isVisible());
    // The kind is an index into the radio group: 0 prints the chart as text, 1 the current window,
    // 2 the whole tree page by page.
    Form11->RadioGroup3->setItemIndex(kind);
    Form11->show();
    Form11->BitBtn1->click();
    Form11->hide();
    Form10->hide();
  }
  // A list report's preview, its print button pressed.
  std::function<int(QDialog&)> PrintFromPreview() {
    // The result is queued as an answer to a modal dialog: it gets the dialog that would have
    // waited for the user and returns its result code. A dialog that is not a report preview is
    // rejected, so the print does not happen and the file checks fail.
    return [](QDialog& d) {
      auto* preview = dynamic_cast<report::ReportPreview*>(&d);
      if (!preview) return int(QDialog::Rejected);
      preview->show();
      // Lets the events caused by show() be handled before the print action is triggered.
      QCoreApplication::processEvents();
      preview->PrintAction()->trigger();
      preview->hide();
      return preview->result();
    };
  }

  // The order of the entries matters: the photo tree expects landscape because the descendant
  // chart was printed just before it. An entry put between these two, or a new order, can change
  // the expected orientation. The actions run when a test calls print(), not when the list is
  // built.
  QVector<Printout> Printouts() {
    return {
        {"8-level chart, text", [this] { PrintFromAncestorChart(0); }, "Ann Root.pdf", 3, false,
         {"Surname", "Given", "Birth date", "Root", "Ann", "Father", "Paul", "Grandpa", "CHILDREN", "Leo",
          "Kinfolio database :"}},
        {"8-level chart, current window", [this] { PrintFromAncestorChart(1); }, "Ann Root.pdf", 1, true, {}},
        {"8-level chart, whole tree",
         [this] {
           // Page 6, where the person's box stands: OK; the others: No.
           for (int i = 1; i <= 12; ++i) fake().messageAnswers.push_back(i == 6 ? 1 : 0);
           // The twelve answers are queued first because the print asks its questions while it
           // runs. With only the sixth answered by 1, the save dialog opens once, and its proposed
           // name carries the page number 6.
           PrintFromAncestorChart(2);
         },
         "Ann Root 6.pdf", 1, true, {}},
        {"five-level chart",
         [] {
           Form1->_pedigree->BitBtn73Click();
           Form16->BitBtn_Print5niv->click();
         },
         "Ann Root.pdf", 1, false, {}},
        {"descendant chart",
         [] {
           Form1->_pedigree->BitBtn76Click();
           Form21->BitBtn_PrintDesc->click();
         },
         "Ann Root.pdf", 1, true, {}},
        {"photo tree",
         [] {
           Form1->_pedigree->BitBtn45Click();
           Form15->BitBtn_P1->click();
         },
         // It keeps the orientation of the print before it: the descendant chart's landscape.
         "Ann Root.pdf", 1, true, {}},
        {"checks window",
         [] {
           Form1->ToolButton7->click();
           Form12->RG1->itemButton(0)->click();  // same surname and given name
           // Persons 5 and 6 match on both names. Nantes is the birth place of person 6 alone, so
           // finding it in the PDF shows that the second of the pair was printed too.
           Form12->BitBtn1->click();
           Form12->BitBtn8->click();
           Form12->hide();
         },
         "Tools to analyse coherence.pdf", 1, false, {"SURNAME", "Kid", "Leo", "Nantes"}},
        {"person sheet", [] { Form1->_pedigree->BitBtn37->click(); }, "Ann Root.pdf", 1, false,
         {"Person id :", "Root", "Ann", "Lyon", "Father", "Paul", "CHILD", "Leo"}},
        {"sources", [] { Form1->_sources->BitBtn7->click(); }, "Sources.pdf", 1, false,
         {"Source id", "Author", "Zola", "Germinal"}},
        {"repositories", [] { Form1->_repositories->BitBtn8->click(); }, "Repositories.pdf", 1, false,
         {"Archives de Lyon", "Rue Mazenod"}},
        {"persons list report",
         [this] {
           Form1->PageControl1->setCurrentWidget(Form1->_seek);
           Form1->_seek->BitBtn5Click();
           // Queued before the click, since the click opens the preview as a modal dialog and
           // needs the answer at that moment.
           fake().modalAnswers.push_back(PrintFromPreview());
           Form1->_seek->BitBtn1->click();
         },
         "Persons.pdf", 1, false, {"Surname", "Given", "Root", "Grandpa", "Partner", "Nantes"}},
        {"events list report",
         [this] {
           Form1->PageControl1->setCurrentWidget(Form1->_seek_events);
           Form1->_seek_events->BitBtn41Click();
           // As for the persons list, the preview's answer has to wait in the queue before the
           // button is pressed.
           fake().modalAnswers.push_back(PrintFromPreview());
           Form1->_seek_events->BitBtn42->click();
         },
         "Events.pdf", 1, false, {"Event", "Place", "Birth", "Marriage", "Grenoble"}},
        {"couples list",
         [] {
           Form1->PageControl1->setCurrentWidget(Form1->_families);
           Form1->_families->BitBtn36Click();
           Form7->BitBtn1->click();
         },
         "(List of couples (Father-Mother or Husband-Wife).pdf", 1, false, {"Partner", "Max", "Root", "Ann"}},
    };
  }

  // Every file of the prints folder, hidden ones too.
  QStringList PrintFiles() const {
    // Hidden files count as well, so a leftover temporary file whose name starts with a dot would
    // fail the tests.
    return QDir(prints).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  }

  QString prints;
  // As a member it is in force from before SetUp until after TearDown, so no print of a test can
  // reach a real printer.
  print::ScopedPrintTarget<WithoutPrinters> noPrinter;
};

// Pixels of the page at 20 dpi that are not near white: a picture of a window on the page.
int InkedPixels(const QString& pdf) {
  // pdftoppm adds ".png" to this prefix. The picture lands beside the PDF, so it is deleted as
  // soon as QImage has loaded it; otherwise the final count of files would be too high.
  const QString out = pdf + "-raster";
  RunTool("pdftoppm", {"-r", "20", "-png", "-singlefile", pdf, out});
  const QImage page(out + ".png");
  QFile::remove(out + ".png");
  int n = 0;
  // Each comparison adds 1 or 0. If the tool produced no picture, the image is null with height 0,
  // the loop does not run and the result 0 fails the caller's check.
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) n += qGray(page.pixel(x, y)) < 200;
  return n;
}

// Runs the whole list in one test, since the orientation of one entry depends on the print before
// it, and gives every printout a file name of its own.
TEST_F(PrintoutsToPdf, EveryPrintoutGoesToTheNamedPdfFileWithItsPagesOrientationAndTexts) {
  int index = 0;
  for (const Printout& p : Printouts()) {
    SCOPED_TRACE(p.name);
    const QString file = prints + QStringLiteral("printout%1.pdf").arg(++index);
    // The fake keeps its requests from one printout to the next. Clearing both lists makes the
    // counts and the index 0 below refer to this printout alone.
    fake().files.clear();
    fake().messages.clear();
    // The answer to the save dialog: the path the user would have chosen, whatever name was
    // proposed.
    fake().fileAnswers.push_back(file);
    p.print();
    // An assertion rather than an expectation, because the next lines read element 0.
    ASSERT_EQ(fake().files.size(), 1);
    EXPECT_EQ(fake().files[0].mode, FileRequest::Save);
    EXPECT_EQ(fake().files[0].fileName, QString::fromUtf8(p.proposed));
    ASSERT_TRUE(QFileInfo::exists(file)) << PrintFiles().join(", ").toStdString();
    EXPECT_EQ(PdfPages(file), p.pages);
    // pdfinfo writes a line such as "Page size: 595 x 842 pts". The two numbers are width and
    // height, so 595 > 842 is false and the page counts as portrait.
    const auto size = QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+))").match(ToolOutput("pdfinfo", {file}));
    ASSERT_TRUE(size.hasMatch());
    EXPECT_EQ(size.captured(1).toDouble() > size.captured(2).toDouble(), p.landscape)
        << size.captured(0).toStdString();
    const QString text = ToolOutput("pdftotext", {"-layout", file, "-"});
    for (const QString& t : p.texts) {
      // With -layout, pdftotext may put several blanks between words. escape() turns a blank into
      // a backslash and a blank, which becomes \s+, so "Birth date" also matches when the two
      // words stand far apart.
      const QString pattern = QRegularExpression::escape(t).replace(QStringLiteral("\\ "), QStringLiteral("\\s+"));
      EXPECT_TRUE(text.contains(QRegularExpression(pattern))) << t.toStdString() << "\n" << text.toStdString();
    }
    // A picture of a window has no text to search. More than 40 dark pixels at 20 dpi show that
    // something was drawn, though not what.
    if (p.texts.isEmpty()) {
      EXPECT_GT(InkedPixels(file), 40);
    }
    // Question boxes are allowed, as the whole tree asks about each page; an error box is not.
    for (const MessageRequest& m : fake().messages)
      EXPECT_FALSE(m.icon == MsgIcon::Error) << m.text.toStdString();
  }
  // One file per printout, nothing written beside them.
  EXPECT_EQ(PrintFiles().size(), index) << PrintFiles().join(", ").toStdString();
  EXPECT_TRUE(fake().unexpected.isEmpty()) << fake().unexpected.join("; ").toStdString();
}

// Goes through the same list with a cancelled save dialog. Each printout must still ask for a file
// exactly once, and the folder must stay empty after every one of them.
TEST_F(PrintoutsToPdf, CancelInTheSaveDialogPrintsNothingAndSaysNothing) {
  for (const Printout& p : Printouts()) {
    SCOPED_TRACE(p.name);
    fake().files.clear();
    fake().messages.clear();
    // An empty optional stands for Cancel.
    fake().fileAnswers.push_back(std::nullopt);
    p.print();
    // The whole tree uses up six of its twelve answers, the sixth leading to the cancelled save
    // dialog. The other six must not stay queued, or they would answer boxes of later printouts.
    fake().messageAnswers.clear();  // the whole tree asks no more once a page's print is cancelled
    EXPECT_EQ(fake().files.size(), 1);
    // Only the whole tree's page questions, no box after the cancel.
    for (const MessageRequest& m : fake().messages) EXPECT_EQ(m.icon, MsgIcon::Question) << m.text.toStdString();
    EXPECT_TRUE(PrintFiles().isEmpty()) << PrintFiles().join(", ").toStdString();
  }
  // The whole tree stops at the cancelled page: it asks no more after it.
  fake().messages.clear();
  // Now each page would be answered by 1 and the first save dialog is cancelled. One question in
  // all proves the stop; a print that went on would ask about the second page and raise the count.
  fake().fileAnswers.push_back(std::nullopt);
  for (int i = 0; i < 12; ++i) fake().messageAnswers.push_back(1);
  PrintFromAncestorChart(2);
  EXPECT_EQ(fake().messages.size(), 1);
  fake().messageAnswers.clear();
  EXPECT_TRUE(fake().unexpected.isEmpty()) << fake().unexpected.join("; ").toStdString();
}

}  // namespace
}  // namespace kf::test
