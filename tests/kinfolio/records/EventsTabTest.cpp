// The events tab in the real main window, offscreen, over small databases opened by the open command:
// the type filters, the details of the selected event, the editor with its family and person copies,
// the date warning and its setting.
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <functional>

#include "QtPrinters.h"
#include "kinfolio/app/GedcomDateCheck.h"
#include "kinfolio/app/common/StorableText.h"
#include "kinfolio/app/DataModule.h"
#include "kinfolio/persons/PedigreeTab.h"
#include "kinfolio/records/EventsTab.h"
#include "kinfolio/shell/OpenDatabase.h"
#include "kinfolio/shell/MainWindow.h"
#include "support/kinfolio/WindowFixture.h"
#include "tests/platform/db/Fixture.h"

namespace kf::test {
namespace {

using db::test::MakeRow;
using db::test::Values;
using T = LogicalTable;

class EventsTabTest : public DatabaseWindowsTest {
 protected:
  void SetUp() override {
    DatabaseWindowsTest::SetUp();
    PS.navigation.LocateCaseInsensitive = true;
    PS.settings.EventTypeBoxesAllTicked = true;
    tab = Form1->_events;
    Form1->ApplyLanguage();
    for (QCheckBox* b : tab->TypeBoxes()) {
      const QSignalBlocker quiet(b);
      b->setChecked(true);
    }
    tab->RadioGroup1->setItemIndex(0);
    tab->RadioGroup1Click();
    {
      const QSignalBlocker quiet(tab->CheckBox30);
      tab->CheckBox30->setChecked(true);
    }
  }
  void TearDown() override {
    SetGedcomDateValidator({});
    DatabaseWindowsTest::TearDown();
  }

  void Open(std::initializer_list<Values> persons, std::initializer_list<Values> events,
            std::initializer_list<Values> families = {}) {
    OpenDatabaseWith(QStringLiteral("Events%1").arg(serial),
                     {{T::Persons, persons}, {T::Events, events}, {T::Families, families}});
  }
  // Makes a person current as a click in the person list does, and shows the tab.
  void ShowFor(int id) {
    ASSERT_TRUE(DM->PersonList().Locate(QStringLiteral("Person_id"), id, false));
    Form1->ShowPedigree();
    tab->_eventsShow();
  }
  void AllEventsView() {
    tab->RadioGroup1->setItemIndex(1);
    tab->RadioGroup1Click();
  }
  // The tags of the rows the grid shows.
  QStringList ShownTags() {
    QStringList tags;
    QAbstractItemModel* m = tab->DBGrid9->model();
    for (int r = 0; m && r < m->rowCount(); ++r) tags << m->index(r, 1).data().toString();
    return tags;
  }
  // Rows of a table as text, one line per row, of the given fields.
  QStringList TableRows(const QString& sql) {
    db::Query q;
    q.SQL().Add(sql);
    q.Open();
    QStringList rows;
    for (q.First(); !q.Eof(); q.Next()) {
      QStringList cells;
      for (int i = 0; i < q.FieldCount(); ++i) cells << q.Fields(i).AsString();
      rows << cells.join(u'|');
    }
    return rows;
  }
  // Puts the tab's current row on the event of that tag and date, as the arrow keys do.
  void SelectEvent(const QString& tag, const QString& date = QString()) {
    db::Table& ev = DM->Events();
    for (ev.First(); !ev.Eof(); ev.Next())
      if (ev.FieldByName("Event").AsString() == tag && (date.isEmpty() || ev.FieldByName("Date_ev").AsString() == date))
        break;
    ASSERT_FALSE(ev.Eof()) << tag.toStdString();
    tab->DBGrid9KeyUp();
  }
  void PickCivil(const QString& label) {
    const int i = tab->ComboBox1->findText(label);
    ASSERT_GE(i, 0) << label.toStdString();
    tab->ComboBox1->setCurrentIndex(i);
    tab->ComboBox1Select();
  }
  void PickSpouse(int id) {
    tab->ComboBox2DropDown();
    const int i = tab->ComboBox2->findData(id);
    ASSERT_GE(i, 0) << id;
    tab->ComboBox2->setCurrentIndex(i);
  }

  EventsTab* tab = nullptr;
};

const std::initializer_list<Values> kCouple = {
    {{"Person_id", 1}, {"Surname", "Martin"}, {"Given", "Jean"}, {"Sex", "M"}, {"Birth_date", "1850"}},
    {{"Person_id", 2}, {"Surname", "Roux"}, {"Given", "Marie"}, {"Sex", "F"}, {"Birth_date", "1852"},
     {"Birth_place", "Lyon"}},
    {{"Person_id", 3}, {"Surname", "Blanc"}, {"Given", "Paul"}, {"Sex", "M"}}};

TEST_F(EventsTabTest, TypeFiltersShowTheTickedTypesOnly) {
  Open(kCouple, {{{"Person_id", 1}, {"Event", "BIRT"}},
                 {{"Person_id", 1}, {"Event", "CHR"}},
                 {{"Person_id", 2}, {"Event", "SLGS"}},
                 {{"Person_id", 2}, {"Event", "XYZ"}},
                 {{"Person_id", 1}, {"Event", "zzz"}},
                 {{"Person_id", 1}, {"Event", "MARR"}, {"Spouse", 2}},
                 {{"Person_id", 2}, {"Event", "DEAT"}},
                 {{"Person_id", 3}, {"Event", "BAPL"}}});
  ShowFor(1);
  EXPECT_EQ(ShownTags(), QStringList({"BIRT", "CHR", "zzz", "MARR"}));
  EXPECT_EQ(tab->Label155->text(), "4");

  AllEventsView();
  // SLGS, a tag outside the table and the filter's own "zzz" never pass.
  EXPECT_EQ(ShownTags(), QStringList({"BIRT", "CHR", "MARR", "DEAT", "BAPL"}));
  EXPECT_EQ(tab->DBGrid9->width(), 875);
  EXPECT_EQ(tab->DBGrid9->gridColumnWidth(7), 295);
  EXPECT_FALSE(tab->CheckBox1->isHidden());

  // The first press of the check-all button unticks every box; the list is filtered once, on release.
  tab->BitBtn40MouseDown();
  for (QCheckBox* b : tab->TypeBoxes()) EXPECT_FALSE(b->isChecked());
  tab->BitBtn40MouseUp();
  EXPECT_TRUE(ShownTags().isEmpty());
  EXPECT_EQ(tab->Label155->text(), "0");
  EXPECT_EQ(tab->EventTypeFilter, "Event = 'zzz'");

  tab->CheckBox2->setChecked(true);  // BAPM: the baptisms
  EXPECT_EQ(ShownTags(), QStringList({"CHR", "BAPL"}));
  tab->BitBtn40MouseDown();  // the second press ticks them all
  tab->BitBtn40MouseUp();
  EXPECT_EQ(ShownTags().size(), 5);

  // Leaving the tab puts the person's events back, at the person view's widths.
  tab->_eventsHide();
  EXPECT_EQ(tab->RadioGroup1->itemIndex(), 0);
  EXPECT_EQ(ShownTags(), QStringList({"BIRT", "CHR", "zzz", "MARR"}));
  EXPECT_EQ(tab->DBGrid9->width(), 981);
  EXPECT_EQ(tab->DBGrid9->gridColumnWidth(7), 400);
  EXPECT_TRUE(tab->CheckBox1->isHidden());
}

// The view of all events for combinations of ticked boxes: the grid shows, in file order, the rows
// whose tag one of the ticked boxes lets through, and the count beside it says how many.
TEST_F(EventsTabTest, EveryCombinationOfBoxesShowsTheRowsOfItsTickedTags) {
  // Every tag of every box, then every other one again, then tags that no box lets through.
  QStringList written;
  for (const EventTypeBox& box : EventTypeBoxes()) written += box.tags;
  for (qsizetype i = written.size() - 1; i >= 0; i -= 2) written << written[i];
  written << "SLGS" << "XYZ" << "zzz" << "" << "Birt";
  const db::TableSchema& layout = TableLayout(T::Events);
  QVector<db::Row> events;
  for (qsizetype i = 0; i < written.size(); ++i) {
    db::Row r = MakeRow(layout, {{"Person_id", int(1 + i % 3)}, {"Date_ev", QString::number(1800 + i)}});
    if (!written[i].isEmpty()) r[layout.indexOf("Event")] = written[i];
    events << r;
  }
  QVector<db::Row> persons;
  for (const Values& v : kCouple) persons << MakeRow(TableLayout(T::Persons), v);
  const QString name = QStringLiteral("Events%1").arg(serial);
  const QString path = CreateDatabase(name);
  AddRows(name, T::Persons, persons);
  AddRows(name, T::Events, events);
  OpenDescriptor(path);
  ASSERT_TRUE(PS.database.DatabaseOpen);
  ShowFor(1);
  AllEventsView();

  std::vector<std::array<bool, kEventTypeBoxCount>> combinations(7);
  combinations[0].fill(true);  // all ticked
  combinations[1].fill(false);
  for (int i = 0; i < kEventTypeBoxCount; ++i) {
    combinations[2][size_t(i)] = i == 0;
    combinations[3][size_t(i)] = i % 2 == 1;
    combinations[4][size_t(i)] = i != 2;  // all but one
    combinations[5][size_t(i)] = EventTypeBoxes()[size_t(i)].religious;
    combinations[6][size_t(i)] = (i * 7) % 5 < 2;
  }
  const auto boxes = tab->TypeBoxes();
  for (size_t c = 0; c < combinations.size(); ++c) {
    // Each box that changes is one click, which makes the filter again from every box.
    for (int i = 0; i < kEventTypeBoxCount; ++i)
      if (boxes[size_t(i)]->isChecked() != combinations[c][size_t(i)]) boxes[size_t(i)]->click();
    const QStringList ticked = TickedEventTags(combinations[c]);
    QStringList expected;
    for (const QString& tag : written)
      if (!tag.isEmpty() && ticked.contains(tag)) expected << tag;  // "Birt" is no BIRT
    EXPECT_EQ(ShownTags(), expected) << "combination " << c;
    EXPECT_EQ(tab->Label155->text(), QString::number(expected.size())) << "combination " << c;
  }
}

TEST_F(EventsTabTest, AMarriageEnteredFromEitherPartnerMakesOneFamilyWithTheHusbandAndWifeBySex) {
  Open(kCouple, {});
  ShowFor(2);  // Marie
  tab->BitBtn12Click();
  PickCivil("Marriage");
  EXPECT_TRUE(tab->ComboBox2->isVisibleTo(tab));
  tab->ComboBox2DropDown();
  // Her partners are the men, and the unknown spouse last.
  ASSERT_EQ(tab->ComboBox2->count(), 3);
  EXPECT_EQ(tab->ComboBox2->itemText(0), "BLANC   paul       (Person id = 3)");
  EXPECT_EQ(tab->ComboBox2->itemText(2), "*** Spouse unknown ***    (Person id = 0)");
  PickSpouse(1);
  tab->Edit3->setText("1875");
  tab->BitBtn25Click();
  EXPECT_EQ(TableRows("select Person_id, Event, Date_ev, Spouse from EVENTS"), QStringList({"1|MARR|1875|2"}));
  EXPECT_EQ(TableRows("select * from FAMILIES"), QStringList({"1|1|2|"}));

  ShowFor(1);  // Jean enters the same couple again
  tab->BitBtn12Click();
  PickCivil("Marriage");
  PickSpouse(2);
  tab->BitBtn25Click();
  EXPECT_EQ(TableRows("select Person_id, Event, Spouse from EVENTS"), QStringList({"1|MARR|2", "1|MARR|2"}));
  EXPECT_EQ(TableRows("select * from FAMILIES"), QStringList({"1|1|2|"}));
  EXPECT_EQ(PS.ids.LastFamilyId, 1);
  EXPECT_TRUE(tab->BitBtn10->isEnabled());
  EXPECT_TRUE(tab->BitBtn25->isHidden());
}

TEST_F(EventsTabTest, TheCoupleFollowsThePersonOnThePersonLineNotTheListsPerson) {
  Open(kCouple, {{{"Person_id", 2}, {"Event", "BIRT"}, {"Date_ev", "1852"}}});
  ShowFor(1);  // the list stands on Jean, a man
  AllEventsView();
  SelectEvent("BIRT");  // Marie's birth, reached with the keys: the list does not move
  EXPECT_EQ(tab->Label95->text(), "ROUX   marie       (Person id = 2)");
  EXPECT_EQ(DM->PersonList().FieldByName("Person_id").AsInteger(), 1);
  tab->BitBtn12Click();
  PickCivil("Marriage");
  PickSpouse(3);  // the spouse list offers men to her
  tab->BitBtn25Click();
  EXPECT_EQ(TableRows("select Person_id, Event, Spouse from EVENTS where Event = 'MARR'"), QStringList({"3|MARR|2"}));
  EXPECT_EQ(TableRows("select Husband_id, Wife_id from FAMILIES"), QStringList({"3|2"}));
}

TEST_F(EventsTabTest, EditingABirthUpdatesTheOwnersBirthAndNobodyElses) {
  Open(kCouple, {{{"Person_id", 2}, {"Event", "BIRT"}, {"Date_ev", "1852"}, {"Place", "Lyon"}},
                 {{"Person_id", 1}, {"Event", "BIRT"}, {"Date_ev", "1850"}}});
  ShowFor(1);
  AllEventsView();
  SelectEvent("BIRT", "1852");  // Marie's, while the list stands on Jean
  tab->BitBtn10Click();
  EXPECT_FALSE(tab->DBEdit6->isHidden());
  EXPECT_FALSE(tab->DBGrid9->isEnabled());
  QTest::keyClick(tab->DBEdit6, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(tab->DBEdit6, "3 MAY 1853");
  tab->BitBtn25Click();
  EXPECT_EQ(TableRows("select Person_id, Birth_date, Birth_place from PERSONS order by Person_id"),
            QStringList({"1|1850|", "2|3 MAY 1853|Lyon", "3||"}));
  EXPECT_EQ(TableRows("select Person_id, Date_ev from EVENTS"), QStringList({"2|3 MAY 1853", "1|1850"}));
  // The person list shows the new date and still stands on Jean.
  EXPECT_EQ(DM->PersonList().FieldByName("Person_id").AsInteger(), 1);
  ASSERT_TRUE(DM->PersonList().Locate("Person_id", 2, false));
  EXPECT_EQ(DM->PersonList().FieldByName("Birth_date").AsString(), "3 MAY 1853");

  // A birth created without a date keeps the person's date and takes the place it has.
  tab->_eventsHide();
  ShowFor(1);
  tab->BitBtn12Click();
  PickCivil("Birth");
  tab->Edit4->setText("Paris");
  tab->BitBtn25Click();
  EXPECT_EQ(TableRows("select Birth_date, Birth_place from PERSONS where Person_id = 1"), QStringList({"1850|Paris"}));
}

// The modify of a birth, death or burial is the user's word on it: the person takes its values, an
// emptied place or date too; a new event only fills what it holds.
TEST_F(EventsTabTest, ModifyingABirthOrDeathGivesThePersonItsValuesEmptyOnesToo) {
  Open(kCouple, {{{"Person_id", 2}, {"Event", "BIRT"}, {"Date_ev", "1852"}, {"Place", "Lyon"}},
                 {{"Person_id", 2}, {"Event", "DEAT"}, {"Date_ev", "1900"}}});
  const auto modify = [&](const char* tag, QLineEdit* edit, const QString& text) {
    ShowFor(2);
    SelectEvent(tag);
    tab->BitBtn10Click();
    edit->setText(text);
    emit edit->textEdited(text);
    tab->BitBtn25Click();
    tab->_eventsHide();
  };
  const QString person = "select Birth_date, Birth_place, Death_date, Death_place from PERSONS where Person_id = 2";
  modify("BIRT", tab->DBEdit7, "Oslo");
  EXPECT_EQ(TableRows(person), QStringList({"1852|Oslo||"}));
  modify("BIRT", tab->DBEdit7, "");
  EXPECT_EQ(TableRows(person), QStringList({"1852|||"}));
  EXPECT_EQ(TableRows("select Event, Date_ev, Place from EVENTS where Event = 'BIRT'"), QStringList({"BIRT|1852|"}));
  // The person list, which the pedigree page shows, holds the emptied place too.
  ASSERT_TRUE(DM->PersonList().Locate("Person_id", 2, false));
  EXPECT_EQ(DM->PersonList().FieldByName("Birth_place").AsString(), "");
  modify("BIRT", tab->DBEdit6, "");
  EXPECT_EQ(TableRows(person), QStringList({"|||"}));
  // A modified death gives the person its date and place (the person held neither).
  modify("DEAT", tab->DBEdit7, "Paris");
  EXPECT_EQ(TableRows(person), QStringList({"||1900|Paris"}));

  // A new burial without a place leaves the person's burial place as it is.
  DM->PersonList().Edit();
  DM->PersonList().FieldByName("Burial_place").SetAsString("Lyon");
  DM->PostPersonList(EditMode::Modify);
  ShowFor(2);
  tab->BitBtn12Click();
  PickCivil("Burial");
  tab->Edit3->setText("1901");
  tab->BitBtn25Click();
  EXPECT_EQ(TableRows("select Burial_date, Burial_place from PERSONS where Person_id = 2"), QStringList({"1901|Lyon"}));
}

// The event and the owner's date fields are one write: when the person cannot be written, the
// event is not either.
TEST_F(EventsTabTest, ABirthWhoseOwnerCannotBeWrittenLeavesNoEvent) {
  Open(kCouple, {});
  ShowFor(3);  // Paul, without a birth
  tab->BitBtn12Click();
  PickCivil("Birth");
  tab->Edit3->setText("1880");
  tab->Edit4->setText("Nantes");
  DM->UpdateSQL1.ModifySQL().Clear();
  DM->UpdateSQL1.ModifySQL().Add("update PERSONS set No_such_field = 1 where Person_id = :OLD_Person_id");
  fake().messageAnswers.push_back(0);
  tab->BitBtn25Click();
  SetPersonListUpdateStatements(DM->UpdateSQL1, "PERSONS");
  ASSERT_EQ(fake().messages.size(), 1);
  EXPECT_EQ(fake().messages[0].text, "Post Error 2, update person");
  EXPECT_TRUE(TableRows("select * from EVENTS").isEmpty());
  EXPECT_EQ(TableRows("select Birth_date, Birth_place from PERSONS where Person_id = 3"), QStringList({"|"}));
}

// Types a text key by key, letters outside ASCII too.
void TypeKeys(QWidget* edit, const QString& text) {
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(edit, &press);
    QApplication::sendEvent(edit, &release);
  }
}

TEST_F(EventsTabTest, TypedDatesAreUpperCasedInTheEditTheEventAndThePersonsBirth) {
  struct Case {
    int person;
    const char* typed;
    const char* stored;
    const char* retyped;  // into the bound edit of the same event afterwards
    const char* restored;
  };
  const Case cases[] = {{1, "05 jan 1850", "05 JAN 1850", "abt 1851", "ABT 1851"},
                        {2, "abt 1790", "ABT 1790", "8 feb 1791", "8 FEB 1791"},
                        {3, "bet 1 feb 1800 and 1801", "BET 1 FEB 1800 AND 1801", "Déc 1802", "DÉC 1802"}};
  Open(kCouple, {});
  for (const Case& c : cases) {
    const QString where = QStringLiteral(" where Person_id = %1").arg(c.person);
    ShowFor(c.person);
    tab->BitBtn12Click();
    PickCivil("Birth");
    tab->Edit3->setFocus();
    TypeKeys(tab->Edit3, QString::fromUtf8(c.typed));
    EXPECT_EQ(tab->Edit3->text(), QString::fromUtf8(c.stored));
    tab->BitBtn25Click();
    EXPECT_EQ(TableRows("select Date_ev from EVENTS" + where), QStringList({QString::fromUtf8(c.stored)}));
    EXPECT_EQ(TableRows("select Birth_date from PERSONS" + where), QStringList({QString::fromUtf8(c.stored)}));

    SelectEvent("BIRT", QString::fromUtf8(c.stored));
    tab->BitBtn10Click();
    ASSERT_FALSE(tab->DBEdit6->isHidden());
    QTest::keyClick(tab->DBEdit6, Qt::Key_A, Qt::ControlModifier);
    TypeKeys(tab->DBEdit6, QString::fromUtf8(c.retyped));
    EXPECT_EQ(tab->DBEdit6->text(), QString::fromUtf8(c.restored));
    tab->BitBtn25Click();
    EXPECT_EQ(TableRows("select Date_ev from EVENTS" + where), QStringList({QString::fromUtf8(c.restored)}));
    EXPECT_EQ(TableRows("select Birth_date from PERSONS" + where), QStringList({QString::fromUtf8(c.restored)}));
    tab->_eventsHide();
  }
}

// The first and the last column of the red text in a grab of the widget (-1, -1 when none).
std::pair<int, int> RedColumns(QWidget* widget) {
  const QImage image = widget->grab().toImage();
  int first = -1, last = -1;
  for (int x = 0; x < image.width(); ++x)
    for (int y = 0; y < image.height(); ++y) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() > 160 && c.green() < 110 && c.blue() < 110) {
        if (first < 0) first = x;
        last = x;
        break;
      }
    }
  return {first, last};
}

TEST_F(EventsTabTest, TheEventCountShowsWholeBesideItsCaptionInBothViewsAndLanguages) {
  ShowMainWindow();
  Form1->PageControl1->setCurrentWidget(tab);
  QCoreApplication::processEvents();
  for (const char language : {'E', 'F'}) {
    PS.settings.LanguageCode = language;
    Form1->ApplyLanguage();
    for (const int view : {0, 1}) {
      tab->RadioGroup1->setItemIndex(view);
      tab->RadioGroup1Click();
      for (const int count : {7, 11612, 1234567}) {
        SCOPED_TRACE(testing::Message() << language << " view " << view << " count " << count);
        tab->ShowEventCount(count);
        QCoreApplication::processEvents();
        const QString digits = QString::number(count);
        EXPECT_EQ(tab->Label155->text(), digits);
        // The digits as a label of their own draws them, uncut.
        QLabel whole(digits);
        whole.setStyleSheet(tab->Label155->styleSheet());
        whole.ensurePolished();
        whole.adjustSize();
        const auto [wholeFirst, wholeLast] = RedColumns(&whole);
        const auto [first, last] = RedColumns(tab->Label155);
        ASSERT_GE(first, 0);
        EXPECT_EQ(last - first, wholeLast - wholeFirst) << "every digit shows";
        // The count ends at the grid's right edge; its caption ends before its first digit.
        EXPECT_EQ(tab->Label155->geometry().right(), tab->DBGrid9->geometry().right());
        EXPECT_EQ(tab->Label155->y(), tab->Label156->y());
        EXPECT_LT(tab->Label156->geometry().right(), tab->Label155->x() + first - 2);
        EXPECT_EQ(tab->Label156->width(), tab->Label156->sizeHint().width()) << "the caption shows whole";
        // A count that fits leaves the caption at its own place.
        if (count == 7) {
          EXPECT_EQ(tab->Label156->x(), view == 0 ? 850 : 744);
        }
      }
    }
  }
  PS.settings.LanguageCode = 'E';
  Form1->ApplyLanguage();
}

TEST_F(EventsTabTest, LeavingTheTabWithATextTheTablesCannotHoldKeepsTheTabAndChangesNothing) {
  ShowMainWindow();
  Open(kCouple, {{{"Person_id", 1}, {"Event", "BIRT"}, {"Date_ev", "1850"}, {"Place", "Lyon"}},
                 {{"Person_id", 1}, {"Event", "DEAT"}, {"Date_ev", "1900"}}});
  Form1->show();
  Form1->PageControl1->setCurrentWidget(Form1->_pedigree);
  ASSERT_TRUE(DM->PersonList().Locate(QStringLiteral("Person_id"), 1, false));
  Form1->ShowPedigree();
  Form1->PageControl1->setCurrentWidget(tab);
  QCoreApplication::processEvents();
  SelectEvent("BIRT");
  tab->BitBtn10Click();
  // Typed as the keyboard gives it: a key with its text.
  tab->DBEdit7->setFocus();
  QTest::keyClick(tab->DBEdit7, Qt::Key_End);
  for (const QChar c : QString::fromUtf8(" Ő")) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(tab->DBEdit7, &press);
  }
  ASSERT_EQ(tab->DBEdit7->text(), QString::fromUtf8("Lyon Ő"));
  QTabBar* titles = Form1->PageControl1->tabBar();
  const QColor red(255, 0, 0);
  const int events = Form1->PageControl1->indexOf(tab), pedigree = Form1->PageControl1->indexOf(Form1->_pedigree);
  const QString personLine = tab->Label75->text();
  const int pedigreeRows = Form1->_pedigree->SG1->rowCount();
  ASSERT_EQ(titles->tabTextColor(events), red);

  // A click on the pedigree's title and Ctrl+Tab: the editors' message, and the user stays.
  const std::function<void()> leaves[] = {
      [&] { QTest::mouseClick(titles, Qt::LeftButton, {}, titles->tabRect(pedigree).center()); },
      [&] { QTest::keyClick(tab->DBEdit7, Qt::Key_Tab, Qt::ControlModifier); }};
  for (const auto& leave : leaves) {
    fake().messages.clear();
    fake().messageAnswers = {0};
    leave();
    ASSERT_EQ(fake().messages.size(), 1);
    EXPECT_EQ(fake().messages[0].text, UnstorableTextMessage({"Place", QString::fromUtf8("Ő")}, false));
    EXPECT_EQ(Form1->PageControl1->currentWidget(), tab);
    EXPECT_EQ(titles->tabTextColor(events), red);
    EXPECT_NE(titles->tabTextColor(pedigree), red);
    EXPECT_EQ(tab->Label75->text(), personLine);
    EXPECT_EQ(tab->DBEdit7->text(), QString::fromUtf8("Lyon Ő"));
    EXPECT_EQ(Form1->_pedigree->SG1->rowCount(), pedigreeRows);
    EXPECT_EQ(TableRows("select Place from EVENTS where Event = 'BIRT'"), QStringList({"Lyon"}));
  }
  // Corrected, the tab is left and the row written as before.
  QTest::keyClick(tab->DBEdit7, Qt::Key_Backspace);
  QTest::keyClick(tab->DBEdit7, Qt::Key_Backspace);
  fake().messages.clear();
  QTest::mouseClick(titles, Qt::LeftButton, {}, titles->tabRect(pedigree).center());
  EXPECT_TRUE(fake().messages.isEmpty());
  EXPECT_EQ(Form1->PageControl1->currentWidget(), Form1->_pedigree);
  EXPECT_EQ(Form1->_pedigree->SG1->rowCount(), pedigreeRows);
  EXPECT_EQ(Form1->_pedigree->Label129->text(), "1");
  Form1->hide();
}

TEST_F(EventsTabTest, TheBoundEditsTakeNoMoreThanTheirFieldsHold) {
  Open(kCouple, {{{"Person_id", 1}, {"Event", "BIRT"}, {"Date_ev", "1850"}, {"Place", "Lyon"}}});
  ShowFor(1);
  SelectEvent("BIRT");
  tab->BitBtn10Click();
  const struct {
    QLineEdit* edit;
    int size;
  } edits[] = {{tab->DBEdit6, 40}, {tab->DBEdit7, 70}, {tab->DBEdit8, 30}, {tab->DBEdit19, 80}};
  for (const auto& e : edits) {
    EXPECT_EQ(e.edit->maxLength(), e.size) << e.edit->objectName().toStdString();
    e.edit->setFocus();
    e.edit->selectAll();
    QTest::keyClicks(e.edit, QString(e.size + 5, QLatin1Char('7')));
    EXPECT_EQ(e.edit->text().size(), e.size) << e.edit->objectName().toStdString();
  }
  tab->DBEdit6->selectAll();
  QTest::keyClicks(tab->DBEdit6, QStringLiteral("1850"));
  tab->BitBtn25Click();
  EXPECT_EQ(TableRows("select Place from EVENTS"), QStringList({QString(70, QLatin1Char('7'))}));
  tab->_eventsHide();
}

TEST_F(EventsTabTest, ATextTheTablesCannotHoldIsNamedAndTheEditorKeepsTheTypedValues) {
  Open(kCouple, {{{"Person_id", 1}, {"Event", "BIRT"}, {"Date_ev", "1850"}, {"Place", "Lyon"}}});
  // A new event: its place, then its text.
  ShowFor(1);
  tab->BitBtn12Click();
  PickCivil("Death");
  tab->Edit3->setText("1900");
  tab->Edit4->setText(QString::fromUtf8("Łódź"));
  fake().messageAnswers = {0};
  tab->BitBtn25Click();
  ASSERT_EQ(fake().messages.size(), 1);
  EXPECT_EQ(fake().messages[0].text, UnstorableTextMessage({"Place", QString::fromUtf8("Ł")}, false));
  EXPECT_FALSE(tab->BitBtn25->isHidden());
  EXPECT_EQ(tab->Edit4->text(), QString::fromUtf8("Łódź"));
  EXPECT_EQ(TableRows("select Event from EVENTS"), QStringList({"BIRT"}));
  EXPECT_EQ(TableRows("select Death_date from PERSONS where Person_id = 1"), QStringList({""}));
  tab->Edit4->setText("Lodz");
  tab->Edit1->setText(QString::fromUtf8("Pół"));
  fake().messageAnswers = {0};
  tab->BitBtn25Click();
  ASSERT_EQ(fake().messages.size(), 2);
  EXPECT_EQ(fake().messages[1].text, UnstorableTextMessage({"Libelle", QString::fromUtf8("ł")}, false));
  tab->Edit1->setText("Half");
  tab->BitBtn25Click();
  EXPECT_EQ(fake().messages.size(), 2);
  EXPECT_EQ(TableRows("select Event, Place, Libelle from EVENTS"), QStringList({"BIRT|Lyon|", "DEAT|Lodz|Half"}));

  // The bound edits of an event being modified, in French.
  PS.settings.LanguageCode = 'F';
  tab->_eventsHide();
  ShowFor(1);
  SelectEvent("BIRT");
  tab->BitBtn10Click();
  tab->DBEdit7->setText(QString::fromUtf8("Kraków Ő"));
  emit tab->DBEdit7->textEdited(tab->DBEdit7->text());
  fake().messageAnswers = {0};
  tab->BitBtn25Click();
  ASSERT_EQ(fake().messages.size(), 3);
  EXPECT_EQ(fake().messages[2].text, UnstorableTextMessage({"Place", QString::fromUtf8("Ő")}, true));
  EXPECT_FALSE(tab->DBEdit7->isHidden());
  EXPECT_EQ(tab->DBEdit7->text(), QString::fromUtf8("Kraków Ő"));
  EXPECT_EQ(TableRows("select Birth_place from PERSONS where Person_id = 1"), QStringList({""}));
  // Corrected, the same validation writes the event and the person's birth place.
  tab->DBEdit7->setText(QString::fromUtf8("Kraków"));
  emit tab->DBEdit7->textEdited(tab->DBEdit7->text());
  tab->BitBtn25Click();
  EXPECT_EQ(fake().messages.size(), 3);
  EXPECT_EQ(TableRows("select Birth_place from PERSONS where Person_id = 1"), QStringList({QString::fromUtf8("Kraków")}));
  tab->_eventsHide();
}

TEST_F(EventsTabTest, AnEventWithoutATypeOrWithoutAPersonIsRefused) {
  Open(kCouple, {});
  ShowFor(1);
  tab->BitBtn12Click();
  tab->Edit3->setText("1900");
  fake().messageAnswers.push_back(0);
  tab->BitBtn25Click();
  ASSERT_EQ(fake().messages.size(), 1);
  EXPECT_EQ(fake().messages[0].text, "Choose the type of the event.");
  EXPECT_TRUE(TableRows("select * from EVENTS").isEmpty());
  // The editor stays open with what was typed.
  EXPECT_FALSE(tab->BitBtn25->isHidden());
  EXPECT_EQ(tab->Edit3->text(), "1900");
  tab->BitBtn26Click();
  EXPECT_TRUE(tab->BitBtn25->isHidden());
  EXPECT_EQ(tab->CurrentEditMode(), EditMode::Modify);
}

TEST_F(EventsTabTest, AMarriageWithADeletedSpouseKeepsItsIdAndMakesNoFamily) {
  Open(kCouple, {{{"Person_id", 1}, {"Event", "MARR"}, {"Date_ev", "1870"}, {"Spouse", 99}}});
  ShowFor(1);
  EXPECT_EQ(tab->Label94->text(), "*** Spouse unknown ***    (Person id = 0)");
  EXPECT_FALSE(tab->Label94->isHidden());
  EXPECT_EQ(tab->Label153->text(), "Marriage");
  tab->BitBtn10Click();
  EXPECT_FALSE(tab->ComboBox2->isHidden());
  QTest::keyClick(tab->DBEdit6, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(tab->DBEdit6, "1871");
  fake().messageAnswers.push_back(0);
  tab->BitBtn25Click();
  ASSERT_EQ(fake().messages.size(), 1);
  EXPECT_TRUE(fake().messages[0].text.startsWith("Spouse id 99 is not in the database anymore")) << fake().messages[0].text.toStdString();
  EXPECT_EQ(TableRows("select Person_id, Date_ev, Spouse from EVENTS"), QStringList({"1|1871|99"}));
  EXPECT_TRUE(TableRows("select * from FAMILIES").isEmpty());
}

TEST_F(EventsTabTest, DeletingTheLastEventLeavesAnEmptyList) {
  Open(kCouple, {{{"Person_id", 1}, {"Event", "OCCU"}, {"Libelle", "Baker"}}});
  ShowFor(1);
  fake().messageAnswers.push_back(1);  // Cancel
  tab->BitBtn11Click();
  EXPECT_EQ(TableRows("select Event from EVENTS").size(), 1);
  fake().messageAnswers.push_back(0);  // Yes
  tab->BitBtn11Click();
  EXPECT_EQ(fake().messages.size(), 2);
  EXPECT_EQ(fake().messages[1].title, "WARNING    !!!");
  EXPECT_TRUE(TableRows("select * from EVENTS").isEmpty());
  EXPECT_EQ(tab->Label155->text(), "0");
  EXPECT_EQ(tab->CurrentEditMode(), EditMode::Delete);
}

TEST_F(EventsTabTest, ADateThatBreaksTheFormsWarnsOnlyWhileTheBoxIsTicked) {
  UseSettingsFile(SettingsBytes('E'));
  SetGedcomDateValidator([](const QString& text) {
    GedcomDateVerdict v;
    v.valid = !text.contains("FOO");
    return v;
  });
  tab->Edit3->setText("FOO 1850");
  fake().messageAnswers.push_back(0);
  tab->Edit3Exit();
  ASSERT_EQ(fake().messages.size(), 1);
  EXPECT_EQ(fake().messages[0].icon, MsgIcon::Warning);
  EXPECT_TRUE(fake().messages[0].text.startsWith("The date \nFOO 1850\nis not valid.\n\n"));
  tab->Edit3->setText("3 MAY 1923");
  tab->Edit3Exit();
  tab->CheckBox30->click();  // unticked: no warning at all
  tab->DBEdit6->setText("FOO");
  tab->DBEdit6Exit();
  tab->Edit3->setText("FOO 1850");
  tab->Edit3Exit();
  EXPECT_EQ(fake().messages.size(), 1);
  // The text is kept as typed.
  EXPECT_EQ(tab->Edit3->text(), "FOO 1850");
}

TEST_F(EventsTabTest, TheWarningBoxWritesByte954AndCreatesAMissingSettingsFile) {
  UseSettingsFile(SettingsBytes('E'));
  struct Case {
    const char* name;
    QByteArray start;  // empty: no file
  };
  const Case cases[] = {{"no settings file", {}}, {"a short file", QByteArray(100, 'a')},
                        {"a full file", SettingsBytes('F', 'Y', 'Y', 'Y')}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(PS.settings.ConfigFilePath);
    if (!c.start.isEmpty()) {
      ASSERT_TRUE(home->writeSettings(c.start));
    }
    tab->CheckBox30->click();
    const bool ticked = tab->CheckBox30->isChecked();
    const QByteArray bytes = home->readFile(QStringLiteral("config/Kinfolio/Kinfolio.conf"));
    ASSERT_EQ(bytes.size(), 955);
    EXPECT_EQ(bytes[954], ticked ? 'Y' : 'N');
    QByteArray before = c.start.isEmpty() ? QByteArray(954, '\0') : c.start.left(954);
    before = before.leftJustified(954, '\0');
    EXPECT_EQ(bytes.left(954), before);
  }
  // A settings file that cannot be written: the error box, and the box keeps its state.
  PS.settings.ConfigFilePath = home->sub(QStringLiteral("not-a-file"));
  fake().messageAnswers.push_back(0);
  const bool before = tab->CheckBox30->isChecked();
  tab->CheckBox30->click();
  EXPECT_NE(tab->CheckBox30->isChecked(), before);
  ASSERT_EQ(fake().messages.size(), 1);
  EXPECT_EQ(fake().messages[0].text, "The file \n\n" + PS.settings.ConfigFilePath + "\n\ncannot be rewrited");
}

}  // namespace
}  // namespace kf::test
