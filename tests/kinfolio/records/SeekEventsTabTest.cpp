// The FIND Events tab in the real main window over a small database: patterns with wildcards and
// quotes, bounds that are no numbers, the re-sort by a title, the pick of an event and its person,
// the clearing and the preview.
#include <QDialog>

#include "QtPrinters.h"
#include "kinfolio/app/DataModule.h"
#include "kinfolio/records/SeekEventsTab.h"
#include "kinfolio/shell/MainWindow.h"
#include "support/kinfolio/WindowFixture.h"
#include "tests/platform/db/Fixture.h"

namespace kf::test {
namespace {

using db::test::MakeRow;
using db::test::Values;
using T = LogicalTable;

// Drives the real FIND Events tab through its handlers and reads the result back from the shared
// DM->EventSearch() query. SetUp fills the tables, Found() runs the search with whatever the
// criteria hold, and Pick() then clicks a row of that result, so a test must call Found() before
// Pick().
class SeekEventsTabTest : public DatabaseWindowsTest {
 protected:
  void SetUp() override {
    DatabaseWindowsTest::SetUp();
    PS.navigation.LocateCaseInsensitive = true;
    tab = Form1->_seek_events;
    Form1->ApplyLanguage();
    tab->BitBtn43Click();
    const std::initializer_list<Values> persons = {
        {{"Person_id", 1}, {"Surname", "Martin"}, {"Given", "Jean"}, {"Sex", "M"}},
        {{"Person_id", 2}, {"Surname", "Roux"}, {"Given", "Marie"}, {"Sex", "F"}}};
    // The rows are out of person order, so ordering by person is the search's own work. Two
    // references are left dangling on purpose: the EVEN event belongs to person 5 and the DIV
    // names spouse 77, and neither is in the persons list.
    const std::initializer_list<Values> events = {
        {{"Person_id", 2}, {"Event", "BIRT"}, {"Date_ev", "1852"}, {"Place", "O'Brien_Town"}, {"Note", "Baptism here"}},
        {{"Person_id", 1}, {"Event", "BIRT"}, {"Date_ev", "1850"}, {"Place", "Paris"}},
        {{"Person_id", 1}, {"Event", "RESI"}, {"Date_ev", "1870"}, {"Place", "Paris, France"}},
        {{"Person_id", 2}, {"Event", "CHR"}, {"Date_ev", "1853"}, {"Note", "baptism"}, {"Libelle", "100% sure"}},
        {{"Person_id", 5}, {"Event", "EVEN"}, {"Date_ev", "1900"}, {"Place", "Lyon"}},
        {{"Person_id", 2}, {"Event", "MARR"}, {"Date_ev", "1875"}, {"Place", "paris"}, {"Spouse", 1}},
        {{"Person_id", 1}, {"Event", "DIV"}, {"Date_ev", "1880"}, {"Spouse", 77}}};
    ASSERT_NO_FATAL_FAILURE(
        OpenDatabaseWith(QStringLiteral("Seek%1").arg(serial), {{T::Persons, persons}, {T::Events, events}}));
    tab->_seek_eventsShow();
  }

  // Runs a search and returns the rows found as "person|tag|date", checking that they come by person;
  // the rows of one person are sorted, as the search leaves their order open.
  QStringList Found() {
    tab->BitBtn41Click();
    QStringList rows;
    db::Query& q = DM->EventSearch();
    int last = -1;
    for (q.First(); !q.Eof(); q.Next()) {
      const int id = q.FieldByName("Person_id").AsInteger();
      // Equal ids must pass, since one person has several events; starting from -1 lets the first
      // row through.
      EXPECT_LE(last, id);
      last = id;
      rows << q.FieldByName("Person_id").AsString() + u'|' + q.FieldByName("Event").AsString() + u'|' +
                  q.FieldByName("Date_ev").AsString();
    }
    // Persons compare as numbers, then the text from the third part on, which is the date:
    // "1|RESI|1870" comes before "1|DIV|1880". The tag does not break ties, so a new event sharing
    // both person and date with another would have no fixed place.
    std::sort(rows.begin(), rows.end(), [](const QString& a, const QString& b) {
      const int pa = a.section(u'|', 0, 0).toInt(), pb = b.section(u'|', 0, 0).toInt();
      return pa != pb ? pa < pb : a.section(u'|', 2) < b.section(u'|', 2);
    });
    return rows;
  }
  // Puts the result on its row showing that tag and clicks it.
  void Pick(const QString& tag) {
    db::Query& q = DM->EventSearch();
    for (q.First(); !q.Eof() && q.FieldByName("Event").AsString() != tag; q.Next()) {
    }
    // The click acts on the query's current row, so a missing tag must stop here. The fatal
    // failure leaves only Pick(); the calling test goes on.
    ASSERT_FALSE(q.Eof());
    tab->DBGrid6MouseUp(Qt::LeftButton, false, 1);
  }

  SeekEventsTab* tab = nullptr;
};

TEST_F(SeekEventsTabTest, PatternsFindTheRightRowsWhateverTheyHold) {
  struct Case {
    const char* name;
    // Points to the edit that gets the text; null means no criterion is typed and the cleared form
    // is searched.
    QLineEdit* SeekEventsTab::*field;
    const char* text;
    QStringList rows;
  };
  // A pattern must cover the whole value: "paris" leaves out "Paris, France", which "%paris%"
  // finds, and "18_0" takes 1850 but not 1852. Place ignores case while Note does not, so
  // "%Baptism%" misses the CHR event's "baptism". A spouse or bound that is no number restricts
  // nothing, hence all seven rows.
  const Case cases[] = {
      {"design values: every event in the range, by person", nullptr, "",
       {"1|BIRT|1850", "1|RESI|1870", "1|DIV|1880", "2|BIRT|1852", "2|CHR|1853", "2|MARR|1875", "5|EVEN|1900"}},
      {"a place ignores case", &SeekEventsTab::Edit16, "paris", {"1|BIRT|1850", "2|MARR|1875"}},
      {"% stands for any characters", &SeekEventsTab::Edit16, "%paris%", {"1|BIRT|1850", "1|RESI|1870", "2|MARR|1875"}},
      {"_ stands for one character", &SeekEventsTab::Edit16, "_aris", {"1|BIRT|1850", "2|MARR|1875"}},
      {"a quote is a character", &SeekEventsTab::Edit16, "o'brien_town", {"2|BIRT|1852"}},
      {"a quote and a wildcard", &SeekEventsTab::Edit16, "%'b%", {"2|BIRT|1852"}},
      {"the note keeps its case", &SeekEventsTab::Edit17, "%Baptism%", {"2|BIRT|1852"}},
      {"a text with %", &SeekEventsTab::Edit20, "100%", {"2|CHR|1853"}},
      {"a date pattern", &SeekEventsTab::Edit15, "18_0", {"1|BIRT|1850", "1|RESI|1870", "1|DIV|1880"}},
      {"a spouse id", &SeekEventsTab::Edit19, "1", {"2|MARR|1875"}},
      {"a spouse that is no number", &SeekEventsTab::Edit19, "abc",
       {"1|BIRT|1850", "1|RESI|1870", "1|DIV|1880", "2|BIRT|1852", "2|CHR|1853", "2|MARR|1875", "5|EVEN|1900"}},
      {"an upper bound that is no number", &SeekEventsTab::Edit8, "99x",
       {"1|BIRT|1850", "1|RESI|1870", "1|DIV|1880", "2|BIRT|1852", "2|CHR|1853", "2|MARR|1875", "5|EVEN|1900"}},
      {"a lower bound", &SeekEventsTab::Edit7, "2", {"2|BIRT|1852", "2|CHR|1853", "2|MARR|1875", "5|EVEN|1900"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from cleared criteria; otherwise the text of the case before would still
    // narrow the search.
    tab->BitBtn43Click();
    if (c.field) (tab->*c.field)->setText(QString::fromUtf8(c.text));
    EXPECT_EQ(Found(), c.rows);
    EXPECT_EQ(tab->Label147->text(), QString::number(c.rows.size()));
    EXPECT_TRUE(tab->BitBtn42->isEnabled());
  }
  // These are left by the last case: the typed lower bound 2 and the upper bound that clearing
  // puts back.
  EXPECT_EQ(PS.navigation.SearchIdFrom, 2);
  EXPECT_EQ(PS.navigation.SearchIdTo, 999999);

  // A type chosen by its label; a typed tag is no label and sets no type.
  tab->BitBtn43Click();
  tab->ComboBox4->setCurrentIndex(tab->ComboBox4->findText("Birth"));
  // Changing the index in code emits no activated signal in Qt, so the handler for a user's choice
  // is called directly.
  tab->ComboBox4Select();
  EXPECT_EQ(Found(), QStringList({"1|BIRT|1850", "2|BIRT|1852"}));
  tab->ComboBox4->setEditText("BIRT");
  // Typing over the chosen label also drops the earlier choice: the count goes from two births
  // back to all seven events.
  EXPECT_EQ(Found().size(), 7);
  tab->ComboBox5->setCurrentIndex(tab->ComboBox5->findText("Baptism [CHR]"));
  tab->ComboBox5Select();
  // The two type pickers exclude each other; choosing in one empties the other.
  EXPECT_TRUE(tab->ComboBox4->currentText().isEmpty());
  EXPECT_EQ(Found(), QStringList({"2|CHR|1853"}));

  // Nothing found: 0, no preview, and the grid ignores clicks.
  tab->BitBtn43Click();
  tab->Edit16->setText("Nowhere");
  EXPECT_TRUE(Found().isEmpty());
  EXPECT_EQ(tab->Label147->text(), "0");
  EXPECT_FALSE(tab->BitBtn42->isEnabled());
  tab->DBGrid6MouseUp(Qt::LeftButton, false, 1);
  EXPECT_TRUE(tab->Label138->text().isEmpty());
}

TEST_F(SeekEventsTabTest, ARightClickOnATitleResortsTheSameSearch) {
  tab->Edit16->setText("%paris%");
  Found();
  tab->DBGrid6MouseUp(Qt::RightButton, true, 2);  // "Date"
  QStringList dates;
  // The rows are read straight from the query: Found() would run the search afresh and sort the
  // rows itself, hiding the order under test.
  for (DM->EventSearch().First(); !DM->EventSearch().Eof(); DM->EventSearch().Next()) dates << DM->EventSearch().FieldByName("Date_ev").AsString();
  EXPECT_EQ(dates, QStringList({"1850", "1870", "1875"}));
  // Green marks the title the result is sorted by, and a new sort moves the mark.
  EXPECT_EQ(tab->DBGrid6->columnTitleColor(2), QColor(0, 255, 0));
  EXPECT_NE(tab->DBGrid6->columnTitleColor(0), QColor(0, 255, 0));
  tab->DBGrid6MouseUp(Qt::RightButton, true, 7);  // "Text"
  // Still three rows, so the second sort keeps the "%paris%" criterion.
  EXPECT_EQ(tab->Label147->text(), "3");
  EXPECT_EQ(tab->DBGrid6->columnTitleColor(7), QColor(0, 255, 0));
}

TEST_F(SeekEventsTabTest, APickShowsTheEventAndMovesToAPersonThatExists) {
  Found();
  // Person 2 is made current first, so that picking an event of person 1 has a move to make.
  ASSERT_TRUE(DM->PersonList().Locate("Person_id", 2, false));
  Form1->ShowPedigree();
  Pick("DIV");  // Jean's divorce from a spouse that no longer exists
  EXPECT_EQ(tab->Label138->text(), "1");
  EXPECT_EQ(tab->Label139->text(), "DIV");
  // The spouse's id is shown as stored even when no such person exists; only the name stays empty.
  EXPECT_EQ(tab->Label144->text(), "77");
  EXPECT_TRUE(tab->Label159->text().isEmpty());
  EXPECT_EQ(tab->Label149->text(), "MARTIN  jean");
  EXPECT_EQ(PS.pedigree.CurrentPersonId, 1);
  EXPECT_EQ(PS.navigation.SearchPickedPersonId, 1);

  // MARR belongs to person 2, so this pick moves the current person from 1 to 2. The check after
  // the failed pick below relies on that 2.
  Pick("MARR");
  EXPECT_EQ(tab->Label159->text(), "MARTIN   jean");
  EXPECT_EQ(tab->Label141->text(), "paris");

  // A person that is not in the database: the warning, and the current person stays.
  fake().messageAnswers.push_back(0);
  Pick("EVEN");
  ASSERT_EQ(fake().messages.size(), 1);
  EXPECT_EQ(fake().messages[0].text, "Person id  N°  5 not found anymore in the database");
  // The picked id is recorded even for a missing person, while the current person and the name
  // shown stay with the last one that existed.
  EXPECT_EQ(PS.navigation.SearchPickedPersonId, 5);
  EXPECT_EQ(PS.pedigree.CurrentPersonId, 2);
  EXPECT_EQ(tab->Label149->text(), "ROUX  marie");
}

TEST_F(SeekEventsTabTest, ClearingEmptiesTheCriteriaAndHidesTheResult) {
  // Filling the type pickers in a language chooses no type.
  Form1->ApplyLanguage();
  EXPECT_TRUE(tab->ComboBox4->currentText().isEmpty());
  EXPECT_TRUE(tab->ComboBox5->currentText().isEmpty());
  EXPECT_EQ(Found().size(), 7);
  tab->ComboBox5->setEditText("Baptism [CHR]");
  tab->Edit16->setText("x");
  tab->Edit8->setText("5");
  tab->Edit19->setText("3");
  tab->BitBtn43Click();
  EXPECT_TRUE(tab->ComboBox5->currentText().isEmpty());
  EXPECT_TRUE(tab->Edit16->text().isEmpty());
  // Cleared criteria are not all blank: the id bounds return to 0 and 999999 and the spouse to 0,
  // which together let every event through.
  EXPECT_EQ(tab->Edit7->text(), "0");
  EXPECT_EQ(tab->Edit8->text(), "999999");
  EXPECT_EQ(tab->Edit19->text(), "0");
  EXPECT_EQ(Found().size(), 7);
  // The earlier clearing was followed by a new search; this one comes after a result, to check
  // that the count, the preview button and the grid are emptied too.
  tab->BitBtn43Click();
  EXPECT_EQ(tab->Label147->text(), "0");
  EXPECT_FALSE(tab->BitBtn42->isEnabled());
  EXPECT_EQ(tab->DBGrid6->model()->rowCount(), 0);
}

TEST_F(SeekEventsTabTest, ThePreviewShowsTheEventsReport) {
  // The preview needs a result first: its button is disabled without one, and click() does nothing
  // on a disabled button. The modal answer must also be queued before the click that opens the
  // report.
  Found();
  fake().modalAnswers.push_back([](QDialog&) { return 0; });
  tab->BitBtn42->click();
  EXPECT_EQ(fake().modals, QStringList({"QuickRep2"}));
}

}  // namespace
}  // namespace kf::test
