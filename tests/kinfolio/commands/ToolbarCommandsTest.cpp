// Help, notepad, about text and the configuration messages.
#include <gtest/gtest.h>

#include "CommandsFixture.h"
#include "TestSupport.h"
#include "kinfolio/app/ProgramState.h"
#include "kinfolio/shell/ToolbarCommands.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/system/Shell.h"

using namespace kf;
using namespace kf::test;

namespace {

// Checks what the toolbar commands ask of the system and tell the user: the help page and notepad
// they open, the about text, the addresses and the outcome of applying a configuration. Commands
// take language and folders from the global program state, which is reset before each test, and
// reach the system through a fake shell that records requests and answers as told. Messages
// collect in the fake dialogs, so a test either clears them between steps or counts on their
// index.
class ToolbarCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    // Most tests need this folder only as text for building paths; the help test replaces it by a
    // real one, because the page has to exist.
    PS.settings.ProgramDir = "/opt/Kinfolio_V2.7/";
  }
  ScopedFakeDialogs dialogs;
  ScopedFakeShell shellScope;
  // A short name for the fake inside the scope object. It must stay declared after shellScope,
  // since members are initialised in that order and the reference binds to a part of it.
  FakeShell& shell = shellScope.fake;
};

TEST_F(ToolbarCommands, HelpOpensThePageOfTheLanguageAndReportsAFailure) {
  TempHome home;
  PS.settings.ProgramDir = home.sub("program");
  ASSERT_TRUE(home.writeFile("program/KINFOLIO_FR.html", "<html></html>"));
  ASSERT_TRUE(home.writeFile("program/Kinfolio.html", "<html></html>"));
  struct Case {
    char language;
    const char* page;
    const char* noBrowser;
  };
  // Language 0 stands for a setting that was not made, and it falls back to the English page and
  // text.
  const Case cases[] = {
      {'F', "KINFOLIO_FR.html", "Aucun navigateur n'a pu être lancé pour afficher le fichier d'aide :\n\n"},
      {'E', "Kinfolio.html", "No browser could be started to show the help file :\n\n"},
      {0, "Kinfolio.html", "No browser could be started to show the help file :\n\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    PS.settings.LanguageCode = c.language;
    const QString page = PS.settings.ProgramDir + c.page;
    // Both fakes live through the whole test, so each case starts by dropping what the previous
    // one recorded.
    shell.opened.clear();
    dialogs.fake.messages.clear();
    // The shell accepts the request, so the page is handed over and no message appears yet.
    shell.openResult = true;
    OpenHelpFile();
    EXPECT_EQ(shell.opened, QStringList{page});
    EXPECT_TRUE(dialogs.fake.messages.isEmpty());
    // The opener was still at work after its wait, then failed: no browser came up for the file.
    ASSERT_TRUE(shell.lateFailure);
    // The callback left with the shell reports a failure that comes after OpenHelpFile has
    // returned. The user must then get the message that an immediate refusal gives, which the
    // second half of the loop checks with openResult set to false.
    shell.lateFailure();
    ASSERT_EQ(dialogs.fake.messages.size(), 1);
    EXPECT_EQ(dialogs.fake.messages[0].icon, MsgIcon::Error);
    EXPECT_EQ(dialogs.fake.messages[0].text, QString::fromUtf8(c.noBrowser) + page);
    dialogs.fake.messages.clear();
    shell.openResult = false;
    OpenHelpFile();
    ASSERT_EQ(dialogs.fake.messages.size(), 1);
    EXPECT_EQ(dialogs.fake.messages[0].icon, MsgIcon::Error);
    EXPECT_EQ(dialogs.fake.messages[0].text, QString::fromUtf8(c.noBrowser) + page);
  }

  // A page that is not there is named as missing, and no browser is started for it.
  const struct {
    char language;
    const char* text;
  } missing[] = {{'F', "Impossible d'ouvrir le fichier d'aide :\n\n/opt/none/KINFOLIO_FR.html"},
                 {'E', "Cannot open help file :\n\n/opt/none/Kinfolio.html"}};
  PS.settings.ProgramDir = "/opt/none/";
  for (const auto& m : missing) {
    PS.settings.LanguageCode = m.language;
    shell.opened.clear();
    dialogs.fake.messages.clear();
    // The shell would accept the page, so an empty list of opened files shows that the command
    // looked for the page first and did not call the shell at all.
    shell.openResult = true;
    OpenHelpFile();
    EXPECT_TRUE(shell.opened.isEmpty());
    ASSERT_EQ(dialogs.fake.messages.size(), 1);
    EXPECT_EQ(dialogs.fake.messages[0].icon, MsgIcon::Error);
    EXPECT_EQ(dialogs.fake.messages[0].text, QString::fromUtf8(m.text));
  }
}

TEST_F(ToolbarCommands, NotepadStartsJotbookOfTheProgramFolderAndReportsAFailure) {
  // Two calls give two starts: a notepad that is already running does not hold back another one.
  StartNotepad();
  StartNotepad();
  EXPECT_EQ(shell.started, (QStringList{PS.settings.ProgramDir + "Jotbook", PS.settings.ProgramDir + "Jotbook"}));
  EXPECT_TRUE(dialogs.fake.messages.isEmpty());
  shell.startResult = false;
  PS.settings.LanguageCode = 'F';
  StartNotepad();
  ASSERT_EQ(dialogs.fake.messages.size(), 1);
  EXPECT_EQ(dialogs.fake.messages[0].text, "Impossible d'ouvrir le fichier :\n\n" + PS.settings.ProgramDir + "Jotbook");
}

TEST_F(ToolbarCommands, AboutTextHasOneEmptyLineMoreBeforeTheBulletsInEnglish) {
  // Gives the index of the first bullet line, or -1 when there is none, which would fail the
  // comparisons below.
  auto firstBullet = [](const QVector<AboutLine>& lines) {
    for (int i = 0; i < lines.size(); ++i)
      if (lines[i].bullet) return i;
    return -1;
  };
  PS.settings.LanguageCode = 'F';
  const QVector<AboutLine> fr = AboutLines();
  PS.settings.LanguageCode = 'E';
  const QVector<AboutLine> en = AboutLines();
  // The sizes are asserted before single lines are read by index, so a shorter text ends the test
  // instead of reading past the end.
  ASSERT_EQ(fr.size(), 21);
  ASSERT_EQ(en.size(), 22);
  EXPECT_EQ(firstBullet(fr), 16);
  EXPECT_EQ(firstBullet(en), 17);
  EXPECT_TRUE(en[16].text.isEmpty() && en[15].text.isEmpty());
  EXPECT_EQ(en[4].text, "Import and Export from/to Gedcom ");
  EXPECT_TRUE(fr[11].text.startsWith("   - Kinquick : "));
  EXPECT_TRUE(fr[11].text.endsWith(" \"en bloc\" en une base Kinfolio."));
  EXPECT_EQ(en[14].text, "   " + QString(76, '_'));
  int bullets = 0;
  for (const AboutLine& l : en) bullets += l.bullet;
  EXPECT_EQ(bullets, 4);
  EXPECT_TRUE(en.last().text.isEmpty() && !en.last().bullet);
}

// The language is read at the time of the call, so changing the setting changes the page without
// any reset.
TEST_F(ToolbarCommands, AboutAddressesFollowTheLanguage) {
  PS.settings.LanguageCode = 'F';
  EXPECT_EQ(DownloadPageAddress(), "https://kinfolio.example.org/Download2.htm");
  PS.settings.LanguageCode = 'E';
  EXPECT_EQ(DownloadPageAddress(), "https://kinfolio.example.org/Download.htm");
  EXPECT_EQ(FeedbackMailLink(), "mailto:feedback@kinfolio.example.org?subject=Kinfolio");
}

TEST_F(ToolbarCommands, ConfigurationMessages) {
  test::TempHome home;
  PS.settings.ConfigFilePath = home.path() + "Kinfolio.conf";
  ConfigurationChoices c;
  c.language = "English";
  // 301 bytes are too long for the settings file. The choice is refused as a whole: false is
  // returned, the message names the folder and no settings file is written.
  c.databasesDir = "/" + QString(300, 'd');
  EXPECT_FALSE(ApplyConfiguration(c));
  ASSERT_EQ(dialogs.fake.messages.size(), 1);
  EXPECT_TRUE(dialogs.fake.messages[0].text.contains(c.databasesDir));
  EXPECT_FALSE(QFile::exists(PS.settings.ConfigFilePath));

  // Now the folder is fine but the file cannot be written. The call still returns true, because
  // the choices take effect in the running program, and the folder gets its closing slash; the
  // message only tells that they were not saved.
  c.databasesDir = "/data";
  PS.settings.ConfigFilePath = "/proc/kinfolio-none/Kinfolio.conf";
  EXPECT_TRUE(ApplyConfiguration(c));
  ASSERT_EQ(dialogs.fake.messages.size(), 2);
  EXPECT_EQ(dialogs.fake.messages[1].text, "The file \n\n" + PS.settings.ConfigFilePath + "\n\ncannot be rewrited");
  EXPECT_EQ(PS.settings.DatabasesDir, "/data/");

  // The messages have not been cleared, so this third one has index 2. It carries both languages,
  // as the user may not have chosen one yet.
  ShowLanguageItemMessage();
  EXPECT_EQ(dialogs.fake.messages[2].text, QString::fromUtf8("Choisissez un des éléments de la liste déroulante svp\n\n"
                                                             "Please choose one item in the drop-down list"));
}

}  // namespace
