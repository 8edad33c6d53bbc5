// The language chooser, the confirmation window, the name prompt and the relabelled warning box.
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTest>

#include "support/kinfolio/WindowFixture.h"
#include "kinfolio/app/LanguageChooser.h"
#include "kinfolio/app/ConfirmationWindow.h"
#include "kinfolio/app/DatabaseNamePrompt.h"
#include "kinfolio/app/LocalizedMessageBox.h"
#include "platform/system/Shell.h"

namespace kf::test {
namespace {

using ChooserTest = WindowsTest;

// Picks the items in turn, then presses OK.
std::function<int(QDialog&)> Choose(std::initializer_list<int> items) {
  // The returned function outlives the array behind the initializer list, so the items are copied
  // into a vector that the lambda keeps by value.
  const std::vector<int> picks(items);
  return [picks](QDialog& d) {
    auto& f = static_cast<TForm17&>(d);
    // Clears the preselected language and disables OK, so that an enabled button further down can
    // be put down to the picks.
    f.ComboBox1->setCurrentIndex(-1);
    f.BitBtn_Langue->setEnabled(false);
    EXPECT_FALSE(f.BitBtn_Langue->isEnabled());
    for (int i : picks) {
      f.ComboBox1->setCurrentIndex(i);
      // Qt emits activated for a choice made by the user, not for setCurrentIndex, so it is sent
      // by hand to reach the chooser's handler.
      emit f.ComboBox1->activated(i);
    }
    EXPECT_TRUE(f.BitBtn_Langue->isEnabled());
    f.BitBtn_Langue->click();
    return d.result();
  };
}

TEST_F(ChooserTest, StoresTheChoiceAtByte40) {
  struct Case {
    std::initializer_list<int> picks;
    char code;
  };
  // Item 1 is French and item 0 English. The last case picks both, and the later pick must win.
  const Case cases[] = {{{1}, 'F'}, {{0}, 'E'}, {{1, 0}, 'E'}};
  for (const Case& c : cases) {
    // The file and the code in memory start from '?' for each case, so a value left by the case
    // before cannot pass for a stored one.
    UseSettingsFile(SettingsBytes('?'));
    PS.settings.LanguageCode = '?';
    fake().modalAnswers.push_back(Choose(c.picks));
    EXPECT_EQ(Dialogs().ExecModal(*Form17), 1);
    EXPECT_EQ(PS.settings.LanguageCode, c.code);
    const QByteArray bytes = home->readFile(QStringLiteral("config/Kinfolio/Kinfolio.conf"));
    // Asserted because at(40) and the write to others[40] need the byte to exist.
    ASSERT_EQ(bytes.size(), 955);
    EXPECT_EQ(bytes.at(40), c.code);
    QByteArray others = bytes;
    // With the one changed byte put back, the whole file must equal what was written at the start.
    others[40] = '?';
    EXPECT_EQ(others, SettingsBytes('?'));  // nothing else of the file changes
  }
}

TEST_F(ChooserTest, MissingSettingsFileKeepsTheQuestionMark) {
  UseSettingsFile(SettingsBytes('?'));
  // Removed after UseSettingsFile, so the settings still hold a path, but no file is there.
  QFile::remove(PS.settings.ConfigFilePath);
  PS.settings.LanguageCode = '?';
  fake().modalAnswers.push_back(Choose({1}));
  // Answers the error box that reports the file.
  fake().messageAnswers.push_back(0);
  Dialogs().ExecModal(*Form17);
  // The code in memory must not move ahead of the file: French was picked, but as it could not be
  // stored, '?' stays.
  EXPECT_EQ(PS.settings.LanguageCode, '?');
  ASSERT_EQ(fake().messages.size(), 1);
  EXPECT_EQ(fake().messages[0].text, QStringLiteral("Cannot open file \"Kinfolio.conf\" for reading"));
  EXPECT_FALSE(QFile::exists(PS.settings.ConfigFilePath));  // never created here
}

TEST_F(ChooserTest, EscapeDoesNotLeaveTheChooser) {
  // Shown directly and not through the fake dialogs, so the key press reaches the real window.
  // Escape would close an ordinary QDialog.
  Form17->show();
  QTest::keyClick(Form17, Qt::Key_Escape);
  EXPECT_TRUE(Form17->isVisible());
  Form17->hide();
}

// Fixture for the confirmation window. Ask queues the function that plays the user and then asks
// the question, with the same texts for all operations, so that differences between cases come
// from the operation alone. A fake shell records the beeps for the length of one test.
class ConfirmTest : public WindowsTest {
 protected:
  bool Ask(ConfirmOperation op, std::function<int(QDialog&)> answer) {
    fake().modalAnswers.push_back(std::move(answer));
    return ConfirmWithForm18(op, {QStringLiteral("The Zip file :"), QStringLiteral("/tmp/x.zip"),
                                  QStringLiteral("already exists."), QStringLiteral("Overwrite it ?"),
                                  QStringLiteral("Overwrite this file")});
  }
  // Declared before the reference below, as members are initialised in the order of their
  // declaration.
  ScopedFakeShell shellScope;
  FakeShell& shell = shellScope.fake;
};

TEST_F(ConfirmTest, ShowsOnlyTheConfirmAndTheOperationsCancelButton) {
  const struct {
    ConfirmOperation op;
    const char* cancel;
    int left;
  } cases[] = {{ConfirmOperation::Destroy, "BitBtn_02", 225},         {ConfirmOperation::GedcomOverwrite, "BitBtn_03", 232},
               {ConfirmOperation::Backup, "BitBtn_04", 240},          {ConfirmOperation::Restore, "BitBtn_05", 248},
               {ConfirmOperation::WebSite, "BitBtn_06", 256},         {ConfirmOperation::ExcelOverwrite, "BitBtn_07", 264},
               {ConfirmOperation::PdfOverwrite, "BitBtn_08", 273}};
  PS.settings.LanguageCode = 'F';
  for (const auto& c : cases) {
    const bool confirmed = Ask(c.op, [&](QDialog& d) {
      QStringList visible;
      // Visibility is asked relative to the dialog, as the answer may run without the dialog being
      // on screen.
      for (QPushButton* b : d.findChildren<QPushButton*>())
        if (b->isVisibleTo(&d)) visible << b->objectName();
      // findChildren follows the object tree, not the names. Sorting puts BitBtn_01 ahead of the
      // cancel button, as in the expected list.
      visible.sort();
      EXPECT_EQ(visible, (QStringList{"BitBtn_01", QLatin1String(c.cancel)}));
      auto* cancel = d.findChild<QPushButton*>(QLatin1String(c.cancel));
      EXPECT_EQ(cancel->x(), c.left);
      EXPECT_EQ(cancel->text(), QStringLiteral("Annuler"));
      EXPECT_EQ(d.findChild<QPushButton*>("BitBtn_01")->x(), 104);
      EXPECT_EQ(d.findChild<QLabel*>("Label_02")->text(), QStringLiteral("/tmp/x.zip"));
      d.findChild<QPushButton*>("BitBtn_01")->click();
      return d.result();
    });
    EXPECT_TRUE(confirmed);
    // Confirming must leave the operation's own cancel flag down, besides returning true.
    EXPECT_FALSE(CancelFlag(c.op));
  }
  // One beep for each of the seven questions.
  EXPECT_EQ(shell.beeps.size(), 7);
}

TEST_F(ConfirmTest, AnythingButTheConfirmButtonCancels) {
  // All four are tried on the backup question, because the first presses BitBtn_04, the cancel
  // button of that operation.
  const std::function<int(QDialog&)> ways[] = {
      [](QDialog& d) {
        d.findChild<QPushButton*>("BitBtn_04")->click();
        return d.result();
      },
      [](QDialog& d) {  // Esc
        d.show();
        QTest::keyClick(&d, Qt::Key_Escape);
        return d.result();
      },
      [](QDialog& d) {  // Enter: the backup confirmation opens on its cancel button
        d.show();
        QTest::keyClick(&d, Qt::Key_Return);
        d.hide();
        return d.result();
      },
      [](QDialog& d) {  // closed by the window system
        d.show();
        d.close();
        return d.result();
      },
  };
  for (const auto& way : ways) {
    EXPECT_FALSE(Ask(ConfirmOperation::Backup, way));
    EXPECT_TRUE(PS.cancel.BackupCancelled);
  }
  // A confirmation after a cancelled one leaves the flag at 0.
  EXPECT_TRUE(Ask(ConfirmOperation::Backup, [](QDialog& d) {
    d.findChild<QPushButton*>("BitBtn_01")->click();
    return d.result();
  }));
  // The loop above ends with the flag set, so a false here must come from the confirmed question.
  EXPECT_FALSE(PS.cancel.BackupCancelled);
}

TEST_F(ConfirmTest, AskedInAWindowOfItsOwnWhenTheProgramMadeNone) {
  // A command run without the program's windows (a tool, a benchmark) still asks its question.
  TForm18* const made = Form18;
  // Takes away the window the program made; the pointer is kept in made and put back below.
  Form18 = nullptr;
  for (const bool confirm : {true, false}) {
    QString shown;
    const bool confirmed = Ask(ConfirmOperation::PdfOverwrite, [&](QDialog& d) {
      EXPECT_NE(&d, made);
      shown = d.findChild<QLabel*>("Label_02")->text();
      // BitBtn_08 is the cancel button of the PDF question.
      d.findChild<QPushButton*>(confirm ? "BitBtn_01" : "BitBtn_08")->click();
      return d.result();
    });
    EXPECT_EQ(confirmed, confirm);
    // The flag is the opposite of the answer in both rounds; the second round sets it again after
    // the first has left it down.
    EXPECT_EQ(PS.cancel.PdfOverwriteCancelled, !confirm);
    EXPECT_EQ(shown, QStringLiteral("/tmp/x.zip"));
  }
  // Put back so that later code using Form18 finds the program's window again.
  Form18 = made;
  EXPECT_EQ(shell.beeps.size(), 2);
}

using NamePromptTest = WindowsTest;

TEST_F(NamePromptTest, OkOnlyWhileTheNameBeginsWithALetter) {
  // The letter must be one of A to Z in either case: "Émile" is refused, as are a leading digit or
  // blank and an empty name. Good and bad names alternate, so the button has to change in both
  // directions.
  const struct {
    const char* text;
    bool ok;
  } cases[] = {{"1abc", false}, {"abc", true}, {"Émile", false}, {"", false}, {"z", true}, {" a", false}, {"Z9", true}};
  fake().modalAnswers.push_back([&](QDialog& d) {
    auto& f = static_cast<TForm19&>(d);
    EXPECT_FALSE(f.BitBtn1->isEnabled());  // disabled at show, whatever the name
    EXPECT_EQ(f.Label2->text(), QStringLiteral("Please modify the name indicated below :"));
    for (const auto& c : cases) {
      f.Edit1->setText(QString::fromUtf8(c.text));
      // setText sends no key event, so a key release is sent for the button to be updated. Shift
      // leaves the text as it is.
      QTest::keyRelease(f.Edit1, Qt::Key_Shift);
      EXPECT_EQ(f.BitBtn1->isEnabled(), c.ok) << c.text;
    }
    f.BitBtn1->click();
    return d.result();
  });
  // The result is the text left in the field by the last case, "Z9", not the name handed in.
  EXPECT_EQ(AskDatabaseName(QStringLiteral("1abc")), std::optional<QString>(QStringLiteral("Z9")));
}

TEST_F(NamePromptTest, ClosingWithoutOkCancels) {
  fake().modalAnswers.push_back([](QDialog& d) {
    d.show();
    QTest::keyClick(&d, Qt::Key_Escape);
    return d.result();
  });
  // Cancelling gives no value at all, which a caller can tell from an empty name.
  EXPECT_EQ(AskDatabaseName(QStringLiteral("1abc")), std::nullopt);
}

using LocalizedBoxTest = WindowsTest;

TEST_F(LocalizedBoxTest, ButtonsFollowTheLanguage) {
  for (const char code : {'F', 'E'}) {
    PS.settings.LanguageCode = code;
    // The answers are button positions: 0 is the first button (yes), 1 is cancel, and -1 stands
    // for a box closed without a button. ConfirmDeletion must be true for the first and false for
    // the closed box.
    fake().messageAnswers = {0, 1, -1};
    EXPECT_TRUE(ConfirmDeletion(QStringLiteral("Delete ?")));
    EXPECT_EQ(ShowLocalizedMessageBox(QStringLiteral("x"), QStringLiteral("t")), kIdCancel);
    EXPECT_FALSE(ConfirmDeletion(QStringLiteral("Delete ?")));  // closed
    const MessageRequest& r = fake().messages.first();
    const QStringList labels = code == 'F' ? QStringList{"Oui", "Annuler"} : QStringList{"Yes", "Cancel"};
    EXPECT_EQ(r.buttons, labels);
    EXPECT_EQ(r.title, code == 'F' ? QStringLiteral("AVERTISSEMENT    !!!") : QStringLiteral("WARNING    !!!"));
    // Position 1 in the labels above, so Escape and Enter both lead to "Annuler" or "Cancel".
    EXPECT_EQ(r.escapeButton, 1);
    EXPECT_EQ(r.defaultButton, 1);  // Cancel
    // Emptied so that first() in the English round does not find a French box.
    fake().messages.clear();
  }
}

TEST_F(LocalizedBoxTest, EnterOnTheRealDeletionBoxCancels) {
  PS.settings.LanguageCode = 'F';
  DialogService* previous = SetDialogs(nullptr);  // the real box
  QString defaultText;
  bool pressed = false;
  bool leftOpen = false;
  // Queued before the call, because the real box blocks in its own event loop. The timer fires
  // inside that loop, when the box is the active modal widget.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // If no box is active, pressed stays false and the check after the call fails.
    if (!box) return;
    if (box->defaultButton()) defaultText = box->defaultButton()->text();
    QTest::keyClick(box, Qt::Key_Return);
    pressed = true;
    leftOpen = box->isVisible();
    // Closes a box that ignored Enter, since the test would otherwise wait in its event loop for
    // good.
    if (leftOpen) box->done(0);
  });
  EXPECT_FALSE(ConfirmDeletion(QStringLiteral("ALL DATA WILL DEFINITELY BE LOST.")));
  // The fake dialogs are put back before the checks, so a failure does not leave the real ones in
  // place.
  SetDialogs(previous);
  EXPECT_TRUE(pressed);
  EXPECT_FALSE(leftOpen);  // Enter answered the box
  EXPECT_EQ(defaultText, QStringLiteral("Annuler"));
}

}  // namespace
}  // namespace kf::test
