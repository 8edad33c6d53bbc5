// The exact French and English texts of the commands' messages, to the byte (blanks, line breaks and
// the program's own spellings included). The folders hold "%1" and "%2" so that a path filled into a
// message is seen to stay as it is.
#include <gtest/gtest.h>

#include <functional>

#include "CommandsFixture.h"
#include "TestSupport.h"
#include "kinfolio/app/DataModule.h"
#include "kinfolio/app/ProgramState.h"
#include "kinfolio/app/common/DatabaseFiles.h"
#include "kinfolio/shell/ConfigurationChoices.h"
#include "kinfolio/shell/DatabaseCommandFlows.h"
#include "kinfolio/shell/DatabaseCommands.h"
#include "kinfolio/shell/ToolbarCommands.h"
#include "platform/system/Shell.h"

using namespace kf;
using namespace kf::test;

namespace {

// Triggers each message of the database, configuration and toolbar commands once per language and
// compares the first text shown with a stored one. The commands read the global program state and
// data module and talk to fakes for dialogs, shell and window, so nothing is displayed or started.
// For each run Reset prepares the state, the case's action calls a command, and Expand fills the
// current folders into the expected text. Reset has to come first, because both the action and
// Expand read the folders it sets.
class SilentWindow : public CommandWindow {
 public:
  // Agreeing to any question lets a command run on to the message under test instead of stopping
  // at the confirmation.
  bool Confirm(const ConfirmRequest&) override { return true; }
  void SetCaption(const QString&) override {}
  void ResetForDestroy() override {}
  bool PersonsTableHasRows() override { return true; }
};

class MessageTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    // SetShell hands back the shell that was installed before, which TearDown puts in place again.
    previousShell = SetShell(&shell);
    DM = &dataModule;
  }
  // Runs before the fixture's members are destroyed, so neither global is left pointing at the
  // fake shell or the data module of a finished test.
  void TearDown() override {
    SetShell(previousShell);
    DM = nullptr;
  }
  // A fresh program and databases folder in the language, where the help page cannot be opened nor
  // the notepad started; "<D>" and "<P>" in a text stand for the folders, "<L>" for the 260 letters of
  // a folder name too long for the settings file.
  void Reset(char language) {
    // The reset comes before the settings are filled in, so that nothing of the previous case,
    // such as the open database of a backup, carries over.
    ResetProgramState();
    PS.settings.LanguageCode = language;
    // arg replaces only the place marker it finds, so for 'F' the folders become "prog F %2" and
    // "dbs %2 F ". The "%2" that stays would be filled in by a message that inserts its paths one
    // after another. The trailing blank of the second name has to survive too.
    PS.settings.ProgramDir = home.sub(QString("prog %1 %2").arg(language));
    PS.settings.DatabasesDir = home.sub(QString("dbs %2 %1 ").arg(language));
    // No folder can be created under /proc, so writing the settings fails even when the tests run
    // as root.
    PS.settings.ConfigFilePath = "/proc/kinfolio-none/%1.conf";
    // The folder name depends on the language alone and comes back with every case, so files of an
    // earlier case have to go, or "Smith" would already be taken.
    QDir(PS.settings.DatabasesDir).removeRecursively();
    QDir().mkpath(PS.settings.DatabasesDir);
    // Written anew each time, because one case deletes a template and the following ones may need
    // it.
    for (const QString& t : TableTemplates()) WriteBytes(PS.settings.ProgramDir + t, t.toUtf8());
    // A new fake drops the recorded messages and any unused file answer, so the first message
    // found afterwards belongs to the current case.
    dialogs.fake = FakeDialogs();
    shell.openResult = shell.startResult = false;
  }
  // Reads the folders at the time of the call, so it gives the right text only while the settings
  // are still those of the last Reset. The folders end with a slash, hence "<D>Smith.kfo" without
  // one.
  QString Expand(const char* text) const {
    return QString::fromUtf8(text)
        .replace("<D>", PS.settings.DatabasesDir)
        .replace("<P>", PS.settings.ProgramDir)
        .replace("<L>", QString(260, 'd'));
  }
  // Opens the database "Smith" of the databases folder; the backup's file dialog answers `zipName`.
  void BackUpSmithInto(const QString& zipName) {
    MakeDatabase(PS.settings.DatabasesDir, "Smith");
    PS.database.DatabaseOpen = true;
    PS.database.OpenDatabaseDir = PS.settings.DatabasesDir;
    PS.database.OpenDatabaseBaseName = "Smith";
    // The display name differs from the base name, so the message shows which of the two it uses,
    // and its "%1" must come out unchanged.
    PS.database.DatabaseDisplayName = "Smith %1";
    // The answer is queued before the command runs, since the command asks for the file while it
    // is working.
    dialogs.fake.fileAnswers.push_back(PS.settings.DatabasesDir + zipName);
    BackupDatabaseCommand(window);
  }
  TempHome home;
  TDM dataModule;
  ScopedFakeDialogs dialogs;
  FakeShell shell;
  ShellService* previousShell = nullptr;
  SilentWindow window;
};

TEST_F(MessageTexts, EveryMessageInBothLanguagesToTheByte) {
  struct Case {
    const char* what;
    std::function<void()> action;  // shows the message first of all
    const char* french;
    const char* english;
  };
  // The actions without a capture use global state alone; those that need the fixture's window or
  // helper capture it.
  const Case cases[] = {
      {"name refused", [] { DatabaseNameFromTypedText(QString("a%1") + QChar(7)); },
       "Le nom \"a%1\a\" ne peut pas servir de nom de base de données.",
       "The name \"a%1\a\" cannot be used for a database: the name holds a control character."},
      {"created", [] { CreateDatabaseCommand("Smith"); },
       "La base \n\"<D>Smith.kfo \"\na été créèe avec succés.\n\nVous pouvez à présent l'ouvrir et l'utiliser",
       "The database \n\"<D>Smith.kfo \"\nhas successfully been created.\n\nYou now can open it and use it."},
      {"name already used",
       [] {
         // One leftover file with the name is enough to make it count as used, even without a
         // descriptor.
         WriteBytes(PS.settings.DatabasesDir + "Smith_E.mb", "x");
         CreateDatabaseCommand("Smith");
       },
       "La base \"<D>Smith\" n'a pas pu etre créèe. \nDétruisez l'ancienne base de données existante ou renommez "
       "votre nouvelle base.",
       "The database \"<D>Smith\" cannot be created\nbecause this name is already used. \n\nDelete or move the "
       "already existing database, or choose another name for the new one ."},
      {"template missing",
       [] {
         QFile::remove(PS.settings.ProgramDir + "SOURCE_MB.ref");
         CreateDatabaseCommand("Smith");
       },
       "La base \"<D>Smith\" n'a pas pu etre créèe :\nle fichier modèle\n\n<P>SOURCE_MB.ref\n\nmanque dans le "
       "dossier du programme.",
       "The database \"<D>Smith\" cannot be created:\nthe template file\n\n<P>SOURCE_MB.ref\n\nis missing from the "
       "program folder."},
      {"file not renamed",
       [] {
         // No file is touched: the result is made by hand with one failed move, whose two paths
         // the message must show in the right order.
         RenameResult r;
         r.failed = {FileMove{PS.settings.DatabasesDir + "A%2.kfo", PS.settings.DatabasesDir + "B%1.kfo"}};
         ReportRename(r);
       },
       "Le fichier \n\n<D>A%2.kfo\n\nn'a pas pu etre renommé en \n\n<D>B%1.kfo",
       "The file \n\n<D>A%2.kfo\n\ncould not be renamed as\n\n<D>B%1.kfo"},
      {"not a descriptor", [] { ShowNotADescriptorMessage(PS.settings.DatabasesDir + "x%1.db"); },
       "Le fichier :\n<D>x%1.db\nn'est pas une base de données Kinfolio (.kfo).",
       "The file :\n<D>x%1.db\nis not a Kinfolio database (.kfo)."},
      {"destroyed",
       [this] {
         MakeDatabase(PS.settings.DatabasesDir, "Smith");
         DestroyDatabaseCommand(PS.settings.DatabasesDir + "Smith.kfo", window);
       },
       "La base de données :\n<D>Smith.kfo\na été détruite", "The database :\n<D>Smith.kfo\nhas been deleted"},
      {"backup into its own file", [this] { BackUpSmithInto("Smith_P.db"); },
       "Le fichier Zip :\n<D>Smith_P.db\nest un des fichiers de la base de données : il ne peut pas recevoir la "
       "sauvegarde.",
       "The Zip file :\n<D>Smith_P.db\nis one of the files of the database: the back-up cannot be written into it."},
      {"backup done", [this] { BackUpSmithInto("Smith.zip"); },
       "La sauvegarde de la base de données\n\n\"Smith %1\" \n\na été effectuée avec succès.",
       "The back-up of database\n\n\"Smith %1\" \n\nhas been successfully done."},
      {"backup banner", [] { Dialogs().Plain(BackupBanner()); },
       "                                    ********************** COPIE DE SÉCURITÉ DE LA BASE EN COURS "
       "**********************",
       "                                    ********************** BACKUP OF THE DATABASE IN PROGRESS "
       "**********************"},
      {"folder too long",
       [] {
         // "/%1" and 260 letters make 263 bytes, above the 254 that the message allows.
         ConfigurationChoices c;
         c.databasesDir = "/%1" + QString(260, 'd');
         ApplyConfiguration(c);
       },
       "Le nom du dossier :\n\n/%1<L>\n\nest trop long : 254 octets au plus.",
       "The folder name :\n\n/%1<L>\n\nis too long: 254 bytes at most."},
      {"settings not written", [] { ApplyConfiguration(ConfigurationChoices{}); },
       "Le fichier \n\n/proc/kinfolio-none/%1.conf\n\nne peut pas étre reécrit",
       "The file \n\n/proc/kinfolio-none/%1.conf\n\ncannot be rewrited"},
      {"help file missing", [] { OpenHelpFile(); }, "Impossible d'ouvrir le fichier d'aide :\n\n<P>KINFOLIO_FR.html",
       "Cannot open help file :\n\n<P>Kinfolio.html"},
      {"notepad missing", [] { StartNotepad(); }, "Impossible d'ouvrir le fichier :\n\n<P>Jotbook",
       "Cannot open file :\n\n<P>Jotbook"},
  };
  for (const Case& c : cases) {
    for (const char language : {'F', 'E'}) {
      Reset(language);
      c.action();
      // Stops here when nothing was shown, because first() on an empty list is not allowed.
      ASSERT_FALSE(dialogs.fake.messages.isEmpty()) << c.what;
      // Messages after the first are ignored. Applying a configuration can change the databases
      // folder before this point, which does no harm because the expected texts of those cases do
      // not contain "<D>".
      EXPECT_EQ(dialogs.fake.messages.first().text.toStdString(),
                Expand(language == 'F' ? c.french : c.english).toStdString())
          << c.what << " (" << language << ")";
    }
  }
}

}  // namespace
