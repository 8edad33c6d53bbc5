// The printed sheet and lists: their layout read without a painter (positions, pagination with the
// heads repeated, the partner's id, line breaks), the real buttons over a database (one person
// whatever the list cursor, the grids' queries untouched, no printer, a job failing half-way), and the
// printed PDF read back with poppler's tools.

#include <iostream>
#include <QRegularExpression>

#include "kinfolio/app/DataModule.h"
#include "kinfolio/app/Printouts.h"
#include "kinfolio/persons/PedigreeTab.h"
#include "kinfolio/publish/PrintoutCommands.h"
#include "kinfolio/records/RepositoriesTab.h"
#include "kinfolio/records/SourcesTab.h"
#include "kinfolio/shell/MainWindow.h"
#include "platform/print/Print.h"
#include "support/kinfolio/WindowFixture.h"
#include "tests/platform/db/Fixture.h"

namespace kf::test {
namespace {

using db::test::MakeRow;
using db::test::Values;
using T = LogicalTable;
using print::ScopedPrintTarget;

// ---- layout ----

// The y of every rule of the page with that pen width.
QVector<int> Rules(const SheetPage& p, int width) {
  QVector<int> out;
  for (const SheetRule& r : p.rules)
    if (r.penWidth == width) out << r.y;
  return out;
}

// The 28 identity values are all different, v0 to v27, so each can be found on the page by its
// text. Tables and names stay empty until a test fills them.
PersonSheetData Person(QString note = {}) {
  PersonSheetData d;
  for (int k = 0; k < 28; ++k) d.identity << QStringLiteral("v%1").arg(k);
  d.note = std::move(note);
  return d;
}

// The note is cut into pieces of 100 characters, 60 units each, and the events start at 1820 + 60
// * pieces. 100 characters make one piece and give 1880; 250 make three and give 2000.
TEST(PersonSheetLayout, TheNotePushesTheTablesDown) {
  struct Case {
    int noteLength;
    int eventsTop;
  };
  for (const Case c : {Case{0, 1820}, Case{100, 1880}, Case{250, 2000}}) {
    SCOPED_TRACE(c.noteLength);
    PersonSheetData d = Person(QString(c.noteLength, u'x'));
    const SheetPages s = LayOutPersonSheet(d, false, 3300);
    ASSERT_EQ(s.PageCount(), 1);
    const SheetPage& p = s.pages[0];
    // No event: one blank row, so the children 240 lower; no child, no picture: 180 each.
    EXPECT_EQ(Rules(p, 6), (QVector<int>{c.eventsTop, c.eventsTop + 240, c.eventsTop + 420, c.eventsTop + 600}));
    // The rule at 1700 closes the identity block and does not move with the note. The other three
    // stand 120 under the top of their table, below its heads.
    EXPECT_EQ(Rules(p, 1), (QVector<int>{1700, c.eventsTop + 120, c.eventsTop + 360, c.eventsTop + 540}));
    EXPECT_EQ(p.YOf("EVENT"), c.eventsTop + 60);
    EXPECT_EQ(p.YOf("Note : "), 1760);
    // Column 380 holds the 28 identity values and the pieces of the note. (length + 99) / 100
    // rounds up: 0 gives 0, 100 gives 1, 250 gives 3.
    EXPECT_EQ(p.TextsAt(380).size(), 28 + (c.noteLength + 99) / 100);
  }
  // 250 characters: pieces of 100, 100 and 50 at 1760, 1820, 1880, cut inside words.
  const SheetPage p = LayOutPersonSheet(Person(QString(100, u'a') + QString(100, u'b') + QString(50, u'c')), true, 3300).pages[0];
  EXPECT_EQ(p.YOf(QString(100, u'b')), 1820);
  EXPECT_EQ(p.YOf(QString(50, u'c')), 1880);
  // YOf gives -1 for a text that is not on the page. The head is spelt without an accent on its
  // first letter, and the test holds the layout to that spelling.
  EXPECT_EQ(p.YOf("ÉVÉNEMENT"), -1);
  EXPECT_EQ(p.YOf("EVÉNEMENT"), 2060);
}

TEST(PersonSheetLayout, IdentityParentsPartnersAndLineBreaks) {
  PersonSheetData d = Person("one\r\ntwo");
  // A name is the surname, three blanks and the given name. A parent who was not found leaves just
  // the three blanks.
  d.fatherName = "Martin   Jean";
  d.motherName = "   ";
  // Value 6 of an event is the partner's id. The three rows pair it with a real name, an empty
  // name and a name of blanks, and only the first may show its id.
  d.events = {{"Marriage", "Marie   Roux", "1875", "Paris", "n", "S1", "2", "MARR"},
              {"Birth", "", "1850", "Lyon", "", "", "99", "BIRT"},
              {"Divorce", "   ", "1880", "", "", "", "77", "DIV"}};
  d.children = {{"Paul", "M", "1876", "Paris", "1950", "Nice"}};
  d.multimedia = {{"jpg", "a.jpg", "Portrait", "note\nhere"}};
  const SheetPage p = LayOutPersonSheet(d, false, 3300).pages[0];
  const QStringList labels = PersonSheetLabels(false);
  // Label and value of row k share one line at 20 + 60 * k. The last row, k = 27, stands at 1640,
  // just above the rule at 1700.
  for (int k = 0; k < 28; ++k) {
    EXPECT_EQ(p.YOf(labels[k]), 20 + 60 * k);
    EXPECT_EQ(p.YOf(QStringLiteral("v%1").arg(k)), 20 + 60 * k);
  }
  EXPECT_EQ(p.TextsAt(600), (QStringList{"Martin   Jean", "   "}));
  // The father's name stands on the line of identity row 26: 20 + 60 * 26 = 1580.
  EXPECT_EQ(p.YOf("Martin   Jean"), 1580);
  // The carriage return and the line feed each become a blank, so the note stays in one piece.
  EXPECT_EQ(p.YOf("one  two"), 1760);
  // The partner's id only beside a name: not beside an empty cell, nor beside the blanks of a partner
  // that was not found.
  EXPECT_EQ(p.TextsAt(950), (QStringList{"ID", "2"}));
  // One piece of note: the events at 1880, their rows from 2060.
  EXPECT_EQ(p.YOf("Marriage"), 1880 + 180);
  EXPECT_EQ(p.YOf("S1"), 2060);
  // The children's table starts after 120 units of heads, three event rows and one more row's
  // height of space: 1880 + 120 + 240 = 2240.
  const int children = 1880 + 120 + 60 * 4;
  EXPECT_EQ(p.YOf("CHILD"), children + 60);
  EXPECT_EQ(p.YOf("Paul"), children + 180);
  // One child makes its table 240 high, so the multimedia table starts at children + 240 and its
  // first row is 180 below that. The line feed in the text becomes a blank.
  EXPECT_EQ(p.YOf("note here"), children + 180 + 240);
  EXPECT_EQ(Rules(p, 6).last(), children + 180 + 240 + 60);
}

// Makes the note and all three tables run over several pages. The 650 table rows of 60 units alone
// need 39000 units, more than 11 pages of 3300.
TEST(PersonSheetLayout, LongTablesGoOnNewPagesWithTheirHeads) {
  PersonSheetData d = Person(QString(10000, u'n'));
  for (int i = 0; i < 300; ++i) d.events << QStringList{QStringLiteral("E%1").arg(i), "", "", "", "", "", "", ""};
  for (int i = 0; i < 200; ++i) d.children << QStringList{QStringLiteral("C%1").arg(i), "M", "", "", "", ""};
  for (int i = 0; i < 150; ++i) d.multimedia << QStringList{QStringLiteral("M%1").arg(i), "", "", ""};
  const int height = 3300;
  const SheetPages s = LayOutPersonSheet(d, false, height);
  EXPECT_GT(s.PageCount(), 10);
  QStringList at50, pieces;
  int eventHeads = 0;
  for (const SheetPage& p : s.pages) {
    for (const SheetText& t : p.texts) {
      // A line is 60 units high and must fit completely above the bottom of the page.
      EXPECT_LE(t.y + 60, height) << t.text.toStdString();
      if (t.x == 50) at50 << t.text;
      // The identity values stand in the same column but start with "v", so the first letter picks
      // out the note.
      if (t.x == 380 && t.text.startsWith(u'n')) pieces << t.text;
    }
    for (const SheetRule& r : p.rules) EXPECT_LT(r.y, height);
    eventHeads += p.TextsAt(50).count("EVENT");
  }
  // Joined in page order the pieces give the whole note again, so nothing is lost or repeated at a
  // page break.
  EXPECT_EQ(pieces.join(QString()), QString(10000, u'n'));
  // Every row once and in order; the events' heads on each page the table runs over.
  QStringList expected;
  for (int i = 0; i < 300; ++i) expected << QStringLiteral("E%1").arg(i);
  for (int i = 0; i < 200; ++i) expected << QStringLiteral("C%1").arg(i);
  for (int i = 0; i < 150; ++i) expected << QStringLiteral("M%1").arg(i);
  QStringList rows;
  for (const QString& t : at50)
    if (QRegularExpression("^[ECM]\\d+$").match(t).hasMatch()) rows << t;
  EXPECT_EQ(rows, expected);
  // A lower bound: 300 rows of 60 units are 18000, and 18000 / 3300 + 1 = 6 in whole numbers, so
  // at least six pages must carry the heads.
  EXPECT_GE(eventHeads, 300 * 60 / height + 1);
}

// A list has its heads at y 80, a thin rule at 160, its rows from 220 and a thick rule at 220 + 60
// * rows. Without rows the thick rule is at 220, with one row at 280.
TEST(ListLayout, RulesRowsAndPages) {
  const SheetPage empty = LayOutList(SheetList::Sources, {}, false, 3300).pages[0];
  EXPECT_EQ(Rules(empty, 1), QVector<int>{160});
  EXPECT_EQ(Rules(empty, 6), QVector<int>{220});
  EXPECT_EQ(empty.YOf("Source id"), 80);
  EXPECT_EQ(empty.YOf("Title"), 80);
  // A row with id 0 is printed like the others.
  const SheetPage fr = LayOutList(SheetList::Repositories, {{"0", "Archives", "", ""}}, true, 3300).pages[0];
  EXPECT_EQ(fr.TextsAt(50), (QStringList{"ID conservatoire", "0"}));
  EXPECT_EQ(fr.YOf("Archives"), 220);
  EXPECT_EQ(Rules(fr, 6), QVector<int>{280});

  QVector<QStringList> rows;
  for (int i = 1; i <= 120; ++i) rows << QStringList{QString::number(i), "n", "a", "p"};
  const SheetPages s = LayOutList(SheetList::Repositories, rows, false, 3300);
  // (3300 - 220) / 60 = 51 rows a page.
  ASSERT_EQ(s.PageCount(), 3);
  QStringList ids;
  for (const SheetPage& p : s.pages) {
    EXPECT_EQ(p.YOf("Repository id"), 80);
    EXPECT_EQ(Rules(p, 1), QVector<int>{160});
    const QStringList col = p.TextsAt(50);
    // Drops the head, which is the first text of the column on each page.
    ids << col.mid(1);
  }
  // The head and 51 rows.
  EXPECT_EQ(s.pages[0].TextsAt(50).size(), 52);
  EXPECT_EQ(ids.size(), 120);
  EXPECT_EQ(ids.first(), "1");
  EXPECT_EQ(ids.last(), "120");
  // The first two pages take 102 rows and leave 18 for the third.
  EXPECT_EQ(Rules(s.pages[2], 6), QVector<int>{220 + 60 * 18});
}

// ---- the buttons over a database ----

// A job that refuses its second page.
class FailingJob : public print::PrintJob {
 public:
  // The page is 850 x 80 pixels at 100 dpi, so 0.8 inch high, or 240 of the layout's units of
  // 1/300 inch. Two rows starting at 220 cannot fit, which forces the second page.
  explicit FailingJob(bool* aborted) : aborted_(aborted), image_(850, 80, QImage::Format_RGB32) {
    painter_.begin(&image_);
    Started(QRect(0, 0, 850, 80), 100, print::Orientation::Portrait);
  }
  // The abort has to start here: once this destructor has finished, a call from the base class
  // would no longer reach this class's DoAbort.
  ~FailingJob() override { AbortIfOpen(); }

 protected:
  bool DoNewPage() override { return false; }
  bool DoEnd(QString*) override { return painter_.end(); }
  void DoAbort() override {
    // The painter draws on image_, so it must be ended while the image still exists.
    painter_.end();
    *aborted_ = true;
  }

 private:
  // Points to the target's flag, because the job is gone by the time the test looks; the target
  // has to outlive its jobs.
  bool* aborted_;
  QImage image_;
};
class FailingTarget : public print::PrintTarget {
 public:
  bool HasPrinter() const override { return true; }
  std::unique_ptr<print::PrintJob> Begin(const print::JobOptions&, QString*) override {
    // Counts the attempts, so a test can see that a failed print is not started again.
    ++begun;
    return std::make_unique<FailingJob>(&aborted);
  }
  int begun = 0;
  bool aborted = false;
};

// Fixture with Jean Martin (1) in the pedigree: a father, no mother, one child, and a marriage
// stored on the row of his wife. The repositories table stays empty.
class PrintoutsTest : public DatabaseWindowsTest {
 protected:
  void SetUp() override {
    DatabaseWindowsTest::SetUp();
    const std::initializer_list<Values> persons = {
        {{"Person_id", 1}, {"Surname", "Martin"}, {"Given", "Jean"}, {"Sex", "M"}, {"Famc", 0},
         {"Father_id", 3}, {"Mother_id", 0}, {"Note", "Line one\r\nline two"}, {"Birth_place", "Paris"}},
        {{"Person_id", 2}, {"Surname", "Roux"}, {"Given", "Marie"}, {"Sex", "F"}},
        {{"Person_id", 3}, {"Surname", "Martin"}, {"Given", "Pierre"}, {"Sex", "M"}},
        {{"Person_id", 4}, {"Surname", "Martin"}, {"Given", "Paul"}, {"Sex", "M"}, {"Father_id", 1},
         {"Birth_date", "1876"}}};
    // The marriage names Jean only as Spouse, so the sheet has to find it from the other side and
    // take Marie, the Person_id, as the partner.
    const std::initializer_list<Values> events = {
        {{"Person_id", 2}, {"Event", "MARR"}, {"Date_ev", "1875"}, {"Spouse", 1}},
        {{"Person_id", 1}, {"Event", "BIRT"}, {"Date_ev", "1850"}, {"Place", "Lyon"}}};
    // The file names are in reverse alphabetical order, so a list sorted by name would be noticed.
    const std::initializer_list<Values> media = {{{"Person_id", 1}, {"Form", "jpg"}, {"File_name", "z.jpg"}},
                                                 {{"Person_id", 1}, {"Form", "bmp"}, {"File_name", "a.bmp"}}};
    // Added with id 9 before id 2, so the printed order by id differs from the order of entry.
    const std::initializer_list<Values> sources = {
        {{"Source_id", 9}, {"Author", "Zola"}, {"Title", "Germinal"}},
        {{"Source_id", 2}, {"Author", "Hugo"}, {"Texte", QString(255, u'T')}}};
    ASSERT_NO_FATAL_FAILURE(OpenDatabaseWith(
        QStringLiteral("Sheet%1").arg(serial),
        {{T::Persons, persons}, {T::Events, events}, {T::Multimedia, media}, {T::Sources, sources}}));
    ASSERT_TRUE(DM->PersonList().Locate("Person_id", 1, false));
    Form1->ShowPedigree();
    ASSERT_EQ(PS.pedigree.CurrentPersonId, 1);
  }
};

TEST_F(PrintoutsTest, TheSheetPrintsThePedigreesPersonWhateverTheListCursor) {
  // The list cursor moves without a redraw; the grids' queries hold results of their own.
  ASSERT_TRUE(DM->PersonList().Locate("Person_id", 2, false));
  // The texts of both queries are kept to show that reading the sheet did not borrow them for its
  // own work.
  const QString query1 = DM->PersonSearch().SQL().Text(), query6 = DM->PersonMedia().SQL().Text();
  const PersonSheetData d = ReadPersonSheet(PS.pedigree.CurrentPersonId);
  EXPECT_EQ(d.identity.value(0), "1");
  EXPECT_EQ(d.identity.value(1), "Martin");
  EXPECT_EQ(d.identity.value(16), "0");
  EXPECT_EQ(d.identity.value(26), "3");
  EXPECT_EQ(d.fatherName, "Martin   Pierre");
  // Jean's Mother_id is 0, so there is nobody to find and just the separating blanks remain.
  EXPECT_EQ(d.motherName, "   ");
  ASSERT_EQ(d.events.size(), 2);
  // The birth comes first although its row was added after the marriage.
  EXPECT_EQ(d.events[0].value(0), "Birth");
  EXPECT_EQ(d.events[1].value(1), "Marie   Roux");
  EXPECT_EQ(d.events[1].value(6), "2");  // the partner by id, not by sex
  ASSERT_EQ(d.children.size(), 1);
  EXPECT_EQ(d.children[0].value(0), "Paul");
  ASSERT_EQ(d.multimedia.size(), 2);
  EXPECT_EQ(d.multimedia[0].value(1), "z.jpg");  // in the order they were added
  EXPECT_EQ(DM->PersonSearch().SQL().Text(), query1);
  EXPECT_EQ(DM->PersonMedia().SQL().Text(), query6);
  // Reading the sheet of person 1 must leave the list on person 2.
  EXPECT_EQ(DM->PersonList().FieldByName("Person_id").AsInteger(), 2);

  // At 300 dpi one layout unit is one pixel, so positions of the layout can be used as pixel
  // coordinates.
  ScopedPrintTarget<print::RecordingPrintTarget> rec(300);
  Form1->_pedigree->BitBtn37->setEnabled(true);
  Form1->_pedigree->BitBtn37->click();
  ASSERT_EQ(rec.target.Printed().size(), 1);
  ASSERT_EQ(rec.target.Printed()[0].pages.size(), 1);
  const QImage page = rec.target.Printed()[0].pages[0];
  // The thin rule under the identity block at y 1700, from x 50 to 2400, at 300 dpi.
  EXPECT_LT(qGray(page.pixel(1000, 1700)), 128);
  // Right of the end of the rule the paper is still white, so the dark pixel above is not part of
  // a filled area.
  EXPECT_EQ(qGray(page.pixel(2450, 1700)), 255);
  EXPECT_TRUE(fake().messages.isEmpty());
}

TEST_F(PrintoutsTest, PdfHoldsTheSheetAndTheListsWithRowsSixtyUnitsApart) {
  if (!HaveCommand("pdftotext") || !HaveCommand("pdfinfo")) GTEST_SKIP() << "poppler-utils";
  // Writes each job to a PDF file in the test's folder. The files are listed in the order of the
  // three clicks below: sheet, sources, repositories.
  ScopedPrintTarget<print::PdfFileTarget> pdf(folder, "print");
  Form1->_pedigree->BitBtn37->setEnabled(true);
  Form1->_pedigree->BitBtn37->click();
  Form1->_sources->BitBtn7->click();
  Form1->_repositories->BitBtn8->click();
  ASSERT_EQ(pdf.target.Files().size(), 3);
  const QString sheet = ToolOutput("pdftotext", {"-layout", pdf.target.Files()[0], "-"});
  // Blanks between words come back as one or more.
  for (const char* s : {"Person id :", "Martin", "Jean", "Father id :", "Martin Pierre", "Note :", "Line one line two",
                        "EVENT", "SPOUSE", "Marie Roux", "Lyon", "CHILD", "Paul", "MULTIMEDIA", "z.jpg", "a.bmp"}) {
    const QString pattern = QRegularExpression::escape(QString::fromUtf8(s)).replace(QStringLiteral("\\ "), QStringLiteral("\\s+"));
    EXPECT_TRUE(QRegularExpression(pattern).match(sheet).hasMatch()) << s << "\n" << sheet.toStdString();
  }
  const QString sources = ToolOutput("pdftotext", {"-layout", pdf.target.Files()[1], "-"});
  for (const char* s : {"Source id", "Author", "Abbreviation", "Zola", "Germinal", "Hugo"})
    EXPECT_TRUE(sources.contains(QLatin1String(s))) << s;
  EXPECT_LT(sources.indexOf("Hugo"), sources.indexOf("Zola"));  // by id
  // The table has no rows, yet a page with the heads is printed.
  EXPECT_EQ(PdfPages(pdf.target.Files()[2]), 1);
  // The two source rows stand 14.4 pt (60 units at 300 per inch) apart.
  const QString bbox = ToolOutput("pdftotext", {"-bbox", pdf.target.Files()[1], "-"});
  // With -bbox each word comes as an element with its box, like yMin="52.8" ...>Hugo<. The pattern
  // [^>]* keeps the number and the word within one element, and -1 means the word was not found.
  auto yMin = [&](const QString& word) {
    const auto m = QRegularExpression(QStringLiteral("yMin=\"([\\d.]+)\"[^>]*>%1<").arg(word)).match(bbox);
    return m.hasMatch() ? m.captured(1).toDouble() : -1.0;
  };
  ASSERT_GT(yMin("Hugo"), 0) << bbox.toStdString();
  // For work on the layout: with KF_DUMP set to 1 the word boxes go to the error output.
  if (qgetenv("KF_DUMP") == "1") std::cerr << bbox.toStdString();
  EXPECT_NEAR(yMin("Zola") - yMin("Hugo"), 14.4, 0.05);
  // The first row 140 units under the heading row.
  EXPECT_NEAR(yMin("Hugo") - yMin("Publication"), 140 * 72.0 / 300, 0.05);
}

TEST_F(PrintoutsTest, NoPrinterAndAFailingJobAreReportedAndNothingIsPrinted) {
  {
    // The inner block ends this target before the failing one is set up.
    ScopedPrintTarget<print::RecordingPrintTarget> rec;
    rec.target.hasPrinter = false;
    fake().messageAnswers.push_back(0);
    Form1->_sources->BitBtn7->click();
    // Without a printer the print must stop before a job is begun, not begin one and abort it.
    EXPECT_TRUE(rec.target.jobs.isEmpty());
    ASSERT_EQ(fake().messages.size(), 1);
    EXPECT_EQ(fake().messages[0].text, print::NoPrinterText(false));
  }
  fake().messages.clear();
  // Pages so short that the two sources need a second page, which the printer refuses.
  ScopedPrintTarget<FailingTarget> failing;
  // Compared again after the failed print: the list must hold as many sources as before.
  const int before = DM->Sources().RecordCount();
  fake().messageAnswers.push_back(0);
  Form1->_sources->BitBtn7->click();
  // One attempt only, and the flag on the next line shows that the open job was aborted rather
  // than finished.
  EXPECT_EQ(failing.target.begun, 1);
  EXPECT_TRUE(failing.target.aborted);
  ASSERT_EQ(fake().messages.size(), 1);
  // Only the start is compared, since a reason may follow it.
  EXPECT_TRUE(fake().messages[0].text.startsWith("Printing failed, nothing was printed.")) << fake().messages[0].text.toStdString();
  EXPECT_EQ(DM->Sources().RecordCount(), before);
}

// Each of the three buttons is tried with both kinds of failure, six cases in all, and each must
// report it in exactly one error box.
TEST_F(PrintoutsTest, EveryPrintoutReportsAPrintThePrinterNeverStartsOrRefuses) {
  const struct {
    const char* command;
    QAbstractButton* button;
  } commands[] = {
      {"person sheet", Form1->_pedigree->BitBtn37},
      {"sources list", Form1->_sources->BitBtn7},
      {"repositories list", Form1->_repositories->BitBtn8},
  };
  const struct {
    bool failBegin;
    const char* reason;
  } failures[] = {{true, "The printer could not start the job."}, {false, "The printer did not accept the job."}};
  for (const auto& c : commands) {
    for (const auto& f : failures) {
      ScopedPrintTarget<print::RecordingPrintTarget> rec;
      // Exactly one of the two steps fails: the job is refused at its beginning, or it begins and
      // is refused at its end.
      rec.target.failBegin = f.failBegin;
      rec.target.failEnd = !f.failBegin;
      fake().messages.clear();
      fake().messageAnswers.push_back(0);
      // The button is enabled by hand, because a click on a disabled button does nothing and the
      // case would fail for want of a message.
      c.button->setEnabled(true);
      c.button->click();
      EXPECT_TRUE(rec.target.Printed().isEmpty()) << c.command;
      ASSERT_EQ(fake().messages.size(), 1) << c.command << ": " << f.reason;
      EXPECT_EQ(fake().messages[0].icon, MsgIcon::Error) << c.command;
      // The whole text is compared, so the reason shown has to be the one for the step that
      // failed.
      EXPECT_EQ(fake().messages[0].text, print::PrintFailedText(false, QString::fromLatin1(f.reason))) << c.command;
    }
  }
}

}  // namespace
}  // namespace kf::test
