// What the window-manager tests read and send through the X server: the stacking order, the mapped
// state, the pixels on the screen, and real mouse and key input (XTest, through xdotool).
#pragma once
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QStringList>
#include <QVector>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

class QWidget;

namespace kf::wm {

// Why the cases cannot run here (empty when Xvfb and openbox run).
void SetSkipReason(const std::string& reason);
const std::string& SkipReason();
// Waits (bounded) until a window manager has announced itself on the display.
bool WaitForWindowManager();

// Runs an X tool to its end; its standard output.
QString Run(const QString& program, const QStringList& args, int timeoutMs = 10000);
// Lets the event loop run until `done` holds or `timeoutMs` has passed; whether it holds.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 20000);

// The managed windows, bottom to top, as the window manager stacks them.
QVector<quint64> Stacking();
// The window's place in that order (-1: not managed, i.e. not shown by the window manager).
int StackIndex(QWidget* window);
// Whether the window manager shows the window (it is in the stacking list and mapped).
bool Managed(QWidget* window);
// Whether the window manager has let the window go: it is out of the stacking list and unmapped. A
// hidden window's frame stays on the screen until the window manager hears of the unmap, and takes
// the clicks aimed at what lies beneath it meanwhile.
bool Unmanaged(QWidget* window);
// The upper-left corner of the window's client area as the X server has it (INT_MIN, INT_MIN when
// xwininfo does not say).
QPoint ServerPlace(QWidget* window);
// Waits until the window is shown by the window manager, at the place Qt knows, and Qt has painted it.
bool WaitShown(QWidget* window, int timeoutMs = 60000);  // long: a loaded machine (sanitizers, busy loops) is slow to map
// Waits until the window is shown by the window manager and Qt has painted it, wherever Qt believes
// it stands: for a frameless window, whose place Qt may never learn once the window manager moves it
// (aim at it by ServerPlace then).
bool WaitMapped(QWidget* window, int timeoutMs = 60000);
// The screen's pixels over the window's client area (what the user sees there).
QImage ScreenPixels(QWidget* window);
int ColourCount(const QImage& image);
// The frame around the window as the window manager draws it (title bar included), in screen
// coordinates; empty when the window has none.
QRect FrameRect(QWidget* window);
// The window's frame extents: left, right, top, bottom.
QVector<int> FrameExtents(QWidget* window);

// Real input: a click at a point of a widget, a key (xdotool names: "Escape", "alt+F4").
void Click(QWidget* widget, QPoint at, int button = 1);
void Click(QWidget* widget, int button = 1);
void ClickScreen(QPoint at, int button = 1);
void Key(const QString& keys);
// A click on the close box of the window's title bar.
void ClickCloseBox(QWidget* window);

// The window the window manager has made active (_NET_ACTIVE_WINDOW), 0 when none.
quint64 ActiveWindowId();
// The window manager's allowed actions of the window (_NET_WM_ALLOWED_ACTIONS), as xprop names them.
QString AllowedActions(QWidget* window);

// One modal box of a sequence: what to check on it once the window manager shows it painted, and
// the user's answer to it (keys or clicks).
struct BoxStep {
  std::function<void(QWidget*)> look;
  std::function<void(QWidget*)> answer;
};
// Runs `open`, which shows modal boxes one after the other and waits for each (a box of a box
// included); each box in turn gets its step. A box that no step answers is rejected and fails the
// test, as one that does not show within 20 s. Returns how many boxes showed.
int WithBoxes(const std::function<void()>& open, const std::vector<BoxStep>& steps);

}  // namespace kf::wm

#define KF_NEEDS_WINDOW_MANAGER()                                                \
  do {                                                                           \
    if (!::kf::wm::SkipReason().empty()) GTEST_SKIP() << ::kf::wm::SkipReason(); \
  } while (0)
