// Dialogs and boxes under openbox, driven with real input: every way out of a dialog but its OK is
// its Cancel (no new person left by Escape or the close box), a window opened from a stay-on-top
// window is above it and gives it the focus back, dialogs and boxes carry no minimise or maximise
// button, the rounded confirmation shows what lies beneath its corners, the create-database dialog
// opens in its name field.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QThread>
#include <QAbstractItemView>
#include <QComboBox>
#include <QTimer>
#include <QWindow>

#include <climits>

#include "WmSupport.h"
#include "kinfolio/app/ConfirmationWindow.h"
#include "kinfolio/app/DataModule.h"
#include "kinfolio/app/DatabaseNamePrompt.h"
#include "kinfolio/app/LanguageChooser.h"
#include "kinfolio/app/ProgramState.h"
#include "kinfolio/charts/AncestorChartPrintDialog.h"
#include "kinfolio/charts/AncestorChartWindow.h"
#include "kinfolio/charts/DescendantChartWindow.h"
#include "kinfolio/charts/FiveLevelChartWindow.h"
#include "kinfolio/checks/ChecksWindow.h"
#include "kinfolio/gedcom/SubmitterDialog.h"
#include "kinfolio/persons/PedigreeTab.h"
#include "kinfolio/persons/PersonDialog.h"
#include "kinfolio/persons/PersonsTab.h"
#include "kinfolio/shell/AboutBox.h"
#include "kinfolio/shell/ConfigurationDialog.h"
#include "kinfolio/shell/DatabaseNameDialog.h"
#include "kinfolio/shell/MainWindow.h"
#include "platform/db/TableFile.h"
#include "platform/dialogs/Dialogs.h"
#include "support/kinfolio/WindowFixture.h"
#include "tests/platform/db/Fixture.h"

namespace kf::test {
namespace {

using namespace kf::wm;
using db::test::MakeRow;
using T = LogicalTable;

quint64 IdOf(QWidget* w) { return quint64(w->window()->winId()); }

// The main window on the screen over a database of four persons, and the real dialog service.
class DialogsUnderWindowManager : public DatabaseWindowsTest {
 protected:
  void SetUp() override {
    DatabaseWindowsTest::SetUp();
    if (!SkipReason().empty()) return;
    UseSettingsFile(SettingsBytes('E'));
    PS.settings.ProgramDir = BuildProgramDir();
    Form1->move(0, 0);
    Form1->show();
    Form1->PageControl1->setCurrentIndex(0);
    ASSERT_TRUE(WaitShown(Form1));
    const QString path = CreateDatabase(QStringLiteral("Wm_dialogs"));
    QVector<db::Row> persons;
    for (const db::test::Values& v :
         std::initializer_list<db::test::Values>{{{"Person_id", 1}, {"Surname", "Root"}, {"Given", "Ann"}, {"Sex", "F"},
                                                  {"Famc", 10}, {"Father_id", 2}, {"Mother_id", 3}},
                                                 {{"Person_id", 2}, {"Surname", "Father"}, {"Given", "Paul"}, {"Sex", "M"}},
                                                 {{"Person_id", 3}, {"Surname", "Mother"}, {"Given", "Eve"}, {"Sex", "F"}},
                                                 {{"Person_id", 5}, {"Surname", "Kid"}, {"Given", "Leo"}, {"Sex", "M"},
                                                  {"Mother_id", 1}}})
      persons << MakeRow(TableLayout(T::Persons), v);
    AddRows(QStringLiteral("Wm_dialogs"), T::Persons, persons);
    AddRows(QStringLiteral("Wm_dialogs"), T::Families,
            {MakeRow(TableLayout(T::Families), {{"Family_id", 10}, {"Husband_id", 2}, {"Wife_id", 3}})});
    OpenDescriptor(path);
    ASSERT_TRUE(PS.database.DatabaseOpen);
    ASSERT_TRUE(DM->PersonList().Locate(QStringLiteral("Person_id"), 1, false));
    Form1->ShowPedigree();
    dialogs.reset();  // the real boxes and windows, as the user has them
  }
  void TearDown() override {
    if (SkipReason().empty()) {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w != Form1 && w->isVisible()) w->hide();
      WaitUntil([] { return false; }, 100);
    }
    dialogs = std::make_unique<ScopedFakeDialogs>();
    DatabaseWindowsTest::TearDown();
  }
  // The ids of the persons table as its file on disk holds them.
  QVector<qint64> PersonIdsOnDisk() {
    QVector<qint64> ids;
    for (const db::Row& r : db::OpenParadoxTable(folder + QStringLiteral("Wm_dialogs_P.db"))->readAll())
      ids << r[0].toLongLong();
    return ids;
  }
};

// Waits until the window manager has made `window` the active window and Qt knows it.
bool BecomesActive(QWidget* window) {
  return WaitUntil([window] { return ActiveWindowId() == IdOf(window) && QApplication::activeWindow() == window; },
                   10000);
}

// ---------------------------------------------------------------------------------------------
// Every way out but the OK button is the Cancel button

TEST_F(DialogsUnderWindowManager, EscapeTheCloseBoxAndAltF4OnTheNewPersonDialogLeaveNoPerson) {
  KF_NEEDS_WINDOW_MANAGER();
  const QVector<qint64> before{1, 2, 3, 5};
  ASSERT_EQ(PersonIdsOnDisk(), before);
  Form1->PageControl1->setCurrentWidget(Form1->_persons);
  for (const QString& way : {QStringLiteral("Escape"), QStringLiteral("close box"), QStringLiteral("alt+F4")}) {
    SCOPED_TRACE(way.toStdString());
    Click(Form1->_persons->BitBtn3);  // Create
    ASSERT_TRUE(WaitShown(Form3)) << "the new-person dialog shows";
    EXPECT_EQ(PersonIdsOnDisk().size(), 5) << "the new person is written when the dialog opens";
    EXPECT_EQ(Form1->_pedigree->Label160->text(), QStringLiteral("5"));
    Click(Form3->DBEdit1);
    kf::wm::Run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("Typed")});
    WaitUntil([] { return false; }, 200);
    if (way == QLatin1String("close box"))
      ClickCloseBox(Form3);
    else
      Key(way);
    ASSERT_TRUE(WaitUntil([] { return !Form3->isVisible() && Unmanaged(Form3); })) << "the dialog closes";
    EXPECT_EQ(PersonIdsOnDisk(), before) << "the persons table holds the persons it held";
    EXPECT_EQ(DM->Persons().RecordCount(), 4);
    EXPECT_EQ(DM->PersonList().RecordCount(), 4);
    EXPECT_EQ(PS.ids.LastPersonId, 5) << "the new person's id is given back";
    EXPECT_EQ(Form1->_pedigree->Label160->text(), QStringLiteral("4")) << "the count shown";
    EXPECT_TRUE(Form1->_persons->BitBtn3->isEnabled()) << "the person buttons take clicks again";
  }
}

TEST_F(DialogsUnderWindowManager, TheConfigurationWindowsCloseBoxClosesItAsCancel) {
  KF_NEEDS_WINDOW_MANAGER();
  const QString folderBefore = PS.settings.DatabasesDir;
  for (const bool closeBox : {true, false}) {
    SCOPED_TRACE(closeBox ? "close box" : "Escape");
    Form1->ToolButton17Click();
    ASSERT_TRUE(WaitShown(Form9));
    Form9->Edit1->setText(QStringLiteral("/typed/but/not/applied/"));
    Click(Form9->Edit1);
    if (closeBox)
      ClickCloseBox(Form9);
    else
      Key(QStringLiteral("Escape"));
    EXPECT_TRUE(WaitUntil([] { return !Form9->isVisible() && Unmanaged(Form9); })) << "the window closes";
    EXPECT_EQ(PS.settings.DatabasesDir, folderBefore) << "nothing typed is applied";
  }
}

// ---------------------------------------------------------------------------------------------
// No minimise or maximise button on a dialog or a box

TEST_F(DialogsUnderWindowManager, DialogsAndBoxesHaveACloseBoxAndNoMinimiseOrMaximiseButton) {
  KF_NEEDS_WINDOW_MANAGER();
  const auto expectDialogTitleBar = [](QWidget* w) {
    SCOPED_TRACE(w->objectName().toStdString() + " " + w->windowTitle().toStdString());
    const QString actions = AllowedActions(w);
    EXPECT_TRUE(actions.contains(QStringLiteral("_NET_WM_ACTION_MOVE"))) << actions.toStdString();
    EXPECT_TRUE(actions.contains(QStringLiteral("_NET_WM_ACTION_CLOSE"))) << actions.toStdString();
    for (const char* action : {"_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"})
      EXPECT_FALSE(actions.contains(QLatin1String(action))) << action << " in " << actions.toStdString();
    EXPECT_GT(FrameExtents(w)[2], 10) << "it has a title bar";
  };
  // The program's own dialogs, shown as their commands show them.
  Form1->PageControl1->setCurrentWidget(Form1->_persons);
  Click(Form1->_persons->BitBtn2);  // Modify
  ASSERT_TRUE(WaitShown(Form3));
  expectDialogTitleBar(Form3);
  Key(QStringLiteral("Escape"));
  ASSERT_TRUE(WaitUntil([] { return !Form3->isVisible(); }));
  Form1->ToolButton17Click();
  ASSERT_TRUE(WaitShown(Form9));
  expectDialogTitleBar(Form9);
  Form9->hide();
  Form1->ToolButton22Click();
  ASSERT_TRUE(WaitShown(Form20));
  expectDialogTitleBar(Form20);
  Form20->hide();
  // A message box, a question, a file dialog, and the modal windows of the dialog service.
  const int shown = WithBoxes(
      [] {
        Dialogs().Information(QStringLiteral("A message."));
        Dialogs().Ask(QStringLiteral("A question?"), QStringLiteral("OK"), QStringLiteral("Cancel"));
        FileRequest save;
        save.mode = FileRequest::Save;
        Dialogs().ChooseFile(save);
        AskDatabaseName(QStringLiteral("9name"));
        AskSubmitter();
      },
      std::vector<BoxStep>(5, BoxStep{expectDialogTitleBar, [](QWidget*) { Key(QStringLiteral("Escape")); }}));
  EXPECT_EQ(shown, 5);
  WaitUntil([] { return !QApplication::activeModalWidget(); });
  Form1->ToolButton6Click();  // new database: closes the database first
  ASSERT_TRUE(WaitShown(Form6));
  expectDialogTitleBar(Form6);
  Form6->hide();
}

// ---------------------------------------------------------------------------------------------
// Windows opened from a stay-on-top window

// Every box, file dialog and modal window opened from the 8-level chart's print and image dialog is
// above the chart, shows its contents, and gives the chart the focus back: Escape then closes it.
TEST_F(DialogsUnderWindowManager, WindowsOfTheAncestorChartsImageDialogAreAboveTheChart) {
  KF_NEEDS_WINDOW_MANAGER();
  const QString existing = folder + QStringLiteral("queen8.jpg");
  {
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old picture");
  }
  const auto aboveChart = [](QWidget* box) {
    EXPECT_GT(StackIndex(box), StackIndex(Form10)) << box->windowTitle().toStdString() << " is above the chart";
    EXPECT_GT(ColourCount(ScreenPixels(box)), 8) << "it shows its contents";
  };
  const auto typeFileName = [](const QString& path) {
    return [path](QWidget* box) {
      auto* dialog = qobject_cast<QFileDialog*>(box);
      ASSERT_NE(dialog, nullptr) << "a file dialog";
      Key(QStringLiteral("ctrl+a"));
      kf::wm::Run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"), path});
      WaitUntil([] { return false; }, 200);
      Key(QStringLiteral("Return"));
    };
  };
  struct ImageRun {
    QString file;
    std::vector<BoxStep> steps;
    bool written;
  } runs[] = {
      // An existing file: the overwrite question, answered by Escape (abort); the file stays.
      {existing,
       {{aboveChart, typeFileName(existing)}, {aboveChart, [](QWidget*) { Key(QStringLiteral("Escape")); }}},
       false},
      // A new file: written, then the box that says so.
      {folder + QStringLiteral("new8.jpg"),
       {{aboveChart, typeFileName(folder + QStringLiteral("new8.jpg"))},
        {aboveChart, [](QWidget*) { Key(QStringLiteral("Return")); }}},
       true},
  };
  for (const ImageRun& run : runs) {
    SCOPED_TRACE(run.file.toStdString());
    Click(Form1->_pedigree->BitBtn39);
    ASSERT_TRUE(WaitShown(Form10)) << "the ancestor chart opens";
    Click(Form10->Canvas, QPoint(40, 40), 3);
    ASSERT_TRUE(WaitShown(Form11)) << "a right click opens its print and image dialog";
    Form11->RadioGroup1->setItemIndex(1);  // one JPEG file
    const int shown = WithBoxes([] { Click(Form11->BitBtn3); WaitUntil([] { return !QApplication::activeModalWidget(); }); },
                                run.steps);
    EXPECT_EQ(shown, int(run.steps.size()));
    EXPECT_EQ(QFileInfo(run.file).size() > 100, run.written) << "the file is written only when asked";
    EXPECT_TRUE(BecomesActive(Form10)) << "the chart is the active window again";
    Key(QStringLiteral("Escape"));
    EXPECT_TRUE(WaitUntil([] { return !Form10->isVisible() && Unmanaged(Form10); })) << "Escape closes the chart";
  }
}

// The confirmation, the name prompt and the submitter window, run modally from each stay-on-top
// window, are above it and give it the focus back.
TEST_F(DialogsUnderWindowManager, ModalWindowsOfEachStayOnTopWindowAreAboveItAndGiveItTheFocusBack) {
  KF_NEEDS_WINDOW_MANAGER();
  for (QWidget* w : std::initializer_list<QWidget*>{Form10, Form12, Form16, Form21}) {
    SCOPED_TRACE(w->objectName().toStdString());
    if (w == Form10)
      OpenAncestorChart();
    else
      w->show();
    ASSERT_TRUE(WaitShown(w));
    Click(w, QPoint(w->width() / 2, 5));
    ASSERT_TRUE(BecomesActive(w));
    const auto above = [w](QWidget* box) {
      EXPECT_GT(StackIndex(box), StackIndex(w)) << box->objectName().toStdString() << " is above the window";
      EXPECT_GT(ColourCount(ScreenPixels(box)), 8) << "it shows its contents";
    };
    const auto escape = [](QWidget*) { Key(QStringLiteral("Escape")); };
    bool confirmed = true;
    std::optional<QString> name = QStringLiteral("x");
    const int shown = WithBoxes(
        [&] {
          confirmed = ConfirmOverwrite(ConfirmOperation::GedcomOverwrite, QStringLiteral("The Gedcom file :"),
                                       QStringLiteral("/tmp/some.ged"));
          name = AskDatabaseName(QStringLiteral("1name"));
          AskSubmitter();
          Dialogs().Warning(QStringLiteral("A box of the window."));
        },
        {{above, escape}, {above, escape}, {above, escape}, {above, escape}});
    EXPECT_EQ(shown, 4);
    EXPECT_FALSE(confirmed) << "Escape on the confirmation cancels";
    EXPECT_FALSE(name.has_value()) << "Escape on the name prompt cancels";
    EXPECT_TRUE(BecomesActive(w)) << "the window that opened them is active again";
    w->hide();
    WaitUntil([w] { return Unmanaged(w); }, 10000);
  }
}

// The help file's box opened while the About window shows, and the settings box of the
// configuration window, are above those windows.
TEST_F(DialogsUnderWindowManager, TheHelpBoxIsAboveAboutAndTheSettingsBoxAboveTheConfiguration) {
  KF_NEEDS_WINDOW_MANAGER();
  Form1->ToolButton22Click();
  ASSERT_TRUE(WaitShown(Form20));
  shell.openResult = false;  // no browser
  int shown = WithBoxes([] { Form1->ToolButton11Click(); WaitUntil([] { return !QApplication::activeModalWidget(); }); },
                        {{[](QWidget* box) {
                            auto* m = qobject_cast<QMessageBox*>(box);
                            ASSERT_NE(m, nullptr);
                            EXPECT_TRUE(m->text().startsWith(QStringLiteral("No browser could be started"))) << m->text().toStdString();
                            EXPECT_GT(StackIndex(box), StackIndex(Form20)) << "the box is above About";
                          },
                          [](QWidget*) { Key(QStringLiteral("Return")); }}});
  EXPECT_EQ(shown, 1);
  Form20->hide();

  Form1->ToolButton17Click();
  ASSERT_TRUE(WaitShown(Form9));
  PS.settings.ConfigFilePath = folder + QStringLiteral("missing/Kinfolio.conf");  // cannot be written
  Form9->CheckBox2->setChecked(!Form9->CheckBox2->isChecked());
  shown = WithBoxes([] { Click(Form9->BitBtn2); WaitUntil([] { return !QApplication::activeModalWidget(); }); },
                    {{[](QWidget* box) {
                        EXPECT_GT(StackIndex(box), StackIndex(Form9)) << "the box is above the configuration window";
                        EXPECT_GT(ColourCount(ScreenPixels(box)), 8);
                      },
                      [](QWidget*) { Key(QStringLiteral("Return")); }}});
  EXPECT_EQ(shown, 1);
  Form9->hide();
}

// ---------------------------------------------------------------------------------------------
// The rounded confirmation and the create-database dialog

TEST_F(DialogsUnderWindowManager, TheRoundedConfirmationsCornersShowWhatLiesBeneath) {
  KF_NEEDS_WINDOW_MANAGER();
  bool looked = false;
  WithBoxes([] { ConfirmOverwrite(ConfirmOperation::PdfOverwrite, QStringLiteral("The file :"), QStringLiteral("/tmp/a.pdf")); },
            {{[&looked](QWidget* box) {
                looked = true;
                ASSERT_EQ(box, Form18);
                // Where the X server has it: Qt may not hear of the window manager's move of a
                // frameless window.
                const QPoint at = ServerPlace(Form18);
                ASSERT_NE(at.x(), INT_MIN);
                // What lies beneath the corner: the main window's pixels there, read with the
                // confirmation moved away.
                const QImage shown = ScreenPixels(Form18);
                Form18->windowHandle()->setPosition(at + QPoint(0, 400));
                WaitUntil([] { return false; }, 400);
                const QImage beneath = Form18->screen()->grabWindow(0, at.x(), at.y(), Form18->width(), Form18->height()).toImage();
                Form18->windowHandle()->setPosition(at);
                for (const QPoint corner : {QPoint(1, 1), QPoint(Form18->width() - 2, 1), QPoint(1, Form18->height() - 2),
                                            QPoint(Form18->width() - 2, Form18->height() - 2)})
                  EXPECT_EQ(shown.pixelColor(corner), beneath.pixelColor(corner))
                      << "corner " << corner.x() << "," << corner.y() << " shows what is beneath";
                const QPoint middle(Form18->width() / 2, 20);
                EXPECT_EQ(shown.pixelColor(middle), QColor(255, 250, 230)) << "the card itself is cream";
              },
              [](QWidget*) { Key(QStringLiteral("Escape")); }}});
  EXPECT_TRUE(looked) << "the confirmation showed";
}

TEST_F(DialogsUnderWindowManager, TheCreateDatabaseDialogOpensInItsNameFieldAfterARename) {
  KF_NEEDS_WINDOW_MANAGER();
  CreateDatabase(QStringLiteral("Other"));
  const auto pickFile = [](const QString& path) {
    return BoxStep{nullptr, [path](QWidget*) {
                     Key(QStringLiteral("ctrl+a"));
                     kf::wm::Run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"), path});
                     WaitUntil([] { return false; }, 200);
                     Key(QStringLiteral("Return"));
                   }};
  };
  const auto typeName = [](const QString& name) {
    Key(QStringLiteral("ctrl+a"));
    kf::wm::Run(QStringLiteral("xdotool"), {QStringLiteral("type"), name});
    WaitUntil([] { return false; }, 200);
  };
  const BoxStep answerDone{nullptr, [](QWidget*) { Key(QStringLiteral("Return")); }};
  struct Rename {
    QString from, to;
    bool byReturn;  // Return in the name, else a click on the rename button
  } renames[] = {{QStringLiteral("Other"), QStringLiteral("Renamed"), false},
                 {QStringLiteral("Renamed"), QStringLiteral("Again"), true}};
  for (const Rename& r : renames) {
    SCOPED_TRACE(r.to.toStdString());
    EXPECT_EQ(WithBoxes([] { Form1->ToolButton12Click(); }, {pickFile(folder + r.from + QStringLiteral(".kfo"))}), 1);
    ASSERT_TRUE(WaitShown(Form6)) << "the rename dialog shows";
    ASSERT_TRUE(BecomesActive(Form6));
    EXPECT_EQ(QApplication::focusWidget(), Form6->Edit1) << "it opens in the name";
    typeName(r.to);
    EXPECT_EQ(WithBoxes([&] {
                if (r.byReturn)
                  Key(QStringLiteral("Return"));
                else
                  Click(Form6->BitBtn3);
                WaitUntil([] { return !QApplication::activeModalWidget() && !Form6->isVisible(); }, 5000);
              },
              {answerDone}),
              1)
        << "the rename says it is done";
    EXPECT_TRUE(QFile::exists(folder + r.to + QStringLiteral(".kfo"))) << "the database is renamed";
    EXPECT_FALSE(Form6->isVisible());

    // Then the new-database command: the dialog opens in the name, and a typed blank goes there.
    Form1->ToolButton6Click();
    ASSERT_TRUE(WaitShown(Form6));
    ASSERT_TRUE(BecomesActive(Form6));
    EXPECT_EQ(QApplication::focusWidget(), Form6->Edit1) << "the new-database dialog opens in the name";
    kf::wm::Run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral(" New")});
    WaitUntil([] { return false; }, 300);
    EXPECT_TRUE(Form6->isVisible()) << "a typed blank presses no button";
    EXPECT_EQ(Form6->Edit1->text(), QStringLiteral(" New"));
    Key(QStringLiteral("Escape"));
    EXPECT_TRUE(WaitUntil([] { return !Form6->isVisible(); })) << "Escape cancels";
  }
}

// The language list goes by where the X server has the chooser: moved by the window manager while
// the program has not yet heard of it (as right after the window manager placed it at a first
// start), the list still drops down under its box.
TEST_F(DialogsUnderWindowManager, TheLanguageListDropsDownUnderItsBoxWhenTheProgramLagsBehindTheServer) {
  KF_NEEDS_WINDOW_MANAGER();
  Form17->move(100, 100);
  Form17->show();
  ASSERT_TRUE(WaitMapped(Form17));
  const QPoint heldBefore = Form17->mapToGlobal(QPoint(0, 0));
  // The window manager moves the chooser; its notice waits in the program's queue.
  kf::wm::Run(QStringLiteral("xdotool"), {QStringLiteral("windowmove"), QString::number(Form17->winId()), QStringLiteral("400"),
                                  QStringLiteral("300")});
  QThread::msleep(300);
  const QPoint server = ServerPlace(Form17);
  ASSERT_EQ(server, QPoint(400, 300)) << "the window manager moved the chooser";
  ASSERT_EQ(Form17->mapToGlobal(QPoint(0, 0)), heldBefore) << "the program still holds the old place";
  Form17->ComboBox1->showPopup();  // the click on the box, before the notice is read
  QWidget* list = Form17->ComboBox1->view()->window();
  ASSERT_TRUE(WaitUntil([list] { return list->isVisible() && Managed(Form17); }));
  WaitUntil([] { return false; }, 300);
  const QPoint listAt = ServerPlace(list);
  const QRect box(server + Form17->ComboBox1->pos(), Form17->ComboBox1->size());
  EXPECT_LE(std::abs(listAt.x() - box.x()), 4) << "the list at " << listAt.x() << "," << listAt.y()
                                               << " starts at its box's left edge " << box.x() << "," << box.y();
  EXPECT_GE(listAt.y(), box.top() - 4);
  EXPECT_LE(listAt.y(), box.bottom() + 4) << "the list opens under its box";
  Form17->ComboBox1->hidePopup();
  Form17->hide();
}

}  // namespace
}  // namespace kf::test
