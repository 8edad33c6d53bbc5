// Names typed into the create and rename dialog, and the create and rename commands with their
// messages.
#include <gtest/gtest.h>

#include "CommandsFixture.h"
#include "TestSupport.h"
#include "kinfolio/shell/DatabaseCommandFlows.h"
#include "kinfolio/shell/DatabaseCommands.h"
#include "kinfolio/app/ProgramState.h"
#include "kinfolio/app/common/DatabaseFiles.h"

using namespace kf;
using namespace kf::test;

namespace {

// Calls the name check and the create and rename commands directly, without windows, and judges
// them by the recorded message boxes and the files left on disk. SetUp adds a program folder with
// stand-alone template files to the state prepared by FlowTest. A typed text first has to pass
// DatabaseNameFromTypedText; the commands are then called with names already in their final form.
// Messages pile up in the fake dialogs during a test, so the expected counts include the boxes of
// earlier steps unless the list is cleared.
class CreateRenameFlows : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    PS.settings.ProgramDir = home.sub("prog");
    // Each template holds its own file name, so the content of a created file tells which template
    // it was copied from.
    for (const QString& t : TableTemplates()) WriteBytes(PS.settings.ProgramDir + t, t.toUtf8());
  }
};

TEST_F(CreateRenameFlows, TypedNamesThatCannotNameADatabaseGiveAMessageAndNothing) {
  const QString firstLetter = "The first letter of the database must be alphabetic.";
  struct Case {
    QString typed;
    bool firstLetterMessage;
  };
  // Only the part after the last "/" or "\" is judged: "a/1900" fails on the "1", "a/.." on the
  // dot. An accented capital does not count as a letter here. A text ending in a separator, a
  // control character and an overlong name are refused with some other message.
  const Case cases[] = {
      {"", true},
      {"1900", true},
      {QString::fromUtf8("Émile"), true},
      {" Smith", true},
      {"a\\1900", true},
      {"a/1900", true},
      {"a/", false},
      {"a\\", false},
      {"a/..", true},
      {"a\\.", true},
      {QString("a") + QChar(7), false},
      {QString(1200, 'a'), false},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so that the count of 1 and index 0 below refer to this text alone.
    dialogs.fake.messages.clear();
    EXPECT_FALSE(DatabaseNameFromTypedText(c.typed).has_value()) << c.typed.left(20).toStdString();
    ASSERT_EQ(dialogs.fake.messages.size(), 1) << c.typed.left(20).toStdString();
    EXPECT_EQ(dialogs.fake.messages[0].icon, MsgIcon::Error);
    // Works both ways: true requires exactly this message, false requires a different one.
    EXPECT_EQ(texts()[0] == firstLetter, c.firstLetterMessage) << c.typed.left(20).toStdString();
  }
  EXPECT_TRUE(FilesIn(PS.settings.DatabasesDir).isEmpty());
}

TEST_F(CreateRenameFlows, TypedFoldersAreDroppedAndTheNameIsNormalized) {
  // The result is an optional, which equals a string only when it holds one, so a refusal would
  // fail here too.
  EXPECT_EQ(DatabaseNameFromTypedText("Smith family-tree"), QString("Smith_family_tree"));
  // Only the last part is kept, so typed folders have no influence on where the files go.
  EXPECT_EQ(DatabaseNameFromTypedText("x/../../etc/Evil"), QString("Evil"));
  EXPECT_EQ(DatabaseNameFromTypedText("D:\\Old\\Smith"), QString("Smith"));
  EXPECT_EQ(DatabaseNameFromTypedText(QString(242, 'b')), QString(242, 'b'));  // with "_AutoSave.zip": 255 bytes
  EXPECT_TRUE(dialogs.fake.messages.isEmpty());
}

TEST_F(CreateRenameFlows, CreateMakesThe15FilesAndNamesThePath) {
  CreateDatabaseCommand("Smith_family_tree");
  EXPECT_EQ(FilesIn(PS.settings.DatabasesDir).size(), 15);
  // The persons table was copied from the persons template, as the name inside it shows.
  EXPECT_EQ(ReadBytes(PS.settings.DatabasesDir + "Smith_family_tree_P.db"), "PERSONS_DB.ref");
  EXPECT_EQ(PS.newDatabase.NewDatabaseName, "Smith_family_tree");
  EXPECT_EQ(texts(), QStringList{"The database \n\"" + PS.settings.DatabasesDir +
                                 "Smith_family_tree.kfo \"\nhas successfully been created.\n\nYou now can open it and use it."});
}

TEST_F(CreateRenameFlows, CreateOverAnExistingFileFailsLeavingItUntouchedAndNoDebris) {
  // One of the 15 target names is already taken, which is enough to make the whole creation fail.
  WriteBytes(PS.settings.DatabasesDir + "Smith_E.mb", "precious");
  PS.settings.LanguageCode = 'F';
  CreateDatabaseCommand("Smith");
  // Only the old file is there: nothing created along the way remains after the failure.
  EXPECT_EQ(FilesIn(PS.settings.DatabasesDir), QStringList{"Smith_E.mb"});
  EXPECT_EQ(ReadBytes(PS.settings.DatabasesDir + "Smith_E.mb"), "precious");
  EXPECT_EQ(texts(), QStringList{QString::fromUtf8("La base \"") + PS.settings.DatabasesDir +
                                 QString::fromUtf8("Smith\" n'a pas pu etre créèe. \nDétruisez l'ancienne base de "
                                                   "données existante ou renommez votre nouvelle base.")});
}

TEST_F(CreateRenameFlows, CreateWithATemplateMissingSaysSoAndCreatesNothing) {
  // With a single template gone, no file at all may appear, not even those whose templates are
  // present.
  QFile::remove(PS.settings.ProgramDir + "SOURCE_MB.ref");
  CreateDatabaseCommand("Smith");
  EXPECT_TRUE(FilesIn(PS.settings.DatabasesDir).isEmpty());
  ASSERT_EQ(dialogs.fake.messages.size(), 1);
  EXPECT_TRUE(texts()[0].contains(PS.settings.ProgramDir + "SOURCE_MB.ref"));
  EXPECT_TRUE(texts()[0].contains("missing"));
}

TEST_F(CreateRenameFlows, ADatabasesFolderThatCannotBeWrittenCreatesAndRenamesNothing) {
  // The folder is remembered before the setting is changed, because the source of the rename and
  // the final count still refer to it.
  const QString writable = PS.settings.DatabasesDir;
  MakeDatabase(writable, "Smith");
  PS.settings.DatabasesDir = "/proc/";  // not even root may create files here
  CreateDatabaseCommand("Jones");
  ASSERT_EQ(dialogs.fake.messages.size(), 1);
  EXPECT_TRUE(texts()[0].contains("could not be written"));

  RenameDatabaseCommand(writable + "Smith.kfo", "Jones");
  // The count includes the box from the failed creation: one from there and two from the rename.
  ASSERT_EQ(dialogs.fake.messages.size(), 3);  // the descriptor's box, then nothing was renamed
  EXPECT_EQ(texts()[1], "The file \n\n" + writable + "Smith.kfo\n\ncould not be renamed as\n\n/proc/Jones.kfo");
  EXPECT_EQ(dialogs.fake.messages[2].icon, MsgIcon::Warning);
  EXPECT_EQ(FilesIn(writable).size(), 15);
}

TEST_F(CreateRenameFlows, RenameReportsSuccessAndRefusesTheOpenDatabase) {
  const QString elsewhere = home.sub("elsewhere");
  MakeDatabase(elsewhere, "Smith");
  RenameDatabaseCommand(elsewhere + "Smith.kfo", "Jones");
  EXPECT_EQ(texts(), QStringList{"The database has been successfully renamed"});
  EXPECT_EQ(FilesIn(PS.settings.DatabasesDir).size(), 15);

  // The open state is set by hand; the command refuses on the strength of these two fields,
  // without a database really being open.
  PS.database.DatabaseOpen = true;
  PS.database.OpenDatabasePath = PS.settings.DatabasesDir + "Jones.kfo";
  RenameDatabaseCommand(PS.settings.DatabasesDir + "Jones.kfo", "Brown");
  ASSERT_EQ(dialogs.fake.messages.size(), 2);
  EXPECT_EQ(texts()[1], "This database is open: close it before renaming it.");
  EXPECT_TRUE(QFile::exists(PS.settings.DatabasesDir + "Jones.kfo"));
  EXPECT_FALSE(QFile::exists(PS.settings.DatabasesDir + "Brown.kfo"));
}

TEST_F(CreateRenameFlows, RenameOverAUsedNameGivesOneBoxPerFileAndChangesNothing) {
  MakeDatabase(PS.settings.DatabasesDir, "Smith");
  // Two of the 15 target names are taken, so two boxes name a file each and a closing warning
  // makes three.
  WriteBytes(PS.settings.DatabasesDir + "Jones_P.db", "other");
  WriteBytes(PS.settings.DatabasesDir + "Jones.kfo", "other");
  PS.settings.LanguageCode = 'F';
  RenameDatabaseCommand(PS.settings.DatabasesDir + "Smith.kfo", "Jones");
  const QString d = PS.settings.DatabasesDir;
  ASSERT_EQ(dialogs.fake.messages.size(), 3);
  // The descriptor is reported before the persons table, although the test wrote the two files in
  // the opposite order.
  EXPECT_EQ(texts()[0], "Le fichier \n\n" + d + "Smith.kfo" + QString::fromUtf8("\n\nn'a pas pu etre renommé en \n\n") +
                            d + "Jones.kfo");
  EXPECT_EQ(texts()[1], "Le fichier \n\n" + d + "Smith_P.db" + QString::fromUtf8("\n\nn'a pas pu etre renommé en \n\n") +
                            d + "Jones_P.db");
  EXPECT_EQ(dialogs.fake.messages[2].icon, MsgIcon::Warning);
  // The 15 files of Smith and the two of Jones: the files whose new names were free have not been
  // renamed either.
  EXPECT_EQ(FilesIn(d).size(), 17);
  EXPECT_EQ(ReadBytes(d + "Jones_P.db"), "other");
}

}  // namespace
