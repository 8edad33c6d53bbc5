// The Families tab: the details of a family, the cleaning of unused families and the list of couples.
#include <QTimer>
#include <QToolButton>

#include "kinfolio/app/common/StorableText.h"
#include "kinfolio/persons/PedigreeTab.h"
#include "kinfolio/records/FamiliesTab.h"
#include "kinfolio/records/CoupleListWindow.h"
#include "kinfolio/records/RecordsShared.h"
#include "platform/print/Print.h"
#include "RecordsFixture.h"
#include "kinfolio/records/FamilyCleanup.h"
#include "platform/db/Query.h"
#include "support/RecordingUser.h"

#include <algorithm>
#include <climits>

namespace kf::test {
namespace {

// Drives the families tab by calling its slots directly on the real forms, each test over a small
// database it opens itself. Message boxes are answered from the queue in fake(), so an answer has
// to be pushed before the call that opens the box; the text the box showed is then read back from
// fake().messages or LastMessage().
class FamiliesTabTest : public RecordsTest {
 protected:
  void SetUp() override {
    RecordsTest::SetUp();
    tab = Form1->_families;
  }
  // The main window is never shown here: the page control does not send the tab its show event.
  void ShowTab() {
    Form1->PageControl1->setCurrentWidget(tab);
    tab->_familiesShow();
  }
  // Queues a single answer because a run ends in one message in these tests: the summary, or the
  // refusal when a pending note cannot be written.
  void Clean() {
    fake().messageAnswers.push_back(0);
    tab->BitBtn35Click();
  }
  // ShowFamilyDetails takes no id: it works from the row the families table stands on, so the
  // Locate must come first. A failed ASSERT here leaves this helper, not the calling test.
  void ShowFamily(int familyId) {
    ASSERT_TRUE(DM->Families().Locate(QStringLiteral("Family_id"), familyId, false));
    tab->ShowFamilyDetails();
  }
  // The stop test checks the table's current row after calling this, so reading the ids must not
  // leave the cursor elsewhere.
  QStringList FamilyIds() { return Values_(DM->Families(), "Family_id"); }
  // The forms are put back before the base teardown, while they can still be used. Form7 is tested
  // because the couples window may not exist.
  void TearDown() override {
    Form1->PageControl1->setCurrentIndex(0);
    if (Form7) Form7->hide();
    RecordsTest::TearDown();
  }

  // Borrowed from Form1 and fetched again in each SetUp; the fixture does not own it.
  FamiliesTab* tab = nullptr;
};

// Walks one tab through an ordinary family, one whose husband is missing and the family numbered
// 0, in that order, so that each display has to replace what the previous one left.
TEST_F(FamiliesTabTest, DetailsShowTheCoupleTheirOwnEventsAndTheChildrenInDateTextOrder) {
  // Besides the divorce, person 1 has a birth event that names person 2 as spouse. It matches the
  // couple in both columns and must still stay out of the events grid, because its type is not one
  // of a couple's.
  Open("Details",
       {.persons = {{{"Person_id", 1}, {"Surname", "Roux"}, {"Given", "Paul"}},
                    {{"Person_id", 2}, {"Surname", "Blanc"}, {"Given", "Marie"}},
                    {{"Person_id", 3}, {"Given", "Zoe"}, {"Birth_date", "1 JAN 1900"}, {"Famc", 12}},
                    {{"Person_id", 4}, {"Given", "Yves"}, {"Birth_date", "2 FEB 1850"}, {"Famc", 12}},
                    {{"Person_id", 5}, {"Given", "Orphan"}, {"Famc", 0}},
                    {{"Person_id", 6}, {"Given", "Child of 5"}, {"Famc", 13}}},
        .families = {{{"Family_id", 0}, {"Husband_id", 0}, {"Wife_id", 0}},
                     {{"Family_id", 12}, {"Husband_id", 1}, {"Wife_id", 2}, {"Note", "Family note"}},
                     {{"Family_id", 13}, {"Husband_id", 99}, {"Wife_id", 2}}},
        .events = {{{"Person_id", 1}, {"Event", "DIV"}, {"Date_ev", "1910"}, {"Spouse", 2}},
                   {{"Person_id", 2}, {"Event", "MARR"}, {"Date_ev", "1890"}, {"Spouse", 1}},
                   {{"Person_id", 1}, {"Event", "BIRT"}, {"Date_ev", "1870"}, {"Spouse", 2}}}});
  ShowFamily(12);
  // A name is the given name, three spaces, then the surname. The separator stays when both parts
  // are empty, which is why a missing person reads as three spaces further down.
  EXPECT_EQ(tab->Label101->text(), "Paul   Roux");
  EXPECT_EQ(tab->Label102->text(), "Marie   Blanc");
  // Only the divorce is stored with the husband as Person_id: the reversed marriage is not shown.
  EXPECT_EQ(Column(tab->DBGrid12, 1), QStringList{"DIV"});
  // The dates are compared as text: "1 JAN 1900" sorts before "2 FEB 1850" because '1' comes
  // before '2', so Zoe is listed first although she is fifty years younger.
  EXPECT_EQ(Column(tab->DBGrid15, 2), (QStringList{"Zoe", "Yves"}));
  // All the families of the table are counted, number 0 included: 0, 12 and 13 make three.
  EXPECT_EQ(tab->Label126->text(), "3");
  EXPECT_EQ(tab->DBText5->text(), "12");
  EXPECT_EQ(tab->DBMemo3->toPlainText(), "Family note");
  EXPECT_TRUE(tab->Memo2->isHidden());
  EXPECT_FALSE(tab->DBGrid12->isHidden());

  // A husband id that names nobody shows the three blanks; the wife is still named.
  ShowFamily(13);
  EXPECT_EQ(tab->Label101->text(), "   ");
  EXPECT_EQ(tab->Label102->text(), "Marie   Blanc");

  // Family 0 stands for two unknown parents. The explanation in Memo2 takes the place of the note,
  // the couple's events and their captions, which the two families before it had on display.
  ShowFamily(0);
  EXPECT_FALSE(tab->Memo2->isHidden());
  EXPECT_EQ(tab->Memo2->toPlainText(),
            " \nThis family is a fake family which indicates the children born with both a unknown father and a "
            "unknown mother.");
  for (QWidget* w : std::initializer_list<QWidget*>{tab->DBMemo3, tab->DBGrid12, tab->Label92, tab->Label97,
                                                    tab->Label98, tab->Label103, tab->DBNavigator2})
    EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
  EXPECT_EQ(tab->Label101->text(), "   ");
  // Persons 1 and 2 have no Famc at all and are not listed: an empty Famc is not the same as a
  // Famc of 0.
  EXPECT_EQ(Column(tab->DBGrid15, 2), QStringList{"Orphan"});
}

// Follows a note through a refused save and a corrected one. The refusal must lose nothing: the
// typed text stays in the memo and the row stays in edit, so the same button can be pressed again.
TEST_F(FamiliesTabTest, ANoteTheTablesCannotHoldIsNamedAndKeptAsTyped) {
  Open("Note", {.persons = {{{"Person_id", 1}, {"Surname", "Roux"}}},
                .families = {{{"Family_id", 12}, {"Husband_id", 1}, {"Note", "Old"}}}});
  ShowTab();
  ShowFamily(12);
  // Changing the memo's text is enough to put the families row in edit; the next line makes sure
  // of it, since a Post from browse state would test nothing.
  tab->DBMemo3->setPlainText(QString::fromUtf8("Mariés à Łódź"));
  ASSERT_EQ(DM->Families().State(), db::DataSetState::Edit);
  fake().messageAnswers = {0};
  emit tab->DBNavigator2->clicked(DBNavigator::Post);
  ASSERT_EQ(fake().messages.size(), 1);
  // The message names the field and the first letter that cannot be stored. The é and the à before
  // it pass, so Ł is the one reported.
  EXPECT_EQ(fake().messages[0].text, UnstorableTextMessage({"Note", QString::fromUtf8("Ł")}, false));
  EXPECT_EQ(tab->DBMemo3->toPlainText(), QString::fromUtf8("Mariés à Łódź"));
  EXPECT_EQ(DM->Families().State(), db::DataSetState::Edit);
  tab->DBMemo3->setPlainText(QString::fromUtf8("Mariés à Lodz"));
  emit tab->DBNavigator2->clicked(DBNavigator::Post);
  EXPECT_EQ(fake().messages.size(), 1);
  EXPECT_EQ(DM->Families().State(), db::DataSetState::Browse);
  EXPECT_EQ(Values_(DM->Families(), "Note"), QStringList{QString::fromUtf8("Mariés à Lodz")});
}

// Both this tab and the pedigree page list children. Showing family 2 here must not change the
// list the pedigree made for person 1.
TEST_F(FamiliesTabTest, ShowingAFamilyLeavesThePedigreeChildrenAlone) {
  Open("Pedigree",
       {.persons = {{{"Person_id", 1}, {"Surname", "Roux"}, {"Given", "Paul"}, {"Sex", "M"}},
                    {{"Person_id", 2}, {"Surname", "Blanc"}, {"Given", "Marie"}, {"Sex", "F"}},
                    {{"Person_id", 3}, {"Given", "Kid"}, {"Famc", 1}, {"Father_id", 1}, {"Mother_id", 2}},
                    {{"Person_id", 4}, {"Given", "Other"}, {"Famc", 2}}},
        .families = {{{"Family_id", 1}, {"Husband_id", 1}, {"Wife_id", 2}}, {{"Family_id", 2}}}});
  SelectPerson(1);
  const QStringList before = Column(Form1->_pedigree->DBGrid14, 0);
  // Makes the last comparison meaningful: with an empty list before and after, it would pass
  // without showing anything.
  ASSERT_EQ(before, QStringList{"Kid"});
  ShowFamily(2);
  EXPECT_EQ(Column(tab->DBGrid15, 2), QStringList{"Other"});
  EXPECT_EQ(Column(Form1->_pedigree->DBGrid14, 0), before);
}

// Covers both ways of opening: person 1 has an existing family as Famc, person 2 has one that does
// not exist.
TEST_F(FamiliesTabTest, TheTabOpensOnTheFamilyOfTheCurrentPersonOrStaysWhereItWas) {
  Open("Opening",
       {.persons = {{{"Person_id", 1}, {"Surname", "Roux"}, {"Given", "Anne"}, {"Famc", 12}},
                    {{"Person_id", 2}, {"Surname", "Roux"}, {"Given", "Bob"}, {"Famc", 40}}},
        .families = {{{"Family_id", 5}, {"Husband_id", 2}}, {{"Family_id", 12}}, {{"Family_id", 20}}}});
  SelectPerson(1);
  ShowTab();
  EXPECT_EQ(tab->DBText5->text(), "12");
  EXPECT_EQ(tab->Label100->text(), "Anne   Roux");
  EXPECT_TRUE(Form1->_families->property("highlighted").toBool());
  // Leaves the tab first, so that the second ShowTab is again a change of page.
  Form1->PageControl1->setCurrentIndex(0);
  // Family 20 is neither the first row nor a family of person 2, who is the husband in family 5.
  // Finding 20 afterwards can therefore only mean that the cursor stayed.
  ASSERT_TRUE(DM->Families().Locate(QStringLiteral("Family_id"), 20, false));
  SelectPerson(2);  // Famc 40 names no family
  ShowTab();
  EXPECT_EQ(tab->DBText5->text(), "20");
}

// One database for the cleaning cases: each family is named by what should happen to it.
struct CleaningCase {
  // Shown by SCOPED_TRACE, to tell which pass of the loop failed.
  const char* what;
  // Chooses the database: with true, person 3 has Famc 0 and so keeps family 0 in use.
  bool emptyFamilyUsed;
  // The ids expected to remain, in key order. It must not be empty, since the test takes its last
  // entry as the row the table ends on.
  QStringList kept;
};

// A family stays when a person's Famc names it, or when a marriage or divorce is stored with its
// husband as Person_id and its wife as Spouse. The first database has seven families and keeps
// four; the second has five and keeps three.
TEST_F(FamiliesTabTest, CleaningRemovesExactlyTheFamiliesWithoutChildOrCoupleEvent) {
  for (const CleaningCase& c : {CleaningCase{"empty family named by a Famc 0", true, {"0", "1", "2", "6"}},
                                CleaningCase{"empty family unused", false, {"1", "2", "6"}}}) {
    SCOPED_TRACE(c.what);
    // Gives each pass a database name of its own, Clean1 then Clean2.
    static int serial = 0;
    const QString name = QStringLiteral("Clean%1").arg(++serial);
    if (c.emptyFamilyUsed) {
      Open(name,
           {.persons = {{{"Person_id", 1}, {"Given", "H"}, {"Famc", 1}},
                        {{"Person_id", 2}, {"Given", "W"}},
                        {{"Person_id", 3}, {"Given", "C"}, {"Famc", 0}, {"Father_id", 5}, {"Mother_id", 6}}},
            .families = {{{"Family_id", 0}, {"Husband_id", 0}, {"Wife_id", 0}},
                         {{"Family_id", 1}, {"Husband_id", 7}, {"Wife_id", 8}},   // a child by Famc
                         {{"Family_id", 2}, {"Husband_id", 1}, {"Wife_id", 2}},   // a divorce
                         {{"Family_id", 3}, {"Husband_id", 10}, {"Wife_id", 11}}, // only a reversed marriage
                         {{"Family_id", 4}, {"Husband_id", 5}, {"Wife_id", 6}},   // only Father_id / Mother_id
                         {{"Family_id", 5}, {"Husband_id", 1}, {"Wife_id", 9}},   // only a birth event
                         {{"Family_id", 6}, {"Husband_id", 3}, {"Wife_id", 4}}},  // a marriage
            .events = {{{"Person_id", 1}, {"Event", "DIV"}, {"Spouse", 2}},
                       {{"Person_id", 11}, {"Event", "MARR"}, {"Spouse", 10}},
                       {{"Person_id", 1}, {"Event", "BIRT"}, {"Spouse", 9}},
                       {{"Person_id", 3}, {"Event", "MARR"}, {"Spouse", 4}}}});
    } else {
      // Person 2 has no Famc here. If an empty Famc were read as 0, family 0 would count as used
      // and stay, and this pass would fail.
      Open(name,
           {.persons = {{{"Person_id", 1}, {"Given", "H"}, {"Famc", 1}}, {{"Person_id", 2}, {"Given", "W"}}},
            .families = {{{"Family_id", 0}, {"Husband_id", 0}, {"Wife_id", 0}},
                         {{"Family_id", 1}, {"Husband_id", 7}, {"Wife_id", 8}},
                         {{"Family_id", 2}, {"Husband_id", 1}, {"Wife_id", 2}},
                         {{"Family_id", 3}, {"Husband_id", 10}, {"Wife_id", 11}},
                         {{"Family_id", 6}, {"Husband_id", 3}, {"Wife_id", 4}}},
            .events = {{{"Person_id", 1}, {"Event", "DIV"}, {"Spouse", 2}},
                       {{"Person_id", 11}, {"Event", "MARR"}, {"Spouse", 10}},
                       {{"Person_id", 3}, {"Event", "MARR"}, {"Spouse", 4}}}});
    }
    // Must be read before the run: it gives the expected number examined, and the number removed
    // by subtraction. In the first pass that is 7 - 4 = 3.
    const int before = DM->Families().RecordCount();
    ShowTab();
    Clean();
    EXPECT_EQ(FamilyIds(), c.kept);
    const int removed = before - int(c.kept.size());
    EXPECT_EQ(LastMessage(), QStringLiteral("Cleaning completed\n\n%1 families kept.\n\n%2 families removed.")
                                 .arg(c.kept.size())
                                 .arg(removed));
    // Edit2 holds the number of families examined and Edit6 the number removed. Both keep their
    // last values after the run, even though they are hidden again.
    EXPECT_EQ(tab->Edit2->text(), QString::number(before));
    EXPECT_EQ(tab->Edit6->text(), QString::number(removed));
    // The table stands on the last family, as after a walk through all of them.
    EXPECT_EQ(DM->Families().FieldByName("Family_id").AsString(), c.kept.last());
    // The normal display is back and nothing of the run stays disabled.
    EXPECT_FALSE(tab->DBGrid2->isHidden());
    // The cleaning button and the stop button BitBtn74 trade places during a run, so both have to
    // be checked afterwards.
    EXPECT_FALSE(tab->BitBtn35->isHidden());
    EXPECT_TRUE(tab->BitBtn74->isHidden());
    EXPECT_TRUE(tab->Edit2->isHidden());
    EXPECT_TRUE(tab->BitBtn36->isEnabled());
    EXPECT_TRUE(Form1->ToolBar1->isEnabled());
    // The families that stay are the ones the file holds.
    DM->Families().Close();
    // Reopening reads the rows again, which shows that the removals reached the stored table and
    // not just the open data set.
    DM->Families().Open();
    EXPECT_EQ(FamilyIds(), c.kept);
    // Closes this pass's database before the next one is opened on the same forms.
    Form1->ResetToNoDatabase();
  }
}

// Starts a cleaning while the families row is still in edit. The pending note has to be written
// first: while that fails the run must stop before removing anything, and once it succeeds the run
// goes on by itself.
TEST_F(FamiliesTabTest, CleaningAfterAFailedSaveOfANoteSaysWhyThenAlwaysEndsWithItsSummary) {
  Open("Pending", {.persons = {{{"Person_id", 1}, {"Surname", "Roux"}, {"Famc", 12}}},
                   .families = {{{"Family_id", 12}, {"Husband_id", 1}, {"Note", "Old"}}, {{"Family_id", 13}}}});
  ShowTab();
  ShowFamily(12);
  // The note's save was refused: the row stays in edit with the letter the tables cannot hold.
  tab->DBMemo3->setPlainText(QString::fromUtf8("Łódź"));
  fake().messageAnswers = {0};
  emit tab->DBNavigator2->clicked(DBNavigator::Post);
  ASSERT_EQ(fake().messages.size(), 1);
  // The rest depends on the row still being in edit; with a posted row the cleaning would have
  // nothing to refuse.
  ASSERT_EQ(DM->Families().State(), db::DataSetState::Edit);
  // The cleaning says why it cannot start, in the editors' words, and changes nothing.
  Clean();
  ASSERT_EQ(fake().messages.size(), 2);
  EXPECT_EQ(fake().messages[1].text, UnstorableTextMessage({"Note", QString::fromUtf8("Ł")}, false));
  {
    // Read beside the table, whose cursor stays on the row being edited.
    db::Query stored;
    stored.Reopen({QStringLiteral("select count(*) from FAMILIES")});
    // Family 13 is unused and would have been removed by a run, so two rows prove that none took
    // place.
    EXPECT_EQ(stored.Fields(0).AsInteger(), 2);
  }
  EXPECT_EQ(DM->Families().State(), db::DataSetState::Edit);
  EXPECT_EQ(tab->DBMemo3->toPlainText(), QString::fromUtf8("Łódź"));
  // A refused start must not leave the toolbar disabled, as it is during a run.
  EXPECT_TRUE(Form1->ToolBar1->isEnabled());
  // Corrected, the cleaning writes the note, runs, and ends with its summary, every time.
  tab->DBMemo3->setPlainText("Lodz");
  // The first run writes the note and removes family 13. The second finds nothing to remove and
  // must still show its summary. Family 12 stays both times because person 1 has it as Famc.
  for (int run = 0; run < 2; ++run) {
    fake().messages.clear();
    Clean();
    ASSERT_EQ(fake().messages.size(), 1) << run;
    EXPECT_EQ(fake().messages[0].icon, MsgIcon::Information);
    EXPECT_EQ(LastMessage(), QStringLiteral("Cleaning completed\n\n1 families kept.\n\n%1 families removed.").arg(run == 0 ? 1 : 0));
  }
  EXPECT_EQ(FamilyIds(), QStringList{"12"});
  // No Post was made after the correction, so it is the cleaning that wrote this text.
  EXPECT_EQ(Values_(DM->Families(), "Note"), QStringList{"Lodz"});
}

// The two extremes, run without showing the tab first: the cleaning does not need its page to be
// current.
TEST_F(FamiliesTabTest, CleaningWithNothingOrEverythingUnusedSaysSo) {
  Open("AllUsed", {.persons = {{{"Person_id", 1}, {"Famc", 1}}, {{"Person_id", 2}, {"Famc", 2}}},
                   .families = {{{"Family_id", 1}}, {{"Family_id", 2}}}});
  Clean();
  EXPECT_EQ(FamilyIds(), (QStringList{"1", "2"}));
  EXPECT_EQ(LastMessage(), "Cleaning completed\n\n2 families kept.\n\n0 families removed.");
  Form1->ResetToNoDatabase();

  PS.settings.LanguageCode = 'F';
  // Family 1 has an existing husband and is removed all the same: a partner alone, without a child
  // or a couple's event, does not keep a family.
  Open("NoneUsed", {.persons = {{{"Person_id", 1}}},
                    .families = {{{"Family_id", 1}, {"Husband_id", 1}}, {{"Family_id", 2}}, {{"Family_id", 3}}}});
  Clean();
  EXPECT_TRUE(FamilyIds().isEmpty());
  EXPECT_EQ(LastMessage(), "Nettoyage terminé\n\n0 familles conservées.\n\n3 familles supprimées.");
  // Taken just before the click so that any further box, whatever its text, would show in the
  // comparison.
  const int messages = int(fake().messages.size());
  // Without families (or without persons) the button does nothing.
  tab->BitBtn35Click();
  EXPECT_EQ(fake().messages.size(), messages);
}

// Clean() returns only when the run is over, so the stop has to be pressed from inside it, by a
// timer that fires when the run processes events.
TEST_F(FamiliesTabTest, TheStopButtonEndsTheRunAfterTheNextFamilyAndNothingReentersMeanwhile) {
  Open("Stop", {.persons = {{{"Person_id", 1}}},
                .families = {{{"Family_id", 1}}, {{"Family_id", 2}}, {{"Family_id", 3}}, {{"Family_id", 4}}}});
  ShowTab();
  // These start as false and are set inside the timer's function, so a timer that does not fire
  // during the run fails the test as well.
  bool toolbarDisabled = false, listDisabled = false, stopShown = false;
  // The click arrives while the run lets the window work after the first family.
  QTimer::singleShot(0, tab, [&] {
    toolbarDisabled = !Form1->ToolBar1->isEnabled();
    listDisabled = !tab->BitBtn36->isEnabled();
    stopShown = !tab->BitBtn74->isHidden();
    // The couples window must not open from here; that is checked after the run by Form7 being
    // hidden.
    tab->BitBtn36Click();  // refused while the cleaning runs
    tab->BitBtn74->click();
  });
  Clean();
  EXPECT_TRUE(toolbarDisabled);
  EXPECT_TRUE(listDisabled);
  EXPECT_TRUE(stopShown);
  EXPECT_FALSE(Form7->isVisible());
  // The click comes after family 1, and the run notices it after family 2. Both are unused, so two
  // are examined and two removed.
  EXPECT_EQ(tab->Edit2->text(), "2");
  EXPECT_EQ(tab->Edit6->text(), "2");
  EXPECT_EQ(FamilyIds(), (QStringList{"3", "4"}));
  // The table stands on the first family the run did not examine.
  EXPECT_EQ(DM->Families().FieldByName("Family_id").AsInteger(), 3);
  // Families 3 and 4 are reported as kept because they were not examined, not because they are in
  // use; the next run removes them.
  EXPECT_EQ(LastMessage(), "Cleaning completed\n\n2 families kept.\n\n2 families removed.");
  EXPECT_TRUE(tab->BitBtn74->isHidden());
  EXPECT_TRUE(Form1->ToolBar1->isEnabled());
  // The stop ended that run only: the next one goes to the end.
  Clean();
  EXPECT_TRUE(FamilyIds().isEmpty());
  EXPECT_EQ(LastMessage(), "Cleaning completed\n\n0 families kept.\n\n2 families removed.");
}

// A stop asked for after a family ends the examination there, with that family examined and the
// unused ones found up to it; the counters end on those numbers.
TEST(FindUnusedFamilies, AStopEndsTheExaminationAfterTheFamilyBeingExamined) {
  // Calls the examination directly, without window or database. The use is filled in by hand:
  // family 2 through a child, and the couple of husband 7 and wife 8.
  FamilyUse use;
  use.AddChildFamily(2);
  use.AddCouple(7, 8);
  // Row ids 10 to 15: families 1 to 6; family 2 has a child, family 4 the couple 7 and 8.
  std::vector<qint64> order;
  // Maps a row id to the family's id, husband and wife, in that order.
  std::unordered_map<qint64, std::array<int, 3>> couples;
  for (int f = 1; f <= 6; ++f) {
    // Row ids are the family number plus 9, so that a result holding family numbers instead of row
    // ids cannot pass by accident.
    order.push_back(9 + f);
    // The other families share the couple 1 and 2, which has no event, so family 4 is the only one
    // its couple keeps.
    couples[9 + f] = {f, f == 4 ? 7 : 1, f == 4 ? 8 : 2};
  }
  const struct {
    // How many times the examination may ask about a stop before the answer is yes. It asks once
    // per family, so 4 checks end it after family 4.
    int checks;
    int examined;
    // Row ids in the order examined. After four families these are 10 and 12, since rows 11 and 13
    // are in use; after all six, 14 and 15 are added. INT_MAX stands for no stop, and gives the
    // same as a stop after the last family.
    std::vector<qint64> unused;
  } cases[] = {{1, 1, {10}}, {2, 2, {10}}, {4, 4, {10, 12}}, {6, 6, {10, 12, 14, 15}}, {INT_MAX, 6, {10, 12, 14, 15}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.checks);
    RecordingUser user;
    user.AbortAfterChecks(c.checks);
    const UnusedFamilies found = FindUnusedFamilies(order, couples, use, user);
    EXPECT_EQ(found.examined, c.examined);
    EXPECT_EQ(found.unused, c.unused);
    const QVector<int> examined = user.counts(0);
    ASSERT_FALSE(examined.isEmpty());
    // The last number reported has to match the result even when the stop falls between two
    // regular updates of the counters.
    EXPECT_EQ(examined.last(), c.examined);
    EXPECT_EQ(user.counts(1).last(), int(c.unused.size()));
    // Repeated values are allowed, but the counter must not go backwards.
    EXPECT_TRUE(std::is_sorted(examined.begin(), examined.end()));
  }
}

// Fills the list twice through the same window: first with three couples, then from a database
// without families, so that anything left over from the first fill shows.
TEST_F(FamiliesTabTest, TheCouplesListNamesEveryFamilyAndIsBlankedBeforeTheNextFill) {
  Open("Couples",
       {.persons = {{{"Person_id", 1}, {"Surname", "Roux"}, {"Given", "Paul"}},
                    {{"Person_id", 2}, {"Surname", "Blanc"}, {"Given", "Marie"}}},
        .families = {{{"Family_id", 3}, {"Husband_id", 1}, {"Wife_id", 2}},
                     {{"Family_id", 4}, {"Husband_id", 0}, {"Wife_id", 2}},
                     {{"Family_id", 5}, {"Husband_id", 1}, {"Wife_id", 77}}}});
  // Cleared first, so that the 3 found later comes from this fill.
  Form7->CoupleListCount = 0;
  tab->BitBtn36Click();
  StringGrid* g = Form7->SG1;
  EXPECT_TRUE(Form7->isVisible());
  EXPECT_EQ(Form7->windowTitle(), " (List of couples  (Father-Mother or Husband-Wife)");
  // One heading row and three families; the loop below starts at 1 for the same reason.
  ASSERT_EQ(g->rowCount(), 4);
  // No person is numbered 0 or 77 in this database, so those partners have blank names. The
  // family's own row is kept all the same.
  const QStringList expected[] = {{"3", "Paul   Roux", "Marie   Blanc"},
                                  {"4", "   ", "Marie   Blanc"},
                                  {"5", "Paul   Roux", "   "}};
  for (int r = 1; r <= 3; ++r)
    EXPECT_EQ((QStringList{g->cell(0, r), g->cell(1, r), g->cell(2, r)}), expected[r - 1]) << r;
  EXPECT_EQ(Form7->Label2->text(), "3 families.");
  EXPECT_TRUE(Form7->Label1->isHidden());
  EXPECT_TRUE(Form7->ProgressBar2->isHidden());
  EXPECT_EQ(Form7->CoupleListCount, 3);
  EXPECT_TRUE(tab->BitBtn36->isEnabled());

  // The title bar's close box does nothing; the window's own button hides it.
  Form7->close();
  EXPECT_TRUE(Form7->isVisible());
  Form7->BitBtn2->click();
  EXPECT_FALSE(Form7->isVisible());

  Form1->ResetToNoDatabase();
  PS.settings.LanguageCode = 'F';
  Open("NoCouple", {.persons = {{{"Person_id", 1}}}});
  tab->BitBtn36Click();
  // An empty list still has one row under the heading. That row held Paul and Marie after the
  // first fill, so its blank cells prove that the old text was removed.
  EXPECT_EQ(g->rowCount(), 2);
  EXPECT_EQ((QStringList{g->cell(0, 1), g->cell(1, 1), g->cell(2, 1)}), (QStringList{"", "", ""}));
  EXPECT_EQ(Form7->Label2->text(), "0 familles.");
  EXPECT_EQ(Form7->ProgressBar2->value(), 0);
  EXPECT_EQ(Form7->windowTitle(), "Liste des couples  (Père-Mère ou Mari-Epouse)");
}

// The list is read in one pass over the families and their persons; each row must be what looking
// up the husband and the wife one by one gives: empty names, missing persons, an empty id, a person
// numbered 0, families entered out of order.
TEST_F(FamiliesTabTest, TheCouplesListGivesWhatLookingUpEachPersonGives) {
  // The families are entered as 9, 2, 7, 5, 1, 12 and expected in key order as 1, 2, 5, 7, 9, 12.
  // Person 0 exists here, unlike in the previous test, so an id of 0 gives a name.
  Open("Lookups",
       {.persons = {{{"Person_id", 0}, {"Surname", "Zero"}, {"Given", "Nul"}},
                    {{"Person_id", 1}, {"Surname", "Roux"}},
                    {{"Person_id", 2}, {"Given", "Marie"}},
                    {{"Person_id", 3}},
                    {{"Person_id", 4}, {"Surname", QString::fromUtf8("Évrard")}, {"Given", QString::fromUtf8("Élise Anne")}}},
        .families = {{{"Family_id", 9}, {"Husband_id", 4}, {"Wife_id", 4}},
                     {{"Family_id", 2}, {"Husband_id", 1}, {"Wife_id", 2}},
                     {{"Family_id", 7}},                                     // both ids empty
                     {{"Family_id", 5}, {"Husband_id", 3}, {"Wife_id", 99}},  // nobody numbered 99
                     {{"Family_id", 1}, {"Husband_id", 0}, {"Wife_id", 2}},
                     {{"Family_id", 12}, {"Husband_id", 2}, {"Wife_id", 1}}}});
  // The rows as one look-up per person gives them, family by family in the table's order.
  QVector<QStringList> expected;
  db::Table& families = DM->Families();
  for (families.First(); !families.Eof(); families.Next()) {
    QStringList row{families.FieldByName("Family_id").AsString()};
    // LookUpPerson leaves its result in shared state that LookedUpGivenSurname reads, so the
    // husband's name must be taken before the wife is looked up.
    records::LookUpPerson(families.FieldByName("Husband_id").AsInteger());
    row << records::LookedUpGivenSurname();
    records::LookUpPerson(families.FieldByName("Wife_id").AsInteger());
    row << records::LookedUpGivenSurname();
    expected.push_back(row);
  }
  ASSERT_EQ(expected.size(), 6);
  tab->BitBtn36Click();
  const StringGrid* g = Form7->SG1;
  ASSERT_EQ(g->rowCount(), expected.size() + 1);
  for (int r = 1; r <= expected.size(); ++r)
    EXPECT_EQ((QStringList{g->cell(0, r), g->cell(1, r), g->cell(2, r)}), expected[r - 1]) << r;
  // These two rows are also compared with fixed text, so that the list and the look-ups cannot
  // agree on the same wrong answer.
  EXPECT_EQ(expected[0], (QStringList{"1", "Nul   Zero", "Marie   "}));  // key order, person 0 found
  // Family 7 has no ids. An empty field reads as 0 through AsInteger, so both partners come out as
  // person 0.
  EXPECT_EQ(expected[3], (QStringList{"7", "Nul   Zero", "Nul   Zero"}));
  EXPECT_EQ(Form7->Label2->text(), "6 families.");
}

// Prints through the window's button into a recording target, then looks at the pixels of the
// pages.
TEST_F(FamiliesTabTest, PrintingTheListGivesTheHeaderBandOnceAndTheNameAfterTheLastRow) {
  print::ScopedPrintTarget<print::RecordingPrintTarget> printer(300);
  StringGrid* g = Form7->SG1;
  // One heading row and 61 couples: a page takes 60, so the last one has to go to a second page.
  g->setRowCount(62);
  for (int r = 1; r <= 61; ++r) g->setRowCommaText(r, QStringLiteral("%1,H,W").arg(r));
  PS.database.DatabaseDisplayName = QStringLiteral("My base");
  Form7->BitBtn1->click();
  ASSERT_EQ(printer.target.Printed().size(), 1);
  const QVector<QImage> pages = printer.target.Printed().first().pages;
  ASSERT_EQ(pages.size(), 2);
  // True as soon as one pixel of the area, edges included, has exactly the given colour; blended
  // pixels at the edge of a letter do not count.
  auto colourIn = [](const QImage& page, QRect area, QColor colour) {
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        if (page.pixelColor(x, y) == colour) return true;
    return false;
  };
  EXPECT_TRUE(colourIn(pages[0], QRect(20, 20, 100, 40), Qt::yellow));
  EXPECT_FALSE(colourIn(pages[1], QRect(20, 20, 100, 40), Qt::yellow));
  // The 61st box on page 2 from y 70 to 130, the name in red from y 260.
  EXPECT_TRUE(colourIn(pages[1], QRect(10, 100, 1, 1), Qt::black));
  EXPECT_TRUE(colourIn(pages[1], QRect(50, 260, 300, 50), Qt::red));
  // The name follows the last row, so no red may appear on the first page, which has rows but not
  // the last one.
  EXPECT_FALSE(colourIn(pages[0], QRect(50, 200, 2000, 3500), Qt::red));

  // Without a printer the user is told and nothing is printed.
  printer.target.hasPrinter = false;
  fake().messageAnswers.push_back(0);
  Form7->BitBtn1->click();
  EXPECT_EQ(LastMessage(), print::NoPrinterText(false));
  // Still the one job from the first click.
  EXPECT_EQ(printer.target.jobs.size(), 1);
  // Puts the grid back to a heading and one row, the size an empty list has.
  g->setRowCount(2);
}

// Checks the positions as plain data, without drawing. Pages count from 0. Rows start at y 70 and
// are 60 apart, and the name stands at y 200 plus 60 for each row on its page.
TEST(CoupleListPrint, SixtyRowsFillAPageAndTheDatabaseNameFollowsTheLastRow) {
  auto layout = [](int rows) {
    QVector<QStringList> grid{{"Num family", "Husband", "Wife"}};
    for (int r = 1; r <= rows; ++r) grid.push_back({QString::number(r), "H", "W"});
    return CoupleListPrintLayout(grid, "My base");
  };
  // Returns the nth item of a kind, counting from 0. The && lets nth go down only on items of that
  // kind. When there is none, the page is -1, which the checks read as absent.
  auto find = [](const QVector<CoupleListPrintItem>& items, CoupleListPrintItem::Kind kind, int nth = 0) {
    for (const CoupleListPrintItem& i : items)
      if (i.kind == kind && nth-- == 0) return i;
    return CoupleListPrintItem{kind, -1, {}, {}};
  };
  const auto zero = layout(0);
  EXPECT_EQ(find(zero, CoupleListPrintItem::HeaderBand).page, 0);
  EXPECT_EQ(find(zero, CoupleListPrintItem::RowBox).page, -1);
  EXPECT_EQ(find(zero, CoupleListPrintItem::DatabaseName).at, QPoint(50, 200));
  // Without rows the texts are the headings, so number 1 is the second column's.
  EXPECT_EQ(find(zero, CoupleListPrintItem::Text, 1).at, QPoint(350, 20));

  const auto sixty = layout(60);
  EXPECT_EQ(find(sixty, CoupleListPrintItem::RowBox, 59).page, 0);
  EXPECT_EQ(find(sixty, CoupleListPrintItem::RowBox, 59).at, QPoint(10, 70 + 60 * 59));
  const auto name60 = find(sixty, CoupleListPrintItem::DatabaseName);
  // Sixty rows fill page 0, so the name moves to a page of its own, at the same height as in an
  // empty list.
  EXPECT_EQ(name60.page, 1);
  EXPECT_EQ(name60.at, QPoint(50, 200));
  EXPECT_EQ(name60.text, "My base");

  const auto sixtyOne = layout(61);
  const auto box61 = find(sixtyOne, CoupleListPrintItem::RowBox, 60);
  EXPECT_EQ(box61.page, 1);
  // Row 61 starts again at y 70, the height of the first row on page 0, although its page has no
  // header band.
  EXPECT_EQ(box61.at, QPoint(10, 70));
  // One row on this page: 200 + 60 = 260.
  EXPECT_EQ(find(sixtyOne, CoupleListPrintItem::DatabaseName).at, QPoint(50, 260));
  // Only the first page has the header band.
  int bands = 0;
  for (const auto& i : sixtyOne) bands += i.kind == CoupleListPrintItem::HeaderBand;
  EXPECT_EQ(bands, 1);
}

}  // namespace
}  // namespace kf::test
