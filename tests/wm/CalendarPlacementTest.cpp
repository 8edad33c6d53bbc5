// The calendar under openbox, shown and hidden with real clicks on its toolbar button: the window
// leaves that button uncovered wherever the main window stands, so that the second click hides it.
#include <QApplication>
#include <QScreen>
#include <QToolButton>

#include "WmSupport.h"
#include "kinfolio/checks/CalendarWindow.h"
#include "kinfolio/shell/MainWindow.h"
#include "support/kinfolio/WindowFixture.h"

namespace kf::test {
namespace {

using namespace kf::wm;

class CalendarUnderWindowManager : public DatabaseWindowsTest {
 protected:
  void TearDown() override {
    if (SkipReason().empty()) {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w != Form1 && w->isVisible()) w->hide();
      WaitUntil([] { return false; }, 100);
    }
    DatabaseWindowsTest::TearDown();
  }
};

// The share of the button's pixels that the screen shows as the button draws them.
double ButtonSeen(QToolButton* button) {
  const QPoint at = button->mapToGlobal(QPoint(0, 0));
  const QImage screen =
      button->screen()->grabWindow(0, at.x(), at.y(), button->width(), button->height()).toImage().convertToFormat(
          QImage::Format_RGB32);
  const QImage own = button->grab().toImage().convertToFormat(QImage::Format_RGB32).scaled(screen.size());
  int same = 0;
  for (int y = 0; y < screen.height(); ++y)
    for (int x = 0; x < screen.width(); ++x) same += screen.pixel(x, y) == own.pixel(x, y);
  return double(same) / double(screen.width() * screen.height());
}

TEST_F(CalendarUnderWindowManager, TheCalendarLeavesItsButtonUncoveredAndTheSecondClickHidesIt) {
  KF_NEEDS_WINDOW_MANAGER();
  UseSettingsFile(SettingsBytes('E'));
  PS.settings.ProgramDir = BuildProgramDir();
  QToolButton* button = Form1->ToolButton8;
  Form1->move(0, 0);
  Form1->show();
  ASSERT_TRUE(WaitShown(Form1));
  const QPoint inFrame = button->mapToGlobal(QPoint(0, 0)) - FrameRect(Form1).topLeft();
  const QRect screen = Form1->screen()->availableGeometry();
  // The main window at the top-left, then where its button lies at the screen's centre, under a
  // calendar centred on the screen.
  const QPoint places[] = {{0, 0}, screen.center() - inFrame};
  for (const QPoint& place : places) {
    SCOPED_TRACE(testing::Message() << "main window at " << place.x() << "," << place.y());
    Form1->move(place);
    Form1->show();
    ASSERT_TRUE(WaitShown(Form1));
    ASSERT_TRUE(WaitUntil([&] { return FrameRect(Form1).topLeft() == place; }, 5000)) << "the main window moved";
    for (int round = 0; round < 2; ++round) {
      Click(button);
      ASSERT_TRUE(WaitShown(Form13)) << "the first click shows the calendar";
      WaitUntil([] { return false; }, 300);
      const QRect buttonOnScreen(button->mapToGlobal(QPoint(0, 0)), button->size());
      EXPECT_FALSE(FrameRect(Form13).intersects(buttonOnScreen))
          << "calendar " << FrameRect(Form13).x() << "," << FrameRect(Form13).y() << " button " << buttonOnScreen.x()
          << "," << buttonOnScreen.y();
      EXPECT_TRUE(screen.contains(FrameRect(Form13)));
      EXPECT_GT(ButtonSeen(button), 0.5) << "the screen shows the button";
      Click(button);
      EXPECT_TRUE(WaitUntil([] { return !Form13->isVisible(); }, 5000)) << "the second click hides it";
    }
  }
  Form1->move(0, 0);
}

}  // namespace
}  // namespace kf::test
