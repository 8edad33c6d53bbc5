// Kinquick's main window: start-up and settings, numbering of new rows, the pickers, deleting,
// switching, erasing, converting and closing.
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QImage>
#include <functional>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "QuickEntryFixture.h"
#include "kinfolio/app/common/ConfigFile.h"
#include "kinfolio/app/common/StorableText.h"
#include "kinquick/BaseLock.h"
#include "kinquick/ConversionWindow.h"
#include "kinquick/EraseConfirmation.h"
#include "kinquick/KinquickWindow.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/system/Shell.h"

namespace kf::kinquick::test {
namespace {

// Drives the Kinquick form without a user and checks its effects in three places: the widgets, the
// base and settings files on disk, and the messages and beeps caught by the fakes. Where a test
// needs its own rows or settings, it writes them before Start, which reads them, and then calls
// the form's handlers directly. To start again within one test, it drops the form, rewrites what
// it needs and calls Start once more. Answers to dialogs are queued before the step that asks for
// them. Bases are numbered from 1, while the BaseButtons array counts from 0.
class KinquickWindow : public ProgramFolderTest {
 protected:
  // The form goes first, so that it is no longer alive when the base fixture takes down the
  // folders it works in.
  void TearDown() override {
    form.reset();
    ProgramFolderTest::TearDown();
  }
  // Creation and showing are called by hand, in that order, because the form is not put on the
  // screen here. The default size gives a scale of 1; only the fitting test passes a larger one.
  void Start(QSize screen = QSize(1024, 768)) {
    form = std::make_unique<TForm1>();
    form->FormCreate(screen);
    form->FormShow();
  }
  // The event is sent straight to the form and its outcome is dropped. A test that must know
  // whether the closing was refused has to send its own event and look at isAccepted.
  void Close() {
    QCloseEvent e;
    QApplication::sendEvent(form.get(), &e);
  }
  // The base in use is a 4-byte little-endian number at offset 949, so the file must hold at least
  // 953 bytes. Don't call this after a test has written a short settings file.
  qint32 CurrentBaseInFile() { return qFromLittleEndian<qint32>(Settings().constData() + 949); }
  QStringList Items(QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
  }
  // The prefix is compared with the item as displayed, so a surname must be given in capitals, as
  // in "DUPONT". With no match the result is -1, which is no valid item.
  int ItemIndex(QComboBox* box, const QString& startsWith) {
    for (int i = 0; i < box->count(); ++i)
      if (box->itemText(i).startsWith(startsWith)) return i;
    return -1;
  }
  // Reads the base file again instead of asking the form, so a change still pending in the form
  // does not show up here.
  QVariant FieldOnDisk(int base, qint64 id, QuickEntryField field) {
    for (const db::Row& r : BaseRowsOnDisk(base))
      if (r[Id_perso].toLongLong() == id) return r[field];
    // A missing row gives a text, not a null value. A test that expects a null field therefore
    // also proves that the row exists.
    return QVariant(QStringLiteral("no row"));
  }
  void Navigate(DBNavigator::Button b) { form->DBNavigator1Click(b); }

  // Members are destroyed in reverse order, so the form, declared last, goes before the fakes that
  // its dialogs and beeps go through.
  ScopedFakeDialogs dialogs;
  ScopedFakeShell shell;
  std::unique_ptr<TForm1> form;
};

TEST_F(KinquickWindow, NewRowsAreNumberedAndCounted) {
  // The gap between 2 and 7 is deliberate: the next id must be the highest plus one, 8, and not
  // the count plus one, which would be 4.
  AddBaseRows(1, {BaseRow(1, "A"), BaseRow(2, "B"), BaseRow(7, "C")});
  Start();
  EXPECT_EQ(form->Label21->text(), QStringLiteral("3"));
  Navigate(DBNavigator::Insert);
  EXPECT_EQ(form->Label21->text(), QStringLiteral("4"));
  EXPECT_TRUE(FieldOnDisk(1, 8, Nom).isNull());  // written at once, with its id and nothing else
  EXPECT_EQ(BaseRowsOnDisk(1).size(), 4);

  // A lone row keeps its id whatever the navigator does.
  form.reset();
  AddBaseRows(2, {BaseRow(7, "Lone")});
  WriteSettings(SettingsBytes('E', databasesDir.toUtf8(), 2));
  Start();
  // None of these moves has another row to go to, so any rewrite or renumbering of the single row
  // would show in the two checks below.
  for (DBNavigator::Button b : {DBNavigator::First, DBNavigator::Next, DBNavigator::Last}) Navigate(b);
  ASSERT_EQ(BaseRowsOnDisk(2).size(), 1);
  EXPECT_EQ(BaseRowsOnDisk(2)[0][Id_perso].toLongLong(), 7);
}

// In an empty base, Insert alone writes nothing and the count stays 0. Compare the test above,
// where a base with rows gets its new row on disk at once.
TEST_F(KinquickWindow, TheFirstRowOfAnEmptyBaseIsOne) {
  Start();
  // The form has not been shown, so isVisible would be false for every widget. isVisibleTo tells
  // whether the button would appear once the form does.
  EXPECT_FALSE(form->BitBtn1->isVisibleTo(form.get()));
  Navigate(DBNavigator::Insert);
  EXPECT_EQ(form->Label21->text(), QStringLiteral("0"));
  EXPECT_FALSE(form->BitBtn1->isVisibleTo(form.get()));
  EXPECT_TRUE(BaseRowsOnDisk(1).isEmpty());
  // Leaving the surname box writes the row, numbered 1, and counts it.
  form->ComboBox3->setEditText(QStringLiteral("Martin"));
  form->ComboBox3Exit();
  ASSERT_EQ(BaseRowsOnDisk(1).size(), 1);
  EXPECT_EQ(BaseRowsOnDisk(1)[0][Id_perso].toLongLong(), 1);
  EXPECT_EQ(BaseRowsOnDisk(1)[0][Nom].toString(), QStringLiteral("Martin"));
  EXPECT_EQ(form->Label21->text(), QStringLiteral("1"));
  // The convert and erase buttons come back with the first row, since there is now something to
  // convert or erase.
  EXPECT_TRUE(form->BitBtn1->isVisibleTo(form.get()));
  EXPECT_TRUE(form->BitBtn7->isVisibleTo(form.get()));
  // The surname box of an untouched empty base makes the row too.
  form.reset();
  WriteSettings(SettingsBytes('E', databasesDir.toUtf8(), 3));
  Start();
  form->ComboBox3->setEditText(QStringLiteral("Durand"));
  form->ComboBox3Exit();
  ASSERT_EQ(BaseRowsOnDisk(3).size(), 1);
  EXPECT_EQ(BaseRowsOnDisk(3)[0][Id_perso].toLongLong(), 1);
}

TEST_F(KinquickWindow, PickersListThePersonsAndWriteTheirIds) {
  // The rows cover one case each: accented letters, "=" and ")" inside names, a person without a
  // sex, and Child, last in the base, who is the row being edited.
  AddBaseRows(1, {BaseRow(12, "Dupont", "Jean", "M"), BaseRow(13, QString::fromUtf8("Bézier"), QString::fromUtf8("ÉLISE"), "F"),
                  BaseRow(14, "Le=Roy", "x=5)", "M"), BaseRow(15, "Nosex", "Pat"), BaseRow(20, "Child", "Kid", "F")});
  struct Case {
    char language;
    Picker picker;
    QStringList items;
  } cases[] = {
      {'E', Picker::Father,
       {"DUPONT   jean       (Person id = 12)",
        "LE=ROY   x=5)       (Person id = 14)", "NOSEX   pat       (Person id = 15)", "*** Father unknown ***    (Id = 0)"}},
      {'F', Picker::Mother,
       // Child, the row being edited, is not her own mother.
       {QString::fromUtf8("BéZIER   Élise       (Id personne = 13)"), "NOSEX   pat       (Id personne = 15)",
        QString::fromUtf8("*** Mère inconnue ***    (Id = 0)")}},
  };
  // The form is built anew for each case because the language is read at start-up. After the loop
  // the French form of the last case is still open, and the rest of the test goes on with it.
  for (const Case& c : cases) {
    form.reset();
    WriteSettings(SettingsBytes(c.language, databasesDir.toUtf8(), 1));
    Start();
    form->DBNavigator1Click(DBNavigator::Last);  // Child, a girl
    form->PickerDropDown(c.picker);
    EXPECT_EQ(Items(c.picker == Picker::Father ? form->ComboBox1 : form->ComboBox2), c.items);
  }
  // The spouse list of a girl leaves out the women; "=" in a name does not change the id written.
  form->PickerDropDown(Picker::Spouse);
  // The four items are Dupont, Le=Roy, Nosex and the no-person item.
  EXPECT_EQ(form->ComboBox4->count(), 4);
  form->PickerDropDown(Picker::Father);
  // This item holds both "=" and ")" ahead of its real id, as in "x=5)       (Id personne = 14)".
  // An id cut out at the first "=" would go wrong, and the check for 14 below would catch it.
  form->PickerSelect(Picker::Father, ItemIndex(form->ComboBox1, "LE=ROY"));
  form->PickerDropDown(Picker::Mother);
  form->PickerSelect(Picker::Mother, ItemIndex(form->ComboBox2, QString::fromUtf8("BéZIER")));
  form->PickerDropDown(Picker::Spouse);
  form->PickerSelect(Picker::Spouse, ItemIndex(form->ComboBox4, "DUPONT"));
  Navigate(DBNavigator::First);  // moving writes the row
  EXPECT_EQ(FieldOnDisk(1, 20, Id_pere).toLongLong(), 14);
  EXPECT_EQ(FieldOnDisk(1, 20, Id_mere).toLongLong(), 13);
  EXPECT_EQ(FieldOnDisk(1, 20, Id_epoux).toLongLong(), 12);
  // Coming back to the row rebuilds the boxes from the stored ids, which shows that the link can
  // be turned into its text again, here with the French wording.
  Navigate(DBNavigator::Last);
  EXPECT_EQ(form->ComboBox1->currentText(), QStringLiteral("LE=ROY   x=5)       (Id personne = 14)"));
  EXPECT_EQ(form->ComboBox3->currentText(), QStringLiteral("Child"));
  // The no-person item writes 0 and the box then shows nothing.
  form->PickerDropDown(Picker::Father);
  // The no-person item is the last one of the list, so its index is the count less one, whatever
  // the number of persons.
  form->PickerSelect(Picker::Father, form->ComboBox1->count() - 1);
  // Moving away writes the row and coming back loads it afresh, so the empty box is what the
  // stored 0 gives and not a leftover of the selection.
  Navigate(DBNavigator::Prior);
  Navigate(DBNavigator::Last);
  EXPECT_EQ(FieldOnDisk(1, 20, Id_pere).toLongLong(), 0);
  EXPECT_EQ(form->ComboBox1->currentText(), QString());
}

// Leaving out the edited row matters where its sex would let it in. Unsure, without a sex, fits
// both lists: on row 5 the fathers are 1 and 2 and the mothers 3 and 4, while on row 3 Unsure is
// offered as father.
TEST_F(KinquickWindow, NoRowIsOfferedAsItsOwnFatherOrMother) {
  AddBaseRows(1, {BaseRow(1, "Adam", "", "M"), BaseRow(2, "Bert", "", "M"), BaseRow(3, "Cleo", "", "F"),
                  BaseRow(4, "Dora", "", "F"), BaseRow(5, "Unsure", "", "")});
  struct Case {
    int row;  // 1-based position of the edited row
    Picker picker;
    QStringList ids;  // of the items offered, the no-person item last
  };
  const Case cases[] = {{1, Picker::Father, {"2", "5", "0"}}, {2, Picker::Father, {"1", "5", "0"}},
                        {3, Picker::Mother, {"4", "5", "0"}}, {5, Picker::Father, {"1", "2", "0"}},
                        {5, Picker::Mother, {"3", "4", "0"}}, {3, Picker::Father, {"1", "2", "5", "0"}}};
  Start();
  for (const Case& c : cases) {
    Navigate(DBNavigator::First);
    // The position is reached from the first row, so row 3 takes two steps of Next. This keeps
    // each case independent of where the one before it ended.
    for (int i = 1; i < c.row; ++i) Navigate(DBNavigator::Next);
    form->PickerDropDown(c.picker);
    QComboBox* box = c.picker == Picker::Father ? form->ComboBox1 : form->ComboBox2;
    QStringList ids;
    // The id is taken from the item's data, so this test does not depend on the wording or
    // language of the item text.
    for (int i = 0; i < box->count(); ++i) ids << box->itemData(i).toString();
    EXPECT_EQ(ids, c.ids) << c.row;
  }
}

TEST_F(KinquickWindow, TheConversionWindowNamesItsFieldAndItsButton) {
  AddBaseRows(1, {BaseRow(1, "A")});
  struct Case {
    char language;
    const char* label;
    const char* button;
  };
  const Case cases[] = {{'E', "Name of the new database", "Create"},
                        {'F', "Nom de la nouvelle base de données", "Créer"}};
  for (const Case& c : cases) {
    form.reset();
    WriteSettings(SettingsBytes(c.language, databasesDir.toUtf8(), 1));
    Start();
    form->BitBtn1Click();
    ASSERT_TRUE(form->Form2->isVisible());
    EXPECT_EQ(form->Form2->Label1->text(), QString::fromUtf8(c.label));
    EXPECT_EQ(form->Form2->Ecrit_base->text(), QString::fromUtf8(c.button));
    EXPECT_FALSE(form->Form2->Edit1->toolTip().isEmpty());
    // Both fit where they stand, inside the window.
    for (QWidget* w : {static_cast<QWidget*>(form->Form2->Label1), static_cast<QWidget*>(form->Form2->Ecrit_base)}) {
      const QString text = w == form->Form2->Label1 ? form->Form2->Label1->text() : form->Form2->Ecrit_base->text();
      // The button needs 8 pixels beyond its text, the label none. The width is measured in the
      // widget's own font, so a longer translation that no longer fits fails here.
      EXPECT_LE(w->fontMetrics().horizontalAdvance(text) + (w == form->Form2->Ecrit_base ? 8 : 0), w->width()) << c.button;
      EXPECT_LE(w->geometry().right(), form->Form2->width()) << c.button;
    }
    form->Form2->hide();
  }
}

TEST_F(KinquickWindow, DeletingARowClearsTheLinksToIt) {
  // Row 1 is linked to in two ways: as the spouse of row 2 and as the father of row 3. Both links
  // must become 0, while the mother link of row 3, which names a row that stays, must survive.
  AddBaseRows(1, {BaseRow(1, "Father", "", "M"), BaseRow(2, "Mother", "", "F", 0, 0, 1), BaseRow(3, "Kid", "", "", 1, 2)});
  Start();
  Navigate(DBNavigator::First);
  // An answer is the index of the button pressed in the message: 0 confirms the deletion and 1,
  // used further down, is No.
  dialogs.fake.messageAnswers = {0};
  Navigate(DBNavigator::Delete);
  ASSERT_EQ(dialogs.fake.messages.size(), 1);
  EXPECT_TRUE(dialogs.fake.messages[0].text.contains(QStringLiteral("links to this person")));
  EXPECT_EQ(BaseRowsOnDisk(1).size(), 2);
  EXPECT_EQ(FieldOnDisk(1, 3, Id_pere).toLongLong(), 0);
  EXPECT_EQ(FieldOnDisk(1, 3, Id_mere).toLongLong(), 2);
  EXPECT_EQ(FieldOnDisk(1, 2, Id_epoux).toLongLong(), 0);
  EXPECT_EQ(form->Label21->text(), QStringLiteral("2"));
  // Answered No, nothing goes.
  dialogs.fake.messageAnswers = {1};
  Navigate(DBNavigator::Delete);
  EXPECT_EQ(BaseRowsOnDisk(1).size(), 2);
}

TEST_F(KinquickWindow, PendingChangesAreWrittenBeforeSwitchConvertAndClose) {
  AddBaseRows(1, {BaseRow(1, "A", "", "M"), BaseRow(2, "B", "", "F")});
  Start();
  Navigate(DBNavigator::Last);
  form->PickerDropDown(Picker::Spouse);
  // The trailing space ends the surname, so the prefix stands for the whole name "A" and not for
  // any surname beginning with that letter.
  form->PickerSelect(Picker::Spouse, ItemIndex(form->ComboBox4, "A "));
  // Switching base has to write the spouse just picked to base 1 before base 3 is opened, with no
  // navigator move in between.
  form->BitBtnBaseClick(3);
  EXPECT_EQ(FieldOnDisk(1, 2, Id_epoux).toLongLong(), 1);
  // The button of the base in use is disabled and the others are enabled. Base 3 is at index 2.
  EXPECT_FALSE(form->BaseButtons[2]->isEnabled());
  EXPECT_TRUE(form->BaseButtons[0]->isEnabled());
  EXPECT_EQ(form->BitBtn1->text(), QStringLiteral("Base 3"));
  // Back on base 1: a typed given name reaches the conversion.
  form->BitBtnBaseClick(1);
  Navigate(DBNavigator::First);
  // Typed as a user types: the focus first, then every key, the first one included.
  QFocusEvent focusIn(QEvent::FocusIn, Qt::MouseFocusReason);
  // The form is not on the screen, so the edit would not get the focus by itself and the event is
  // sent to it directly.
  QApplication::sendEvent(form->DBEdits[1], &focusIn);
  QTest::keyClicks(form->DBEdits[1], QStringLiteral("Jean"));
  dialogs.fake.messageAnswers = {0};
  form->Form2->Edit1->setText(QStringLiteral("Couple"));
  // No move or post comes before this call, so the conversion itself must write the typed name
  // first. It is then looked for in both places, the quick base and the new person table.
  form->Ecrit_baseClick();
  ASSERT_EQ(dialogs.fake.messages.size(), 1);
  EXPECT_EQ(dialogs.fake.messages[0].text,
            QStringLiteral("The database \n\"%1Couple.kfo\"\nhas successfully been created.\n\nYou now can open it with Kinfolio")
                .arg(databasesDir));
  EXPECT_EQ(FieldOnDisk(1, 1, Prenom).toString(), QStringLiteral("Jean"));
  auto persons = db::OpenParadoxTable(databasesDir + "Couple_P.db")->readAll();
  ASSERT_EQ(persons.size(), 2);
  EXPECT_EQ(persons[0][2].toString(), QStringLiteral("Jean"));
  EXPECT_FALSE(form->Form2->isVisible());
  EXPECT_EQ(shell.fake.beeps, QVector<BeepKind>{BeepKind::Exclamation});
  // Close writes what is pending and the base in use.
  form->BitBtnBaseClick(4);
  Close();
  EXPECT_EQ(CurrentBaseInFile(), 4);
}

// The typed text must survive each refusal, in the box as typed and on disk as "Bob", so that the
// user can correct it. The steps run one after another on the same pending row.
TEST_F(KinquickWindow, ATextTheBaseCannotHoldIsNamedAndTheRowStaysAsTyped) {
  AddBaseRows(1, {BaseRow(1, "A", "Ann", "F"), BaseRow(2, "B", "Bob", "M")});
  Start();
  Navigate(DBNavigator::Last);
  QLineEdit* given = form->DBEdits[1];
  const QString typed = QString::fromUtf8("Łukasz");
  given->setText(typed);
  // setText does not emit textEdited, which Qt reserves for changes made by the user, so the
  // signal is sent by hand to mark the text as typed.
  emit given->textEdited(typed);
  // Every way out of the row refuses to write it and says why: a move, a base switch, the closing.
  struct Step {
    const char* what;
    std::function<void()> act;
  };
  const Step steps[] = {
      {"move", [this] { Navigate(DBNavigator::First); }},
      {"post", [this] { Navigate(DBNavigator::Post); }},
      {"switch", [this] { form->BitBtnBaseClick(2); }},
      {"close", [this] {
         // This step builds its own event because it must see that the closing was refused, which
         // Close does not report.
         QCloseEvent e;
         QApplication::sendEvent(form.get(), &e);
         EXPECT_FALSE(e.isAccepted());
       }},
  };
  for (const Step& step : steps) {
    // The answer is queued again for each step, and the messages are cleared at the end of each,
    // so the count of one always belongs to the step just run.
    dialogs.fake.messageAnswers = {0};
    step.act();
    ASSERT_EQ(dialogs.fake.messages.size(), 1) << step.what;
    // The field is named by its label, never by its name in the table.
    EXPECT_EQ(dialogs.fake.messages[0].text, UnstorableTextMessage({"Given", QString::fromUtf8("Ł")}, false)) << step.what;
    EXPECT_FALSE(dialogs.fake.messages[0].text.contains("Prenom")) << step.what;
    dialogs.fake.messages.clear();
    EXPECT_EQ(given->text(), typed) << step.what;
    EXPECT_EQ(FieldOnDisk(1, 2, Prenom).toString(), "Bob") << step.what;
    // After the switch step this proves that the form stayed on base 1 and did not move to base 2
    // with the row unwritten.
    EXPECT_EQ(form->BitBtn1->text(), QStringLiteral("Base 1")) << step.what;
  }
  // Corrected, the move writes it.
  given->setText("Lukasz");
  emit given->textEdited("Lukasz");
  Navigate(DBNavigator::First);
  EXPECT_TRUE(dialogs.fake.messages.isEmpty());
  EXPECT_EQ(FieldOnDisk(1, 2, Prenom).toString(), "Lukasz");
}

TEST_F(KinquickWindow, InFrenchTheMessageNamesTheFrenchLabel) {
  WriteSettings(SettingsBytes('F', databasesDir.toUtf8(), 1));
  AddBaseRows(1, {BaseRow(1, "A", "Ann", "F")});
  Start();
  QLineEdit* place = form->DBEdits[4];
  // The array counts from 0 and the object names from 1, so index 4 is DBEdit5. The check guards
  // the test against a change in the order of the edits.
  ASSERT_EQ(place->objectName(), "DBEdit5");
  const QString typed = QString::fromUtf8("Łódź");
  place->setText(typed);
  emit place->textEdited(typed);
  dialogs.fake.messageAnswers = {0};
  Navigate(DBNavigator::Post);
  ASSERT_EQ(dialogs.fake.messages.size(), 1);
  EXPECT_EQ(form->Labels[8]->text(), "Lieu naissance");
  // Only "Ł", the first letter of "Łódź", is named in the message, together with the label of the
  // field in the language in use.
  EXPECT_EQ(dialogs.fake.messages[0].text, UnstorableTextMessage({"Lieu naissance", QString::fromUtf8("Ł")}, true));
}

TEST_F(KinquickWindow, ConvertAndEraseEachShowTheirOwnPicture) {
  AddBaseRows(1, {BaseRow(1, "A")});
  Start();
  form->show();
  QCoreApplication::processEvents();
  ASSERT_EQ(form->BitBtn1->text(), form->BitBtn7->text());  // the same caption
  // What the user sees: each button holds its picture's colour, and the two buttons differ.
  auto count = [](QPushButton* b, auto wanted) {
    const QImage shown = b->grab().toImage();
    int n = 0;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) n += wanted(shown.pixelColor(x, y)) ? 1 : 0;
    return n;
  };
  // Greys never count, because their three channels are equal: at 128 the green passes its limit
  // but the red is not below 60. No pixel can count as both green and red either, since one needs
  // red below 60 and the other above 170.
  auto green = [](const QColor& c) { return c.green() > 120 && c.red() < 60 && c.blue() < 60; };
  auto red = [](const QColor& c) { return c.red() > 170 && c.green() < 60 && c.blue() < 60; };
  EXPECT_GT(count(form->BitBtn1, green), 20);
  EXPECT_EQ(count(form->BitBtn1, red), 0);
  EXPECT_GT(count(form->BitBtn7, red), 20);
  EXPECT_EQ(count(form->BitBtn7, green), 0);
  EXPECT_NE(form->BitBtn1->grab().toImage(), form->BitBtn7->grab().toImage());
}

TEST_F(KinquickWindow, TheCurrentBaseComesFromTheSettings) {
  // The stored numbers lie on both sides of the valid range, 0 being the nearest below. Each falls
  // back to base 1, and the closing replaces the bad number in the file.
  for (qint32 stored : {6, -1, 0}) {
    form.reset();
    WriteSettings(SettingsBytes('E', databasesDir.toUtf8(), stored));
    Start();
    EXPECT_EQ(form->CurrentBase, 1) << stored;
    EXPECT_FALSE(form->BaseButtons[0]->isEnabled());
    EXPECT_EQ(form->Table1->TableName(), QStringLiteral("Kinqik1"));
    Close();
    EXPECT_EQ(CurrentBaseInFile(), 1) << stored;
  }
}

TEST_F(KinquickWindow, SettingsThatCannotBeUsed) {
  const QString data = home->dataDir();
  // A short file is neither read nor changed; the conversion works in the user's data folder.
  WriteSettings(QByteArray("FFFFFFFFFF"));
  Start();
  ASSERT_EQ(dialogs.fake.messages.size(), 1);
  EXPECT_TRUE(dialogs.fake.messages[0].text.contains(QStringLiteral("(10 bytes instead of 955)")));
  EXPECT_EQ(form->LanguageCode, 'F');
  EXPECT_EQ(form->DatabasesDir, data);
  Close();
  EXPECT_EQ(Settings(), QByteArray("FFFFFFFFFF"));
  EXPECT_EQ(dialogs.fake.messages.size(), 2);  // the close says it could not write
  // A folder field of 255 bytes naming no folder: the user's data folder, written back with its end.
  form.reset();
  dialogs.fake.messages.clear();
  // The folder field is filled to its last byte, so it holds no end mark. The reader must stop at
  // the field's length and not run on into the bytes behind it.
  QByteArray bytes = SettingsBytes('E', QByteArray(255, 'x'), 2);
  WriteSettings(bytes);
  Start();
  EXPECT_TRUE(dialogs.fake.messages.isEmpty());
  EXPECT_EQ(form->DatabasesDir, data);
  const QByteArray field = Settings().mid(45, 255);
  EXPECT_EQ(field.left(data.toUtf8().size()), data.toUtf8());
  EXPECT_EQ(field[data.toUtf8().size()], '\0');
  // Only the path and its zero byte are written over the field; the rest keeps its old bytes. A
  // path of 30 bytes, for example, leaves 255 - 30 - 1 = 224 of the x.
  EXPECT_EQ(field.mid(data.toUtf8().size() + 1), QByteArray(255 - data.toUtf8().size() - 1, 'x'));
  EXPECT_EQ(Settings().size(), 955);
  // No settings file: the user's first settings are made, base 1, the language not yet chosen.
  form.reset();
  dialogs.fake.messages.clear();
  ASSERT_TRUE(QFile::remove(home->settingsPath()));
  Start();
  EXPECT_TRUE(dialogs.fake.messages.isEmpty());
  EXPECT_EQ(form->CurrentBase, 1);
  EXPECT_EQ(form->DatabasesDir, data);
  EXPECT_EQ(Settings().size(), 955);
  EXPECT_EQ(Settings()[40], '?');
  EXPECT_EQ(FolderSlotText(Settings().mid(45, 256)), data);
  // A settings file that can be neither read nor made: the French message, base 1.
  form.reset();
  dialogs.fake.messages.clear();
  ASSERT_TRUE(QFile::remove(home->settingsPath()));
  // A folder is put where the settings file should be, so opening it fails and a file of that name
  // cannot be made either.
  ASSERT_TRUE(QDir().mkpath(home->settingsPath()));
  Start();
  ASSERT_EQ(dialogs.fake.messages.size(), 1);
  EXPECT_EQ(dialogs.fake.messages[0].text, QStringLiteral("Impossible d'ouvrir le fichier \"Kinfolio.conf\" en lecture"));
  EXPECT_EQ(form->Labels[1]->text(), QStringLiteral("Nom"));
  EXPECT_EQ(form->DatabasesDir, data);
  // Nothing of this was written into the program folder.
  EXPECT_FALSE(QFile::exists(programDir + "Kinfolio.conf"));
}

TEST_F(KinquickWindow, TheBasesAreTheUsersCopiedFromTheEmptyOnesAtFirstUse) {
  const QString data = home->dataDir();
  // Kept from before the first start, so that the end of the test can compare the program folder's
  // base byte for byte.
  const QByteArray emptyBase = home->readFile("program/Kinqik2.db");
  ASSERT_FALSE(emptyBase.isEmpty());
  WriteSettings(SettingsBytes('E', databasesDir.toUtf8(), 2));
  Start();
  EXPECT_TRUE(dialogs.fake.messages.isEmpty());
  // The pattern takes in every base, so a copy made too early of one not yet used would show up as
  // an extra name in the list.
  EXPECT_TRUE(form->Table1->Active());
  // Base 2 is now the user's, from the empty one; the others are not copied before they are used.
  EXPECT_EQ(QDir(data).entryList({"Kinqik*"}, QDir::Files), (QStringList{"Kinqik2.db", "Kinqik2.px"}));
  EXPECT_EQ(home->readFile("data/Kinfolio/Kinqik2.px"), home->readFile("program/Kinqik2.px"));
  form->BitBtnBaseClick(4);
  EXPECT_TRUE(form->Table1->Active());
  EXPECT_TRUE(QFile::exists(data + "Kinqik4.db"));
  Close();
  // Rows of the user's base stay out of the program folder's empty one.
  AddBaseRows(4, {BaseRow(1, "Rows")});
  EXPECT_EQ(BaseRowsOnDisk(4).size(), 1);
  EXPECT_EQ(db::OpenParadoxTable(programDir + "Kinqik4")->readAll().size(), 0);
  EXPECT_EQ(home->readFile("program/Kinqik2.db"), emptyBase);
  // A user's base with rows is opened as it is, never replaced by the empty one.
  form.reset();
  WriteSettings(SettingsBytes('E', databasesDir.toUtf8(), 4));
  Start();
  EXPECT_EQ(form->Label21->text(), QStringLiteral("1"));
  Close();
}

TEST_F(KinquickWindow, ABaseHeldElsewhereIsNotOpened) {
  AddBaseRows(1, {BaseRow(1, "A")});
  BaseLock other;
  // The lock is taken before Start, so the form finds base 1 held. It still starts, but with the
  // table closed and a count of 0.
  ASSERT_TRUE(other.Take(home->dataDir() + "Kinqik1.db"));
  Start();
  ASSERT_EQ(dialogs.fake.messages.size(), 1);
  EXPECT_EQ(dialogs.fake.messages[0].text, QStringLiteral("The base Kinqik1 is already open in another program."));
  EXPECT_FALSE(form->Table1->Active());
  EXPECT_EQ(form->Label21->text(), QStringLiteral("0"));
  other.Release();
  // The base is tried again when it is selected, so the test goes to base 2 and comes back once
  // the lock has been released.
  form->BitBtnBaseClick(2);
  form->BitBtnBaseClick(1);
  EXPECT_TRUE(form->Table1->Active());
  // While this window holds it, another holder is refused.
  BaseLock second;
  bool elsewhere = false;
  // Both holders live in the same process, so the lock has to refuse a second holder there too.
  // The flag tells that the refusal comes from another holder.
  EXPECT_FALSE(second.Take(home->dataDir() + "Kinqik1.db", &elsewhere));
  EXPECT_TRUE(elsewhere);
}

TEST_F(KinquickWindow, EraseAsksFirst) {
  AddBaseRows(1, {BaseRow(1, "A"), BaseRow(2, "B")});
  Start();
  // The queued function stands in for the user while the dialog runs: it gets the dialog, presses
  // a button and returns the result. The cast to TForm3 holds because the erase window is the
  // dialog opened here.
  dialogs.fake.modalAnswers.push_back([](QDialog& d) {
    static_cast<TForm3&>(d).BitBtn_02->click();
    return int(QDialog::Rejected);
  });
  form->BitBtn7Click();
  EXPECT_EQ(BaseRowsOnDisk(1).size(), 2);
  // The window opens on Cancel: Enter erases nothing.
  dialogs.fake.modalAnswers.push_back([](QDialog& d) {
    // QDialog hands Enter to its default button only if that button is visible, so the window must
    // be shown before the key is sent.
    d.show();
    auto& f = static_cast<TForm3&>(d);
    EXPECT_TRUE(f.BitBtn_02->isDefault());
    EXPECT_FALSE(f.BitBtn_01->isDefault());
    QTest::keyClick(&d, Qt::Key_Return);
    EXPECT_TRUE(f.EraseCancelled);
    return d.result();
  });
  form->BitBtn7Click();
  EXPECT_EQ(BaseRowsOnDisk(1).size(), 2);
  EXPECT_EQ(form->Form3->windowTitle(), QString(30, ' ') + "*** Base 1 ***");
  EXPECT_EQ(form->Form3->Label_01->text(), QStringLiteral("WARNING !!! All records will definitly be lost"));
  dialogs.fake.modalAnswers.push_back([](QDialog& d) {
    static_cast<TForm3&>(d).BitBtn_01->click();
    return int(QDialog::Accepted);
  });
  form->BitBtn7Click();
  // The base is emptied but stays in use, and the form returns to the state of an empty base, with
  // the count at 0 and both buttons gone.
  EXPECT_TRUE(BaseRowsOnDisk(1).isEmpty());
  EXPECT_EQ(form->Label21->text(), QStringLiteral("0"));
  EXPECT_FALSE(form->BitBtn1->isVisibleTo(form.get()));
  EXPECT_FALSE(form->BitBtn7->isVisibleTo(form.get()));
}

TEST_F(KinquickWindow, TextsAndFittingToTheScreen) {
  WriteSettings(SettingsBytes('F', databasesDir.toUtf8(), 1));
  // The scale is taken apart for each direction: 1280 / 1024 = 1.25 across and 1024 / 768, about
  // 1.33, down.
  Start(QSize(1280, 1024));
  EXPECT_EQ(form->DBGrid1->columnTitle(2), QString::fromUtf8("Prénom"));
  EXPECT_EQ(form->DBGrid1->columnTitle(13), QStringLiteral("Id epoux"));
  EXPECT_EQ(form->Labels[5]->text(), QString::fromUtf8("Id Père"));
  EXPECT_EQ(form->Label22->text(), QStringLiteral("Enregistrements"));
  EXPECT_EQ(form->BaseButtons[4]->toolTip(), QStringLiteral("Selectionner la base 5"));
  EXPECT_EQ(form->DBNavigator1->button(DBNavigator::Delete)->toolTip(), QStringLiteral("Supprimer l'enregistrement"));
  EXPECT_FALSE(form->DBNavigator1->button(DBNavigator::Edit)->isVisibleTo(form.get()));
  EXPECT_TRUE(form->DBNavigator1->button(DBNavigator::Delete)->isVisibleTo(form.get()));
  // A 330 by 21 edit becomes 412 by 27; the base buttons keep their size below the grid.
  EXPECT_EQ(form->DBEdits[1]->width(), 412);
  EXPECT_EQ(form->DBEdits[1]->height(), 27);
  EXPECT_EQ(form->BaseButtons[0]->geometry(), QRect(15, 387, 30, 30));  // 291 x (1024 / 768) falls just short of 388
  // The grid ends at 13 + 369 = 382, which leaves it clear of the base buttons that begin at 387.
  EXPECT_EQ(form->DBGrid1->geometry(), QRect(12, 13, 1243, 369));
}

TEST_F(KinquickWindow, ConversionMessages) {
  // The only person is entered as their own father, a link that the conversion refuses. It lets
  // "Ok" pass the check of the name and fail on the links.
  AddBaseRows(1, {BaseRow(1, "A", "", "M", 1)});
  Start();
  struct Case {
    const char* typed;
    const char* message;
    bool windowStays;
  } cases[] = {
      {"1850", "The first letter of the database must be alphabetic.", true},
      {"Ok", "The database has not been converted: some links name the person itself", true},
  };
  // The window is opened first, so that its being visible after each refusal means that it stayed
  // open for another try.
  form->BitBtn1Click();
  for (const Case& c : cases) {
    dialogs.fake.messages.clear();
    form->Form2->Edit1->setText(QString::fromUtf8(c.typed));
    form->Ecrit_baseClick();
    ASSERT_EQ(dialogs.fake.messages.size(), 1) << c.typed;
    EXPECT_TRUE(dialogs.fake.messages[0].text.startsWith(QString::fromUtf8(c.message))) << c.typed;
    EXPECT_EQ(form->Form2->isVisible(), c.windowStays) << c.typed;
  }
  // Neither refusal may leave a file behind, not even part of a database.
  EXPECT_TRUE(QDir(databasesDir).isEmpty());
  // An empty name closes the window.
  form->Form2->Edit1->clear();
  form->Ecrit_baseClick();
  EXPECT_FALSE(form->Form2->isVisible());
}

}  // namespace
}  // namespace kf::kinquick::test
