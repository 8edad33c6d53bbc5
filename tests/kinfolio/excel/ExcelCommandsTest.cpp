// The workbook export and import commands of the main window, driven with scripted dialogs.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProgressBar>
#include <QSysInfo>
#include <QTimer>

#include "ExchangeTestSupport.h"
#include "support/kinfolio/ImportRefusals.h"
#include "support/kinfolio/WindowFixture.h"
#include "kinfolio/app/DataModule.h"
#include "kinfolio/app/ConfirmationWindow.h"
#include "kinfolio/app/common/PersonCapacity.h"
#include "kinfolio/excel/exchange/ExcelExport.h"
#include "kinfolio/app/DatabaseNamePrompt.h"
#include "kinfolio/app/OpenDatabaseLock.h"
#include "kinfolio/persons/PedigreeTab.h"
#include "kinfolio/persons/PersonsTab.h"
#include "kinfolio/records/EventsTab.h"
#include "kinfolio/shell/MainWindow.h"

namespace kf::test {
namespace {

using L = LogicalTable;

// Drives the export (ToolButton3Click) and import (ToolButton4Click) commands of the main window
// on real files, with nobody at the dialogs. A test queues its answers in fake() first, then runs
// the command, then reads the messages, modals, beeps, labels and folders that the command left
// behind. Answers have to be queued before the click because the dialogs open inside it. The
// fixture shares the global PS and Form1 with the program, so tests that change settings or open
// databases work on the same state the commands read.
class ExcelCommands : public DatabaseWindowsTest {
 protected:
  // The base set-up runs first because home and serial come from it. The serial number gives each
  // test its own workbook folder, and sub returns the path with a final slash, which the tests
  // rely on when they append a file name.
  void SetUp() override {
    DatabaseWindowsTest::SetUp();
    books = home->sub(QStringLiteral("xl%1").arg(serial));
    PS.settings.ExcelDir = books;
    cwd = QDir::currentPath();
  }
  // These checks hold for every test of the fixture, whatever the outcome of its command: the
  // working directory is the one noted in SetUp and the toolbar is usable again. They run before
  // the base teardown, so they see the window as the test left it.
  void TearDown() override {
    EXPECT_EQ(QDir::currentPath(), cwd);
    EXPECT_TRUE(Form1->ToolBar1->isEnabled());
    DatabaseWindowsTest::TearDown();
  }

  // Opens database `name` made of the tables; clears what the open recorded.
  void OpenDatabase(const QString& name, const Tables& tables) {
    WriteDatabase(folder, name, tables);
    OpenDescriptor(folder + name + QStringLiteral(".kfo"));
    ASSERT_TRUE(PS.database.DatabaseOpen);
    // Opening may itself record messages, dialogs and beeps. Clearing them lets a test count from
    // zero, so that one export gives exactly one message.
    fake().messages.clear();
    fake().modals.clear();
    shell.beeps.clear();
  }
  // Queues the answer to the next modal dialog, which is the question about an existing file. The
  // lambda runs long after this function has returned, hence the capture by value.
  void AnswerOverwrite(bool overwrite, bool abortDuringExport = false) {
    fake().modalAnswers.push_back([=](QDialog& d) {
      // A zero timer fires when events are next processed, so the abort button is pressed once the
      // export is running and not while the question is still being answered.
      if (abortDuringExport) QTimer::singleShot(0, [] { Form1->_pedigree->BitBtn34->click(); });
      (overwrite ? Form18->BitBtn_01 : Form18->CancelButton(ConfirmOperation::ExcelOverwrite))->click();
      return d.result();
    });
  }
  // Queues the chosen file and one message answer, since an import that succeeds or is refused
  // ends with one message. Cancelled and aborted imports show none, so those tests queue the file
  // themselves and click directly.
  void Import(const QString& path) {
    fake().fileAnswers.push_back(path);
    fake().messageAnswers.push_back(0);
    Form1->ToolButton4Click();
  }
  // Hidden files are listed too, so a temporary file with a leading dot that stayed behind would
  // make the comparisons fail.
  QStringList FilesIn(const QString& dir) const { return QDir(dir).entryList(QDir::Files | QDir::Hidden); }
  // The window after a command has ended, by success, refusal or abort: progress bar and abort
  // button gone, status text empty, and the grids and tabs that were locked during the work
  // enabled again.
  void ExpectWindowBack() {
    PedigreeTab& p = *Form1->_pedigree;
    EXPECT_TRUE(p.ProgressBar1->isHidden());
    EXPECT_TRUE(p.BitBtn34->isHidden());
    EXPECT_TRUE(p.Label15->text().isEmpty());
    EXPECT_TRUE(p.DBGrid4->isEnabled());
    EXPECT_TRUE(p.SG1->isEnabled());
    EXPECT_TRUE(Form1->PageControl1->tabBar()->isEnabled());
  }

  QString books, cwd;
};

TEST_F(ExcelCommands, ExportWritesTheWorkbookAndLeavesTheDataModuleAsItWas) {
  OpenDatabase(QStringLiteral("bronte"), SampleTables());
  Form1->_persons->tabVisible();
  // The export reads through the data module that the window shows. Filter, record count, label
  // and query text are noted here and compared afterwards, so a filter or an SQL text that the
  // export changed and did not put back is caught.
  const bool eventsFiltered = DM->Events().Filtered();
  const int eventsShown = DM->Events().RecordCount();
  const QString found = Form1->_events->Label155->text();
  const QString query1 = DM->PersonLookup().SQL().Text();
  fake().messageAnswers.push_back(0);
  Form1->ToolButton3Click();

  const QString path = books + QStringLiteral("bronte.xlsx");
  ASSERT_EQ(fake().messages.size(), 1);
  EXPECT_EQ(fake().messages[0].icon, MsgIcon::Information);
  EXPECT_EQ(fake().messages[0].text, "File \n\n" + path + " \n\nsuccessfully created.");
  EXPECT_EQ(shell.beeps, QVector<BeepKind>{BeepKind::Exclamation});
  EXPECT_TRUE(fake().modals.isEmpty());  // no file was there: no question
  EXPECT_EQ(FilesIn(books), QStringList{"bronte.xlsx"});
  PedigreeTab& p = *Form1->_pedigree;
  EXPECT_EQ(p.Label7->text(), "Persons exported");
  // The export counter shows the index of the last row from zero, so three persons leave 2. The
  // label says persons because that sheet is exported last, although it stands first in the
  // workbook.
  EXPECT_EQ(p.Edit13->text(), "2");
  EXPECT_TRUE(p.Edit13->isHidden());
  ExpectWindowBack();
  EXPECT_TRUE(Form1->_persons->tabVisible());
  EXPECT_EQ(DM->Events().Filtered(), eventsFiltered);
  EXPECT_EQ(DM->Events().RecordCount(), eventsShown);
  EXPECT_EQ(Form1->_events->Label155->text(), found);
  EXPECT_EQ(DM->PersonLookup().SQL().Text(), query1);

  // In French the count of persons is given.
  PS.settings.LanguageCode = 'F';
  // The file of the first export is still there, so this time the overwrite question comes and
  // needs an answer. The recorded messages are not cleared in between, which is why the second one
  // is read at index 1.
  AnswerOverwrite(true);
  fake().messageAnswers.push_back(0);
  Form1->ToolButton3Click();
  ASSERT_EQ(fake().modals, QStringList{"Form18"});
  EXPECT_EQ(Form18->Label_01->text(), "Le fichier Excel :");
  EXPECT_TRUE(test::ShowsWhole(Form18->Label_02->text(), path)) << Form18->Label_02->text().toStdString();
  ASSERT_EQ(fake().messages.size(), 2);
  EXPECT_EQ(fake().messages[1].text, "Fichier  " + path + " créè\n\nIl contient 3 entrées");
  EXPECT_EQ(p.Label7->text(), "Personnes exportées");
}

// Fixes the rounding of the bar and the counter that starts at zero. One row ends at counter 0 and
// bar 0 * 100 / 1 = 0; two hundred rows end at counter 199 and bar 199 * 100 / 200 = 99 in whole
// numbers, so the bar stops short of 100.
TEST_F(ExcelCommands, TheCounterAndTheBarAfterOneAndTwoHundredRows) {
  for (int n : {1, 200}) {
    SCOPED_TRACE(n);
    Tables t;
    for (int i = 1; i <= n; ++i) t[int(L::Persons)].push_back(PersonRow(i, QStringLiteral("S"), QStringLiteral("G")));
    OpenDatabase(QStringLiteral("rows%1").arg(n), t);
    fake().messageAnswers.push_back(0);
    Form1->ToolButton3Click();
    ASSERT_EQ(fake().messages.size(), 1);
    EXPECT_EQ(Form1->_pedigree->Edit13->text(), QString::number(n - 1));
    EXPECT_EQ(Form1->_pedigree->ProgressBar1->value(), (n - 1) * 100 / n);
    // Closes this round's database before the next one is opened under another name.
    Form1->ResetToNoDatabase();
  }
}

TEST_F(ExcelCommands, ACancelledQuestionOrAnAbortKeepsTheEarlierFile) {
  OpenDatabase(QStringLiteral("bronte"), SampleTables());
  const QString path = books + QStringLiteral("bronte.xlsx");
  // writeFile takes a path relative to the home folder, while books is absolute, so the path is
  // converted. The content "old" later tells an untouched file from a rewritten one.
  ASSERT_TRUE(home->writeFile(QDir(home->path()).relativeFilePath(path), "old"));

  AnswerOverwrite(false);
  Form1->ToolButton3Click();
  EXPECT_EQ(fake().modals, QStringList{"Form18"});
  EXPECT_TRUE(fake().messages.isEmpty());
  // OpenDatabase cleared the beeps, so this single Hand beep comes from the cancelled question.
  EXPECT_EQ(shell.beeps, QVector<BeepKind>{BeepKind::Hand});
  EXPECT_TRUE(Form1->_pedigree->ProgressBar1->isHidden());

  // The abort button during the first sheet: no message, the old file as it was, nothing beside it.
  AnswerOverwrite(true, true);
  Form1->ToolButton3Click();
  EXPECT_TRUE(fake().messages.isEmpty());
  // Repositories are the first sheet exported, so this label shows that the abort was taken before
  // a second sheet began.
  EXPECT_EQ(Form1->_pedigree->Label7->text(), "Repositories exported");
  EXPECT_EQ(home->readFile(QDir(home->path()).relativeFilePath(path)), "old");
  EXPECT_EQ(FilesIn(books), QStringList{"bronte.xlsx"});
  ExpectWindowBack();
  EXPECT_TRUE(Form1->_persons->tabVisible());
}

TEST_F(ExcelCommands, TheExcelFolderWithoutAFinalSlashOrUnwritable) {
  OpenDatabase(QStringLiteral("bronte"), SampleTables());
  // Cuts the final slash from the setting. The file must still land inside the folder, not beside
  // it under a name run together with the folder's.
  PS.settings.ExcelDir = books.chopped(1);
  fake().messageAnswers.push_back(0);
  Form1->ToolButton3Click();
  EXPECT_EQ(FilesIn(books), QStringList{"bronte.xlsx"});

  // The folder does not exist and the export does not make it, so creating the file fails. The
  // error is the second message, after the success of the first export.
  PS.settings.ExcelDir = books + QStringLiteral("missing/");
  fake().messageAnswers.push_back(0);
  Form1->ToolButton3Click();
  ASSERT_EQ(fake().messages.size(), 2);
  EXPECT_EQ(fake().messages[1].icon, MsgIcon::Error);
  EXPECT_TRUE(fake().messages[1].text.startsWith("The Excel file " + books + "missing/bronte.xlsx\ncannot be created:\n"))
      << fake().messages[1].text.toStdString();
  ExpectWindowBack();
}

TEST_F(ExcelCommands, ImportMakesADatabaseThatTheOpenCommandOpens) {
  OpenDatabase(QStringLiteral("bronte"), SampleTables());
  fake().messageAnswers.push_back(0);
  Form1->ToolButton3Click();
  const QString exported = books + QStringLiteral("bronte.xlsx");

  // Same name as a database of the folder: refused, and the open database stays open.
  fake().messages.clear();
  // The database name comes from the workbook's name, and bronte.kfo is already in the folder. The
  // refusal comes before the open database is closed.
  Import(exported);
  ASSERT_EQ(fake().files.size(), 1);
  EXPECT_EQ(fake().files[0].title, "Excel file to import");
  EXPECT_EQ(fake().files[0].initialDir, books);
  EXPECT_EQ(fake().files[0].filter, "Excel files (*.xlsx *.xls)");
  ASSERT_EQ(fake().messages.size(), 1);
  EXPECT_EQ(fake().messages[0].text, "The database \n\n" + folder + "bronte.kfo\n\ncannot be created because a file with "
                                     "the same name\nalready exist in the same directory.\n\nDelete the pre-existing "
                                     "database, or rename your Excel file to be imported.");
  EXPECT_TRUE(PS.database.DatabaseOpen);

  const QString path = books + QStringLiteral("North-West tree.xlsx");
  // The same workbook under a free name. The hyphen and the blank cannot stay in the database
  // name, so "North-West tree" becomes "North_West_tree".
  ASSERT_TRUE(QFile::copy(exported, path));
  fake().messages.clear();
  QStringList statuses;
  QTimer poll;
  // The status label is empty again when the import returns, so its texts have to be caught on the
  // way. A zero-interval timer looks at it each time the import lets events run and keeps each
  // distinct text once.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    const QString s = Form1->_pedigree->Label15->text();
    if (!s.isEmpty() && !statuses.contains(s)) statuses << s;
  });
  poll.start(0);
  Import(path);
  poll.stop();
  // A successful import closes the database that was open and does not open the new one; the
  // message tells the user to do that.
  EXPECT_FALSE(PS.database.DatabaseOpen);
  ASSERT_EQ(fake().messages.size(), 1);
  EXPECT_EQ(fake().messages[0].icon, MsgIcon::Information);
  EXPECT_EQ(fake().messages[0].text,
            "The EXCEL file\n" + path + "\nhas been imported successfully.\n\nIt made reference to : \n- 2 families,\n- 3 "
            "individuals,\n- 4 events,\n- 1 source,\n- 1 repository. \n\nYou can now open the database  "
            "\"North_West_tree.kfo\"");
  EXPECT_TRUE(statuses.contains("Importing persons from \"North-West tree.xlsx\"")) << statuses.join('|').toStdString();
  PedigreeTab& p = *Form1->_pedigree;
  // The import counts from one, so three persons leave 3 here, where the export's counter ends one
  // below the number of rows.
  EXPECT_EQ(p.Edit9->text(), "3");
  EXPECT_EQ(p.Edit10->text(), "2");
  EXPECT_EQ(p.Edit13->text(), "1");
  EXPECT_TRUE(p.Edit9->isHidden());
  EXPECT_TRUE(p.Label7->isHidden());
  EXPECT_FALSE(p.DBGrid4->isHidden());
  EXPECT_FALSE(p.DBMemo1->isHidden());
  ExpectWindowBack();

  // Opening the result through the usual command shows that the descriptor and table files fit
  // together, with the three persons in the grid.
  OpenDescriptor(folder + QStringLiteral("North_West_tree.kfo"));
  ASSERT_TRUE(PS.database.DatabaseOpen);
  EXPECT_EQ(p.DBGrid4->model()->rowCount(), 3);
}

TEST_F(ExcelCommands, ANameThatDoesNotBeginWithALetterIsAskedFor) {
  Tables t;
  t[int(L::Persons)] = {PersonRow(1, QStringLiteral("Smith"), QStringLiteral("Ann"))};
  OpenDatabase(QStringLiteral("base"), t);
  fake().messageAnswers.push_back(0);
  Form1->ToolButton3Click();
  const QString path = books + QStringLiteral("1850 census.xlsx");
  // Renaming the export gives a name that begins with a digit, which cannot be a database name as
  // it stands, so the command must ask for another.
  ASSERT_TRUE(QFile::rename(books + QStringLiteral("base.xlsx"), path));
  fake().messages.clear();

  // Closing the prompt cancels: the open database stays open, nothing is made.
  fake().fileAnswers.push_back(path);
  // The prompt starts with the workbook's own name, so the user can edit it. Rejecting it ends the
  // command without a message, hence no message answer is queued.
  fake().modalAnswers.push_back([](QDialog& d) {
    EXPECT_EQ(Form19->Edit1->text(), "1850 census");
    d.reject();
    return d.result();
  });
  Form1->ToolButton4Click();
  EXPECT_TRUE(PS.database.DatabaseOpen);
  EXPECT_TRUE(fake().messages.isEmpty());
  EXPECT_EQ(FilesIn(folder).filter(QStringLiteral(".kfo")), QStringList{"base.kfo"});

  fake().modalAnswers.push_back([](QDialog& d) {
    Form19->Edit1->setText("Census 1850");
    // Setting the text from code sends no key event, so the handler is called by hand to let the
    // prompt take note of the new name before its button is clicked.
    Form19->Edit1KeyUp();
    Form19->BitBtn1->click();
    return d.result();
  });
  Import(path);
  EXPECT_TRUE(FilesIn(folder).contains("Census_1850.kfo"));
  ASSERT_EQ(fake().messages.size(), 1);
  EXPECT_TRUE(fake().messages[0].text.endsWith("open the database  \"Census_1850.kfo\"")) << fake().messages[0].text.toStdString();
}

TEST_F(ExcelCommands, BadWorkbooksAreRefusedWhileTheOpenDatabaseStaysOpen) {
  OpenDatabase(QStringLiteral("base"), SampleTables());
  // Each refusal below must leave this list of files unchanged, which is checked once at the end.
  const QStringList before = FilesIn(folder);
  ASSERT_TRUE(home->writeFile(QDir(home->path()).relativeFilePath(books + "text.xls"), "not a workbook at all"));
  Import(books + QStringLiteral("text.xls"));
  ASSERT_EQ(fake().messages.size(), 1);
  EXPECT_EQ(fake().messages[0].icon, MsgIcon::Error);
  EXPECT_TRUE(fake().messages[0].text.startsWith("The Excel file :\n\n" + books + "text.xls\n\ncannot be read: not a workbook"))
      << fake().messages[0].text.toStdString();
  EXPECT_TRUE(PS.database.DatabaseOpen);

  // A damaged legacy workbook is this file's error, said in words; the program goes on.
  const QString crasher = books + QStringLiteral("crasher.xls");
  ASSERT_TRUE(QFile::copy(QStringLiteral(KF_SOURCE_DIR "/tests/platform/workbook/fixtures/legacy-crashes-freexl.xls"), crasher));
  Import(crasher);
  ASSERT_EQ(fake().messages.size(), 2);
  EXPECT_EQ(fake().messages[1].icon, MsgIcon::Error);
  EXPECT_EQ(fake().messages[1].text.toStdString(),
            ("The Excel file :\n\n" + crasher +
             "\n\ncannot be read: not a workbook: the legacy file is damaged: the sheet \"Persons\" is cut short")
                .toStdString());
  EXPECT_TRUE(PS.database.DatabaseOpen);
  // Takes the list back to one message, so that the next refusal is again the second one, at index
  // 1.
  fake().messages.removeLast();

  // Renaming a sheet needs openpyxl. Without it just this part is left out, and the checks after
  // it still run.
  if (HavePython("openpyxl")) {
    const QString five = books + QStringLiteral("five.xlsx");
    ASSERT_TRUE(WriteWithOpenpyxl(five, QStringLiteral("{}")));
    // The same six sheets but the last one renamed.
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys, openpyxl\nwb = openpyxl.load_workbook(sys.argv[1])\n"
                            "wb['Repositories'].title = 'Repos'\nwb.save(sys.argv[1])\n"),
             five});
    ASSERT_TRUE(p.waitForFinished(60000));
    Import(five);
    ASSERT_EQ(fake().messages.size(), 2);
    EXPECT_EQ(fake().messages[1].text, "Sorry, this Excel file :\n\n" + five + "\n\ndoes not have the Kinfolio standard format");
    EXPECT_TRUE(PS.database.DatabaseOpen);
  }
  EXPECT_EQ(FilesIn(folder), before);
  ExpectWindowBack();
}

TEST_F(ExcelCommands, AWorkbookOfMorePersonsThanADatabaseHoldsIsRefusedWhileTheOpenDatabaseStaysOpen) {
  OpenDatabase(QStringLiteral("base"), SampleTables());  // 3 persons
  // The name differs from the open database's, so the refusal can come from the number of persons
  // alone and not from a name already taken.
  const QString path = books + QStringLiteral("export.xlsx");
  ASSERT_TRUE(excel::ExportWorkbook(path, TablePaths(folder, QStringLiteral("base"))).ok());
  const QStringList before = FilesIn(folder);
  {
    // The capacity is lowered to 2 for this import only, so three persons are enough to exceed it
    // and no huge workbook is needed.
    ScopedPersonCapacity limit(2);
    Import(path);
  }
  ASSERT_EQ(fake().messages.size(), 1);
  EXPECT_EQ(fake().messages[0].icon, MsgIcon::Error);
  EXPECT_EQ(fake().messages[0].text,
            "3 persons: a database holds at most 2 (its table of persons is then full).\n\nNothing has been created.");
  EXPECT_EQ(FilesIn(folder), before);
  EXPECT_TRUE(PS.database.DatabaseOpen);
  ExpectWindowBack();
}

// A workbook import refused before it starts (the name is a database already, another holder has
// the name, the databases folder cannot be written) says why, makes nothing and leaves the open
// database open and shown as it was.
TEST_F(ExcelCommands, AnImportRefusedBeforeItStartsLeavesTheOpenDatabaseOpen) {
  OpenDatabase(QStringLiteral("base"), SampleTables());
  const QString exported = books + QStringLiteral("base.xlsx");
  ASSERT_TRUE(excel::ExportWorkbook(exported, TablePaths(folder, QStringLiteral("base"))).ok());
  // One workbook for each reason of refusal: base.xlsx has the name of an existing database,
  // Held.xlsx a name that is locked, and Fresh.xlsx a free name that is tried with a folder that
  // takes no files.
  for (const char* copy : {"Held.xlsx", "Fresh.xlsx"}) ASSERT_TRUE(QFile::copy(exported, books + copy));
  PedigreeTab& p = *Form1->_pedigree;
  // What the user sees of the open database, put into one list so that a single comparison covers
  // title, labels, row count and visibility.
  const auto windowShows = [&p] {
    return QStringList{Form1->windowTitle(), p.Label160->text(), p.Label25->text(),
                       QString::number(p.DBGrid4->model()->rowCount()), p.DBGrid4->isHidden() ? "hidden" : "shown"};
  };
  // The test itself holds the lock on the name for its whole length, playing the other holder.
  // That is why the expected holder below carries this process's id and this machine's name.
  DatabaseLock elsewhere;
  ASSERT_EQ(elsewhere.Take(folder + QStringLiteral("Held.kfo")), DatabaseLock::Outcome::Taken);
  const LockHolder holder{QCoreApplication::applicationPid(), QSysInfo::machineHostName(), 0, LockRefusal::None, {}, {}};
  const QStringList shown = windowShows();
  const QStringList before = FilesIn(folder);
  const QString databases = PS.settings.DatabasesDir;
  // A databases folder whose parent is a file: no user, not even root, can make anything in it.
  ASSERT_TRUE(home->writeFile(QStringLiteral("plainfile%1").arg(serial), "a file, not a folder"));
  const QString unwritable = home->path() + QStringLiteral("plainfile%1/dbs/").arg(serial);

  const std::vector<ImportRefusal> cases =
      ImportRefusals(QStringLiteral("base.xlsx"), QStringLiteral("Held.xlsx"), QStringLiteral("Fresh.xlsx"), databases,
                     folder + QStringLiteral("Held.kfo"), unwritable, holder);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    PS.settings.DatabasesDir = c.databasesDir;
    PS.settings.LanguageCode = c.language;
    fake().messages.clear();
    Import(books + c.file);
    // Both settings are put back before the first ASSERT, which may leave the test early. They are
    // global, and the folder must be right again for the checks that follow.
    PS.settings.DatabasesDir = databases;
    PS.settings.LanguageCode = 'E';
    ASSERT_EQ(fake().messages.size(), 1);
    EXPECT_EQ(fake().messages[0].icon, MsgIcon::Error);
    // An empty expected message means that the case does not fix the full text; the message then
    // only has to name the existing database file.
    if (c.message.isEmpty())
      EXPECT_TRUE(fake().messages[0].text.contains(folder + "base.kfo")) << fake().messages[0].text.toStdString();
    else
      EXPECT_EQ(fake().messages[0].text.toStdString(), c.message.toStdString());
    EXPECT_TRUE(PS.database.DatabaseOpen);
    EXPECT_EQ(windowShows(), shown);
    EXPECT_EQ(FilesIn(folder), before);
    EXPECT_FALSE(QFileInfo::exists(unwritable));
  }
}

TEST_F(ExcelCommands, AnAbortOrAKeyErrorLeavesNoFiles) {
  if (!HavePython("openpyxl")) GTEST_SKIP() << "python3-openpyxl is not installed";
  const QString dup = books + QStringLiteral("dup.xlsx");
  // The captions fill row 1, so the ids 1, 2, 2 stand in rows 2 to 4 and the repeated one is
  // reported for row 4.
  ASSERT_TRUE(WriteWithOpenpyxl(dup, QStringLiteral("{'Families': [[1], [2], [2]]}")));
  Import(dup);
  ASSERT_EQ(fake().messages.size(), 1);
  EXPECT_EQ(fake().messages[0].icon, MsgIcon::Error);
  EXPECT_TRUE(fake().messages[0].text.startsWith("The EXCEL file\n" + dup + "\ncould not be imported (sheet Families, row 4):\n"))
      << fake().messages[0].text.toStdString();
  EXPECT_TRUE(fake().messages[0].text.endsWith("\n\nThe files of the new database were removed."));
  // No database was opened in this test, so the folder is empty unless the failed import left
  // something behind.
  EXPECT_TRUE(FilesIn(folder).isEmpty());
  ExpectWindowBack();

  const QString ok = books + QStringLiteral("fine.xlsx");
  ASSERT_TRUE(WriteWithOpenpyxl(ok, QStringLiteral("{'Families': [[1], [2]], 'Persons': [[1], [2], [3]]}")));
  fake().messages.clear();
  fake().fileAnswers.push_back(ok);
  // The abort button while the persons are read.
  QTimer press;
  // Watches the status text and presses the abort button once the persons have begun, when the
  // families are already written. The timer is stopped first, so the button is pressed only once.
  QObject::connect(&press, &QTimer::timeout, [&] {
    if (Form1->_pedigree->Label15->text().startsWith(QLatin1String("Importing persons"))) {
      press.stop();
      Form1->_pedigree->BitBtn34->click();
    }
  });
  press.start(0);
  Form1->ToolButton4Click();
  // A timer still running would mean that the persons' status was never seen and no abort was
  // pressed.
  EXPECT_FALSE(press.isActive());
  EXPECT_TRUE(fake().messages.isEmpty());
  EXPECT_TRUE(FilesIn(folder).isEmpty());
  ExpectWindowBack();
  EXPECT_FALSE(Form1->_pedigree->DBGrid4->isHidden());
}

}  // namespace
}  // namespace kf::test
