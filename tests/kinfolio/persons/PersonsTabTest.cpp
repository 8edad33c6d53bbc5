// The PERSONS tab in the real main window: title clicks sort the one person list, and the Modify,
// Create and Delete buttons with what they leave in PERSONS.
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTabBar>
#include <QTimer>
#include <QTest>

#include "kinfolio/app/LargePictureWindow.h"
#include "kinfolio/persons/PersonDialog.h"
#include "kinfolio/persons/PedigreeTab.h"
#include "kinfolio/persons/PersonsTab.h"
#include "PersonsFixture.h"

namespace kf::test {
namespace {

const QColor kLime(0, 255, 0);

class PersonsPage : public PersonsDatabaseTest {
 protected:
  void SetUp() override {
    PersonsDatabaseTest::SetUp();
    tab = Form1->_persons;
  }
  void TearDown() override {
    Form3->hide();
    PersonsDatabaseTest::TearDown();
  }
  void OpenFamily() {
    Open("Tab", {{{"Person_id", 1}, {"Surname", "Bern"}, {"Given", "Zoe"}, {"Birth_date", "1900"}, {"Afn", "B"}},
                 {{"Person_id", 2}, {"Surname", "Adam"}, {"Given", "Yan"}, {"Birth_date", "1880"}, {"Afn", "C"}},
                 {{"Person_id", 3}, {"Surname", "Cole"}, {"Given", "Abe"}, {"Birth_date", "1890"}, {"Afn", "A"},
                  {"Sex", "F"}, {"Title_objet", "Abe's picture"}}});
    Form1->PageControl1->setCurrentWidget(tab);
    tab->show();
  }
  QPoint Title(DBGrid* grid, int column) {
    return {grid->horizontalHeader()->sectionViewportPosition(column) + 3, 5};
  }
  QString OrderLine() { return DM->PersonList().SQL().Lines().value(1); }
  int CurrentId() { return DM->PersonList().FieldByName("Person_id").AsInteger(); }
  bool ButtonsEnabled() { return tab->BitBtn2->isEnabled() && tab->BitBtn3->isEnabled() && tab->BitBtn4->isEnabled(); }

  PersonsTab* tab = nullptr;
};

// A click of the pointer on a title (its press, then its release) sorts the grid shown.
TEST_F(PersonsPage, APointerClickOnATitleSortsTheGridShown) {
  OpenFamily();
  tab->_personsShow();
  QWidget* titles = tab->DBGrid7->horizontalHeader()->viewport();
  QTest::mouseClick(titles, Qt::LeftButton, {}, Title(tab->DBGrid7, 7));
  EXPECT_EQ(OrderLine(), "order by 8, 2, 3");
  const QAbstractItemModel* shown = tab->DBGrid7->model();
  QStringList births;
  for (int row = 0; row < shown->rowCount(); ++row) births << shown->index(row, 7).data().toString();
  EXPECT_EQ(births, (QStringList{"1880", "1890", "1900"}));
  QTest::mouseClick(titles, Qt::RightButton, {}, Title(tab->DBGrid7, 7));
  EXPECT_EQ(OrderLine(), "order by 8 DESC, 2, 3");
  EXPECT_EQ(shown->index(0, 7).data().toString(), "1900");
}

TEST_F(PersonsPage, TitleClicksSortTheOneListAndLightTheirTitle) {
  OpenFamily();
  const QColor face = tab->palette().color(QPalette::Button);
  tab->DBGrid7TitleMouseUp(Qt::LeftButton, Title(tab->DBGrid7, 7));
  EXPECT_EQ(OrderLine(), "order by 8, 2, 3");
  EXPECT_EQ(PS.pedigree.CurrentPersonId, 2);  // the first person of the new order
  EXPECT_EQ(Form1->_pedigree->Label160->text(), "3");
  EXPECT_EQ(tab->DBGrid7->columnTitleColor(7), kLime);
  EXPECT_EQ(tab->DBGrid7->columnTitleColor(2), face);
  EXPECT_EQ(Form1->_pedigree->DBGrid4->columnTitleColor(2), face);

  tab->DBGrid7TitleMouseUp(Qt::RightButton, Title(tab->DBGrid7, 1));
  EXPECT_EQ(OrderLine(), "order by 3 DESC, 2");
  EXPECT_EQ(PS.pedigree.CurrentPersonId, 1);
  EXPECT_EQ(tab->DBGrid7->columnTitleColor(1), kLime);
  EXPECT_EQ(Form1->_pedigree->DBGrid4->columnTitleColor(1), kLime);
  EXPECT_EQ(tab->DBGrid7->columnTitleColor(7), face);

  tab->DBGrid8TitleMouseUp(Qt::MiddleButton, Title(tab->DBGrid8, 0));
  EXPECT_EQ(OrderLine(), "order by 14 DESC");
  EXPECT_EQ(PS.pedigree.CurrentPersonId, 2);
  EXPECT_EQ(tab->DBGrid8->columnTitleColor(0), kLime);
  EXPECT_EQ(tab->DBGrid7->columnTitleColor(1), face);
  EXPECT_EQ(Form1->_pedigree->DBGrid4->columnTitleColor(1), face);

  // A dragged column keeps its order; the title row right of the last column only beeps.
  QHeaderView* header = tab->DBGrid7->horizontalHeader();
  header->moveSection(header->visualIndex(8), 1);
  tab->DBGrid7TitleMouseUp(Qt::LeftButton, Title(tab->DBGrid7, 8));
  EXPECT_EQ(OrderLine(), "order by 9, 2, 3");
  const int beeps = shell.beeps.count(BeepKind::Default);
  ASSERT_LT(header->length() + 5, header->width());
  tab->DBGrid7TitleMouseUp(Qt::LeftButton, QPoint(header->length() + 5, 5));
  EXPECT_EQ(shell.beeps.count(BeepKind::Default), beeps + 1);
  EXPECT_EQ(OrderLine(), "order by 9, 2, 3");
}

// The window ignores the user while the list is sorted, the bars shown as they were: a sort is over
// in a moment, and bars greyed for it would flicker.
TEST_F(PersonsPage, ASortIgnoresTheUserMeanwhileAndLeavesTheBarsAsTheyAre) {
  UseSettingsFile(SettingsBytes('E'));  // read by the window's first show
  Form1->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form1));
  PS.settings.ProgramDir = BuildProgramDir();
  OpenFamily();
  bool during = false, barsLive = false;
  QTimer::singleShot(0, [&] {  // runs while the sort turns the message loop
    during = true;
    barsLive = Form1->ToolBar1->isEnabled() && Form1->PageControl1->tabBar()->isEnabled();
    QTest::mouseClick(Form1->_pedigree->BitBtn47, Qt::LeftButton);  // the letter B
    QTabBar* tabs = Form1->PageControl1->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());  // the pedigree tab
  });
  tab->DBGrid7TitleMouseUp(Qt::LeftButton, Title(tab->DBGrid7, 7));
  ASSERT_TRUE(during);
  EXPECT_TRUE(barsLive) << "the bars are not greyed";
  EXPECT_FALSE(DM->PersonList().Filtered()) << "the letter's click was ignored";
  EXPECT_EQ(Form1->PageControl1->currentWidget(), tab) << "the tab's click was ignored";
  EXPECT_EQ(OrderLine(), "order by 8, 2, 3");
  // Once sorted, the window takes the user's clicks again.
  QTest::mouseClick(Form1->_pedigree->BitBtn47, Qt::LeftButton);
  EXPECT_TRUE(DM->PersonList().Filtered());
}

TEST_F(PersonsPage, ASortKeepsALetterFilterAndAReleaseOnARowDrawsItsPerson) {
  OpenFamily();
  Form1->_pedigree->LetterClick(1);  // B
  tab->DBGrid8TitleMouseUp(Qt::LeftButton, Title(tab->DBGrid8, 3));
  EXPECT_EQ(OrderLine(), "order by 18, 2, 3");
  EXPECT_EQ(DM->PersonList().RecordCount(), 1);
  Form1->_pedigree->BitBtn72Click();
  ASSERT_TRUE(DM->PersonList().Locate("Person_id", 3, false));
  tab->DBGrid7MouseUp(Qt::LeftButton, QPoint(5, 5));
  EXPECT_EQ(PS.pedigree.CurrentPersonId, 3);
  EXPECT_EQ(Form14->windowTitle(), "Abe's picture");

  // Without persons nothing happens, not even a beep.
  PS.database.DatabaseOpen = false;
  const int beeps = shell.beeps.size();
  tab->DBGrid7TitleMouseUp(Qt::LeftButton, Title(tab->DBGrid7, 2));
  EXPECT_EQ(shell.beeps.size(), beeps);
  EXPECT_EQ(OrderLine(), "order by 18, 2, 3");
  PS.database.DatabaseOpen = true;
}

TEST_F(PersonsPage, BothGridsScrollToAndSelectTheCurrentPersonWhenTheTabShows) {
  ShowMainWindow();
  const QString name = "Many";
  const QString path = CreateDatabase(name);
  QVector<db::Row> rows;
  for (int id = 1; id <= 90; ++id) rows << PersonRow(id, QStringLiteral("S%1").arg(id, 3, 10, QChar('0')), "G");
  AddRows(name, LogicalTable::Persons, rows);
  OpenDescriptor(path);
  ASSERT_TRUE(PS.database.DatabaseOpen);
  Form1->show();
  // The person is chosen on the pedigree page, then the PERSONS tab is shown; then once more with the tab
  // hidden since its first showing.
  for (const int id : {75, 40}) {
    Form1->PageControl1->setCurrentWidget(Form1->_pedigree);
    Select(id);
    Form1->PageControl1->setCurrentWidget(tab);
    QCoreApplication::processEvents();
    ASSERT_TRUE(tab->isVisible());
    for (DBGrid* grid : {tab->DBGrid7, tab->DBGrid8}) {
      const QModelIndexList selected = grid->selectionModel()->selectedRows();
      ASSERT_EQ(selected.size(), 1) << grid->objectName().toStdString() << " " << id;
      const int row = selected[0].row();
      EXPECT_EQ(row + 1, DM->PersonList().RecNo()) << grid->objectName().toStdString();
      EXPECT_EQ(tab->DBGrid7->model()->index(row, 0).data().toInt(), id);
      // The row is in sight: the cell under the middle of its first shown column is the row.
      const int column = grid == tab->DBGrid7 ? 1 : 0;
      const QRect cell = grid->visualRect(grid->model()->index(row, column));
      EXPECT_TRUE(grid->viewport()->rect().contains(cell.center())) << grid->objectName().toStdString() << " " << id;
      EXPECT_EQ(grid->indexAt(cell.center()).row(), row);
    }
    // Modify opens the person the grids show.
    tab->BitBtn2Click();
    ASSERT_TRUE(Form3->isVisible());
    EXPECT_EQ(Form3->windowTitle(), QStringLiteral("  G   S%1").arg(id, 3, 10, QChar('0')));
    Form3->BitBtn2Click();
  }
  Form1->hide();
}

TEST_F(PersonsPage, ModifyOpensTheDialogOnTheCurrentPerson) {
  OpenFamily();
  ASSERT_TRUE(DM->PersonList().Locate("Person_id", 3, false));
  tab->BitBtn2Click();
  ASSERT_TRUE(Form3->isVisible());
  EXPECT_EQ(Form3->windowTitle(), "  Abe   Cole");
  EXPECT_EQ(Form3->DBComboBox1->property("kfColour").value<QColor>(), QColor(240, 156, 156));
  EXPECT_EQ(Form3->CurrentEditMode(), EditMode::Modify);
  EXPECT_FALSE(tab->BitBtn2->isEnabled());
  Form3->BitBtn2Click();
  EXPECT_TRUE(ButtonsEnabled());
}

TEST_F(PersonsPage, CreateCancelAndCreateAgainTakeTheSameId) {
  OpenFamily();
  Form1->_pedigree->LetterClick(0);  // a letter filter is on: the new row still stays current
  tab->BitBtn3Click();
  ASSERT_TRUE(Form3->isVisible());
  EXPECT_EQ(Form3->windowTitle(), "Insert a new person in the database");
  EXPECT_EQ(PS.ids.LastPersonId, 4);
  EXPECT_EQ(Form3->CurrentEditMode(), EditMode::Create);
  EXPECT_EQ(DM->PersonListWriteMode(), EditMode::Create);
  EXPECT_EQ(CurrentId(), 4);
  EXPECT_FALSE(DM->PersonList().Filtered());
  EXPECT_EQ(Count("PERSONS", "where Person_id = 4"), 1);
  EXPECT_EQ(Form1->_pedigree->Label160->text(), "4");
  EXPECT_FALSE(ButtonsEnabled());
  Form3->BitBtn2Click();
  EXPECT_EQ(Count("PERSONS"), 3);
  EXPECT_EQ(PS.ids.LastPersonId, 3);
  EXPECT_TRUE(ButtonsEnabled());

  tab->BitBtn3Click();
  EXPECT_EQ(CurrentId(), 4);
  Form3->BitBtn1Click();
  tab->BitBtn3Click();
  EXPECT_EQ(CurrentId(), 5);  // two validated creations: consecutive ids
  Form3->BitBtn1Click();
  EXPECT_EQ(Count("PERSONS"), 5);
}

TEST_F(PersonsPage, AFailedInsertOpensNoDialogAndGivesTheIdBack) {
  OpenFamily();
  PS.ids.LastPersonId = 0;  // the next id is one that is taken
  fake().messageAnswers = {0};
  tab->BitBtn3Click();
  ASSERT_EQ(fake().messages.size(), 1);
  // The command's words, then why the change was not saved.
  EXPECT_TRUE(fake().messages[0].text.startsWith("Post Error, insert person\n\nThe change was not saved"))
      << fake().messages[0].text.toStdString();
  EXPECT_FALSE(Form3->isVisible());
  EXPECT_EQ(PS.ids.LastPersonId, 0);
  EXPECT_EQ(DM->PersonList().RecordCount(), 3);
  EXPECT_EQ(Count("PERSONS"), 3);
  EXPECT_EQ(Count("PERSONS", "where Person_id = 1 and Given = 'Zoe'"), 1);
  EXPECT_TRUE(ButtonsEnabled());
}

TEST_F(PersonsPage, DeleteRemovesOnlyThePersonsRowAndTheLastOneLeavesAnEmptyTable) {
  OpenFamily();
  ASSERT_TRUE(DM->PersonList().Locate("Person_id", 2, false));
  fake().messageAnswers = {1};  // Cancel
  tab->BitBtn4Click();
  EXPECT_EQ(Count("PERSONS"), 3);
  ASSERT_EQ(fake().messages.size(), 1);
  EXPECT_EQ(fake().messages[0].title, "WARNING    !!!");
  EXPECT_EQ(fake().messages[0].text,
            "The currently selected record will be deleted\nALL DATA WILL DEFINITELY BE LOST.\n\nProceed ?");

  fake().messageAnswers = {0, 0, 0};
  tab->BitBtn4Click();  // Adam: the only surname with an A
  EXPECT_EQ(Count("PERSONS"), 2);
  EXPECT_EQ(Count("PERSONS", "where Person_id = 2"), 0);
  EXPECT_EQ(DM->PersonListWriteMode(), EditMode::Delete);
  EXPECT_EQ(Form1->_pedigree->Label160->text(), "2");
  EXPECT_TRUE(Form1->_pedigree->BitBtn46->isHidden());
  tab->BitBtn4Click();
  tab->BitBtn4Click();
  EXPECT_EQ(Count("PERSONS"), 0);
  EXPECT_EQ(DM->PersonList().RecordCount(), 0);
  EXPECT_EQ(Form1->_pedigree->Label160->text(), "0");
  tab->BitBtn4Click();  // nothing left: no question
  EXPECT_EQ(fake().messages.size(), 4);
  tab->BitBtn3Click();  // a database without persons takes a creation
  EXPECT_EQ(CurrentId(), 4);
  Form3->BitBtn2Click();
  EXPECT_EQ(Count("PERSONS"), 0);
}

}  // namespace
}  // namespace kf::test
