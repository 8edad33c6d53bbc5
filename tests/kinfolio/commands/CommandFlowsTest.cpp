// The destroy, backup, restore and automatic backup commands from the user's side: dialogs,
// questions, beeps and messages, with scripted answers.
#include <gtest/gtest.h>

#include "CommandsFixture.h"
#include "TestSupport.h"
#include "kinfolio/shell/DatabaseCommandFlows.h"
#include "kinfolio/shell/DatabaseCommands.h"
#include "kinfolio/app/DataModule.h"
#include "kinfolio/app/ProgramState.h"
#include "platform/system/Shell.h"

using namespace kf;
using namespace kf::test;

namespace {

// Records what the commands ask of the main window; the confirmation answers are scripted.
class FakeWindow : public CommandWindow {
 public:
  // The request is stored before the answer is given, so a test can read the question even when it
  // cancels.
  bool Confirm(const ConfirmRequest& r) override {
    asked.push_back(r);
    return confirm;
  }
  // Kept in order, because the tests check that the banner comes first and the database name after
  // it.
  void SetCaption(const QString& c) override { captions << c; }
  void ResetForDestroy() override { ++resets; }
  bool PersonsTableHasRows() override { return hasPersons; }

  // Confirms unless a test says otherwise, so a test that ignores the question follows the path of
  // a user who agrees.
  bool confirm = true;
  bool hasPersons = true;
  QVector<ConfirmRequest> asked;
  QStringList captions;
  int resets = 0;
};

// Gives each test a data module, a recording shell and a scripted window of its own. A test
// prepares files and answers first, then runs one command and reads what the fakes recorded.
class CommandFlows : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    // DM is a global pointer, here aimed at this fixture's own module for the length of one test.
    DM = &dataModule;
  }
  // The module dies with the fixture, so the pointer must not outlive the test.
  void TearDown() override { DM = nullptr; }
  // Sets the program state alone and opens no file; the files come from MakeDatabase. The folder
  // must end with a slash, since the path is put together by plain joining. The display name has
  // blanks for underscores: Le_Roy is shown as "Le Roy".
  void openDatabase(const QString& folder, const QString& base) {
    PS.database.DatabaseOpen = true;
    PS.database.OpenDatabaseDir = folder;
    PS.database.OpenDatabaseBaseName = base;
    PS.database.OpenDatabasePath = folder + base + ".kfo";
    PS.database.DatabaseDisplayName = QString(base).replace('_', ' ');
  }
  TDM dataModule;
  ScopedFakeShell shellScope;
  // Bound to a member of shellScope, which must therefore be declared before it: members are
  // initialised in the order of their declaration.
  FakeShell& shell = shellScope.fake;
  FakeWindow window;
};

// The caption the commands and the open command put back on the main window.
TEST(MainCaption, NamesTheProgramAndItsVersion) { EXPECT_EQ(MainCaption(), QStringLiteral("Kinfolio  V2.7b")); }

// ---- Destroy ------------------------------------------------------------------------------------

TEST_F(CommandFlows, DestroyAsksThenDeletesAndReports) {
  const QString d = PS.settings.DatabasesDir;
  MakeDatabase(d, "Smith");
  // Switches the texts to French, so the headline, the button and the closing message are all
  // checked in that language.
  PS.settings.LanguageCode = 'F';
  EXPECT_TRUE(DestroyDatabaseCommand(d + "Smith.kfo", window));
  EXPECT_EQ(window.resets, 1);
  ASSERT_EQ(window.asked.size(), 1);
  EXPECT_EQ(window.asked[0].kind, ConfirmKind::Destroy);
  EXPECT_EQ(window.asked[0].headline, QString::fromUtf8("ATTENTION !!! La base de données :"));
  EXPECT_EQ(window.asked[0].object, d + "Smith.kfo");
  EXPECT_EQ(window.asked[0].confirmCaption, QString::fromUtf8("Détruire cette base"));
  // The folder held nothing but this database, so an empty list means that each of its files is
  // gone.
  EXPECT_TRUE(FilesIn(d).isEmpty());
  EXPECT_EQ(shell.beeps, QVector<BeepKind>{BeepKind::Exclamation});
  ASSERT_EQ(dialogs.fake.messages.size(), 1);
  EXPECT_EQ(dialogs.fake.messages[0].icon, MsgIcon::Information);
  EXPECT_EQ(texts()[0], QString::fromUtf8("La base de données :\n") + d + QString::fromUtf8("Smith.kfo\na été détruite"));
}

// The reset of the main window does not depend on the answer: it is counted once here too,
// although the user cancels.
TEST_F(CommandFlows, DestroyCancelledClosesTheDatabaseButDeletesNothing) {
  MakeDatabase(PS.settings.DatabasesDir, "Smith");
  window.confirm = false;
  EXPECT_FALSE(DestroyDatabaseCommand(PS.settings.DatabasesDir + "Smith.kfo", window));
  EXPECT_EQ(window.resets, 1);
  // The 15 files MakeDatabase wrote are all still there.
  EXPECT_EQ(FilesIn(PS.settings.DatabasesDir).size(), 15);
  EXPECT_TRUE(dialogs.fake.messages.isEmpty());
}

// The two refusals differ. An existing file with the wrong extension gives an error box, while a
// missing descriptor just returns false. Both stop before the window is reset or a question is
// put.
TEST_F(CommandFlows, DestroyRefusesAFileThatIsNotADescriptorAndAMissingFileChangesNothing) {
  MakeDatabase(PS.settings.DatabasesDir, "Smith");
  EXPECT_FALSE(DestroyDatabaseCommand(PS.settings.DatabasesDir + "Smith_P.db", window));
  ASSERT_EQ(dialogs.fake.messages.size(), 1);
  EXPECT_EQ(dialogs.fake.messages[0].icon, MsgIcon::Error);
  EXPECT_FALSE(DestroyDatabaseCommand(PS.settings.DatabasesDir + "Gone.kfo", window));
  // Still the one message from the first call, so the missing file added none.
  EXPECT_EQ(dialogs.fake.messages.size(), 1);
  EXPECT_EQ(window.resets, 0);
  EXPECT_TRUE(window.asked.isEmpty());
  EXPECT_EQ(FilesIn(PS.settings.DatabasesDir).size(), 15);
}

TEST_F(CommandFlows, DestroyThatCannotDeleteEverythingWarnsAndKeepsTheDescriptor) {
  // The list names the files to leave out, which frees the name Smith_S.px for the folder made
  // next.
  MakeDatabase(PS.settings.DatabasesDir, "Smith", {"_S.px"});
  // A folder with another one inside stands where a table file is expected. It can be removed
  // neither as a file nor as an empty folder, so the deletion is sure to be incomplete.
  QDir().mkpath(PS.settings.DatabasesDir + "Smith_S.px/inner");
  // True although something was left behind: the result tells that the destruction was carried
  // out, not that it was complete.
  EXPECT_TRUE(DestroyDatabaseCommand(PS.settings.DatabasesDir + "Smith.kfo", window));
  ASSERT_EQ(dialogs.fake.messages.size(), 1);
  EXPECT_EQ(dialogs.fake.messages[0].icon, MsgIcon::Warning);
  EXPECT_EQ(texts()[0], "The database :\n" + PS.settings.DatabasesDir + "Smith.kfo\ncould not be completely deleted");
  // The command is given the descriptor's path, so while that file remains the user can run the
  // command again.
  EXPECT_TRUE(QFile::exists(PS.settings.DatabasesDir + "Smith.kfo"));
}

// ---- Backup -------------------------------------------------------------------------------------

TEST_F(CommandFlows, BackupTakesTheOpenDatabasesFilesAndWritesBesideTheDatabases) {
  // The archive is read back with a separate program, so the check does not rest on the project's
  // own zip code.
  if (!HaveCommand("unzip")) GTEST_SKIP() << "unzip is missing";
  // Two databases share one base name in different folders, and the open one lies outside the
  // usual folder. A backup that searched by name in the databases folder would pick up the wrong
  // files.
  const QString elsewhere = home.sub("elsewhere");
  MakeDatabase(elsewhere, "Le_Roy");
  MakeDatabase(PS.settings.DatabasesDir, "Le_Roy");
  // Marks the copy that must not end up in the archive. MakeDatabase fills a file with its own
  // name, so the two can be told apart by content.
  WriteBytes(PS.settings.DatabasesDir + "Le_Roy_P.db", "namesake");
  openDatabase(elsewhere, "Le_Roy");
  const QString zip = PS.settings.DatabasesDir + "Le_Roy.zip";
  // The answer has to be queued before the command runs, because the file dialog takes it during
  // the call.
  dialogs.fake.fileAnswers.push_back(zip);

  BackupDatabaseCommand(window);
  ASSERT_EQ(dialogs.fake.files.size(), 1);
  // The name offered lies in the databases folder even though the open database is elsewhere.
  EXPECT_EQ(dialogs.fake.files[0].fileName, zip);
  EXPECT_EQ(dialogs.fake.files[0].initialDir, PS.settings.DatabasesDir);
  EXPECT_EQ(dialogs.fake.files[0].title, "Zip file to create");
  EXPECT_EQ(dialogs.fake.files[0].filter, "*.zip (*.zip);;*.* (*)");
  EXPECT_EQ(dialogs.fake.files[0].mode, FileRequest::Save);
  // The zip does not exist yet, so there is nothing to overwrite and no question.
  EXPECT_TRUE(window.asked.isEmpty());
  // The caption names the open database again once the backup is over.
  EXPECT_EQ(window.captions, (QStringList{BackupBanner(), "Le Roy"}));
  EXPECT_EQ(BackupBanner(), QString(36, ' ') + QString(22, '*') + " BACKUP OF THE DATABASE IN PROGRESS " + QString(22, '*'));
  EXPECT_EQ(shell.beeps, QVector<BeepKind>{BeepKind::Exclamation});
  EXPECT_EQ(texts(), QStringList{"The back-up of database\n\n\"Le Roy\" \n\nhas been successfully done."});
  QByteArray content;
  ASSERT_TRUE(RunUnzip({"-p", zip, "Le_Roy_P.db"}, &content));
  // The file's own name, not "namesake": the archive was made from the open database's folder.
  EXPECT_EQ(content, "Le_Roy_P.db");
}

TEST_F(CommandFlows, BackupOverAnExistingZipAsksAndACancelKeepsIt) {
  MakeDatabase(PS.settings.DatabasesDir, "Smith");
  openDatabase(PS.settings.DatabasesDir, "Smith");
  const QString zip = PS.settings.DatabasesDir + "Smith.zip";
  // Not a real archive, which is enough here, as the test only needs to see that these bytes stay.
  WriteBytes(zip, "old archive");
  dialogs.fake.fileAnswers.push_back(zip);
  window.confirm = false;

  BackupDatabaseCommand(window);
  ASSERT_EQ(window.asked.size(), 1);
  EXPECT_EQ(window.asked[0].kind, ConfirmKind::Backup);
  EXPECT_EQ(window.asked[0].headline, "The Zip file :");
  EXPECT_EQ(window.asked[0].object, zip);
  EXPECT_EQ(window.asked[0].question, "Do you want to carry-on ?");
  EXPECT_EQ(ReadBytes(zip), "old archive");
  EXPECT_TRUE(dialogs.fake.messages.isEmpty());
  // The caption must return to the database name on the cancelled path as well.
  EXPECT_EQ(window.captions.last(), "Smith");
}

// Writing the archive there would destroy a table that the backup has to read. The refusal comes
// before the overwrite question, so although the file exists nothing is asked.
TEST_F(CommandFlows, BackupRefusesATargetThatIsOneOfTheDatabaseFiles) {
  MakeDatabase(PS.settings.DatabasesDir, "Smith");
  openDatabase(PS.settings.DatabasesDir, "Smith");
  dialogs.fake.fileAnswers.push_back(PS.settings.DatabasesDir + "Smith_P.db");
  BackupDatabaseCommand(window);
  EXPECT_TRUE(window.asked.isEmpty());
  ASSERT_EQ(dialogs.fake.messages.size(), 1);
  EXPECT_EQ(dialogs.fake.messages[0].icon, MsgIcon::Error);
  // The content MakeDatabase gave the file, so the table was not touched.
  EXPECT_EQ(ReadBytes(PS.settings.DatabasesDir + "Smith_P.db"), "Smith_P.db");
  EXPECT_EQ(window.captions.last(), "Smith");
}

TEST_F(CommandFlows, FailedBackupGivesTheErrorBoxAndKeepsTheOldArchive) {
  // Leaving out one table makes the backup fail after the user has already agreed to overwrite.
  MakeDatabase(PS.settings.DatabasesDir, "Smith", {"_M.db"});
  openDatabase(PS.settings.DatabasesDir, "Smith");
  PS.settings.LanguageCode = 'F';
  const QString zip = PS.settings.DatabasesDir + "Smith.zip";
  ASSERT_TRUE(MakeZip(zip, {"previous"}));
  // The bytes are compared afterwards, which shows more than that a file of that name still
  // exists.
  const QByteArray before = ReadBytes(zip);
  dialogs.fake.fileAnswers.push_back(zip);
  BackupDatabaseCommand(window);
  // The zip is there, so the question comes first, and the window's default answer lets the backup
  // go on to fail.
  EXPECT_EQ(window.asked.size(), 1);
  // The message names the database, the zip file and the cause, its quotes balanced.
  EXPECT_EQ(texts(), QStringList{QString::fromUtf8(
                                     "Il y a eu un problème lors de la sauvegarde de la base de données\n\n\"Smith\"\n\n"
                                     "dans le fichier :\n%1\n\nThe file \"%2Smith_M.db\" does not exist.\n\nLa "
                                     "sauvegarde précédente de ce fichier, s'il en existait une, n'a pas été modifiée.")
                                     .arg(zip, PS.settings.DatabasesDir)});
  // The exclamation beep belongs to success; a failure shows its box without it.
  EXPECT_TRUE(shell.beeps.isEmpty());
  EXPECT_EQ(ReadBytes(zip), before);
}

// ---- Restore ------------------------------------------------------------------------------------

TEST_F(CommandFlows, RestoreAsksBeforeOverwritingAndReportsSuccess) {
  MakeTableDatabase(PS.settings.DatabasesDir, "Smith");
  const QString target = home.sub("restore");
  const QString zip = target + "Smith.zip";
  ASSERT_TRUE(WriteBackupZip(zip, PS.settings.DatabasesDir, "Smith", true).ok());
  // One table without its descriptor: a restore would overwrite a file, but no database is there
  // yet. The question must therefore name the file.
  WriteBytes(target + "Smith_P.db", "older");

  // Cancelled: nothing written.
  dialogs.fake.fileAnswers.push_back(zip);
  window.confirm = false;
  RestoreDatabaseCommand(window);
  ASSERT_EQ(window.asked.size(), 1);
  EXPECT_EQ(window.asked[0].kind, ConfirmKind::Restore);
  EXPECT_EQ(window.asked[0].object, target + "Smith_P.db");
  EXPECT_EQ(window.asked[0].headline, "WARNING !!! The file :");
  // The zip and the older table, as before: the question comes before the first file is written.
  EXPECT_EQ(FilesIn(target), (QStringList{"Smith.zip", "Smith_P.db"}));

  // Confirmed: everything written, one question only, and the current folder left as it was.
  dialogs.fake.fileAnswers.push_back(zip);
  window.confirm = true;
  const QString cwd = QDir::currentPath();
  RestoreDatabaseCommand(window);
  EXPECT_EQ(QDir::currentPath(), cwd);
  // The list also holds the question of the cancelled run, so 2 means one new question.
  EXPECT_EQ(window.asked.size(), 2);
  EXPECT_EQ(ReadBytes(target + "Smith_P.db"), ReadBytes(PS.settings.DatabasesDir + "Smith_P.db"));
  // The 15 files of the database and the zip itself.
  EXPECT_EQ(FilesIn(target).size(), 16);
  // One message after two runs, so the cancelled one reported nothing.
  EXPECT_EQ(texts(), QStringList{"Restoration of backed-up database\n\n\"" + zip + "\" \n\nsuccessfully done."});
  EXPECT_EQ(shell.beeps, QVector<BeepKind>{BeepKind::Exclamation});

  // Again: the database named like the zip is there now, and the question names it.
  dialogs.fake.fileAnswers.push_back(zip);
  window.confirm = false;
  RestoreDatabaseCommand(window);
  // Smith_P.db is there as well, but the descriptor goes first, and the headline speaks of a
  // database instead of a file.
  EXPECT_EQ(window.asked.last().object, target + "Smith.kfo");
  EXPECT_EQ(window.asked.last().headline, "WARNING !!! The database :");
  EXPECT_EQ(window.asked.last().confirmCaption, "Overwrite database");
}

// The archive fails to open before any target file can be worked out, so there is no overwrite
// question and the folder still holds just the zip.
TEST_F(CommandFlows, RestoreOfAnUnreadableArchiveGivesTheErrorBox) {
  const QString zip = PS.settings.DatabasesDir + "Broken.zip";
  WriteBytes(zip, "not a zip at all");
  dialogs.fake.fileAnswers.push_back(zip);
  RestoreDatabaseCommand(window);
  EXPECT_TRUE(window.asked.isEmpty());
  EXPECT_EQ(texts(), QStringList{"There was a problem while trying to restore the back-up\n\n\"" + zip + "."});
  EXPECT_EQ(FilesIn(PS.settings.DatabasesDir), QStringList{"Broken.zip"});
}

// ---- Automatic backup ---------------------------------------------------------------------------

TEST_F(CommandFlows, AutoSaveWritesOnlyForADatabaseWithPersons) {
  MakeDatabase(PS.settings.DatabasesDir, "Smith");
  openDatabase(PS.settings.DatabasesDir, "Smith");
  // This command shows no file dialog: the name is built from the base name, in the databases
  // folder.
  const QString zip = PS.settings.DatabasesDir + "Smith_AutoSave.zip";
  // With no persons the command stops early, before the banner is set, so the window has no
  // caption to put back.
  window.hasPersons = false;
  AutoSaveDatabaseCommand(window);
  EXPECT_FALSE(QFile::exists(zip));
  EXPECT_TRUE(window.captions.isEmpty());

  window.hasPersons = true;
  AutoSaveDatabaseCommand(window);
  EXPECT_TRUE(QFile::exists(zip));
  // Success is silent here, with neither box nor beep, unlike the backup the user asks for.
  EXPECT_TRUE(dialogs.fake.messages.isEmpty());
  EXPECT_TRUE(shell.beeps.isEmpty());
  EXPECT_EQ(window.captions, (QStringList{BackupBanner(), "Smith"}));

  // A failure reports and leaves the earlier automatic backup as it was.
  const QByteArray before = ReadBytes(zip);
  // Takes away one table, so the second backup fails while a good archive from the first is in
  // place.
  QFile::remove(PS.settings.DatabasesDir + "Smith_E.mb");
  AutoSaveDatabaseCommand(window);
  // Both values go into one arg call, which fills the places in a single pass. A percent sign in
  // the zip's path is then not mistaken for a place to fill.
  EXPECT_EQ(texts(), QStringList{QStringLiteral("There was a problem while trying to back-up database\n\n\"Smith\"\n\n"
                                                "into the file :\n%1\n\nThe file \"%2Smith_E.mb\" does not exist.\n\n"
                                                "The previous back-up in that file, if there was one, has not been changed.")
                                     .arg(zip, PS.settings.DatabasesDir)});
  EXPECT_EQ(ReadBytes(zip), before);
}

}  // namespace
