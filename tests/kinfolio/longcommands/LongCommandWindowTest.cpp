// The long commands of the main window own it while they run: a close waits for the command to stop
// and then closes the window; the pedigree page ignores the user's clicks and keys but for the abort
// button; the web site stops on the abort as the exports do.
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include "support/kinfolio/WindowFixture.h"
#include "kinfolio/app/DataModule.h"
#include "kinfolio/app/LongCommand.h"
#include "kinfolio/persons/PedigreeTab.h"
#include "kinfolio/publish/PublishCommands.h"
#include "kinfolio/shell/MainWindow.h"
#include "platform/print/Print.h"

// Readable failure messages.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace kf::test {
namespace {

class LongCommandWindow : public DatabaseWindowsTest {
 protected:
  void SetUp() override {
    DatabaseWindowsTest::SetUp();
    program = home->sub(QStringLiteral("prog%1").arg(serial));
    ASSERT_TRUE(QFile::copy(BuildProgramDir() + "Logo_Pdf.jpg", program + "Logo_Pdf.jpg"));
    PS.settings.ExcelDir = folder;
    // The window as the user has it: shown (its first show reads the settings) and in front.
    UseSettingsFile(SettingsBytes('E'));
    Form1->show();
  }
  void TearDown() override {
    EXPECT_FALSE(LongCommand::Running());
    Form1->show();
    DatabaseWindowsTest::TearDown();
  }
  // A database of `count` persons named after the letters A to E in turn, open in the window.
  void OpenPersons(int count, const QString& name) {
    const QString prog = PS.settings.ProgramDir;
    PS.settings.ProgramDir = BuildProgramDir();
    const QString descriptor = CreateDatabase(name);
    QVector<db::Row> rows;
    for (int i = 1; i <= count; ++i)
      rows << PersonRow(i, QString(QChar(u'A' + (i % 5))) + QStringLiteral("name%1").arg(i), QStringLiteral("G"));
    AddRows(name, LogicalTable::Persons, rows);
    OpenDescriptor(descriptor);
    PS.settings.ProgramDir = prog;
    ASSERT_TRUE(PS.database.DatabaseOpen);
    fake().messages.clear();
    shell.beeps.clear();
  }
  // The person list's rows as the user sees them: the count under it and the grid's rows.
  QString ListShown() const {
    return Form1->_pedigree->Label160->text() + QLatin1Char('/') +
           QString::number(Form1->_pedigree->DBGrid4->model()->rowCount());
  }
  // Runs `act` once, as soon as the command shows its abort button (the command is at work), and
  // `then` each later time the button shows.
  static void WhileTheCommandRuns(QTimer& timer, std::function<void()> act, std::function<void()> then = {}) {
    auto done = std::make_shared<bool>(false);
    QObject::connect(&timer, &QTimer::timeout, [done, act, then] {
      if (Form1->_pedigree->BitBtn34->isHidden()) return;
      if (!*done) {
        *done = true;
        act();
      } else if (then) {
        then();
      }
    });
    timer.start(0);
  }

  struct Command {
    const char* name;
    std::function<void(LongCommandWindow&)> run;
    std::function<QStringList(LongCommandWindow&)> written;  // the files the command leaves
  };
  static std::vector<Command> Commands() {
    return {
        {"pdf",
         [](LongCommandWindow& t) {
           PS.settings.ProgramDir = t.program;
           Form1->ToolButton23Click();
         },
         [](LongCommandWindow& t) {
           // The export goes to the user's data folder; the program folder keeps only its own files.
           return QDir(home->dataDir()).entryList({"*.pdf"}, QDir::Files) +
                  QDir(t.program).entryList({"*.pdf"}, QDir::Files);
         }},
        {"workbook", [](LongCommandWindow&) { Form1->ToolButton3Click(); },
         [](LongCommandWindow& t) { return QDir(t.folder).entryList({"*.xlsx", "*.xlsx.*"}, QDir::Files | QDir::Hidden); }},
        {"web site",
         [](LongCommandWindow&) {
           PS.settings.ProgramDir = BuildProgramDir();
           Form1->ToolButton16Click();
         },
         [](LongCommandWindow& t) {
           // The pages the run makes (the templates' copies are not its own).
           QStringList pages = QDir(t.folder + "html").entryList({"*.htm"}, QDir::Files);
           for (const publish::WebTemplateFile& f : publish::WebTemplateFiles(false)) pages.removeAll(f.target);
           return pages;
         }},
    };
  }

  QString program;
  int databases = 0;  // the databases made by the case, each under a name of its own
};

TEST_F(LongCommandWindow, ACloseDuringACommandStopsItAndClosesTheWindowAfter) {
  for (const Command& c : Commands()) {
    SCOPED_TRACE(c.name);
    OpenPersons(300, QStringLiteral("Closed%1").arg(++databases));
    Form1->show();
    bool closedAtOnce = true;
    QTimer timer;
    WhileTheCommandRuns(timer, [&closedAtOnce] { closedAtOnce = Form1->close(); });
    c.run(*this);
    EXPECT_FALSE(closedAtOnce);
    // The command ended as an abort ends it: no file, no message, no SQL error.
    EXPECT_EQ(c.written(*this), QStringList()) << c.name;
    EXPECT_TRUE(fake().messages.isEmpty()) << (fake().messages.isEmpty() ? "" : fake().messages[0].text.toStdString());
    EXPECT_TRUE(Form1->isVisible());  // the close comes after the command has returned
    QCoreApplication::processEvents();
    EXPECT_FALSE(Form1->isVisible());
    EXPECT_FALSE(PS.database.DatabaseOpen);
    EXPECT_TRUE(fake().messages.isEmpty());
  }
}

// What a command says through its user shows in the panel: each counter by its index, the caption
// beside it; an index the panel does not have changes nothing.
TEST_F(LongCommandWindow, TheUsersCountersAndCaptionsAreThePanelsOwn) {
  LongCommand command(Form1->Panel());
  ASSERT_TRUE(command.entered());
  const CommandPanel& p = command.panel();
  ASSERT_EQ(p.counters.size(), 5);
  ASSERT_EQ(p.counterCaptions.size(), 5);
  QStringList before;
  for (QLineEdit* e : p.counters) before << e->text();
  command.SetCount(-1, 7);
  command.SetCount(5, 7);
  command.SetCountCaption(5, QStringLiteral("none"));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(p.counters[i]->text(), before[i]) << i;
  for (int i = 0; i < 5; ++i) command.SetCount(i, 100 + i);
  command.SetCountCaption(4, QStringLiteral("Sources exported"));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(p.counters[i]->text(), QString::number(100 + i)) << i;
  EXPECT_EQ(p.counterCaptions[4]->text(), QStringLiteral("Sources exported"));
}

TEST_F(LongCommandWindow, ThePageIgnoresTheUserDuringACommandButTheAbortButton) {
  for (const Command& c : Commands()) {
    SCOPED_TRACE(c.name);
    OpenPersons(300, QStringLiteral("Input%1").arg(++databases));
    Form1->show();
    Form1->activateWindow();
    PedigreeTab& p = *Form1->_pedigree;
    const QString listBefore = ListShown();
    print::ScopedPrintTarget<print::RecordingPrintTarget> printer;
    QString listDuring, typed;
    QTimer timer;
    const auto abort = [&p] { QTest::mouseClick(p.BitBtn34, Qt::LeftButton); };  // the abort button takes it
    WhileTheCommandRuns(timer, [&] {
      QTest::mouseClick(p.BitBtn47, Qt::LeftButton);  // the letter B
      QTest::keyClicks(p.Edit21, QStringLiteral("Bname"));
      QTest::mouseClick(p.BitBtn75, Qt::LeftButton);  // fast find
      QTest::mouseClick(p.BitBtn37, Qt::LeftButton);  // "Pr": the person sheet
      typed = p.Edit21->text();
      listDuring = ListShown();
      abort();
    }, abort);
    c.run(*this);
    EXPECT_TRUE(typed.isEmpty()) << typed.toStdString();
    EXPECT_EQ(listDuring, listBefore);
    EXPECT_TRUE(printer.target.jobs.isEmpty());
    EXPECT_EQ(c.written(*this), QStringList());  // aborted
    EXPECT_TRUE(fake().messages.isEmpty());
    // Once the command has ended the page takes the same input again.
    QTest::mouseClick(p.BitBtn47, Qt::LeftButton);
    EXPECT_NE(ListShown(), listBefore);
    QTest::keyClicks(p.Edit21, QStringLiteral("B"));
    EXPECT_EQ(p.Edit21->text(), QStringLiteral("B"));
    p.Edit21->clear();
    Form1->ResetToNoDatabase();
  }
}

}  // namespace
}  // namespace kf::test
