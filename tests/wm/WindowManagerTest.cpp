// The program's windows under openbox, driven with real input: a window opened from a stay-on-top
// window is above it, a box over each stay-on-top window shows its contents, every chart opens again
// after each way of closing it, the language list drops down under its box and the configuration
// window has a dialog's title bar whose close box closes it.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QAbstractItemView>
#include <QMessageBox>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <climits>

#include "platform/dialogs/Connect.h"

#include "WmSupport.h"
#include "kinfolio/app/DataModule.h"
#include "kinfolio/app/LanguageChooser.h"
#include "kinfolio/app/Printouts.h"
#include "kinfolio/charts/AncestorChartPrintDialog.h"
#include "kinfolio/charts/AncestorChartWindow.h"
#include "kinfolio/charts/DescendantChartWindow.h"
#include "kinfolio/charts/FiveLevelChartWindow.h"
#include "kinfolio/charts/PhotoTreeWindow.h"
#include "kinfolio/checks/CalendarWindow.h"
#include "kinfolio/checks/ChecksWindow.h"
#include "kinfolio/persons/PedigreeTab.h"
#include "kinfolio/shell/ConfigurationDialog.h"
#include "kinfolio/shell/MainWindow.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/print/Print.h"
#include "support/kinfolio/WindowFixture.h"
#include "tests/platform/db/Fixture.h"

namespace kf::test {
namespace {

using namespace kf::wm;
using db::test::MakeRow;
using db::test::Values;
using T = LogicalTable;

// The windows that stay on top of the others and open a box or a window of their own.
QVector<QWidget*> StayOnTopWindows() {
  return {Form10, Form12, Form13, Form15, Form16, Form21};
}

class UnderWindowManager : public DatabaseWindowsTest {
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
    const QString path = CreateDatabase("Wm_base");
    Add(T::Persons, {{{"Person_id", 1}, {"Surname", "Root"}, {"Given", "Ann"}, {"Sex", "F"}, {"Famc", 10},
                      {"Father_id", 2}, {"Mother_id", 3}, {"Birth_date", "1960"}},
                     {{"Person_id", 2}, {"Surname", "Father"}, {"Given", "Paul"}, {"Sex", "M"}},
                     {{"Person_id", 3}, {"Surname", "Mother"}, {"Given", "Eve"}, {"Sex", "F"}},
                     {{"Person_id", 5}, {"Surname", "Kid"}, {"Given", "Leo"}, {"Sex", "M"}, {"Famc", 30},
                      {"Mother_id", 1}}});
    Add(T::Families, {{{"Family_id", 10}, {"Husband_id", 2}, {"Wife_id", 3}}, {{"Family_id", 30}, {"Wife_id", 1}}});
    OpenDescriptor(path);
    ASSERT_TRUE(PS.database.DatabaseOpen);
    ASSERT_TRUE(DM->PersonList().Locate(QStringLiteral("Person_id"), 1, false));
    Form1->ShowPedigree();
  }
  void TearDown() override {
    if (SkipReason().empty()) {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w != Form1 && w->isVisible()) w->hide();
      WaitUntil([] { return false; }, 100);
    }
    DatabaseWindowsTest::TearDown();
  }
  void Add(T table, std::initializer_list<Values> values) {
    QVector<db::Row> rows;
    for (const Values& v : values) rows << MakeRow(TableLayout(table), v);
    AddRows("Wm_base", table, rows);
  }
};

// Closes, and fails the test for, any box left open longer than a few seconds that no case answers:
// a test that meets an unexpected box fails instead of waiting for it for ever.
class BoxWatchdog {
 public:
  BoxWatchdog() {
    kf::Connect(&timer_, &QTimer::timeout, &timer_, [this] {
      QWidget* box = QApplication::activeModalWidget();
      if (box != seen_) {
        seen_ = box;
        since_.start();
        return;
      }
      if (!box || since_.elapsed() < 25000) return;
      const auto* message = qobject_cast<QMessageBox*>(box);
      ADD_FAILURE() << "a box nobody answered: " << (message ? message->text() : box->objectName()).toStdString();
      if (auto* d = qobject_cast<QDialog*>(box)) d->reject();
    });
    timer_.start(200);
  }

 private:
  QTimer timer_;
  QPointer<QWidget> seen_;
  QElapsedTimer since_;
};

// Runs `open` (which shows a box and waits for it), and meanwhile `look` at the box once the window
// manager shows it; the box is then answered with `answer` (Enter unless told). False when no box
// showed.
bool WhileBoxShows(const std::function<void()>& open, const std::function<void(QWidget*)>& look,
                   const QString& answer = QStringLiteral("Return")) {
  // A timer polls from inside the box's own event loop: nothing may wait below that loop.
  bool seen = false, busy = false;
  int shownTicks = 0;
  QTimer poll;
  QElapsedTimer since;
  since.start();
  kf::Connect(&poll, &QTimer::timeout, &poll, [&] {
    if (busy) return;
    busy = true;
    QWidget* box = QApplication::activeModalWidget();
    if (box && box->isVisible() && box->windowHandle() && box->windowHandle()->isExposed() && Managed(box) &&
        ++shownTicks > 3) {  // painted after its expose
      seen = true;
      poll.stop();
      look(box);
      Key(answer);
      if (QApplication::activeModalWidget() == box)
        if (auto* d = qobject_cast<QDialog*>(box)) d->reject();
    } else if (since.elapsed() > 20000) {
      poll.stop();
      ADD_FAILURE() << "no box shown by the window manager within 20 s";
      if (auto* d = qobject_cast<QDialog*>(box)) d->reject();
    }
    busy = false;
  });
  poll.start(50);
  open();
  WaitUntil([&] { return !poll.isActive(); }, 25000);
  return seen;
}

// ---------------------------------------------------------------------------------------------
// Stacking

TEST_F(UnderWindowManager, PrintDialogOfTheAncestorChartIsAboveTheChartAndStaysThere) {
  KF_NEEDS_WINDOW_MANAGER();
  Click(Form1->_pedigree->BitBtn39);
  ASSERT_TRUE(WaitShown(Form10)) << "the ancestor chart opens";
  Click(Form10->Canvas, QPoint(40, 40), 3);
  ASSERT_TRUE(WaitShown(Form11)) << "a right click opens its print dialog";
  EXPECT_GT(StackIndex(Form11), StackIndex(Form10)) << "the dialog is above the maximised chart";
  EXPECT_GT(ColourCount(ScreenPixels(Form11)), 8) << "the dialog shows its contents";

  // The chart hidden and shown again while the dialog is open: the dialog stays above it.
  Form10->hide();
  ASSERT_TRUE(WaitUntil([] { return Unmanaged(Form10); }));
  Click(Form1->_pedigree->BitBtn39);
  ASSERT_TRUE(WaitShown(Form10));
  if (!Form11->isVisible()) Click(Form10->Canvas, QPoint(40, 40), 3);
  ASSERT_TRUE(WaitShown(Form11));
  EXPECT_GT(StackIndex(Form11), StackIndex(Form10)) << "the dialog is not hidden behind the chart";
  EXPECT_GT(ColourCount(ScreenPixels(Form11)), 8);

  // Escape in the dialog closes it.
  Click(Form11, QPoint(Form11->width() / 2, 4));
  WaitUntil([] { return QApplication::activeWindow() == Form11; }, 10000);
  Key(QStringLiteral("Escape"));
  EXPECT_TRUE(WaitUntil([] { return !Form11->isVisible(); })) << "Escape closes the dialog";
}

TEST_F(UnderWindowManager, BoxOverEachStayOnTopWindowIsAboveItAndPainted) {
  KF_NEEDS_WINDOW_MANAGER();
  dialogs.reset();  // real message boxes
  for (QWidget* w : StayOnTopWindows()) {
    SCOPED_TRACE(w->objectName().toStdString());
    if (w == Form10)
      OpenAncestorChart();
    else
      w->show();
    ASSERT_TRUE(WaitShown(w));
    Click(w, QPoint(w->width() / 2, 5));  // the user works in it
    const bool seen = WhileBoxShows([] { Dialogs().Information(QStringLiteral("A message for the user to read.")); },
                                    [w](QWidget* box) {
                                      EXPECT_GT(StackIndex(box), StackIndex(w)) << "the box is above its window";
                                      EXPECT_GT(ColourCount(ScreenPixels(box)), 8) << "the box shows its contents";
                                    });
    EXPECT_TRUE(seen) << "a box showed";
    w->hide();
    WaitUntil([w] { return Unmanaged(w); }, 10000);
  }
  dialogs = std::make_unique<ScopedFakeDialogs>();
}

TEST_F(UnderWindowManager, NoPrinterBoxOfEachChartIsAboveItAndPainted) {
  KF_NEEDS_WINDOW_MANAGER();
  dialogs.reset();
  print::ScopedPrintTarget<print::RecordingPrintTarget> target;
  target.target.hasPrinter = false;
  BoxWatchdog watchdog;
  const struct {
    QPushButton* open;  // null: the chart has no button of its own on the screen
    QWidget* chart;
    QPushButton* print;
  } charts[] = {{Form1->_pedigree->BitBtn73, Form16, Form16->BitBtn_Print5niv},
                {Form1->_pedigree->BitBtn76, Form21, Form21->BitBtn_PrintDesc},
                {nullptr, Form15, Form15->BitBtn_P1}};
  for (const auto& c : charts) {
    SCOPED_TRACE(c.chart->objectName().toStdString());
    if (c.open)
      Click(c.open);
    else
      c.chart->show();
    ASSERT_TRUE(WaitShown(c.chart));
    const bool seen = WhileBoxShows([&] { Click(c.print); },
                                    [&](QWidget* box) {
                                      EXPECT_GT(StackIndex(box), StackIndex(c.chart));
                                      EXPECT_GT(ColourCount(ScreenPixels(box)), 8);
                                    });
    EXPECT_TRUE(seen) << "the no-printer box showed";
    EXPECT_TRUE(Managed(c.chart)) << "the chart stays on the screen";
    c.chart->hide();
    WaitUntil([&] { return Unmanaged(c.chart); }, 10000);
  }
  dialogs = std::make_unique<ScopedFakeDialogs>();
}

TEST_F(UnderWindowManager, ListReportPrintDialogIsAboveTheWindowsAndPainted) {
  KF_NEEDS_WINDOW_MANAGER();
  dialogs.reset();  // the real modal loop
  BoxWatchdog watchdog;
  ASSERT_NE(Reports(), nullptr);
  Form12->show();  // a stay-on-top window open meanwhile
  ASSERT_TRUE(WaitShown(Form12));
  const bool seen = WhileBoxShows([] { Reports()->PreviewPersonsList(); },
                                  [](QWidget* preview) {
                                    EXPECT_GT(StackIndex(preview), StackIndex(Form1)) << "above the main window";
                                    EXPECT_GT(StackIndex(preview), StackIndex(Form12)) << "above the checks window";
                                    EXPECT_GT(ColourCount(ScreenPixels(preview)), 8) << "it shows its contents";
                                    // Its Print button opens the print dialog above it.
                                    QAction* print = nullptr;
                                    for (QAction* a : preview->findChildren<QAction*>())
                                      if (a->objectName() == QLatin1String("printAction") ||
                                          a->text().remove(u'&') == QLatin1String("Print"))
                                        print = a;
                                    ASSERT_NE(print, nullptr);
                                    const bool printSeen = WhileBoxShows(
                                        [print] { print->trigger(); },
                                        [preview](QWidget* dialog) {
                                          EXPECT_NE(dialog, preview);
                                          EXPECT_GT(StackIndex(dialog), StackIndex(preview)) << "above the preview";
                                          EXPECT_GT(StackIndex(dialog), StackIndex(Form12)) << "above the checks window";
                                          EXPECT_GT(ColourCount(ScreenPixels(dialog)), 8) << "it shows its contents";
                                        },
                                        QStringLiteral("Escape"));  // cancelled: nothing is printed
                                    EXPECT_TRUE(printSeen) << "the print dialog showed";
                                  });
  EXPECT_TRUE(seen) << "the list report's print dialog showed";
  dialogs = std::make_unique<ScopedFakeDialogs>();
}

// ---------------------------------------------------------------------------------------------
// Closing and opening the charts again

enum class CloseWay { EscapeAfterButton, Escape, CloseBox, AltF4 };

struct Chart {
  QPushButton* open;
  QWidget* window;
  QPushButton* button;  // one of its buttons (the print button), or null
};

// Opens each chart with its button, closes it each way (with and without a print attempt before),
// and then opens every chart of the list again with its button.
void OpensAgainAfterEachWayOfClosing(const QVector<Chart>& charts, FakeDialogs& fakeDialogs) {
  print::ScopedPrintTarget<print::RecordingPrintTarget> target;
  target.target.hasPrinter = false;
  for (const Chart& c : charts)
    for (const CloseWay way : {CloseWay::EscapeAfterButton, CloseWay::Escape, CloseWay::CloseBox, CloseWay::AltF4})
      for (const bool printFirst : {false, true}) {
        SCOPED_TRACE(c.window->objectName().toStdString() + " way " + std::to_string(int(way)) +
                     (printFirst ? " after a print attempt" : ""));
        ASSERT_TRUE(WaitUntil([] { return Form1->isEnabled(); }));
        Click(c.open);
        ASSERT_TRUE(WaitShown(c.window, 20000))
            << "the chart opens (shown " << c.window->isVisible() << ", managed at " << StackIndex(c.window)
            << ", main window enabled " << Form1->isEnabled() << ")";
        if (printFirst && c.button) {
          fakeDialogs.messageAnswers.push_back(0);
          Click(c.button);
          WaitUntil([&fakeDialogs] { return !fakeDialogs.messages.isEmpty(); }, 5000);
          fakeDialogs.messages.clear();
          fakeDialogs.messageAnswers.clear();
        }
        if (way == CloseWay::EscapeAfterButton && c.button && !printFirst) {
          // A click on one of its buttons (slot 1's store button) gives that button the focus.
          if (auto* b = c.window->findChild<QPushButton*>(QStringLiteral("BitBtn1"))) Click(b);
        } else if (way != CloseWay::CloseBox) {
          Click(c.window, QPoint(5, c.window->height() / 2));
        }
        switch (way) {
          case CloseWay::EscapeAfterButton:
          case CloseWay::Escape: Key(QStringLiteral("Escape")); break;
          case CloseWay::CloseBox: ClickCloseBox(c.window); break;
          case CloseWay::AltF4: Key(QStringLiteral("alt+F4")); break;
        }
        ASSERT_TRUE(WaitUntil([&] { return !c.window->isVisible() && Unmanaged(c.window); }))
            << "the chart closes";
        EXPECT_TRUE(Form1->isEnabled()) << "the main window takes clicks again";
        // Every chart button opens its chart again.
        for (const Chart& other : charts) {
          Click(other.open);
          EXPECT_TRUE(WaitShown(other.window, 20000)) << other.window->objectName().toStdString() << " opens again";
          other.window->hide();
          EXPECT_TRUE(WaitUntil([&] { return Unmanaged(other.window) && Form1->isEnabled(); }))
              << other.window->objectName().toStdString() << " closes";
        }
      }
}

TEST_F(UnderWindowManager, TheFiveLevelAndDescendantChartsOpenAgainAfterEachWayOfClosingThem) {
  KF_NEEDS_WINDOW_MANAGER();
  OpensAgainAfterEachWayOfClosing({{Form1->_pedigree->BitBtn73, Form16, Form16->BitBtn_Print5niv},
                                   {Form1->_pedigree->BitBtn76, Form21, Form21->BitBtn_PrintDesc}},
                                  fake());
}

TEST_F(UnderWindowManager, TheAncestorChartOpensAgainAfterEachWayOfClosingIt) {
  KF_NEEDS_WINDOW_MANAGER();
  OpensAgainAfterEachWayOfClosing({{Form1->_pedigree->BitBtn73, Form16, Form16->BitBtn_Print5niv},
                                   {Form1->_pedigree->BitBtn39, Form10, nullptr}},
                                  fake());
}

// ---------------------------------------------------------------------------------------------
// The language list and the configuration window

TEST_F(UnderWindowManager, LanguageListDropsDownUnderItsBox) {
  KF_NEEDS_WINDOW_MANAGER();
  Form17->show();
  // The chooser is frameless: Qt may never hear of the window manager's move, so the box is aimed
  // at where the X server has it, as the user sees it.
  ASSERT_TRUE(WaitMapped(Form17));
  const QPoint chooserAt = ServerPlace(Form17);
  ASSERT_NE(chooserAt.x(), INT_MIN);
  const QRect box(chooserAt + Form17->ComboBox1->mapTo(Form17, QPoint(0, 0)), Form17->ComboBox1->size());
  ClickScreen(box.center());
  QWidget* popup = Form17->ComboBox1->view()->window();
  ASSERT_TRUE(WaitUntil([popup] { return popup->isVisible(); })) << "the list drops down";
  WaitUntil([] { return false; }, 300);
  const QPoint listAt = ServerPlace(popup);
  EXPECT_LE(std::abs(listAt.x() - box.x()), 4) << "the list starts at its box's left edge";
  EXPECT_GE(listAt.y(), box.top() - 4);
  EXPECT_LE(listAt.y(), box.bottom() + 4) << "the list opens under its box";
  Key(QStringLiteral("Escape"));
  Form17->hide();
}

TEST_F(UnderWindowManager, ConfigurationWindowHasADialogsTitleBarWhoseCloseBoxWorks) {
  KF_NEEDS_WINDOW_MANAGER();
  for (const bool closeBox : {true, false}) {
    SCOPED_TRACE(closeBox ? "close box" : "Alt+F4");
    Form1->ToolButton17Click();
    ASSERT_TRUE(WaitShown(Form9));
    const QString title = kf::wm::Run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(Form9->winId()),
                                                        QStringLiteral("_NET_WM_ALLOWED_ACTIONS")});
    EXPECT_TRUE(title.contains(QStringLiteral("_NET_WM_ACTION_MOVE"))) << title.toStdString();
    EXPECT_TRUE(title.contains(QStringLiteral("_NET_WM_ACTION_CLOSE"))) << title.toStdString();
    for (const char* action : {"_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_RESIZE"})
      EXPECT_FALSE(title.contains(QLatin1String(action))) << action << " in " << title.toStdString();
    EXPECT_GT(FrameExtents(Form9)[2], 10) << "it has a title bar";
    // The close box and Alt+F4 close it as its Cancel button does.
    if (closeBox) {
      ClickCloseBox(Form9);
    } else {
      Click(Form9, QPoint(Form9->width() / 2, 5));
      Key(QStringLiteral("alt+F4"));
    }
    EXPECT_TRUE(WaitUntil([] { return !Form9->isVisible() && Unmanaged(Form9); }, 10000)) << "the window closes";
    Form9->hide();
  }
}

}  // namespace
}  // namespace kf::test
