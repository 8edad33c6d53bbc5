// The error boundary and the long-command frame in the program's windows: an error in a handler of
// the pedigree page or of the toolbar is shown and the window stays usable; a long command leaves the
// window as it was, whether it succeeds, is aborted or fails.
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <stdexcept>

#include "support/kinfolio/WindowFixture.h"
#include "kinfolio/app/DataModule.h"
#include "kinfolio/app/LongCommand.h"
#include "kinfolio/gedcom/SubmitterDialog.h"
#include "kinfolio/persons/PedigreeTab.h"
#include "kinfolio/shell/MainWindow.h"
#include "platform/dbaware/TabSheet.h"
#include "platform/system/Shell.h"

namespace kf::test {
namespace {

class Boundaries : public WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    ++serial;
    dbs = home->sub(QStringLiteral("sdbs%1").arg(serial));
    geds = home->sub(QStringLiteral("sged%1").arg(serial));
    PS.settings.ProgramDir = BuildProgramDir();
    PS.settings.DatabasesDir = dbs;
    PS.settings.GedcomDir = geds;
    PS.settings.LanguageCode = 'E';
    Form1->ResetToNoDatabase();
  }
  void TearDown() override {
    Form1->ResetToNoDatabase();
    WindowsTest::TearDown();
  }

  // Imports the Brontë sample and opens it; clears what that recorded.
  void OpenBronte() {
    const QString source = geds + QStringLiteral("bronte.ged");
    ASSERT_TRUE(QFile::copy(TestDataDir() + QStringLiteral("gedcom/bronte.ged"), source));
    fake().fileAnswers.push_back(source);
    fake().messageAnswers.push_back(0);
    Form1->ToolButton1Click();
    QFile::remove(source);
    PS.settings.CommandLineDatabase = dbs + QStringLiteral("bronte.kfo");
    Form1->ToolButton2Click();
    ASSERT_TRUE(PS.database.DatabaseOpen);
    fake().messages.clear();
    fake().modals.clear();
    fake().files.clear();
  }

  // What a long command may touch: toolbar, tabs and the pedigree page's panel, as text.
  static QStringList WindowState() {
    QStringList s;
    auto flags = [](const char* name, QWidget* w) {
      return QStringLiteral("%1 hidden=%2 enabled=%3")
          .arg(QLatin1String(name))
          .arg(w->isHidden())
          .arg(!w->testAttribute(Qt::WA_Disabled));
    };
    PedigreeTab& p = *Form1->_pedigree;
    s << flags("ToolBar1", Form1->ToolBar1) << flags("tabBar", Form1->PageControl1->tabBar());
    for (TabSheet* t : Form1->OtherTabs()) s << t->objectName() + QStringLiteral(" tab=%1").arg(t->tabVisible());
    const std::pair<const char*, QWidget*> panel[] = {
        {"Label15", p.Label15}, {"ProgressBar1", p.ProgressBar1}, {"BitBtn34", p.BitBtn34}, {"DBGrid4", p.DBGrid4},
        {"DBMemo1", p.DBMemo1}, {"DBGrid14", p.DBGrid14},         {"SG1", p.SG1},           {"Panel1", p.Panel1},
        {"Label3", p.Label3},   {"Label7", p.Label7},             {"Edit9", p.Edit9},       {"Edit13", p.Edit13}};
    for (const auto& [name, w] : panel) s << flags(name, w);
    return s;
  }

  static inline int serial = 0;
  QString dbs, geds;
  ScopedFakeShell shellScope;
};

TEST_F(Boundaries, AnErrorInAPedigreeOrToolbarHandlerIsShownAndTheWindowStaysUsable) {
  OpenBronte();
  PedigreeTab& p = *Form1->_pedigree;
  // Shown on their own: showing the main window would run its start-up handler again.
  p.show();
  Form1->ToolBar1->show();
  // A handler that fails beside the real ones of a letter button and of the calendar button.
  QPushButton* letterB = p.LetterButtons()[1];
  const auto failing = QObject::connect(letterB, &QPushButton::clicked, [] {
    throw db::DbError(QStringLiteral("Smith_P.db: the table is locked"));
  });
  const auto failingTool = QObject::connect(Form1->ToolButton8, &QToolButton::clicked, [] {
    throw std::runtime_error("calendar failed");
  });
  fake().messageAnswers = {0, 0};
  // Real clicks, so that the events go through the application object.
  QTest::mouseClick(letterB, Qt::LeftButton);
  QTest::mouseClick(Form1->ToolButton8, Qt::LeftButton);
  ASSERT_EQ(fake().messages.size(), 2);
  EXPECT_EQ(fake().messages[0].icon, MsgIcon::Error);
  EXPECT_EQ(fake().messages[0].text, "Smith_P.db: the table is locked");
  EXPECT_EQ(fake().messages[1].text, "calendar failed");
  QObject::disconnect(failing);
  QObject::disconnect(failingTool);

  // The letter filter and its removal still work, and the toolbar takes commands.
  EXPECT_TRUE(DM->PersonList().Filtered());
  QTest::mouseClick(p.BitBtn72, Qt::LeftButton);
  EXPECT_FALSE(DM->PersonList().Filtered());
  EXPECT_EQ(DM->PersonList().RecordCount(), 14);
  EXPECT_TRUE(Form1->ToolBar1->isEnabled());
  EXPECT_TRUE(Form1->isEnabled());
  EXPECT_EQ(fake().messages.size(), 2);
}

TEST_F(Boundaries, TheExportLeavesTheWindowAsItWasWhateverTheOutcome) {
  OpenBronte();
  enum Outcome { Success, Abort, Error };
  for (Outcome outcome : {Success, Abort, Error}) {
    SCOPED_TRACE(int(outcome));
    PS.settings.GedcomDir = outcome == Error ? geds + QStringLiteral("missing/") : geds;
    QFile::remove(geds + QStringLiteral("bronte.ged"));
    const QStringList before = WindowState();
    QStringList during;
    fake().modalAnswers.push_back([&](QDialog& d) {
      QTimer::singleShot(0, [&] {
        during = WindowState();
        if (outcome == Abort) Form1->_pedigree->BitBtn34->click();
      });
      Form8->BitBtn2->click();
      return d.result();
    });
    if (outcome != Abort) fake().messageAnswers.push_back(0);
    Form1->ToolButton5Click();
    EXPECT_EQ(WindowState(), before);
    EXPECT_NE(during, before);  // the frame did show its progress
    EXPECT_TRUE(Form1->_pedigree->Label15->text().isEmpty());  // the command's status line is gone
    EXPECT_EQ(QFile::exists(geds + QStringLiteral("bronte.ged")), outcome == Success);
  }
}

TEST_F(Boundaries, ALongCommandRefusesASecondOneAndPutsBackOnlyWhatItChanged) {
  PedigreeTab& p = *Form1->_pedigree;
  const CommandPanel panel = Form1->Panel();
  p.Edit9->hide();
  p.Edit10->show();
  p.DBGrid14->setEnabled(false);
  const QStringList before = WindowState();
  LongCommand::RequestAbort();  // no command runs: nothing to stop, nothing kept for the next one
  {
    LongCommand outer(panel);
    ASSERT_TRUE(outer.entered());
    EXPECT_FALSE(outer.AbortPending());  // a command starts without an abort
    EXPECT_FALSE(Form1->ToolBar1->isEnabled());
    outer.Show({p.Edit9});
    outer.Hide({p.Edit10});
    outer.Disable(panel.page);
    outer.ShowAbort();
    outer.SetStatus(QStringLiteral("Working"));
    const QStringList inside = WindowState();
    EXPECT_NE(inside, before);
    {
      LongCommand inner(panel);
      EXPECT_FALSE(inner.entered());
      inner.Show({p.Edit10});  // a refused frame must not be used; what it would change is not put back
      p.Edit10->hide();
    }
    EXPECT_EQ(WindowState(), inside);
    EXPECT_FALSE(outer.AbortRequested());
    p.BitBtn34->click();
    EXPECT_TRUE(outer.AbortRequested());
    outer.ClearAbort();
    EXPECT_FALSE(outer.AbortRequested());
  }
  EXPECT_EQ(WindowState(), before);
  EXPECT_TRUE(p.Edit9->isHidden());
  EXPECT_FALSE(p.DBGrid14->isEnabled());
  LongCommand again(panel);
  EXPECT_TRUE(again.entered());
}

}  // namespace
}  // namespace kf::test
