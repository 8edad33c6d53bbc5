// The FIND Persons tab in the real main window: the search over small databases, its statement and
// beeps, and the result grid's re-sort, pick, narrow and widen, clear, and the tab's show and hide.
#include <QHeaderView>

#include "kinfolio/persons/PedigreeTab.h"
#include "kinfolio/persons/SeekTab.h"
#include "kinfolio/persons/SeekTabColumns.h"
#include "kinfolio/records/RecordsShared.h"
#include "PersonsFixture.h"

namespace kf::test {
namespace {

const QColor kLime(0, 255, 0);

// The tests share the one search query behind the result grid: OpenPeople fills the database,
// Search runs the tab's own buttons and reads the query back, and the test then looks at the
// query, the grid and the labels. Reading the rows moves the query's current row, so a test that
// picks a person has to set the record number after its search.
class SeekPage : public PersonsDatabaseTest {
 protected:
  void SetUp() override {
    PersonsDatabaseTest::SetUp();
    tab = Form1->_seek;
  }
  // The rows are chosen against the criteria. Persons 1 to 3 have surnames that differ only in
  // case, 4 adds a letter, 5 and 6 nearly match. Famc is set for 1 and 4, is 0 for 3 and is left
  // out for the others. Given names in é and É test accents, and person 7 carries an apostrophe
  // and a percent sign as plain data.
  void OpenPeople() {
    Open("Seek",
         {{{"Person_id", 1}, {"Surname", "ABC"}, {"Given", "Ann"}, {"Famc", 3}},
          {{"Person_id", 2}, {"Surname", "Abc"}, {"Given", "Bob"}},  // no family
          {{"Person_id", 3}, {"Surname", "abc"}, {"Given", QString::fromUtf8("éric")}, {"Famc", 0}},
          {{"Person_id", 4}, {"Surname", "Abcd"}, {"Given", QString::fromUtf8("Éric")}, {"Famc", 7}},
          {{"Person_id", 5}, {"Surname", "Axc"}, {"Given", "Cid"}},
          {{"Person_id", 6}, {"Surname", "Ac"}, {"Given", "Dan"}},
          {{"Person_id", 7}, {"Surname", "O'Neil"}, {"Given", "Sean"}, {"Birth_place", "100% Cork"}}});
    Form1->PageControl1->setCurrentWidget(tab);
  }
  // Searches with only these criteria (1-based) typed; the ranges as given.
  QList<int> Search(std::initializer_list<std::pair<int, QString>> criteria, const QString& idTo = "999999",
                    const QString& familyFrom = "0") {
    // Clearing comes first, because it empties the criteria and restores the ranges. Without it a
    // second search in the same test would keep the first one's criteria, and done later it would
    // wipe what is typed below.
    tab->BitBtn6Click();
    // Criterion n is element n - 1 of the list and parameter n of the statement: criterion 2, the
    // surname, is Criteria()[1] and binds param2.
    for (const auto& [n, text] : criteria) tab->Criteria()[n - 1]->setText(text);
    tab->Edit_0_b->setText(idTo);
    tab->Edit_16_a->setText(familyFrom);
    tab->BitBtn5Click();
    QList<int> ids;
    db::Query& q = DM->PersonSearch();
    // The walk leaves the query past its last row, not on the first.
    for (q.First(); !q.Eof(); q.Next()) ids << q.FieldByName("Person_id").AsInteger();
    // EXPECT and not ASSERT, since a googletest ASSERT can only stand in a function that returns
    // void.
    EXPECT_EQ(tab->Label49->text(), QString::number(ids.size()));
    return ids;
  }
  // For searches where the set of persons found matters and not their order.
  QList<int> Sorted(QList<int> ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  // Takes the logical column, so the point still falls on the right title after columns were
  // moved; 3 pixels in from its left edge.
  QPoint Title(int logical) {
    return {tab->DBGrid1->horizontalHeader()->sectionViewportPosition(logical) + 3, 5};
  }

  SeekTab* tab = nullptr;
};

TEST_F(SeekPage, PrintAndPreviewShowDisabledWhateverTheSearchFound) {
  // Drawn greyed: the enabled and the disabled button of the same caption differ on screen.
  QPushButton enabled(tab);
  // With the same size and caption, the enabled state is what can make the two pictures differ.
  enabled.setGeometry(tab->Button1->geometry());
  enabled.setText(tab->Button1->text());
  const QImage lit = enabled.grab().toImage();
  enabled.hide();
  const auto check = [&](const char* when) {
    for (QPushButton* b : {tab->Button1, tab->Button2}) {
      EXPECT_FALSE(b->isEnabled()) << when << " " << b->objectName().toStdString();
      // isHidden and not isVisible, which would also be false when only a parent of the button is
      // not shown.
      EXPECT_FALSE(b->isHidden()) << when;
    }
    EXPECT_NE(tab->Button1->grab().toImage(), lit) << when;
  };
  check("no database");
  OpenPeople();
  check("opened");
  EXPECT_EQ(Search({{2, "abc%"}}).size(), 4);
  check("found");
  // English comes last, as the captions checked after the loop are the English ones.
  for (const char language : {'F', 'E'}) {
    PS.settings.LanguageCode = language;
    Form1->ApplyLanguage();
    check("language");
  }
  EXPECT_EQ(tab->Button1->text(), "Print");
  EXPECT_EQ(tab->Button2->text(), "Preview");
}

TEST_F(SeekPage, DefaultRangesFindPersonsWithoutAFamilyAndTheStatementHasItsThreeLines) {
  OpenPeople();
  EXPECT_EQ(Search({{2, "abc%"}}), (QList<int>{1, 2, 3, 4}));  // order by Surname, Given
  // coalesce turns a missing Famc into 0, which the default range from 0 includes; a bare
  // comparison with NULL would drop person 2. The other tests read these lines by index: 1 is the
  // condition, 2 the order.
  EXPECT_EQ(DM->PersonSearch().SQL().Lines(),
            (QStringList{"select * from PERSONS",
                         "where Person_id between :param0_a and :param0_b and upper(surname) like :param2 and "
                         "coalesce(famc, 0) between :param16_a and :param16_b ",
                         "order by 2, 3"}));
  // The typed text is upper-cased before it is bound, to match upper(surname) in the statement.
  EXPECT_EQ(DM->PersonSearch().ParamByName("param2").Value().toString(), "ABC%");
  EXPECT_EQ(shell.beeps.count(BeepKind::Default), 1);
  EXPECT_TRUE(tab->BitBtn1->isEnabled());
  // The grid shows Given in column 1 and Surname in column 2, the reverse of their places in the
  // table, so "order by 2" lights title 2.
  EXPECT_EQ(tab->DBGrid1->columnTitleColor(2), kLime);
  EXPECT_EQ(tab->DBGrid1->columnTitleColor(1), tab->palette().color(QPalette::Button));

  // Switching the family range off does not change who has no family.
  EXPECT_EQ(Sorted(Search({{2, "abc%"}}, "999999", "-1")), (QList<int>{1, 2, 3, 4}));
  EXPECT_EQ(Search({{2, "abc%"}}, "abc"), QList<int>{});  // 0 to "abc": only id 0
  EXPECT_FALSE(tab->BitBtn1->isEnabled());
}

TEST_F(SeekPage, CriteriaAreThePatternsTheUserTypedAndNothingElse) {
  OpenPeople();
  // Without a wildcard the whole surname must match, so Abcd stays out.
  EXPECT_EQ(Sorted(Search({{2, "abc"}})), (QList<int>{1, 2, 3}));
  // The underscore stands for exactly one letter: Axc joins the three, while Ac is too short and
  // Abcd too long.
  EXPECT_EQ(Sorted(Search({{2, "a_c"}})), (QList<int>{1, 2, 3, 5}));
  // Criteria are bound as parameters, so an apostrophe needs no doubling.
  EXPECT_EQ(Search({{2, "o'n%"}}), QList<int>{7});
  EXPECT_EQ(Search({{8, "100\\% C%"}}), QList<int>{});  // no escape character: the backslash is a letter
  EXPECT_EQ(Search({{8, "100% c%"}}), QList<int>{7});
  // The pattern keeps its small é and therefore finds éric (3) but not Éric (4).
  EXPECT_EQ(Search({{1, QString::fromUtf8("é%")}}), QList<int>{3});  // accented letters are not upper-cased
  EXPECT_EQ(DM->PersonSearch().ParamByName("param1").Value().toString(), QString::fromUtf8("é%"));
  EXPECT_EQ(Search({{2, QString(200, 'a')}}), QList<int>{});
  EXPECT_EQ(Search({{2, "' or ''='"}}), QList<int>{});
  EXPECT_TRUE(fake().messages.isEmpty());
  EXPECT_EQ(Count("PERSONS"), 7);
}

TEST_F(SeekPage, NothingToNarrowBeepsFourTimesAndFindsEveryone) {
  OpenPeople();
  // A bound of -1 switches its range off, and with no criteria typed the condition line is left
  // empty.
  EXPECT_EQ(Search({}, "-1", "-1").size(), 7);
  EXPECT_EQ(DM->PersonSearch().SQL().Lines().value(1), "");
  EXPECT_EQ(shell.beeps.count(BeepKind::Default), 4);
}

TEST_F(SeekPage, TheColumnStandingThirdOrdersTheSearchInEitherLanguage) {
  OpenPeople();
  PS.settings.LanguageCode = 'F';
  Form1->ApplyLanguage();
  QHeaderView* header = tab->DBGrid1->horizontalHeader();
  // moveSection takes positions on screen, not logical columns, hence visualIndex. Position 2 is
  // the third place, which decides the order.
  header->moveSection(header->visualIndex(16), 2);  // Famc
  Search({{2, "a%"}});
  // Famc is grid column 16 and field 17 of the table; Surname and Given then settle ties.
  EXPECT_EQ(DM->PersonSearch().SQL().Lines().value(2), "order by 17, 2, 3");
  EXPECT_EQ(tab->DBGrid1->columnTitleColor(16), kLime);
  header->moveSection(header->visualIndex(1), 2);  // Given
  // The pattern finds persons 1 to 6; the comparison stops before the two accented names.
  EXPECT_EQ(Search({{2, "a%"}}).mid(0, 4), (QList<int>{1, 2, 5, 6}));  // Ann, Bob, Cid, Dan
  // Given is already the first key, so only Surname follows it.
  EXPECT_EQ(DM->PersonSearch().SQL().Lines().value(2), "order by 3, 2");
  EXPECT_EQ(tab->DBGrid1->columnTitleColor(1), kLime);
  EXPECT_NE(tab->DBGrid1->columnTitleColor(16), kLime);
}

TEST_F(SeekPage, RightClickReSortsTheSameResult) {
  OpenPeople();
  Search({{2, "abc%"}});
  tab->show();
  // The condition and its parameters stay, so the same four persons come back, now by given name
  // with Ann current.
  tab->DBGrid1TitleMouseUp(Qt::RightButton, Title(1));
  EXPECT_EQ(DM->PersonSearch().SQL().Lines().value(2), "order by 3, 2");
  EXPECT_EQ(DM->PersonSearch().RecordCount(), 4);
  EXPECT_EQ(DM->PersonSearch().FieldByName("Given").AsString(), "Ann");
  EXPECT_EQ(tab->DBGrid1->columnTitleColor(1), kLime);
  EXPECT_NE(tab->DBGrid1->columnTitleColor(2), kLime);
  // A point right of the last column hits no title and must leave the order alone.
  tab->DBGrid1TitleMouseUp(Qt::RightButton, QPoint(tab->DBGrid1->horizontalHeader()->length() + 50, 5));
  EXPECT_EQ(DM->PersonSearch().SQL().Lines().value(2), "order by 3, 2");
  EXPECT_TRUE(fake().messages.isEmpty());
}

TEST_F(SeekPage, EveryTitleThatSortsOrdersTheRowsAsItsFieldThenTheNameDo) {
  OpenPeople();
  Search({});
  // The rows of the whole table in an order: the grid's line, numbered, against the fields by name.
  const auto rows = [](const QString& order) {
    db::Query& q = DM->PersonSearch();
    q.Close();
    q.SQL() = QStringList{"select * from PERSONS", "", order};
    q.Open();
    QList<int> ids;
    for (q.First(); !q.Eof(); q.Next()) ids << q.FieldByName("Person_id").AsInteger();
    return ids;
  };
  const PersonColumnList columns = seek_columns::kFound;
  int sorting = 0;
  for (int c = 0; c < int(columns.size()); ++c) {
    const std::optional<QString> line = seek_columns::SeekTabOrderLine(c);
    if (!line) continue;
    ++sorting;
    // Builds the same order from field names. A line whose number is off by one would sort by a
    // neighbouring field and could give other rows. Surname or Given is not repeated when it is
    // the column itself.
    QString named = "order by " + PersonFieldName(columns[c].field);
    if (columns[c].sort == PersonSort::ThenByName)
      for (const char* name : {"Surname", "Given"})
        if (PersonFieldName(columns[c].field) != name) named += QString(", ") + name;
    EXPECT_EQ(rows(*line), rows(named)) << c << " " << line->toStdString();
  }
  // Guards the loop, which would pass without comparing anything if no column gave a line.
  EXPECT_EQ(sorting, 26);
  EXPECT_EQ(rows(*seek_columns::SeekTabOrderLine(1)), (QList<int>{1, 2, 5, 6, 4, 3, 7}));  // Ann, ..., Éric, éric, Sean
}

TEST_F(SeekPage, APickMovesTheListAndNamesThePersonOnlyWhenTheListHoldsIt) {
  OpenPeople();
  Search({{2, "abc%"}});
  // The pick takes the query's current row, which the search left past the end.
  DM->PersonSearch().SetRecNo(2);  // Bob Abc
  tab->DBGrid1MouseUp(Qt::LeftButton, QPoint(5, 5));
  EXPECT_EQ(PS.navigation.SearchPickedPersonId, 2);
  EXPECT_EQ(PS.pedigree.CurrentPersonId, 2);
  EXPECT_EQ(DM->PersonList().FieldByName("Person_id").AsInteger(), 2);
  EXPECT_EQ(tab->Label51->text(), "Abc");
  EXPECT_EQ(tab->Label90->text(), "2");
  EXPECT_EQ(tab->Label110->text(), "");

  // With the list filtered to O, Ann ABC is not in it: warning, the current person stays.
  Form1->_pedigree->LetterClick(14);
  // Letters count from 0 for A, so 14 is O and the list holds only O'Neil, person 7.
  const int before = PS.pedigree.CurrentPersonId;
  Search({{2, "abc%"}});
  DM->PersonSearch().SetRecNo(1);
  fake().messageAnswers = {0};
  tab->DBGrid1MouseUp(Qt::LeftButton, QPoint(5, 5));
  ASSERT_EQ(fake().messages.size(), 1);
  EXPECT_EQ(fake().messages[0].text, "Person id  N°  1 not found anymore in the database");
  // The picked id is recorded even though the list could not move to that person.
  EXPECT_EQ(PS.navigation.SearchPickedPersonId, 1);
  EXPECT_EQ(PS.pedigree.CurrentPersonId, before);
  tab->_seekHide();  // leaving the tab draws the list's own current row
  EXPECT_EQ(PS.pedigree.CurrentPersonId, 7);
}

TEST_F(SeekPage, ShowingTheTabOrClearingDropsTheResultAndClicksDoNothingUntilTheNextSearch) {
  OpenPeople();
  Search({{2, "abc%"}});
  DM->PersonSearch().SetRecNo(1);
  tab->DBGrid1MouseUp(Qt::LeftButton, QPoint(5, 5));
  tab->_seekShow();
  EXPECT_EQ(tab->Label49->text(), "0");
  EXPECT_FALSE(tab->BitBtn1->isEnabled());
  // The grid may have no model at all once the result is dropped; that counts as no rows.
  EXPECT_EQ(tab->DBGrid1->model() ? tab->DBGrid1->model()->rowCount() : 0, 0);
  EXPECT_EQ(tab->Label50->text(), "");
  EXPECT_EQ(tab->Edit_2->text(), "abc%");  // the criteria stay
  // No person has id 0, so a value still 0 after the click shows that the click did nothing.
  PS.navigation.SearchPickedPersonId = 0;
  tab->DBGrid1MouseUp(Qt::LeftButton, QPoint(5, 5));
  EXPECT_EQ(PS.navigation.SearchPickedPersonId, 0);
  tab->BitBtn6Click();
  EXPECT_EQ(tab->Edit_2->text(), "");
  EXPECT_EQ(tab->Edit_0_b->text(), "999999");
}

TEST_F(SeekPage, NarrowThenWidenGivesEveryColumnItsWidthBack) {
  OpenPeople();
  QVector<int> widths;
  for (int c = 0; c < tab->DBGrid1->columnCount(); ++c) widths << tab->DBGrid1->gridColumnWidth(c);
  tab->BitBtn9Click();
  EXPECT_EQ(tab->DBGrid1->gridColumnWidth(2), 37);
  EXPECT_EQ(tab->DBGrid1->gridColumnWidth(22), -1);  // hidden columns stay hidden
  EXPECT_TRUE(tab->BitBtn9->isHidden());
  EXPECT_FALSE(tab->BitBtn38->isHidden());
  tab->BitBtn38Click();
  // Covers the hidden columns too, whose width reads -1 before and after.
  for (int c = 0; c < tab->DBGrid1->columnCount(); ++c) EXPECT_EQ(tab->DBGrid1->gridColumnWidth(c), widths[c]) << c;
  EXPECT_FALSE(tab->BitBtn9->isHidden());
  EXPECT_TRUE(tab->BitBtn38->isHidden());
}

TEST_F(SeekPage, ALookUpOfOnePersonLeavesTheSearchResultTheGridShows) {
  OpenPeople();
  ASSERT_EQ(Sorted(Search({{2, "abc%"}})), (QList<int>{1, 2, 3, 4}));
  // Not the first row, so a look-up that reopened the query would show as a moved current row.
  DM->PersonSearch().SetRecNo(2);
  // What the grid shows: every cell of every row, a row a line.
  const auto shown = [&] {
    std::string text;
    const QAbstractItemModel* m = tab->DBGrid1->model();
    // Each cell ends in a bar, so searching for "|Bob|" matches a whole cell and not part of a
    // longer text.
    for (int r = 0; m && r < m->rowCount(); ++r, text += '\n')
      for (int c = 0; c < m->columnCount(); ++c) text += m->index(r, c).data().toString().toStdString() + '|';
    return text;
  };
  const std::string before = shown();
  ASSERT_EQ(tab->DBGrid1->model()->rowCount(), 4);
  ASSERT_NE(before.find("|Bob|"), std::string::npos);
  ASSERT_EQ(before.find("|Sean|"), std::string::npos);
  const int currentBefore = DM->PersonSearch().FieldByName("Person_id").AsInteger();

  // The records pages look persons up one by one, the one outside the result too.
  for (int id : {7, 5, 2}) ASSERT_TRUE(records::LookUpPerson(id)) << id;
  EXPECT_EQ(records::LookedUpGivenSurname(), "Bob   Abc");
  ASSERT_TRUE(records::LookUpPerson(7));
  EXPECT_EQ(records::LookedUpGivenSurname(), "Sean   O'Neil");

  EXPECT_EQ(shown(), before);
  EXPECT_EQ(tab->Label49->text(), "4");
  QList<int> ids;
  db::Query& q = DM->PersonSearch();
  // Must be read before the loop below, which moves the current row.
  EXPECT_EQ(q.FieldByName("Person_id").AsInteger(), currentBefore);
  for (q.First(); !q.Eof(); q.Next()) ids << q.FieldByName("Person_id").AsInteger();
  EXPECT_EQ(Sorted(ids), (QList<int>{1, 2, 3, 4}));
  // A pick takes the row of the search, not the looked-up person.
  q.SetRecNo(1);
  // The latest look-up was person 7, who is not in the result, so a pick that used it would give a
  // different id.
  const int first = q.FieldByName("Person_id").AsInteger();
  tab->DBGrid1MouseUp(Qt::LeftButton, QPoint(5, 5));
  EXPECT_EQ(PS.navigation.SearchPickedPersonId, first);
}

}  // namespace
}  // namespace kf::test
