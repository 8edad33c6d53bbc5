// The toolbar commands driven through the real windows (offscreen), with scripted dialogs.
#include <QCoreApplication>
#include <QFile>
#include <QTextDocument>
#include <QTextList>

#include "CommandsFixture.h"
#include "support/kinfolio/WindowFixture.h"
#include "kinfolio/charts/AncestorChartWindow.h"
#include "kinfolio/checks/ChecksWindow.h"
#include "kinfolio/checks/CalendarWindow.h"
#include "kinfolio/persons/PedigreeTab.h"
#include "kinfolio/persons/SeekTab.h"
#include "kinfolio/records/SeekEventsTab.h"
#include "kinfolio/app/DataModule.h"
#include "kinfolio/app/LongCommand.h"
#include "kinfolio/shell/DatabaseCommandFlows.h"
#include "kinfolio/shell/MainWindow.h"
#include "kinfolio/app/ConfirmationWindow.h"
#include "kinfolio/shell/AboutBox.h"
#include "kinfolio/shell/DatabaseNameDialog.h"
#include "kinfolio/shell/ConfigurationDialog.h"
#include "kinfolio/app/common/DatabaseFiles.h"
#include "kinfolio/app/common/TableLayouts.h"
#include "platform/db/TableFile.h"
#include "platform/system/Shell.h"

namespace kf::test {
namespace {

// Drives the real windows through toolbar clicks and checks what follows on the forms, in the
// program state PS and in the files on disk. Answers for modal windows, message boxes and file
// choosers wait in queues of the fake dialogs, so a test has to queue them before the click that
// uses them. Starts of other programs and beeps are recorded by a shell double instead of taking
// place. Tests that need data make a database from the program's templates, open it through its
// descriptor and then click. TearDown leaves no database open and hides the dialogs a test may
// have left on the screen.
class CommandWindows : public DatabaseWindowsTest {
 protected:
  void TearDown() override {
    // Runs before the base class's teardown, so the main window lets go of its database while the
    // rest of the fixture is still in place.
    Form1->ResetToNoDatabase();
    // The forms are of different classes, and a braced list in a range-for needs one element type,
    // hence the casts to QWidget*.
    for (QWidget* w : {static_cast<QWidget*>(Form6), static_cast<QWidget*>(Form9), static_cast<QWidget*>(Form13),
                       static_cast<QWidget*>(Form20)})
      w->hide();
    DatabaseWindowsTest::TearDown();
  }
  // A real database (from the program's templates) holding the given number of persons.
  QString MakeRealDatabase(const QString& name, int persons) {
    const QString path = CreateDatabase(name);
    QVector<db::Row> rows;
    // Ids run from 1 to persons. With 0 no row is built and the Persons table stays empty, which
    // the test of the automatic backup relies on.
    for (int id = 1; id <= persons; ++id) rows << PersonRow(id, QStringLiteral("Zola"), QStringLiteral("Emile"));
    AddRows(name, LogicalTable::Persons, rows);
    return path;
  }
  void Open(const QString& path) {
    OpenDescriptor(path);
    // A fatal assertion leaves only this helper and not the calling test: after a failed open the
    // beeps are not cleared and the test goes on.
    ASSERT_TRUE(PS.database.DatabaseOpen);
    shell.beeps.clear();  // the open command's own
  }
  // Answers the next confirmation window with its confirm button (true) or its cancel button.
  void AnswerForm18(bool confirm) {
    // The lambda is only queued here and runs when the window comes up, after this method has
    // returned, so it must hold its own copy of confirm.
    fake().modalAnswers.push_back([confirm](QDialog& d) {
      auto& f = static_cast<TForm18&>(d);
      QPushButton* cancel = nullptr;
      // The window has three possible cancel buttons, and the one left unhidden is taken.
      // isHidden() asks for the button's own state, so it does not depend on the window itself
      // being on the screen.
      for (QPushButton* b : {f.BitBtn_02, f.BitBtn_04, f.BitBtn_05})
        if (!b->isHidden()) cancel = b;
      (confirm ? f.BitBtn_01 : cancel)->click();
      // The result that the clicked button left in the dialog becomes the answer of the modal run.
      return f.result();
    });
  }
  // One answer is queued for each message box the next steps are expected to show; call it before
  // the click that raises them.
  void AcceptBoxes(int n) {
    for (int i = 0; i < n; ++i) fake().messageAnswers.push_back(0);
  }
  QStringList texts() const { return MessageTexts(dialogs->fake); }
};

TEST_F(CommandWindows, SecondClicksHideTheCalendarConfigurationAndAboutWindows) {
  struct Case {
    QToolButton* button;
    QWidget* window;
  };
  for (const Case& c : {Case{Form1->ToolButton8, Form13}, Case{Form1->ToolButton17, Form9},
                        Case{Form1->ToolButton22, Form20}}) {
    // The window must start hidden, or the first click would hide it and both expectations below
    // would test the wrong half of the toggle.
    ASSERT_FALSE(c.window->isVisible()) << c.window->objectName().toStdString();
    c.button->click();
    EXPECT_TRUE(c.window->isVisible()) << c.window->objectName().toStdString();
    c.button->click();
    EXPECT_FALSE(c.window->isVisible()) << c.window->objectName().toStdString();
  }
  // A third click shows them again, refilled in the language of that moment.
  PS.settings.LanguageCode = 'F';
  // Set directly in the state and not through the dialog, so the text found in Edit1 below can
  // only come from a refill at the moment of showing.
  PS.settings.DatabasesDir = "/elsewhere/";
  Form1->ToolButton17->click();
  EXPECT_EQ(Form9->Edit1->text(), "/elsewhere/");
  EXPECT_EQ(Form9->ComboBox1->currentText(), QString::fromUtf8("Français"));
  Form1->ToolButton22->click();
  EXPECT_TRUE(Form20->RichEdit1->toPlainText().contains(QString::fromUtf8("Génération d'un site Internet.")));
  EXPECT_EQ(Form20->Label2->text(), "https://kinfolio.example.org/Download2.htm");
}

TEST_F(CommandWindows, AboutBoxBulletsAndLinks) {
  Form1->ToolButton22->click();
  QTextDocument* doc = Form20->RichEdit1->document();
  EXPECT_EQ(doc->blockCount(), 22);
  int bulleted = 0;
  // textList() is null for a paragraph outside a list, so each comparison adds 0 or 1 and the sum
  // is the number of list paragraphs: 4 of the 22.
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) bulleted += b.textList() != nullptr;
  EXPECT_EQ(bulleted, 4);
  EXPECT_TRUE(Form20->RichEdit1->toPlainText().contains("Kinfolio works under Linux."));
  EXPECT_FALSE(Form20->RichEdit1->toPlainText().contains("Windows"));
  EXPECT_FALSE(Form20->RichEdit1->isReadOnly());  // typing is allowed; the next showing rebuilds the text
  EXPECT_EQ(Form9->windowTitle(), "Configuration    Kinfolio ");
  EXPECT_EQ(Form20->Label1->text(), "Downloading : ");
  // The click handlers are called directly. The shell double appends each address to opened, so
  // the list below also proves the order.
  Form20->Label2Click();
  Form20->Label4Click();
  EXPECT_EQ(shell.opened, (QStringList{"https://kinfolio.example.org/Download.htm",
                                       "mailto:feedback@kinfolio.example.org?subject=Kinfolio"}));
}

TEST_F(CommandWindows, HelpAndNotepadFailuresGiveTheirBoxes) {
  // Both ways out fail: openResult for the help page, startResult for the program. Each of the two
  // clicks must therefore end in a box, which is why two answers are queued.
  shell.openResult = false;
  shell.startResult = false;
  AcceptBoxes(2);
  Form1->ToolButton11->click();
  Form1->ToolButton15->click();
  // The double records an attempt even when it reports failure, so the paths can be checked here
  // as well.
  EXPECT_EQ(shell.opened, QStringList{PS.settings.ProgramDir + "Kinfolio.html"});
  EXPECT_EQ(shell.started, QStringList{PS.settings.ProgramDir + "Jotbook"});
  // The program folder holds the help page: it is no browser that could be started.
  ASSERT_TRUE(QFile::exists(PS.settings.ProgramDir + "Kinfolio.html"));
  EXPECT_EQ(texts(), (QStringList{"No browser could be started to show the help file :\n\n" + PS.settings.ProgramDir +
                                      "Kinfolio.html",
                                  "Cannot open file :\n\n" + PS.settings.ProgramDir + "Jotbook"}));
}

TEST_F(CommandWindows, ConfigurationApplyStoresTheSixFieldsAndAddsTheFinalSlash) {
  // A file filled with 'x' makes each byte that the apply step writes stand out.
  UseSettingsFile(QByteArray(955, 'x'));
  Form1->ToolButton17->click();
  Form9->ComboBox1->setCurrentIndex(1);
  Form9->Edit1->setText(folder.chopped(1));  // typed without its final "/"
  Form9->Edit2->setText("/x/excel/");
  Form9->Edit3->setText("/x/ged");
  Form9->CheckBox1->setChecked(false);
  Form9->CheckBox2->setChecked(true);
  Form9->BitBtn2->click();
  EXPECT_FALSE(Form9->isVisible());
  EXPECT_EQ(PS.settings.LanguageCode, 'F');
  // The same caption as the open command gives it: name, 15 blanks, the hint.
  EXPECT_EQ(Form10->windowTitle(), PS.database.DatabaseDisplayName + QString(15, ' ') +
                                       QString::fromUtf8("Déplacer le curseur du bas pour faire défiler cet arbre.    "
                                                         "Clic droit pour imprimer.   Clic gauche pour sauter."));
  // folder ends in "/", which chopped(1) took off above, so equality shows that applying put it
  // back.
  EXPECT_EQ(PS.settings.DatabasesDir, folder);
  EXPECT_EQ(PS.settings.GedcomDir, "/x/ged/");
  const QByteArray file = ReadBytes(PS.settings.ConfigFilePath);
  ASSERT_EQ(file.size(), 955);
  EXPECT_EQ(file[40], 'F');
  // The stored path is closed by a zero byte, so one byte more than the path's length is compared.
  // What follows in the slot is not looked at here.
  EXPECT_EQ(file.mid(45, folder.toUtf8().size() + 1), folder.toUtf8() + '\0');
  // The length is given because a plain literal would stop at the zero byte: "/x/ged/" is 7 bytes
  // and the terminator makes 8.
  EXPECT_EQ(file.mid(645, 8), QByteArray("/x/ged/\0", 8));
  EXPECT_EQ(file[945], 'N');
  EXPECT_EQ(file[947], 'Y');
  QByteArray rest = file;
  // Puts the six fields back to 'x': three single bytes and three slots of 255. That leaves 955 -
  // 3 - 765 = 187 bytes which must still be as they were.
  for (int i : {40, 945, 947}) rest[i] = 'x';
  for (int off : {45, 345, 645}) rest.replace(off, 255, QByteArray(255, 'x'));
  EXPECT_EQ(rest, QByteArray(955, 'x'));  // nothing outside the six fields changed
}

TEST_F(CommandWindows, ALanguageAppliedWithADatabaseOpenSaysItsStateInThatLanguage) {
  Open(MakeRealDatabase("Status", 3));
  struct Case {
    int item;  // of the language box: 0 English, 1 French
    const char* status;
    const char* found;
  };
  // French comes first and English second, so the second round shows that the texts also change
  // back from French.
  const Case cases[] = {{1, "BASE CHARGÉE    (3 personnes)", "Enregistrements : "},
                        {0, "DATABASE LOADED   (3 persons)", "Records found : "}};
  for (const Case& c : cases) {
    // Each round starts from a fresh settings file, so nothing written by the round before is
    // carried over.
    UseSettingsFile(QByteArray(955, 'x'));
    Form1->ToolButton17->click();
    Form9->ComboBox1->setCurrentIndex(c.item);
    Form9->BitBtn2->click();
    EXPECT_EQ(Form1->_pedigree->Label15->text(), QString::fromUtf8(c.status));
    EXPECT_EQ(Form1->_seek->Label72->text(), c.found);
    EXPECT_EQ(Form1->_seek_events->Label146->text(), c.found);
  }
  // A status written by a command stays as it is.
  Form1->_pedigree->Label15->setText(QStringLiteral("Export..."));
  Form1->ToolButton17->click();
  Form9->ComboBox1->setCurrentIndex(1);
  Form9->BitBtn2->click();
  EXPECT_EQ(Form1->_pedigree->Label15->text(), "Export...");
  // The record counter did change, so the new language was applied and only the command's own
  // status was left alone.
  EXPECT_EQ(Form1->_seek->Label72->text(), "Enregistrements : ");
}

TEST_F(CommandWindows, ATypedLanguageIsRefusedAtOnce) {
  Form1->ToolButton17->click();
  // The answer has to be waiting before the text is entered, because the box comes up during the
  // edit signal and not at the Apply button.
  AcceptBoxes(1);
  Form9->ComboBox1->lineEdit()->setText("Deu");
  // setText() does not emit textEdited, which Qt keeps for typing by the user, so the test sends
  // the signal itself.
  emit Form9->ComboBox1->lineEdit()->textEdited("Deu");
  ASSERT_EQ(fake().messages.size(), 1);
  EXPECT_TRUE(Form9->ComboBox1->currentText().isEmpty());
  // Applying with the box emptied keeps the language.
  UseSettingsFile(QByteArray(955, '\0'));
  Form9->BitBtn2->click();
  EXPECT_EQ(PS.settings.LanguageCode, 'E');
}

TEST_F(CommandWindows, NewDatabaseDialogCreatesOrStaysOpen) {
  Form1->ToolButton6->click();
  ASSERT_TRUE(Form6->isVisible());
  EXPECT_EQ(Form6->windowTitle(), "New database");
  // The same form serves for creating and renaming: here BitBtn1 is offered and BitBtn3 hidden,
  // while the rename test finds BitBtn3 shown.
  EXPECT_FALSE(Form6->BitBtn1->isHidden());
  EXPECT_TRUE(Form6->BitBtn3->isHidden());

  AcceptBoxes(1);
  Form6->Edit1->setText("");
  Form6->BitBtn1->click();
  // A refused name keeps the dialog open, so the user can correct the text and click again, as the
  // next step does.
  EXPECT_TRUE(Form6->isVisible());
  EXPECT_EQ(texts(), QStringList{"The first letter of the database must be alphabetic."});

  AcceptBoxes(1);
  // The blank and the hyphen both become underscores, giving Smith_family_tree.
  Form6->Edit1->setText("Smith family-tree");
  Form6->BitBtn1->click();
  EXPECT_FALSE(Form6->isVisible());
  EXPECT_EQ(FilesIn(folder).size(), 15);
  EXPECT_TRUE(QFile::exists(folder + "Smith_family_tree.kfo"));
  EXPECT_TRUE(texts().last().contains(folder + "Smith_family_tree.kfo \""));
}

TEST_F(CommandWindows, NewDatabaseClosesTheOpenOneEvenWhenCancelled) {
  Open(MakeRealDatabase("Open_One", 1));
  Form1->ToolButton6->click();
  // The toolbar click itself closes the database, before a name is typed, so the cancel button
  // below cannot bring it back.
  EXPECT_FALSE(PS.database.DatabaseOpen);
  Form6->BitBtn2->click();
  EXPECT_FALSE(Form6->isVisible());
  EXPECT_FALSE(PS.database.DatabaseOpen);
}

TEST_F(CommandWindows, RenameThroughTheDialogAndOfTheOpenDatabase) {
  // The files start in a folder other than the databases folder, so the rename can be seen to move
  // them too: all 15 end up in folder under the new name and this one is left empty.
  const QString elsewhere = home->sub(QStringLiteral("other%1").arg(serial));
  MakeDatabase(elsewhere, "Old");
  fake().fileAnswers.push_back(elsewhere + "Old.kfo");
  Form1->ToolButton12->click();
  ASSERT_TRUE(Form6->isVisible());
  EXPECT_EQ(Form6->windowTitle(), "Rename database  " + elsewhere + "Old.kfo");
  EXPECT_EQ(Form6->Edit1->text(), "Old");
  EXPECT_EQ(Form6->Label1->text(), "New name for this database");
  EXPECT_FALSE(Form6->BitBtn3->isHidden());
  Form6->Edit1->setText("New name");
  AcceptBoxes(1);
  Form6->BitBtn3->click();
  EXPECT_FALSE(Form6->isVisible());
  EXPECT_EQ(texts(), QStringList{"The database has been successfully renamed"});
  EXPECT_EQ(FilesIn(folder).size(), 15);
  EXPECT_TRUE(QFile::exists(folder + "New_name_P.db"));
  EXPECT_TRUE(FilesIn(elsewhere).isEmpty());

  // The dialog stays usable while a database is opened; that database is refused.
  const QString open = MakeRealDatabase("Opened", 1);
  fake().fileAnswers.push_back(open);
  Form1->ToolButton12->click();
  // The dialog already holds this path when the database is opened, so the check for an open
  // database must happen at the button click and not just when the file is chosen.
  Open(open);
  AcceptBoxes(1);
  Form6->BitBtn3->click();
  EXPECT_EQ(texts().last(), "This database is open: close it before renaming it.");
  EXPECT_TRUE(QFile::exists(open));
}

TEST_F(CommandWindows, DestroyTheOpenDatabaseThroughTheConfirmationWindow) {
  const QString path = MakeRealDatabase("Doomed", 2);
  Open(path);
  fake().fileAnswers.push_back(path);
  AnswerForm18(false);
  Form1->ToolButton9->click();
  EXPECT_FALSE(PS.database.DatabaseOpen);  // closed before the question, also when cancelled
  EXPECT_TRUE(PS.cancel.DestroyCancelled);
  EXPECT_EQ(FilesIn(folder).size(), 15);
  // Open() cleared the earlier beeps, so this single one belongs to the destroy command.
  EXPECT_EQ(shell.beeps, QVector<BeepKind>{BeepKind::Hand});

  // The cancelled attempt has left the database closed, so this time the files of a closed
  // database are deleted.
  fake().fileAnswers.push_back(path);
  AnswerForm18(true);
  AcceptBoxes(1);
  Form1->ToolButton9->click();
  EXPECT_FALSE(PS.cancel.DestroyCancelled);
  EXPECT_TRUE(FilesIn(folder).isEmpty());
  // The list holds one text only: the cancelled attempt showed no message box, and the
  // confirmation window is not counted among the messages.
  EXPECT_EQ(texts(), QStringList{"The database :\n" + path + "\nhas been deleted"});
  EXPECT_EQ(Form1->_pedigree->Label160->text(), "0");
}

TEST_F(CommandWindows, CloseMakesTheAutomaticBackupOnlyWhenTheBoxIsTickedAndPersonsExist) {
  if (!HaveCommand("unzip")) GTEST_SKIP() << "unzip is missing";
  const QString zip = folder + "Family_AutoSave.zip";
  Open(MakeRealDatabase("Family", 3));
  // A leftover bookmark, set so that the close can be seen to put it back to 0.
  PS.navigation.BookmarkId2 = 3;
  Form9->CheckBox2->setChecked(false);
  Form1->ToolButton20->click();
  EXPECT_FALSE(PS.database.DatabaseOpen);
  EXPECT_FALSE(QFile::exists(zip));
  EXPECT_EQ(PS.navigation.BookmarkId2, 0);
  EXPECT_EQ(shell.beeps, QVector<BeepKind>{BeepKind::Exclamation});

  Open(folder + "Family.kfo");
  Form9->CheckBox2->setChecked(true);  // ticked and not applied: counts
  Form1->ToolButton20->click();
  QByteArray out;
  // With -Z1 unzip lists bare entry names, one to a line, so the number of lines is the number of
  // files in the archive.
  ASSERT_TRUE(RunUnzip({"-Z1", zip}, &out));
  EXPECT_EQ(QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts).size(), 15);
  // -t reads every entry and compares its checksum; RunUnzip is true only for exit code 0.
  EXPECT_TRUE(RunUnzip({"-tq", zip}));
  EXPECT_EQ(Form1->windowTitle(), MainCaption());

  // The main window's close handler makes the same backup.
  QFile::remove(zip);
  Open(folder + "Family.kfo");
  Form1->FormClose();
  EXPECT_FALSE(PS.database.DatabaseOpen);
  EXPECT_TRUE(RunUnzip({"-tq", zip}));

  // A database without persons is never saved.
  QFile::remove(zip);
  Open(MakeRealDatabase("Empty", 0));
  // CheckBox2 is still ticked from above, so it is the lack of persons that keeps the archive from
  // being made.
  Form1->ToolButton20->click();
  EXPECT_FALSE(QFile::exists(folder + "Empty_AutoSave.zip"));
}

TEST_F(CommandWindows, BackupAndRestoreThroughTheToolbar) {
  if (!HaveCommand("unzip")) GTEST_SKIP() << "unzip is missing";
  Open(MakeRealDatabase("Saved", 1));
  EXPECT_TRUE(Form1->ToolButton13->isEnabled());
  const QString zip = folder + "Saved.zip";
  fake().fileAnswers.push_back(zip);
  AcceptBoxes(1);
  Form1->ToolButton13->click();
  EXPECT_EQ(texts(), QStringList{"The back-up of database\n\n\"Saved\" \n\nhas been successfully done."});
  // The database stays open and the caption names it, as after its open.
  EXPECT_TRUE(PS.database.DatabaseOpen);
  EXPECT_EQ(Form1->windowTitle(), "Saved");

  // Again: the question, confirmed in the confirmation window.
  fake().fileAnswers.push_back(zip);
  AnswerForm18(true);
  AcceptBoxes(1);
  Form1->ToolButton13->click();
  EXPECT_FALSE(PS.cancel.BackupCancelled);
  // One success box for each of the two back-ups; the question went through the confirmation
  // window and is not counted here.
  EXPECT_EQ(fake().messages.size(), 2);

  Form1->ToolButton20->click();
  const QString target = home->sub(QStringLiteral("restore%1").arg(serial));
  // The archive is copied to a folder of its own, so the restored files cannot be mistaken for the
  // originals.
  QFile::copy(zip, target + "Saved.zip");
  EXPECT_TRUE(Form1->ToolButton14->isEnabled());
  fake().fileAnswers.push_back(target + "Saved.zip");
  AcceptBoxes(1);
  Form1->ToolButton14->click();
  // The 15 restored files and the archive itself.
  EXPECT_EQ(FilesIn(target).size(), 16);
  EXPECT_EQ(ReadBytes(target + "Saved_P.db"), ReadBytes(folder + "Saved_P.db"));
  EXPECT_TRUE(texts().last().startsWith("Restoration of backed-up database"));
}

TEST_F(CommandWindows, ChecksWindowOnlyForAnOpenDatabaseWithPersonsAndAbortAsksTheRunningCommand) {
  // The handler is called directly because click() does nothing on a disabled button, and here the
  // handler's own refusal is tested.
  Form1->ToolButton7Click();
  EXPECT_FALSE(Form12->isVisible());
  Open(MakeRealDatabase("Checked", 1));
  // Disabled by hand, so that finding it enabled below proves the command did it.
  Form12->BitBtn3->setEnabled(false);
  Form1->ToolButton7->click();
  EXPECT_TRUE(Form12->isVisible());
  EXPECT_TRUE(Form12->BitBtn3->isEnabled());
  Form12->hide();

  // Stands for a running command until the end of the test. entered() must hold, or the abort
  // click would have no command to reach.
  LongCommand command(Form1->Panel());
  ASSERT_TRUE(command.entered());
  EXPECT_FALSE(command.AbortPending());
  // The click only leaves a request, which the running command finds through AbortPending();
  // nothing is interrupted by force.
  Form1->_pedigree->BitBtn34->click();
  EXPECT_TRUE(command.AbortPending());
}

}  // namespace
}  // namespace kf::test
