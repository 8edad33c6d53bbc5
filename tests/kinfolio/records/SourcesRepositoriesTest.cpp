// The Sources and Repositories tabs: create, modify, cancel and delete with their ids and counts, and
// the source popup's filter.
#include "kinfolio/app/LargePictureWindow.h"
#include "kinfolio/persons/SourceDetailsWindow.h"
#include "kinfolio/records/FamiliesTab.h"
#include "kinfolio/records/MultimediaTab.h"
#include "kinfolio/records/RepositoriesTab.h"
#include "kinfolio/records/SourcesTab.h"
#include "RecordsFixture.h"

namespace kf::test {
namespace {

// The two tabs through the same questions: which table, which buttons, which texts.
struct RecordTab {
  const char* what;
  // The members are functions because kSources and kRepositories are built at program start,
  // before a fixture has set up the windows. Form1 and DM are therefore read at each call and not
  // stored.
  TabSheet* (*tab)();
  void (*show)();
  db::Table& (*table)();
  const char* key;
  // A pointer to member, so the same test reads the right counter through PS.ids.*t.lastId.
  int ProgramState::Ids::*lastId;
  QPushButton* (*create)();
  QPushButton* (*modify)();
  QPushButton* (*write)();
  QPushButton* (*cancel)();
  QPushButton* (*remove)();
  DBEdit* (*edit)();  // the first visible edit
  QLabel* (*count)();
  const char* field;  // the field of that edit
  const char* deleteText;
};

// A lambda converts to a function pointer only if its return type matches exactly. Hence the cast
// to TabSheet* and the written db::Table&, without which the deduced return type would lose the
// reference.
const RecordTab kSources{
    "sources",
    [] { return static_cast<TabSheet*>(Form1->_sources); },
    [] { Form1->_sources->_sourcesShow(); },
    []() -> db::Table& { return DM->Sources(); },
    "Source_id",
    &ProgramState::Ids::LastSourceId,
    [] { return Form1->_sources->BitBtn18; },
    [] { return Form1->_sources->BitBtn16; },
    [] { return Form1->_sources->BitBtn30; },
    [] { return Form1->_sources->BitBtn31; },
    [] { return Form1->_sources->BitBtn17; },
    [] { return Form1->_sources->DBEdit9; },
    [] { return Form1->_sources->Label157; },
    "Author",
    "The currently selected source will be deleted\nALL DATA WILL DEFINITELY BE LOST.\n\nProceed ?"};

// Values are matched to members by position, and the five buttons share one type: two of them
// swapped would still compile and make the tests click the wrong one.
const RecordTab kRepositories{
    "repositories",
    [] { return static_cast<TabSheet*>(Form1->_repositories); },
    [] { Form1->_repositories->_repositoriesShow(); },
    []() -> db::Table& { return DM->Repositories(); },
    "Repository_id",
    &ProgramState::Ids::LastRepositoryId,
    [] { return Form1->_repositories->BitBtn21; },
    [] { return Form1->_repositories->BitBtn19; },
    [] { return Form1->_repositories->BitBtn32; },
    [] { return Form1->_repositories->BitBtn33; },
    [] { return Form1->_repositories->BitBtn20; },
    [] { return Form1->_repositories->DBEdit16; },
    [] { return Form1->_repositories->Label158; },
    "Name",
    "The currently selected repository will be deleted\nALL DATA WILL DEFINITELY BE LOST.\n\nProceed ?"};

// Runs each TEST_P once per RecordTab. A test opens a database with OpenWith(), then calls
// ShowTab(), which brings up the page and its count, and only then clicks and types.
class RecordTabsTest : public RecordsTest, public ::testing::WithParamInterface<const RecordTab*> {
 protected:
  void TearDown() override {
    // The page is put back before the base TearDown, so that a record tab is no longer in front
    // when it runs.
    Form1->PageControl1->setCurrentIndex(0);
    RecordsTest::TearDown();
  }
  void OpenWith(std::initializer_list<Values> sources, std::initializer_list<Values> repositories) {
    // Shared by all tests of the process, so each call gets a new database name: Records1,
    // Records2 and so on.
    static int serial = 0;
    Open(QStringLiteral("Records%1").arg(++serial),
         {.persons = {{{"Person_id", 1}, {"Surname", "Roux"}}}, .sources = sources, .repositories = repositories});
  }
  void ShowTab(const RecordTab& t) {
    Form1->PageControl1->setCurrentWidget(t.tab());
    t.show();
  }
  void Type(const RecordTab& t, const QString& text) {
    DBEdit* e = t.edit();
    e->setText(text);
    // setText() does not emit textEdited in Qt, which is sent only for user input; emitting it
    // makes the text count as typed.
    emit e->textEdited(text);
  }
  // Values_ goes back to the record it started from, so reading the keys between steps does not
  // change the current row.
  QStringList Keys(const RecordTab& t) { return Values_(t.table(), t.key); }
  QStringList Texts(const RecordTab& t) { return Values_(t.table(), t.field); }
};

TEST_P(RecordTabsTest, CreationTakesTheNextIdAndACancelledOneConsumesIt) {
  const RecordTab& t = *GetParam();
  // Both tables get the same id and text, so one set of expected values serves either parameter.
  OpenWith({{{"Source_id", 3}, {"Author", "Old"}}}, {{{"Repository_id", 3}, {"Name", "Old"}}});
  ShowTab(t);
  EXPECT_EQ(PS.ids.*t.lastId, 3);
  EXPECT_EQ(t.count()->text(), "1");

  t.create()->click();
  EXPECT_FALSE(t.edit()->isHidden());
  EXPECT_FALSE(t.create()->isEnabled());
  Type(t, "First");
  t.write()->click();
  EXPECT_EQ(Keys(t), (QStringList{"3", "4"}));
  EXPECT_EQ(Texts(t), (QStringList{"Old", "First"}));
  EXPECT_EQ(t.count()->text(), "2");
  EXPECT_TRUE(t.edit()->isHidden());
  EXPECT_TRUE(t.write()->isHidden());

  t.create()->click();
  Type(t, "Dropped");
  t.cancel()->click();
  EXPECT_EQ(Keys(t), (QStringList{"3", "4"}));
  EXPECT_EQ(t.count()->text(), "2");

  // The cancelled creation had taken id 5, so this one gets 6. Nothing is typed here: a record
  // with an empty field is written too.
  t.create()->click();
  t.write()->click();
  EXPECT_EQ(Keys(t), (QStringList{"3", "4", "6"}));

  // What the file holds.
  t.table().Close();
  t.table().Open();
  EXPECT_EQ(Keys(t), (QStringList{"3", "4", "6"}));
}

TEST_P(RecordTabsTest, ModifyWritesWhatWasTypedAndDeleteAsksFirst) {
  const RecordTab& t = *GetParam();
  OpenWith({{{"Source_id", 1}, {"Author", "A"}}, {{"Source_id", 2}, {"Author", "B"}}},
           {{{"Repository_id", 1}, {"Name", "A"}}, {{"Repository_id", 2}, {"Name", "B"}}});
  ShowTab(t);
  // Modify works on the table's current row, so row 2 is located after the tab is shown and before
  // the click.
  ASSERT_TRUE(t.table().Locate(QLatin1String(t.key), 2, false));
  t.modify()->click();
  Type(t, "B2");
  t.write()->click();
  EXPECT_EQ(Texts(t), (QStringList{"A", "B2"}));

  // Answer 1 declines the question and leaves both rows; answer 0 below confirms it and one row
  // goes.
  fake().messageAnswers = {1};
  t.remove()->click();
  EXPECT_EQ(fake().messages.last().text, t.deleteText);
  EXPECT_EQ(Keys(t), (QStringList{"1", "2"}));
  fake().messageAnswers = {0};
  t.remove()->click();
  EXPECT_EQ(Keys(t).size(), 1);
  EXPECT_EQ(t.count()->text(), "1");
}

TEST_P(RecordTabsTest, ATextTheTablesCannotHoldIsNamedAndNothingIsWritten) {
  const RecordTab& t = *GetParam();
  OpenWith({{{"Source_id", 1}, {"Author", "A"}}}, {{{"Repository_id", 1}, {"Name", "A"}}});
  ShowTab(t);
  struct Case {
    bool french;
    const char* typed;
    const char* message;
  };
  const Case cases[] = {
      {false, "Łukasz",
       "The field \"%1\" holds the character \"Ł\", which the database cannot store.\nNothing is stored: replace this "
       "character."},
      {true, "Łódź",
       "Le champ « %1 » contient le caractère « Ł », que la base de données ne peut pas enregistrer.\nRien n'est "
       "enregistré : remplacez ce caractère."},
  };
  for (const Case& c : cases) {
    PS.settings.LanguageCode = c.french ? 'F' : 'E';
    // Both ways into the editor are tried, as a refused write must neither change an existing row
    // nor leave a new one behind.
    for (QPushButton* start : {t.modify(), t.create()}) {
      // Counted before the editor opens, so a row left over from a creation would show as one too
      // many.
      const int rows = t.table().RecordCount();
      start->click();
      Type(t, QString::fromUtf8(c.typed));
      fake().messageAnswers = {0};
      t.write()->click();
      ASSERT_EQ(fake().messages.size(), 1) << c.typed;
      // The %1 becomes the field's name, Author or Name, so the message is checked in full for
      // both tabs.
      EXPECT_EQ(fake().messages[0].text, QString::fromUtf8(c.message).arg(t.field));
      EXPECT_EQ(fake().messages[0].icon, MsgIcon::Error);
      // Cleared so that the next round again finds exactly one message, at index 0.
      fake().messages.clear();
      // The editor stays open with the typed text; the table is untouched.
      EXPECT_FALSE(t.write()->isHidden());
      EXPECT_EQ(t.edit()->text(), QString::fromUtf8(c.typed));
      // Cancelling closes the editor before the next round clicks modify or create.
      t.cancel()->click();
      EXPECT_EQ(t.table().RecordCount(), rows);
      EXPECT_EQ(Texts(t).first(), "A");
    }
  }
  // A text the tables hold is written as before.
  t.modify()->click();
  // Œ lies outside Latin-1, so the accepted characters reach further than that set.
  Type(t, QString::fromUtf8("Émile Œuvre"));
  t.write()->click();
  EXPECT_TRUE(fake().messages.isEmpty());
  EXPECT_EQ(Texts(t).first(), QString::fromUtf8("Émile Œuvre"));
}

TEST_P(RecordTabsTest, OnAnEmptyTableModifyAndValidationWriteNoRow) {
  const RecordTab& t = *GetParam();
  OpenWith({}, {});
  ShowTab(t);
  t.modify()->click();
  // With no row to edit, modify does not open the editor.
  EXPECT_TRUE(t.edit()->isHidden());
  // Text and clicks reach hidden widgets as well, so this tries a write with no edit under way; it
  // must not add a row.
  Type(t, "Ghost");
  t.write()->click();
  EXPECT_EQ(t.table().RecordCount(), 0);
  EXPECT_EQ(t.count()->text(), "0");
  fake().messageAnswers = {0};
  t.remove()->click();
  EXPECT_EQ(t.table().RecordCount(), 0);
}

// ::testing::Values is written in full because the plain name Values here means the row type of
// db::test. The name function ends each test's name in "sources" or "repositories".
INSTANTIATE_TEST_SUITE_P(Tabs, RecordTabsTest, ::testing::Values(&kSources, &kRepositories),
                         [](const auto& info) { return std::string(info.param->what); });

TEST_F(RecordsTest, EveryEditorTabHidesTheLargePictureAndEmptiesItsCaption) {
  Open("Picture", {.persons = {{{"Person_id", 1}, {"Surname", "Roux"}}}});
  const struct {
    const char* tab;
    std::function<void()> show;
  } tabs[] = {{"families", [] { Form1->_families->_familiesShow(); }},
              {"multimedia", [] { Form1->_multimedia->_multimediaShow(); }},
              {"sources", [] { Form1->_sources->_sourcesShow(); }},
              {"repositories", [] { Form1->_repositories->_repositoriesShow(); }}};
  for (const auto& t : tabs) {
    SCOPED_TRACE(t.tab);
    // Set again for each tab, since the tab before has already hidden the window and emptied its
    // title.
    Form14->setWindowTitle(QStringLiteral("Portrait"));
    Form14->show();
    t.show();
    EXPECT_FALSE(Form14->isVisible());
    EXPECT_TRUE(Form14->windowTitle().isEmpty());
  }
}

using SourcesTabTest = RecordTabsTest;

// As a TEST_F it has no parameter: GetParam() cannot be used, and kSources is passed by name.
TEST_F(SourcesTabTest, ShowingTheTabListsTheSourcesThePopupHid) {
  OpenWith({{{"Source_id", 1}, {"Author", "A"}, {"Repository", "R-12x"}}, {{"Source_id", 7}, {"Author", "B"}}},
           {});
  db::Table& sources = DM->Sources();
  // Only source 7 passes the filter, so the popup shows its author "B"; showing the tab must then
  // bring back source 1.
  sources.SetFilter(db::Filter::Equals(QStringLiteral("Source_id"), QStringLiteral("7")));
  sources.SetFiltered(true);
  Form5->show();
  EXPECT_EQ(Form5->DBText1->text(), "B");
  Form5->hide();
  ShowTab(kSources);
  EXPECT_FALSE(sources.Filtered());
  EXPECT_EQ(Keys(kSources), (QStringList{"1", "7"}));
  // The repository reference is shown as stored, though "R-12x" is no number.
  EXPECT_EQ(Form1->_sources->DBText13->text(), "R-12x");
  // A source number that is no number shows no source in the popup.
  sources.SetFilter(db::Filter::Equals(QStringLiteral("Source_id"), QStringLiteral("abc")));
  sources.SetFiltered(true);
  Form5->show();
  EXPECT_TRUE(Form5->DBText1->text().isEmpty());
  Form5->hide();
  // The filter belongs to the shared table, not to the popup, so it is switched off again here.
  sources.SetFiltered(false);
}

TEST_F(SourcesTabTest, TheNoteIsInTheWindowColourOnlyWhileASourceIsCreated) {
  OpenWith({{{"Source_id", 1}}}, {});
  ShowTab(kSources);
  SourcesTab* tab = Form1->_sources;
  const QString yellow = tab->DBMemo2->styleSheet();
  // Without a style at the start, the comparisons below would pass even if creating and cancelling
  // changed nothing.
  EXPECT_FALSE(yellow.isEmpty());
  tab->BitBtn18->click();
  EXPECT_TRUE(tab->DBMemo2->styleSheet().isEmpty());
  tab->BitBtn31->click();
  EXPECT_EQ(tab->DBMemo2->styleSheet(), yellow);
}

}  // namespace
}  // namespace kf::test
