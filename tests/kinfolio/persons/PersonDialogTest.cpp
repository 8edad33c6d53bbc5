// The person dialog over small databases: what it shows, the parent pickers, the picture choice,
// "Today", and how Validation and Cancel leave the PERSONS and FAMILIES tables.
#include <QApplication>
#include <QCursor>
#include <QRegularExpression>
#include <QTest>

#include "kinfolio/app/common/StorableText.h"
#include "kinfolio/persons/ParentCandidates.h"
#include "kinfolio/persons/PersonDialog.h"
#include "kinfolio/persons/PersonPages.h"
#include "kinfolio/persons/PedigreeTab.h"
#include "kinfolio/persons/PersonsTab.h"
#include "kinfolio/shell/OpenDatabase.h"
#include "PersonsFixture.h"

namespace kf::test {
namespace {

class PersonDialog : public PersonsDatabaseTest {
 protected:
  void TearDown() override {
    Form3->hide();
    PersonsDatabaseTest::TearDown();
  }

  // As the Modify button opens the dialog.
  void StartModify(int id) {
    Select(id);
    Form3->SetEditMode(EditMode::Modify);
    Form3->show();
    ASSERT_TRUE(Form3->isVisible());
  }
  // As the Create button opens it: the new row is inserted with the next id and written at once.
  int StartCreate() {
    const int id = ++PS.ids.LastPersonId;
    DM->PersonList().Insert();
    DM->PersonList().FieldByName("Person_id").SetAsInteger(id);
    Form3->SetEditMode(EditMode::Create);
    DM->PostPersonList(EditMode::Create);
    Form3->ColourForNewPerson();
    Form3->show();
    return id;
  }
  void Type(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
  QStringList Items(QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
  }
  void Pick(PersonPicker* box, const QString& text) {
    box->showPopup();  // fills the list
    box->hidePopup();
    const int i = box->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    box->setCurrentIndex(i);
    emit box->activated(i);
  }
};

TEST_F(PersonDialog, ShowsTheRowItsParentsAndTheirFamilies) {
  Open("Show",
       {{{"Person_id", 1}, {"Given", "Paul"}, {"Surname", "Roux"}, {"Sex", "M"}, {"Father_id", 2}, {"Mother_id", 9},
         {"Famc", 5}, {"File_objet", "/p/paul.jpg"}},
        {{"Person_id", 2}, {"Given", "Jean"}, {"Surname", "Roux"}, {"Sex", "M"}, {"Famc", 7}}},
       {{{"Family_id", 5}, {"Husband_id", 2}, {"Wife_id", 9}}});
  StartModify(1);
  EXPECT_EQ(Form3->DBEdit1->text(), "Paul");
  EXPECT_EQ(Form3->DBEdit23->text(), "5");
  EXPECT_EQ(Form3->DBComboBox1->currentText(), "M");
  EXPECT_EQ(Form3->ComboBox3->currentText(), "ROUX   jean       (Person id = 2)");
  EXPECT_EQ(Form3->ComboBox4->currentText(), "");  // the mother's id names nobody; it stays in the row
  EXPECT_EQ(DM->PersonList().FieldByName("Mother_id").AsInteger(), 9);
  EXPECT_EQ(Form3->RichEdit1->text(), "7");
  EXPECT_EQ(Form3->RichEdit2->text(), "0");
  EXPECT_EQ(Form3->Edit1->text(), "/p/paul.jpg");
  EXPECT_EQ(Form3->BitBtn1->text(), "Apply");
  EXPECT_EQ(Form3->DBEdit1->maxLength(), 50);
  EXPECT_EQ(Form3->DBEdit6->toolTip(), "60 max");
  // Nothing else of the program takes input while the dialog edits the current row.
  EXPECT_EQ(QApplication::activeModalWidget(), Form3);
  Form3->BitBtn2Click();
  EXPECT_FALSE(Form3->isVisible());

  PS.settings.LanguageCode = 'F';
  StartModify(2);
  EXPECT_EQ(Form3->BitBtn1->text(), "Valider");
  EXPECT_EQ(Form3->BitBtn2->text(), "Annuler");
  EXPECT_EQ(Form3->ComboBox3->currentText(), "");
}

TEST_F(PersonDialog, EveryEditShowsTheStartOfItsTextAndTakesNoMoreThanItsFieldHolds) {
  const QString given = QStringLiteral("Marie-Antoinette-Josèphe-Jeanne-de-Habsbourg-Lorrai");
  Open("Long", {{{"Person_id", 1}, {"Surname", "de Habsbourg-Lorraine d'Autr"}, {"Given", given.left(50)},
                 {"Nickname", "Madame Déficit Reine"}, {"Description", "Reine de France et de Navarre."}}});
  for (int opening = 0; opening < 2; ++opening) {
    StartModify(1);
    for (QLineEdit* e : Form3->findChildren<QLineEdit*>()) {
      if (!e->isVisible()) continue;
      EXPECT_EQ(e->cursorPosition(), 0) << e->objectName().toStdString() << " opening " << opening;
      // What the user sees: the text's first letter at the edit's left.
      if (!e->text().isEmpty()) {
        EXPECT_LT(e->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(), 10) << e->objectName().toStdString();
      }
    }
    // The user goes to the end of the name and types there; the next opening starts at 0 again.
    Form3->DBEdit1->setFocus();
    QTest::keyClick(Form3->DBEdit1, Qt::Key_End);
    Form3->BitBtn2Click();
  }
  // Each bound edit takes at most what its field holds: the nickname's 20, typed past its end.
  StartModify(1);
  QLineEdit* nick = Form3->DBEdit5;
  Type(nick, QString(30, QLatin1Char('n')));
  EXPECT_EQ(nick->text(), QString(20, QLatin1Char('n')));
  for (DBEdit* e : Form3->findChildren<DBEdit*>()) {
    const auto f = DM->PersonList().FindField(e->dataField());
    ASSERT_TRUE(f) << e->objectName().toStdString();
    if (f->IsNumber()) continue;
    ASSERT_GT(f->Size(), 0) << e->objectName().toStdString();
    EXPECT_LE(e->maxLength(), f->Size()) << e->objectName().toStdString();
  }
  Form3->BitBtn1Click();
  EXPECT_EQ(Stored(1, "Nickname").toString(), QString(20, QLatin1Char('n')));
}

TEST_F(PersonDialog, PickersListTheRightSexInOrderAndPickByIdNotByText) {
  Open("Pick", {{{"Person_id", 1}, {"Given", "Kid"}, {"Surname", "Zed"}, {"Sex", "M"}},
                {{"Person_id", 2}, {"Given", "Bob"}, {"Surname", "Adam"}, {"Sex", "M"}, {"Birth_date", "1901"}},
                {{"Person_id", 3}, {"Given", "Bob"}, {"Surname", "Adam"}, {"Sex", "?"}, {"Birth_date", "1900"}},
                {{"Person_id", 4}, {"Given", "Eve"}, {"Surname", "Adam"}, {"Sex", "F"}},
                {{"Person_id", 5}, {"Given", "NoSex"}, {"Surname", "Bee"}},
                {{"Person_id", 17}, {"Given", "O'Hara \"J\""}, {"Surname", "Dup=nt (Id = 3)"}, {"Sex", "M"}}});
  StartModify(1);
  Form3->ComboBox3->showPopup();
  Form3->ComboBox3->hidePopup();
  EXPECT_EQ(Items(Form3->ComboBox3),
            (QStringList{"ADAM   bob       (Person id = 3)", "ADAM   bob       (Person id = 2)",
                         "DUP=NT (ID = 3)   o'hara \"j\"       (Person id = 17)", "ZED   kid       (Person id = 1)",
                         "*** Father unknown ***    (Person id = 0)"}));
  Form3->ComboBox4DropDown();
  EXPECT_EQ(Items(Form3->ComboBox4),
            (QStringList{"ADAM   bob       (Person id = 3)", "ADAM   eve       (Person id = 4)",
                         "*** Mother unknown ***    (Person id = 0)"}));

  // A name holding "=" and ")" still gives its own id.
  Pick(Form3->ComboBox3, "DUP=NT (ID = 3)   o'hara \"j\"       (Person id = 17)");
  EXPECT_EQ(DM->PersonList().FieldByName("Father_id").AsInteger(), 17);
  EXPECT_EQ(Form3->DBEdit24->text(), "17");
  Pick(Form3->ComboBox4, "ADAM   eve       (Person id = 4)");
  EXPECT_EQ(DM->PersonList().FieldByName("Mother_id").AsInteger(), 4);
  Pick(Form3->ComboBox4, "*** Mother unknown ***    (Person id = 0)");
  EXPECT_EQ(DM->PersonList().FieldByName("Mother_id").AsInteger(), 0);
  EXPECT_TRUE(Stored(1, "Father_id").isNull());  // nothing written before Validation
}

// Lists the user drops down after reading the dialog a moment, made meanwhile on another thread:
// the same persons in the same order as when dropped down at once.
TEST_F(PersonDialog, PickersDroppedDownAfterAMomentListWhatTheyListAtOnce) {
  Open("Later", {{{"Person_id", 1}, {"Given", "Kid"}, {"Surname", "Zed"}, {"Sex", "M"}},
                 {{"Person_id", 2}, {"Given", "Bob"}, {"Surname", "Adam"}, {"Sex", "M"}, {"Birth_date", "1901"}},
                 {{"Person_id", 3}, {"Given", "Bob"}, {"Surname", "Adam"}, {"Sex", "?"}, {"Birth_date", "1900"}},
                 {{"Person_id", 4}, {"Given", "Eve"}, {"Surname", "Adam"}, {"Sex", "F"}},
                 {{"Person_id", 5}, {"Given", "NoSex"}, {"Surname", "Bee"}}});
  StartModify(1);
  QTest::qWait(300);
  Form3->ComboBox3->showPopup();
  Form3->ComboBox3->hidePopup();
  EXPECT_EQ(Items(Form3->ComboBox3),
            (QStringList{"ADAM   bob       (Person id = 3)", "ADAM   bob       (Person id = 2)",
                         "ZED   kid       (Person id = 1)", "*** Father unknown ***    (Person id = 0)"}));
  Form3->ComboBox4DropDown();
  EXPECT_EQ(Items(Form3->ComboBox4),
            (QStringList{"ADAM   bob       (Person id = 3)", "ADAM   eve       (Person id = 4)",
                         "*** Mother unknown ***    (Person id = 0)"}));
}

// The dropped-down list draws what a box filled item by item with the same texts draws: the same rows
// on screen, in both languages, from its first items and from its last after a scroll; a pick
// afterwards still gives the picked person's id.
TEST_F(PersonDialog, TheDroppedDownListDrawsWhatABoxFilledItemByItemDraws) {
  Open("Drawn", {{{"Person_id", 1}, {"Given", "Kid"}, {"Surname", "Zed"}, {"Sex", "M"}},
                 {{"Person_id", 2}, {"Given", "Bob"}, {"Surname", "Adam"}, {"Sex", "M"}},
                 {{"Person_id", 3}, {"Given", "Élise"}, {"Surname", "Ému"}, {"Sex", "?"}},
                 {{"Person_id", 4}, {"Given", "Eve"}, {"Surname", "Adam"}, {"Sex", "F"}},
                 {{"Person_id", 5}, {"Given", "Noé"}, {"Surname", "Bee"}},
                 {{"Person_id", 6}, {"Given", "Luc"}, {"Surname", "Roux"}, {"Sex", "M"}},
                 {{"Person_id", 7}, {"Given", "Jean Marie Joseph Alphonse"}, {"Surname", "de la Grande Maison"},
                  {"Sex", "M"}},
                 {{"Person_id", 8}, {"Given", "Paul"}, {"Surname", "Dupont"}, {"Sex", "M"}},
                 {{"Person_id", 9}, {"Given", "Anne"}, {"Surname", "Vert"}, {"Sex", "F"}},
                 {{"Person_id", 10}, {"Given", "Max"}, {"Surname", "Zola"}, {"Sex", "M"}}});
  for (const char language : {'E', 'F'}) {
    PS.settings.LanguageCode = language;
    // The pointer away from both lists: no row is drawn as hovered.
    QCursor::setPos(QPoint(5000, 5000));
    StartModify(1);
    PersonPicker* box = Form3->ComboBox3;
    box->setMaxVisibleItems(4);  // fewer rows than items: the list scrolls
    QComboBox plain(Form3);
    plain.setEditable(true);
    plain.lineEdit()->setReadOnly(true);
    plain.setMaxVisibleItems(4);
    plain.setGeometry(box->geometry());
    plain.show();
    box->showPopup();
    ASSERT_TRUE(box->view()->isVisible());
    for (int i = 0; i < box->count(); ++i) plain.addItem(box->itemText(i), box->itemData(i));
    plain.setCurrentIndex(-1);  // as the picker leaves it after each filling
    ASSERT_EQ(plain.count(), 8);
    EXPECT_EQ(box->itemText(7), language == 'F' ? "*** Père inconnu ***    (Id personne = 0)"
                                                : "*** Father unknown ***    (Person id = 0)");
    const auto grab = [](QComboBox* b, bool end) {
      // The same row highlighted in both, whichever of them the focus gave a current row.
      b->view()->setCurrentIndex(b->model()->index(end ? 6 : 1, 0));
      if (end) b->view()->scrollToBottom();
      else b->view()->scrollToTop();
      QCoreApplication::processEvents();
      return b->view()->viewport()->grab().toImage();
    };
    const QImage pickerTop = grab(box, false), pickerEnd = grab(box, true);
    box->hidePopup();
    plain.showPopup();
    const QImage plainTop = grab(&plain, false), plainEnd = grab(&plain, true);
    plain.hidePopup();
    EXPECT_FALSE(pickerTop.isNull());
    EXPECT_EQ(pickerTop, plainTop) << language;
    EXPECT_EQ(pickerEnd, plainEnd) << language;
    EXPECT_NE(pickerTop, pickerEnd) << language;  // the scroll showed other rows
    box->setMaxVisibleItems(24);
    Pick(box, language == 'F' ? "DE LA GRANDE MAISON   jean marie joseph alphonse       (Id personne = 7)"
                              : "DE LA GRANDE MAISON   jean marie joseph alphonse       (Person id = 7)");
    EXPECT_EQ(DM->PersonList().FieldByName("Father_id").AsInteger(), 7);
    Form3->BitBtn2Click();
  }
}

// A list read once stays while the persons are unchanged: another drop-down in the other language
// shows the same persons in that language, and a person changed elsewhere shows at the next one.
TEST_F(PersonDialog, TheListFollowsTheLanguageAndTheChangedPersons) {
  Open("Again", {{{"Person_id", 1}, {"Given", "Kid"}, {"Surname", "Zed"}, {"Sex", "M"}},
                 {{"Person_id", 2}, {"Given", "Bob"}, {"Surname", "Bee"}, {"Sex", "M"}},
                 {{"Person_id", 3}, {"Given", "Eve"}, {"Surname", "Adam"}, {"Sex", "F"}}});
  StartModify(1);
  Form3->ComboBox3DropDown();
  EXPECT_EQ(Items(Form3->ComboBox3), (QStringList{"BEE   bob       (Person id = 2)", "ZED   kid       (Person id = 1)",
                                                  "*** Father unknown ***    (Person id = 0)"}));
  PS.settings.LanguageCode = 'F';
  Form3->ComboBox3DropDown();
  EXPECT_EQ(Items(Form3->ComboBox3),
            (QStringList{"BEE   bob       (Id personne = 2)", "ZED   kid       (Id personne = 1)",
                         "*** Père inconnu ***    (Id personne = 0)"}));
  EXPECT_EQ(Form3->ComboBox3->currentIndex(), -1);
  Form3->BitBtn2Click();

  db::Table& persons = DM->Persons();
  ASSERT_TRUE(persons.Locate("Person_id", 3, false));
  persons.Edit();
  persons.FieldByName("Sex").SetAsString("M");
  persons.FieldByName("Surname").SetAsString("Cole");
  persons.Post();
  StartModify(1);
  Form3->ComboBox3DropDown();
  EXPECT_EQ(Items(Form3->ComboBox3),
            (QStringList{"BEE   bob       (Id personne = 2)", "COLE   eve       (Id personne = 3)",
                         "ZED   kid       (Id personne = 1)", "*** Père inconnu ***    (Id personne = 0)"}));
  Pick(Form3->ComboBox3, "COLE   eve       (Id personne = 3)");
  EXPECT_EQ(DM->PersonList().FieldByName("Father_id").AsInteger(), 3);
  Form3->BitBtn2Click();

  // A change of what the list does not show leaves the box as it was; a change of a name after it
  // shows at the next drop-down.
  const struct {
    const char* field;
    const char* value;
    const char* first;
  } changes[] = {{"Nickname", "Bobby", "BEE   bob       (Id personne = 2)"},
                 {"Given", "Rob", "BEE   rob       (Id personne = 2)"}};
  for (const auto& change : changes) {
    SCOPED_TRACE(change.field);
    ASSERT_TRUE(persons.Locate("Person_id", 2, false));
    persons.Edit();
    persons.FieldByName(change.field).SetAsString(change.value);
    persons.Post();
    StartModify(1);
    Form3->ComboBox3DropDown();
    const QStringList items = Items(Form3->ComboBox3);
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items.first(), change.first);
    EXPECT_EQ(items[1], "COLE   eve       (Id personne = 3)");
    Form3->BitBtn2Click();
  }
}

// Each edit through the dialog or the persons tab, then both drop-downs: the lists brought up to
// date show, in either language, what lists read afresh show.
TEST_F(PersonDialog, TheListsAfterEachEditShowWhatAFreshReadingShows) {
  Open("Edits", {{{"Person_id", 1}, {"Given", "Jean"}, {"Surname", "Roux"}, {"Sex", "M"}},
                 {{"Person_id", 2}, {"Given", "Anne"}, {"Surname", "Émond"}, {"Sex", "F"}},
                 {{"Person_id", 3}, {"Given", "jean"}, {"Surname", "ROUX"}, {"Sex", "?"}},
                 {{"Person_id", 4}, {"Given", "Luc"}, {"Surname", "Eber"}, {"Sex", "M"}}});
  auto fresh = [](bool fathers) {
    ParentCandidates plain{fathers ? QStringLiteral("F") : QStringLiteral("M")};
    db::Query reader;
    plain.ReadAll(DM->Persons().GetSession(), DM->Persons().LogicalName(), reader);
    QStringList texts;
    for (const ParentCandidates::Candidate& c : plain.Candidates())
      texts << PersonPickerText(c.surname, c.given, c.id, PS.French());
    return texts;
  };
  auto check = [&](const char* after) {
    SCOPED_TRACE(after);
    StartModify(1);
    for (char language : {'E', 'F'}) {
      PS.settings.LanguageCode = language;
      Form3->ComboBox3DropDown();
      Form3->ComboBox4DropDown();
      QStringList fathers = Items(Form3->ComboBox3), mothers = Items(Form3->ComboBox4);
      ASSERT_FALSE(fathers.isEmpty());
      ASSERT_FALSE(mothers.isEmpty());
      fathers.removeLast();  // the unknown parent
      mothers.removeLast();
      EXPECT_EQ(fathers, fresh(true));
      EXPECT_EQ(mothers, fresh(false));
    }
    Form3->BitBtn2Click();
  };
  auto modify = [&](int id, const char* field, const QString& value) {
    StartModify(id);
    DM->PersonList().Edit();
    DM->PersonList().FieldByName(QLatin1String(field)).SetAsString(value);
    Form3->BitBtn1Click();
    ASSERT_FALSE(Form3->isVisible());
  };
  check("the first reading");
  const int added = StartCreate();
  Type(Form3->DBEdit1, "Jean");
  Type(Form3->DBEdit2, "Roux");
  Form3->BitBtn1Click();  // an empty sex is stored as unknown: both lists take the person
  check("a person added");
  modify(4, "Surname", QStringLiteral("Ébert"));
  check("a rename");
  modify(1, "Sex", QStringLiteral("F"));
  check("a change of sex");
  Select(added);
  fake().messageAnswers = {0, 0, 0};
  Form1->_persons->BitBtn4Click();
  EXPECT_EQ(Stored(added, "Person_id"), QVariant());
  check("a deletion");
}

// Saves that keep, take away or bring a surname's letter: after each, the letter buttons are those
// a full probe of the persons shows.
TEST_F(PersonDialog, TheLetterButtonsAfterEachSaveAreThoseAFullProbeShows) {
  Open("Letters", {{{"Person_id", 1}, {"Given", "Jean"}, {"Surname", "Roux"}, {"Sex", "M"}},
                   {{"Person_id", 2}, {"Given", "Anne"}, {"Surname", "roche"}, {"Sex", "F"}},
                   {{"Person_id", 3}, {"Given", "Luc"}, {"Surname", "Eber"}, {"Sex", "M"}}});
  PedigreeTab* page = Form1->_pedigree;
  auto shown = [page] {
    QString letters;
    for (QPushButton* b : page->LetterButtons()) letters += b->isHidden() ? u'.' : b->text().front();
    return letters;
  };
  struct Save {
    int id;  // 0: a new person
    const char* surname;
  };
  const Save saves[] = {{1, "Rivière"}, {3, "Émond"}, {0, "Zola"}, {0, "Écu"}, {2, "Abel"}, {1, "zèbre"},
                        {0, "eber"},     {3, ""},      {0, ""}};
  page->RefreshLetterButtons();
  for (const Save& save : saves) {
    SCOPED_TRACE(save.surname);
    if (save.id > 0)
      StartModify(save.id);
    else
      StartCreate();
    DM->PersonList().Edit();
    DM->PersonList().FieldByName("Surname").SetAsString(QString::fromUtf8(save.surname));
    Form3->BitBtn1Click();
    ASSERT_FALSE(Form3->isVisible());
    const QString afterSave = shown();
    page->RefreshLetterButtons();
    EXPECT_EQ(afterSave, shown());
  }
}

TEST_F(PersonDialog, ValidationFindsOrCreatesTheFamilyOfTheParents) {
  Open("Save",
       {{{"Person_id", 1}, {"Given", "Jean"}, {"Surname", "Roux"}, {"Sex", "M"}},
        {{"Person_id", 2}, {"Given", "Anne"}, {"Surname", "Vert"}, {"Sex", "F"}},
        {{"Person_id", 3}, {"Given", "Kid"}, {"Surname", "Roux"}, {"Sex", "M"}}},
       {{{"Family_id", 0}, {"Husband_id", 0}, {"Wife_id", 0}},  // as the quick-entry tool writes it
        {{"Family_id", 4}, {"Husband_id", 1}, {"Wife_id", 2}},
        {{"Family_id", 6}, {"Husband_id", 1}, {"Wife_id", 2}}});
  ASSERT_EQ(PS.ids.LastFamilyId, 6);

  // No parents: a 0/0 family with id 0 is not reused; a new one is made, then reused.
  const int first = StartCreate();
  Type(Form3->DBEdit1, "Solo");
  Form3->BitBtn1Click();
  EXPECT_FALSE(Form3->isVisible());
  EXPECT_EQ(Stored(first, "Given").toString(), "Solo");
  EXPECT_EQ(Stored(first, "Famc").toInt(), 7);
  EXPECT_EQ(Stored(first, "Sex").toString(), "?");  // an empty sex is stored as unknown
  EXPECT_EQ(Count("FAMILIES", "where Husband_id = 0 and Wife_id = 0"), 2);
  const int second = StartCreate();
  Form3->BitBtn1Click();
  EXPECT_EQ(Stored(second, "Famc").toInt(), 7);
  EXPECT_EQ(Count("FAMILIES"), 4);
  EXPECT_EQ(PS.ids.LastFamilyId, 7);
  EXPECT_EQ(Form1->_pedigree->Label160->text(), "5");
  EXPECT_EQ(PS.pedigree.CurrentPersonId, second);  // the saved person is drawn

  // Both parents of an existing family: its first row is used.
  StartModify(3);
  Pick(Form3->ComboBox3, "ROUX   jean       (Person id = 1)");
  Pick(Form3->ComboBox4, "VERT   anne       (Person id = 2)");
  Form3->BitBtn1Click();
  EXPECT_EQ(Stored(3, "Famc").toInt(), 4);
  EXPECT_EQ(Stored(3, "Father_id").toInt(), 1);
  EXPECT_EQ(Count("FAMILIES"), 4);

  // Only a father: the family (father, 0) is made; the old pair's family stays as it was.
  StartModify(3);
  Pick(Form3->ComboBox4, "*** Mother unknown ***    (Person id = 0)");
  Form3->BitBtn1Click();
  EXPECT_EQ(Stored(3, "Famc").toInt(), 8);
  EXPECT_EQ(Count("FAMILIES", "where Family_id = 8 and Husband_id = 1 and Wife_id = 0"), 1);
  EXPECT_EQ(Count("FAMILIES", "where Family_id = 4 and Husband_id = 1 and Wife_id = 2"), 1);
}

// The saved row holds the parents' family and the picture path, whether they change or not and
// whether another field was typed first.
TEST_F(PersonDialog, TheSavedRowHoldsTheFamilyAndThePicturePathWhateverChanged) {
  struct Case {
    const char* given;  // typed first, or nothing
    int famcBefore;
    const char* pathBefore;
    const char* pathAfter;
  };
  const Case cases[] = {
      {"Typed", 5, "/a.jpg", "/a.jpg"}, {"Typed", 5, "/a.jpg", ""}, {"Typed", 9, "", "/b.jpg"},
      {"", 5, "/a.jpg", "/a.jpg"},      {"", 9, "/a.jpg", "/b.jpg"}, {"", 5, "", ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.given << " " << c.famcBefore << " " << c.pathBefore << " -> " << c.pathAfter);
    Open(QStringLiteral("Saved%1").arg(++n),
         {{{"Person_id", 1}, {"Given", "Ann"}, {"Famc", c.famcBefore}, {"File_objet", c.pathBefore}}},
         {{{"Family_id", 5}, {"Husband_id", 0}, {"Wife_id", 0}}});
    StartModify(1);
    if (*c.given) Type(Form3->DBEdit1, c.given);
    Form3->Edit1->setText(QString::fromUtf8(c.pathAfter));
    Form3->BitBtn1Click();
    EXPECT_FALSE(Form3->isVisible());
    EXPECT_EQ(Stored(1, "Given").toString(), *c.given ? c.given : "Ann");
    EXPECT_EQ(Stored(1, "Famc").toInt(), 5);
    EXPECT_EQ(Stored(1, "File_objet").toString(), c.pathAfter);
    EXPECT_EQ(Stored(1, "File_objet").isNull(), !*c.pathAfter);
    EXPECT_EQ(DM->PersonList().FieldByName("File_objet").AsString(), c.pathAfter);
  }
}

TEST_F(PersonDialog, CancelOfACreationRemovesOnlyTheNewPersonAndGivesItsIdBack) {
  Open("Cancel", {{{"Person_id", 1}, {"Given", "Ann"}, {"Surname", "Adam"}},
                  {{"Person_id", 2}, {"Given", "Bob"}, {"Surname", "Bern"}}});
  const int id = StartCreate();
  ASSERT_EQ(id, 3);
  EXPECT_EQ(Count("PERSONS"), 3);  // the new person exists from the start
  Type(Form3->DBEdit1, "Temp");
  // Even with the list moved off the new row, only that row goes.
  DM->PersonList().Cancel();
  ASSERT_TRUE(DM->PersonList().Locate("Person_id", 1, false));
  Form3->BitBtn2Click();
  EXPECT_FALSE(Form3->isVisible());
  EXPECT_EQ(Count("PERSONS"), 2);
  EXPECT_EQ(Count("PERSONS", "where Person_id in (1, 2)"), 2);
  EXPECT_EQ(DM->PersonList().RecordCount(), 2);
  EXPECT_EQ(PS.ids.LastPersonId, 2);
  EXPECT_EQ(Form3->CurrentEditMode(), EditMode::Delete);
  EXPECT_EQ(DM->PersonListWriteMode(), EditMode::Delete);
  EXPECT_EQ(Form1->_pedigree->Label160->text(), "2");
  EXPECT_EQ(Count("FAMILIES"), 0);

  EXPECT_EQ(StartCreate(), 3);  // the id is used again
  Form3->BitBtn1Click();
  EXPECT_EQ(Count("PERSONS"), 3);
}

TEST_F(PersonDialog, CancelOfAModificationPutsEveryFieldBack) {
  Open("Undo", {{{"Person_id", 1}, {"Given", "Ann"}, {"Surname", "Adam"}, {"Sex", "F"}, {"File_objet", "/a.jpg"}},
                {{"Person_id", 2}, {"Given", "Bob"}, {"Surname", "Bern"}, {"Sex", "M"}}});
  StartModify(1);
  Type(Form3->DBEdit1, "Changed");
  Pick(Form3->ComboBox3, "BERN   bob       (Person id = 2)");
  Form3->BitBtn3Click();
  fake().fileAnswers = {QStringLiteral("/pictures/b.jpg")};
  Form3->BitBtn4Click();
  EXPECT_EQ(Form3->Edit1->text(), "/pictures/b.jpg");
  Form3->BitBtn2Click();
  EXPECT_EQ(DM->PersonList().FieldByName("Given").AsString(), "Ann");
  EXPECT_EQ(DM->PersonList().FieldByName("Father_id").AsInteger(), 0);
  EXPECT_TRUE(DM->PersonList().FieldByName("Change_date").AsString().isEmpty());
  EXPECT_EQ(Stored(1, "Given").toString(), "Ann");
  EXPECT_EQ(Count("PERSONS"), 2);
  StartModify(1);
  EXPECT_EQ(Form3->Edit1->text(), "/a.jpg");  // the path comes from the row again
  EXPECT_EQ(Form3->DBEdit1->text(), "Ann");
}

TEST_F(PersonDialog, AFailedWriteKeepsTheDialogOpenWithTheTypedValues) {
  Open("Fail", {{{"Person_id", 1}, {"Given", "Ann"}, {"Surname", "Adam"}}});
  StartModify(1);
  Type(Form3->DBEdit2, "Newname");
  DM->UpdateSQL1.ModifySQL().Clear();
  DM->UpdateSQL1.ModifySQL().Add("update PERSONS set No_such_field = 1 where Person_id = :OLD_Person_id");
  fake().messageAnswers = {0};
  const int lastFamily = PS.ids.LastFamilyId;
  Form3->BitBtn1Click();
  ASSERT_EQ(fake().messages.size(), 1);
  // The command's words, then why the change was not saved.
  EXPECT_TRUE(fake().messages[0].text.startsWith("Post Error, update person\n\nThe change was not saved"))
      << fake().messages[0].text.toStdString();
  EXPECT_TRUE(Form3->isVisible());
  EXPECT_EQ(Form3->DBEdit2->text(), "Newname");
  EXPECT_EQ(Stored(1, "Surname").toString(), "Adam");
  // The family made for the person was written with it, so it went with the failed write.
  EXPECT_EQ(Count("FAMILIES"), 0);
  EXPECT_EQ(PS.ids.LastFamilyId, lastFamily);

  SetPersonListUpdateStatements(DM->UpdateSQL1, "PERSONS");
  Form3->BitBtn1Click();  // tried again: written, one family made
  EXPECT_FALSE(Form3->isVisible());
  EXPECT_EQ(Stored(1, "Surname").toString(), "Newname");
  EXPECT_EQ(Count("FAMILIES"), 1);
}

TEST_F(PersonDialog, ATextTheTablesCannotHoldIsNamedAndTheDialogKeepsTheTypedValues) {
  Open("Polish", {{{"Person_id", 1}, {"Given", "Ann"}, {"Surname", "Adam"}}});
  struct Case {
    char language;
    QLineEdit* (*edit)();
    const char* typed;
    const char* field;
    const char* character;
  };
  const Case cases[] = {
      {'E', [] { return static_cast<QLineEdit*>(Form3->DBEdit2); }, "Łukasz", "Surname", "Ł"},
      {'F', [] { return static_cast<QLineEdit*>(Form3->DBEdit17); }, "Née à Łódź", "Description", "Ł"},
      {'E', [] { return static_cast<QLineEdit*>(Form3->DBEdit1); }, "Ann 😀", "Given", "😀"},
  };
  for (const Case& c : cases) {
    PS.settings.LanguageCode = c.language;
    StartModify(1);
    QLineEdit* edit = c.edit();
    const QString typed = QString::fromUtf8(c.typed);
    edit->setText(typed);
    emit edit->textEdited(typed);
    fake().messageAnswers = {0};
    Form3->BitBtn1Click();
    ASSERT_EQ(fake().messages.size(), 1) << c.typed;
    const QString text = fake().messages[0].text;
    EXPECT_EQ(text, UnstorableTextMessage({QLatin1String(c.field), QString::fromUtf8(c.character)}, c.language == 'F'));
    EXPECT_TRUE(text.contains(QLatin1String(c.field)) && text.contains(QString::fromUtf8(c.character))) << c.typed;
    fake().messages.clear();
    EXPECT_TRUE(Form3->isVisible());
    EXPECT_EQ(edit->text(), typed);
    EXPECT_EQ(Stored(1, "Surname").toString(), "Adam");
    EXPECT_EQ(Count("FAMILIES"), 0);  // nothing at all was written
    Form3->BitBtn2Click();
  }
  // The chosen picture's path is checked as well.
  StartModify(1);
  fake().fileAnswers = {QString::fromUtf8("/photos/Łódź.jpg")};
  Form3->BitBtn4Click();
  fake().messageAnswers = {0};
  Form3->BitBtn1Click();
  ASSERT_EQ(fake().messages.size(), 1);
  EXPECT_TRUE(fake().messages[0].text.contains("File_objet"));
  EXPECT_TRUE(Form3->isVisible());
  Form3->BitBtn2Click();
}

TEST_F(PersonDialog, PicturePathLongerThanItsFieldIsRefused) {
  Open("Pics", {{{"Person_id", 1}, {"Given", "Ann"}, {"File_objet", "/old.jpg"}}});
  StartModify(1);
  const QString sixty = "/" + QString(55, 'p') + ".jpg";
  ASSERT_EQ(sixty.size(), 60);
  fake().fileAnswers = {sixty, sixty + "x", std::nullopt};
  fake().messageAnswers = {0};
  Form3->BitBtn4Click();
  EXPECT_EQ(Form3->Edit1->text(), sixty);
  ASSERT_EQ(fake().files.size(), 1);
  EXPECT_EQ(fake().files[0].title, "Choose the picture file");
  EXPECT_EQ(fake().files[0].initialDir, PS.settings.DatabasesDir);
  EXPECT_TRUE(fake().messages.isEmpty());
  Form3->BitBtn4Click();  // 61 characters: message, the path before it stays
  ASSERT_EQ(fake().messages.size(), 1);
  EXPECT_EQ(fake().messages[0].icon, MsgIcon::Error);
  EXPECT_TRUE(fake().messages[0].text.startsWith("The file name \n" + sixty + "x\nis more than 60"));
  EXPECT_EQ(Form3->Edit1->text(), sixty);
  Form3->BitBtn4Click();  // cancelled
  EXPECT_EQ(Form3->Edit1->text(), sixty);
  Form3->BitBtn1Click();
  EXPECT_EQ(Stored(1, "File_objet").toString(), sixty);
}

TEST_F(PersonDialog, TheChangeDateShowsAsStoredWithItsMonthInCapitalAndSmallLetters) {
  struct Case {
    const char* stored;
    const char* shown;
  };
  const Case cases[] = {{"8 FEB 2021", "8 Feb 2021"},   {"12 MAR 1999", "12 Mar 1999"}, {"08 feb 2021", "08 Feb 2021"},
                        {"FEB 2021", "FEB 2021"},       {"ABT 1850", "ABT 1850"},       {"", ""},
                        {"1 JAN 5", "1 Jan 5"}};
  Open("Changed", {{{"Person_id", 1}, {"Change_date", cases[0].stored}}, {{"Person_id", 2}, {"Change_date", cases[1].stored}},
                   {{"Person_id", 3}, {"Change_date", cases[2].stored}}, {{"Person_id", 4}, {"Change_date", cases[3].stored}},
                   {{"Person_id", 5}, {"Change_date", cases[4].stored}}, {{"Person_id", 6}, {"Change_date", cases[5].stored}},
                   {{"Person_id", 7}, {"Change_date", cases[6].stored}}});
  for (int i = 0; i < int(std::size(cases)); ++i) {
    StartModify(i + 1);
    EXPECT_EQ(Form3->DBEdit16->displayText(), cases[i].shown) << cases[i].stored;
    Form3->BitBtn2Click();
    EXPECT_EQ(Stored(i + 1, "Change_date").toString(), cases[i].stored);
  }
  // Typing follows the form: a day of one digit, the month's letters in their case, no letter where
  // a digit goes.
  StartModify(1);
  Form3->DBEdit16->setFocus();
  Type(Form3->DBEdit16, "3 dEC 2020");
  EXPECT_EQ(Form3->DBEdit16->displayText(), "3 Dec 2020");
  Type(Form3->DBEdit16, "x5 mar");
  EXPECT_EQ(Form3->DBEdit16->displayText(), "5 Mar");
  Form3->BitBtn1Click();
  EXPECT_EQ(Stored(1, "Change_date").toString(), "5 Mar");
}

TEST_F(PersonDialog, TodayAndTheSexBox) {
  EXPECT_EQ(TodayChangeDate(QDate(2006, 1, 5)), "5 JAN 2006");
  EXPECT_EQ(TodayChangeDate(QDate(2006, 12, 25)), "25 DEC 2006");
  Open("Today", {{{"Person_id", 1}, {"Given", "Ann"}, {"Sex", "F"}}});
  StartModify(1);
  Form3->BitBtn3Click();
  EXPECT_EQ(DM->PersonList().FieldByName("Change_date").AsString(), TodayChangeDate(QDate::currentDate()));
  EXPECT_FALSE(DM->PersonList().FieldByName("Change_date").AsString().startsWith('0'));
  // The change date box shows digits, a month with its first letter in capitals, and digits.
  QString shown = Form3->DBEdit16->text();
  EXPECT_EQ(shown.remove(' ').toUpper(), DM->PersonList().FieldByName("Change_date").AsString().remove(' '));
  EXPECT_TRUE(Form3->DBEdit16->displayText().contains(QRegularExpression("^[1-9][0-9]? [A-Z][a-z]{2} [0-9]{4}$")))
      << Form3->DBEdit16->displayText().toStdString();
  const struct {
    int index;
    QColor colour;
  } sexes[] = {{0, QColor(192, 255, 255)}, {1, QColor(240, 156, 156)}, {2, QColor(160, 240, 160)}};
  for (const auto& s : sexes) {
    Form3->DBComboBox1->setCurrentIndex(s.index);
    emit Form3->DBComboBox1->activated(s.index);
    EXPECT_EQ(Form3->DBComboBox1->property("kfColour").value<QColor>(), s.colour) << s.index;
  }
  EXPECT_EQ(DM->PersonList().FieldByName("Sex").AsString(), "?");
  Form3->ColourSexBox("x");  // any other text keeps the colour
  EXPECT_EQ(Form3->DBComboBox1->property("kfColour").value<QColor>(), QColor(160, 240, 160));
  Form3->BitBtn1Click();
  EXPECT_EQ(Stored(1, "Sex").toString(), "?");
  EXPECT_EQ(Form3->DBMemo1->property("kfColour").value<QColor>(), QColor(255, 255, 192));
}

// A note shows in the page's memo and the dialog's whatever its line breaks ("\r\n" shows as one
// break), follows the row, comes back after a typed change is cancelled, and a typed one is saved.
TEST_F(PersonDialog, TheNoteShowsWithItsLineBreaksFollowsTheRowAndComesBackAfterCancel) {
  const char* notes[] = {"Une ligne", "Née à Nice\r\nmariée à Lyon", "a\r\n\r\nb\r\n", "a\nb"};
  int n = 0;
  for (const char* raw : notes) {
    const QString note = QString::fromUtf8(raw);
    SCOPED_TRACE(raw);
    const QString shown = QString(note).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Open(QStringLiteral("Notes%1").arg(++n), {{{"Person_id", 1}, {"Given", "Ann"}, {"Note", note}},
                                              {{"Person_id", 2}, {"Given", "Bob"}, {"Note", "Autre\r\nnote"}}});
    QPlainTextEdit* page = Form1->_pedigree->DBMemo1;
    // The dialog opened on the first person, showing its note, and a letter typed at its end.
    const auto typeAtTheEnd = [&](const char* letter) {
      Select(1);
      EXPECT_EQ(page->toPlainText(), shown);
      StartModify(1);
      EXPECT_EQ(Form3->DBMemo1->toPlainText(), shown);
      Form3->DBMemo1->moveCursor(QTextCursor::End);
      QTest::keyClicks(Form3->DBMemo1, letter);
    };
    typeAtTheEnd("X");
    EXPECT_EQ(page->toPlainText(), shown + u'X');
    Form3->BitBtn2Click();
    EXPECT_EQ(page->toPlainText(), shown);
    EXPECT_EQ(Form3->DBMemo1->toPlainText(), shown);
    Select(2);
    EXPECT_EQ(page->toPlainText(), QStringLiteral("Autre\nnote"));
    typeAtTheEnd("Y");
    Form3->BitBtn1Click();
    EXPECT_FALSE(Form3->isVisible());
    EXPECT_EQ(Stored(1, "Note").toString(), shown + u'Y');
    EXPECT_EQ(page->toPlainText(), shown + u'Y');
  }
}

TEST_F(PersonDialog, HidingEnablesThePersonButtonsAgain) {
  Open("Buttons", {{{"Person_id", 1}, {"Given", "Ann"}}});
  PersonsTab* page = Form1->_persons;
  for (QPushButton* b : {page->BitBtn2, page->BitBtn3, page->BitBtn4}) b->setEnabled(false);
  StartModify(1);
  Form3->BitBtn2Click();
  for (QPushButton* b : {page->BitBtn2, page->BitBtn3, page->BitBtn4}) EXPECT_TRUE(b->isEnabled());
}

}  // namespace
}  // namespace kf::test
