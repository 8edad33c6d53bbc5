// Creation of the windows and the first show of the main window.
#include <QFile>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTest>
#include <QTimer>

#include <array>

#include "support/kinfolio/WindowFixture.h"
#include "kinfolio/checks/ChecksWindow.h"
#include "kinfolio/persons/PedigreeTab.h"
#include "kinfolio/app/LargePictureWindow.h"
#include "kinfolio/persons/PersonsTab.h"
#include "kinfolio/records/EventsTab.h"
#include "kinfolio/records/MultimediaTab.h"
#include "kinfolio/records/RepositoriesTab.h"
#include "kinfolio/records/SourcesTab.h"
#include "kinfolio/shell/MainWindow.h"
#include "kinfolio/app/LanguageChooser.h"
#include "kinfolio/shell/ConfigurationDialog.h"
#include "kinfolio/app/Settings.h"
#include "kinfolio/app/SkinRule.h"

namespace kf::test {
namespace {

using StartupTest = WindowsTest;

// The suite has already created the windows, so they are destroyed first and created again to
// observe the order. The new set stays in place for the cases that follow.
TEST_F(StartupTest, WindowsAreCreatedInTheirOrder) {
  DestroyAllForms();
  EXPECT_EQ(WindowByClassName(QStringLiteral("TForm1")), nullptr);
  ScopedFakeDialogs quiet;
  const QStringList order = CreateAllForms();
  // The order is not simply numeric: DM comes third, and Form_Print_2 comes before Form_Print_1.
  // DM is missing from the class list below, which looks up widgets only.
  const QStringList expected{"Form1",  "Form2",  "DM",     "Form3",        "Form4",        "Form5",
                             "Form6",  "Form7",  "Form8",  "Form9",        "Form10",       "Form11",
                             "Form12", "Form13", "Form14", "Form_Print_2", "Form_Print_1", "Form15",
                             "Form16", "Form17", "Form18", "Form19",       "Form20",       "Form21"};
  EXPECT_EQ(order, expected);
  for (const char* name : {"TForm1",  "TForm2",  "TForm3",  "TForm4",  "TForm5",       "TForm6",
                             "TForm7",  "TForm8",  "TForm9",  "TForm10", "TForm11",      "TForm12",
                             "TForm13", "TForm14", "TForm15", "TForm16", "TForm17",      "TForm18",
                             "TForm19", "TForm20", "TForm21", "TForm_Print_1", "TForm_Print_2"}) {
    const QString cls = QLatin1String(name);
    QWidget* w = WindowByClassName(cls);
    ASSERT_NE(w, nullptr) << cls.toStdString();
    // The object name is the class name without its leading T, as in TForm_Print_1 and
    // Form_Print_1.
    EXPECT_EQ(w->objectName(), QString(cls).mid(1)) << cls.toStdString();
    // Secondary windows are windows of their own, never children of the main window.
    EXPECT_EQ(w->parentWidget(), nullptr) << cls.toStdString();
  }
}

TEST_F(StartupTest, MainWindowHoldsItsTabsLettersAndToolbar) {
  QStringList tabs;
  for (int i = 0; i < Form1->PageControl1->count(); ++i) tabs << Form1->PageControl1->widget(i)->objectName();
  EXPECT_EQ(tabs, (QStringList{"_pedigree", "_persons", "_events", "_multimedia", "_seek", "_seek_events",
                               "_families", "_sources", "_repositories", "_stats"}));
  // The letters run from BitBtn46 for A to BitBtn71 for Z, since 46 + 25 = 71. BitBtn72 is one
  // more button after them.
  for (int n = 46; n <= 72; ++n)
    EXPECT_NE(Form1->findChild<QPushButton*>(QStringLiteral("BitBtn%1").arg(n)), nullptr) << n;
  EXPECT_EQ(Form1->_pedigree->BitBtn46->text(), QStringLiteral("A"));
  EXPECT_EQ(Form1->_pedigree->BitBtn71->text(), QStringLiteral("Z"));
  EXPECT_EQ(Form1->_pedigree->DBGrid4->geometry(), QRect(4, 45, 265, 568));
  EXPECT_EQ(Form1->_pedigree->DBGrid4->columnCount(), 29);
  EXPECT_EQ(Form1->_pedigree->DBGrid4->column(1).fieldName, QStringLiteral("Given"));
  EXPECT_EQ(Form1->_pedigree->DBGrid4->dataSource(), QStringLiteral("DataSource4"));
  EXPECT_EQ(Form1->_pedigree->Panel1->geometry(), QRect(280, 4, 713, 321));
  EXPECT_EQ(Form1->_pedigree->SG1->geometry(), QRect(280, 332, 713, 149));
  EXPECT_EQ(Form1->_pedigree->DBGrid14->gridColumnWidth(4), -1);
  EXPECT_TRUE(Form1->_pedigree->DBGrid14->isColumnHidden(4));
  for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 20, 21, 22, 23})
    EXPECT_NE(Form1->findChild<QToolButton*>(QStringLiteral("ToolButton%1").arg(n)), nullptr) << n;
  // The no-database state of the toolbar, set when the window is created.
  ExpectToolbarForDatabase(false);
  EXPECT_FALSE(Form1->_pedigree->BitBtn39->isEnabled());
}

// The record tabs' modify, create, delete, write and cancel buttons, and the print button of the
// sources and repositories, stand at the same places along the bottom of each tab.
TEST_F(StartupTest, RecordTabsHoldTheirEditButtonsAlongTheBottom) {
  // The edit names are listed from left to right, which is not their numeric order: on the events
  // tab BitBtn12 stands before BitBtn11. A null print name marks a tab for which no print button
  // is checked.
  struct Case {
    QWidget* tab;
    std::array<const char*, 5> edit;
    const char* print;
  };
  const Case cases[] = {
      {Form1->_events, {"BitBtn10", "BitBtn12", "BitBtn11", "BitBtn25", "BitBtn26"}, nullptr},
      {Form1->_multimedia, {"BitBtn13", "BitBtn15", "BitBtn14", "BitBtn27", "BitBtn28"}, nullptr},
      {Form1->_sources, {"BitBtn16", "BitBtn18", "BitBtn17", "BitBtn30", "BitBtn31"}, "BitBtn7"},
      {Form1->_repositories, {"BitBtn19", "BitBtn21", "BitBtn20", "BitBtn32", "BitBtn33"}, "BitBtn8"},
  };
  // Buttons 90 wide at 4, 100 and 196 leave gaps of 6. The third ends at 286 and the fourth starts
  // at 320, so a wider gap of 34 sets the last two apart.
  const int lefts[5] = {4, 100, 196, 320, 416};
  for (const Case& c : cases) {
    const std::string tab = c.tab->objectName().toStdString();
    for (int i = 0; i < 5; ++i) {
      // Geometry is relative to the parent widget. Accepting only direct children of the tab makes
      // the same coordinates mean the same place on every tab.
      auto* b = c.tab->findChild<QPushButton*>(QLatin1String(c.edit[i]), Qt::FindDirectChildrenOnly);
      ASSERT_NE(b, nullptr) << tab << " " << c.edit[i];
      EXPECT_EQ(b->geometry(), QRect(lefts[i], 604, 90, 28)) << tab << " " << c.edit[i];
    }
    if (!c.print) continue;
    auto* print = c.tab->findChild<QPushButton*>(QLatin1String(c.print), Qt::FindDirectChildrenOnly);
    ASSERT_NE(print, nullptr) << tab;
    EXPECT_EQ(print->geometry(), QRect(950, 604, 40, 28)) << tab;
    EXPECT_EQ(print->text(), QStringLiteral("Pr")) << tab;
  }
}

TEST_F(StartupTest, FirstShowWithUnchosenLanguageAsksFirstAndShowsOnlyThePedigree) {
  // The '?' stands for a language not chosen yet, and it is what makes the first show ask.
  UseSettingsFile(SettingsBytes('?'));
  PS.settings.LanguageCode = '?';
  // Plays the user while the chooser is up: the queued function receives the dialog, works its
  // controls and returns its result.
  fake().modalAnswers.push_back([](QDialog& d) {
    auto& chooser = static_cast<TForm17&>(d);
    // The invitations are set before the chooser is shown.
    EXPECT_EQ(chooser.Label_Langue->text(), QStringLiteral("    Choose your language"));
    EXPECT_EQ(chooser.Label_Langue2->text(), QStringLiteral("Choisissez votre langue"));
    chooser.ComboBox1->setCurrentIndex(1);
    // Changing the index from code does not emit activated, which Qt reserves for a choice by the
    // user, so the signal is sent by hand. Index 1 leads to the language code 'F' checked below.
    emit chooser.ComboBox1->activated(1);
    chooser.BitBtn_Langue->click();
    return d.result();
  });
  Form1->FormShow();
  EXPECT_EQ(fake().modals, QStringList{"Form17"});
  EXPECT_EQ(PS.settings.LanguageCode, 'F');
  EXPECT_EQ(Form1->PageControl1->tabText(1), QStringLiteral("PERSONNES"));
  EXPECT_EQ(Form1->PageControl1->currentIndex(), 0);
  // The other tabs exist but stay hidden, because no database is open.
  for (int i = 0; i < Form1->PageControl1->count(); ++i)
    EXPECT_EQ(Form1->PageControl1->isTabVisible(i), i == 0) << i;
  EXPECT_FALSE(Form1->_persons->BitBtn2->isEnabled());
  EXPECT_FALSE(Form1->_events->BitBtn10->isEnabled());
  EXPECT_EQ(Form1->_pedigree->SG1->gridColumnWidth(1), 230);
  EXPECT_EQ(Form1->_pedigree->SG1->gridColumnWidth(4), -1);
  EXPECT_EQ(Form12->SG2->gridColumnWidth(4), 145);
  EXPECT_TRUE(PS.navigation.LocateCaseInsensitive);
}

TEST_F(StartupTest, FirstShowWithAChosenLanguageDoesNotAsk) {
  UseSettingsFile(SettingsBytes('E'));
  PS.settings.LanguageCode = 'E';
  // The settings file was written with the default 'N' for automatic saving. The checks below
  // therefore pass only if FormShow works from the configuration in memory.
  PS.settings.Config.AutoSaveByte = 'Y';
  Form1->FormShow();
  EXPECT_TRUE(fake().modals.isEmpty());
  EXPECT_EQ(Form1->PageControl1->tabText(1), QStringLiteral("PERSONS"));
  EXPECT_TRUE(PS.settings.AutoSaveEnabled);
  EXPECT_TRUE(Form9->CheckBox2->isChecked());
}

TEST_F(StartupTest, SkinButtonHiddenFastFindHintsAndTheLargePictureClosesOnADoubleClick) {
  // A tool bar shows or hides an embedded widget through the action that wraps it, so the
  // visibility is read from that action. A button without an action in the bar counts as not
  // shown.
  auto shown = [](QToolButton* b) {
    for (QAction* a : Form1->ToolBar1->actions())
      if (Form1->ToolBar1->widgetForAction(a) == b) return a->isVisible();
    return false;
  };
  EXPECT_FALSE(shown(Form1->ToolButton21));
  EXPECT_TRUE(shown(Form1->ToolButton20));
  EXPECT_EQ(Form1->_pedigree->Edit22->toolTip(), "Given filter");
  EXPECT_EQ(Form1->_pedigree->Edit21->toolTip(), "Surname filter");
  Form14->show();
  QTest::mouseDClick(Form14->Image7, Qt::LeftButton);
  EXPECT_TRUE(Form14->isHidden());
}

// Each case runs a whole start: prepare the file, read it, show the window, then compare the box
// with the byte on disk. Any byte other than 'Y' unticks the box and is stored as 'N', so 'x'
// becomes 'N'.
TEST_F(StartupTest, AStartWithoutTheDateWarningStoresItAndAMissingSettingsFileIsMade) {
  struct Case {
    const char* name;
    bool fileExists;
    char byte954;
    bool ticked;  // the box after the first show
  };
  const Case cases[] = {{"no settings file: the first settings, warning on", false, 0, true},
                        {"warning off", true, 'N', false},
                        {"byte not Y", true, 'x', false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseSettingsFile(SettingsBytes('E', 'N', 'N', c.byte954));
    // The file is written and then removed, so the program state still points at its path while
    // nothing exists there. The byte given for this case therefore plays no part.
    if (!c.fileExists) {
      ASSERT_TRUE(QFile::remove(PS.settings.ConfigFilePath));
    }
    ReadConfigFile();
    EXPECT_EQ(PS.settings.ConfigFilePath, home->settingsPath());
    // Set after the read, because a newly made file has '?' as its language and FormShow would
    // then open the chooser.
    PS.settings.LanguageCode = 'E';
    {
      // The box is ticked in the window's design.
      const QSignalBlocker quiet(Form1->_events->CheckBox30);
      Form1->_events->CheckBox30->setChecked(true);
    }
    Form1->FormShow();
    EXPECT_EQ(Form1->_events->CheckBox30->isChecked(), c.ticked);
    const QByteArray bytes = home->readFile(QStringLiteral("config/Kinfolio/Kinfolio.conf"));
    // The warning byte is the last one, at offset 954, so a shorter file must stop the test before
    // that byte is read.
    ASSERT_EQ(bytes.size(), 955);
    EXPECT_EQ(bytes[954], c.ticked ? 'Y' : 'N');
    // A new file holds the first settings: the language still to choose, the user's data folder.
    if (!c.fileExists) {
      // In the new file the language is at offset 40, and the databases folder fills the 256 bytes
      // from offset 45.
      EXPECT_EQ(bytes[40], '?');
      EXPECT_EQ(FolderSlotText(bytes.mid(45, 256)), home->dataDir());
      EXPECT_EQ(PS.settings.DatabasesDir, home->dataDir());
    }
    EXPECT_TRUE(fake().messages.isEmpty());
  }
  // Ticking it again by hand stores "Y".
  Form1->_events->CheckBox30->click();
  EXPECT_EQ(home->readFile(QStringLiteral("config/Kinfolio/Kinfolio.conf"))[954], 'Y');
}

// Qt by default ends the event loop only when the last visible window closes. With Form9 still
// open that would not happen, so closing the main window has to end the program by itself.
TEST_F(StartupTest, ClosingTheMainWindowEndsTheProgramWhileAnotherWindowIsShown) {
  UseSettingsFile(SettingsBytes('E'));
  bool hung = false;
  // A timer of zero fires once exec is running, so the close takes place inside the event loop.
  QTimer::singleShot(0, [] {
    Form9->show();  // the configuration dialog, a window of its own
    Form1->close();
  });
  // If the loop does not end, this stops it after 20 seconds with exit code 1, and the test fails
  // instead of blocking the whole run.
  QTimer::singleShot(20000, [&hung] {
    hung = true;
    QCoreApplication::exit(1);
  });
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_FALSE(hung);
  // The windows are shared by the suite, so Form9 must not stay on screen for the next case.
  Form9->hide();
}

// Both limits are exclusive: 1023 by 754 is just enough, while a width of 1022 or a height of 753
// fails even if the other side is large. A byte other than 'Y' turns the skin off on a screen of
// any size here.
TEST(SkinRuleTest, ScreenMustExceed1022By753) {
  struct Case {
    char byte;
    QSize screen;
    bool on;
  };
  const Case cases[] = {{'Y', {1024, 768}, true},  {'Y', {1023, 754}, true},   {'Y', {1022, 768}, false},
                        {'Y', {1024, 753}, false}, {'N', {1280, 1024}, false}, {0, {1920, 1080}, false}};
  for (const Case& c : cases)
    EXPECT_EQ(SkinWanted(c.byte, c.screen), c.on) << c.byte << " " << c.screen.width() << "x" << c.screen.height();
}

// With KF_SCREENSHOT_PNG set (under a real display), saves a picture of the main window there.
TEST_F(StartupTest, ScreenshotOfTheMainWindow) {
  const QString path = qEnvironmentVariable("KF_SCREENSHOT_PNG");
  if (path.isEmpty()) GTEST_SKIP() << "KF_SCREENSHOT_PNG not set";
  PS.settings.LanguageCode = qEnvironmentVariable("KF_SCREENSHOT_LANG", QStringLiteral("E")).at(0).toLatin1();
  UseSettingsFile(SettingsBytes(PS.settings.LanguageCode));
  PS.settings.Config.DateFormatWarningByte = 'Y';
  Form1->show();
  Form1->FormShow();
  // Runs the event loop for a moment so that pending layout and paint events are handled before
  // the picture is taken.
  QTest::qWait(300);
  ASSERT_TRUE(Form1->grab().save(path));
  Form1->hide();
  // The three small windows beside it, in files named after the main one.
  for (QWidget* w : {WindowByClassName(QStringLiteral("TForm17")), WindowByClassName(QStringLiteral("TForm18")),
                     WindowByClassName(QStringLiteral("TForm19"))}) {
    w->show();
    QTest::qWait(100);
    // The suffix goes after the full path, extension included: "main.png" gives
    // "main.png.Form17.png". Failure to save one picture does not stop the others, unlike the main
    // picture above.
    EXPECT_TRUE(w->grab().save(path + QLatin1Char('.') + w->objectName() + QStringLiteral(".png")));
    w->hide();
  }
}

}  // namespace
}  // namespace kf::test
