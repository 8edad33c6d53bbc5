// What the open command, the reset and the main window's port show on the pages of the main window
// and on the chart windows: each reaches those widgets through its members or an interface of the
// base, and the user sees the same texts and buttons.
#include <QLabel>
#include <QPushButton>

#include "support/kinfolio/WindowFixture.h"
#include "kinfolio/app/ChartWindows.h"
#include "kinfolio/app/MainWindowPort.h"
#include "kinfolio/charts/DescendantChartWindow.h"
#include "kinfolio/charts/FiveLevelChartWindow.h"
#include "kinfolio/persons/PedigreeTab.h"
#include "kinfolio/persons/PersonsTab.h"
#include "kinfolio/persons/SeekTab.h"
#include "kinfolio/records/EventsTab.h"
#include "kinfolio/records/FamiliesTab.h"
#include "kinfolio/records/MultimediaTab.h"
#include "kinfolio/records/RepositoriesTab.h"
#include "kinfolio/records/SeekEventsTab.h"
#include "kinfolio/records/SourcesTab.h"
#include "kinfolio/shell/MainWindow.h"

namespace kf::test {
namespace {

class WindowReach : public DatabaseWindowsTest {
 protected:
  void Open() {
    const QString path = CreateDatabase(QStringLiteral("Reach"));
    AddRows(QStringLiteral("Reach"), LogicalTable::Persons, {PersonRow(1, "Dupont", "Jean"), PersonRow(2, "Martin", "Luc")});
    OpenDescriptor(path);
    ASSERT_TRUE(PS.database.DatabaseOpen);
  }
  // The add, modify and delete buttons of the events, multimedia, sources and repositories tabs.
  static QVector<QPushButton*> RecordButtons() {
    TForm1& f = *Form1;
    return {f._events->BitBtn10,        f._events->BitBtn11,        f._events->BitBtn12,
            f._multimedia->BitBtn13,    f._multimedia->BitBtn14,    f._multimedia->BitBtn15,
            f._sources->BitBtn16,       f._sources->BitBtn17,       f._sources->BitBtn18,
            f._repositories->BitBtn19, f._repositories->BitBtn20, f._repositories->BitBtn21};
  }
  // The store buttons ("M+") of the three bookmark slots of the two chart windows that have them.
  static QVector<QPushButton*> ChartStoreButtons() {
    return {Form16->BitBtn1, Form16->BitBtn2, Form16->BitBtn3, Form21->BitBtn1, Form21->BitBtn2, Form21->BitBtn3};
  }
  // The labels that the reset empties: the person search's values, the headers of the events and
  // multimedia tabs, the pedigree page's family tree.
  static QVector<QLabel*> EmptiedLabels() {
    TForm1& f = *Form1;
    QVector<QLabel*> out = f._seek->ValueLabels();
    out << f._events->Label75 << f._events->Label95 << f._multimedia->Label76 << f._multimedia->Label111;
    PedigreeTab& t = *f._pedigree;
    out << t.Label25 << t.Label26 << t.Label27 << t.Label28 << t.Label29 << t.Label30 << t.Label31 << t.Label32
        << t.Label33 << t.Label34 << t.Label35 << t.Label36 << t.Label37 << t.Label38 << t.Label39 << t.Label40
        << t.Label41 << t.Label42 << t.Label43 << t.Label44 << t.Label45;
    return out;
  }
};

TEST_F(WindowReach, TheOpenEnablesTheRecordAndChartStoreButtonsAndTheResetEmptiesThePages) {
  ASSERT_NE(Form16, nullptr);
  ASSERT_NE(Form21, nullptr);
  for (QPushButton* b : RecordButtons()) EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
  for (QPushButton* b : ChartStoreButtons()) EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
  Open();
  for (QPushButton* b : RecordButtons()) EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
  for (QPushButton* b : ChartStoreButtons()) EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
  // The recall and clear buttons wait for a stored person.
  for (QPushButton* b : {Form16->BitBtn4, Form16->BitBtn7, Form21->BitBtn6, Form21->BitBtn9}) EXPECT_FALSE(b->isEnabled());

  Form1->_seek->Label49->setText(QStringLiteral("5"));
  Form1->_seek_events->Label147->setText(QStringLiteral("8"));
  for (QLabel* l : EmptiedLabels()) l->setText(QStringLiteral("shown"));
  Form1->ResetToNoDatabase(TForm1::ResetKind::Close);
  EXPECT_EQ(Form1->_seek->Label49->text(), "0");
  EXPECT_EQ(Form1->_seek_events->Label147->text(), "0");
  for (QLabel* l : EmptiedLabels()) EXPECT_EQ(l->text(), "") << l->objectName().toStdString();
  for (QPushButton* b : RecordButtons()) EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
  for (QPushButton* b : ChartStoreButtons()) EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
}

TEST_F(WindowReach, ThePortsMethodsShowOnTheWidgetsTheyName) {
  ASSERT_EQ(MainWindow(), static_cast<MainWindowPort*>(Form1));
  MainWindowPort& port = *MainWindow();
  TForm1& f = *Form1;
  Open();

  port.ShowPersonCount(7);
  EXPECT_EQ(f._pedigree->Label160->text(), "7");
  f._families->Label126->setText(QStringLiteral("5"));
  port.ShowFamilyCount(0);
  EXPECT_EQ(f._families->Label126->text(), "0");
  for (const bool enabled : {false, true}) {
    port.EnablePersonButtons(enabled);
    for (QPushButton* b : {f._persons->BitBtn2, f._persons->BitBtn3, f._persons->BitBtn4})
      EXPECT_EQ(b->isEnabled(), enabled) << b->objectName().toStdString();
  }

  // The sort of a persons tab title lights the same title of the pedigree list, or neither.
  DBGrid* list = f._pedigree->DBGrid4;
  const QColor face = list->palette().color(QPalette::Button), lime(0, 255, 0);
  const struct {
    PersonField field;
    QColor given, surname;
  } sorts[] = {{PersonField::Given, lime, face}, {PersonField::Surname, face, lime}, {PersonField::Afn, face, face}};
  for (const auto& s : sorts) {
    SCOPED_TRACE(int(s.field));
    port.ShowPersonsTabSortOnPedigree(s.field);
    EXPECT_EQ(list->columnTitleColor(1), s.given);
    EXPECT_EQ(list->columnTitleColor(2), s.surname);
  }
}

}  // namespace
}  // namespace kf::test
