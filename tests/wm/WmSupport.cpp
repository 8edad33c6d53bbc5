/*
 * Checks and drives Qt windows from outside the toolkit, by running X command-line tools and
 * parsing the text they print. The queries go through Run, which blocks without the event loop;
 * WaitUntil repeats such queries with the event loop running between tries, and with a condition
 * that never holds it serves as a plain pause. Input goes out through xdotool at screen
 * coordinates, so a window has to be shown and settled before it is clicked. WithBoxes joins these
 * parts to answer modal boxes from a timer while the code that opened them is still blocked.
 */
#include "WmSupport.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include "platform/dialogs/Connect.h"

#include <climits>
#include <cstdio>
#include <cstring>

namespace kf::wm {

namespace {
std::string g_skip;

// Climbs to the top-level window, since the window manager lists those and not child widgets. Null
// gives 0.
quint64 Id(QWidget* window) { return window ? quint64(window->window()->winId()) : 0; }

// The numbers of an xprop line such as "NAME(WINDOW): window id # 0x1, 0x2".
QVector<quint64> Numbers(const QString& line) {
  QVector<quint64> out;
  const int at = line.indexOf(QLatin1Char('='));
  const int hash = line.indexOf(QLatin1Char('#'));
  // Cuts after the later of the two marks, so digits in the property name are not read. With
  // neither mark both are -1 and the whole line is searched.
  const QString tail = line.mid(std::max(at, hash) + 1);
  // The hex form comes first: otherwise "0x1" would match as "0" and then "1".
  static const QRegularExpression number(QStringLiteral("(0x[0-9a-fA-F]+|\\d+)"));
  for (auto it = number.globalMatch(tail); it.hasNext();) {
    const QString n = it.next().captured(1);
    // Base 0 lets the prefix decide: "0x1f" gives 31, "20" gives 20.
    out << n.toULongLong(nullptr, 0);
  }
  return out;
}
}  // namespace

void SetSkipReason(const std::string& reason) { g_skip = reason; }
const std::string& SkipReason() { return g_skip; }

bool WaitForWindowManager() {
  // 200 tries with a 50 ms sleep wait at least 10 s before giving up. The program's main calls
  // this before its application object exists, so nothing here uses the event loop.
  for (int i = 0; i < 200; ++i) {
    if (FILE* p = popen("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null", "r")) {
      char line[256] = {0};
      const bool read = fgets(line, sizeof line, p) != nullptr;
      pclose(p);
      if (read && std::strstr(line, "window id")) return true;
    }
    QThread::msleep(50);
  }
  return false;
}

QString Run(const QString& program, const QStringList& args, int timeoutMs) {
  // The tools ask the X server only, never this program, so they run to their end without the
  // event loop: nothing of the program runs in between.
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(timeoutMs)) {
    // Whatever was printed up to here is still returned, so callers see short or empty text and no
    // error.
    p.kill();
    p.waitForFinished(1000);
  }
  return QString::fromLocal8Bit(p.readAllStandardOutput());
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer t;
  t.start();
  // The condition is tested before the clock, so one that already holds succeeds even with a
  // timeout of 0. A slow condition can overrun the timeout, as the clock is read only between
  // tests.
  while (!done()) {
    if (t.elapsed() > timeoutMs) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(10);
  }
  return true;
}

QVector<quint64> Stacking() {
  return Numbers(Run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")}));
}

int StackIndex(QWidget* window) { return int(Stacking().indexOf(Id(window))); }

bool Managed(QWidget* window) {
  // The cheap Qt checks come first, as StackIndex starts a process.
  if (!window || !window->isVisible() || StackIndex(window) < 0) return false;
  const QString state = Run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(Id(window))});
  return state.contains(QStringLiteral("IsViewable"));
}

bool Unmanaged(QWidget* window) {
  if (!window) return true;
  // Not the plain opposite of Managed: a window still listed but no longer viewable is neither.
  if (StackIndex(window) >= 0) return false;
  const QString state = Run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(Id(window))});
  return !state.contains(QStringLiteral("IsViewable"));
}

QPoint ServerPlace(QWidget* window) {
  const QString info = Run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(Id(window))});
  static const QRegularExpression x(QStringLiteral("Absolute upper-left X:\\s+(-?\\d+)")),
      y(QStringLiteral("Absolute upper-left Y:\\s+(-?\\d+)"));
  const QRegularExpressionMatch mx = x.match(info), my = y.match(info);
  // Negative coordinates are valid for a window partly off the screen, so -1 could not mark a
  // failure.
  if (!mx.hasMatch() || !my.hasMatch()) return QPoint(INT_MIN, INT_MIN);
  return QPoint(mx.captured(1).toInt(), my.captured(1).toInt());
}

namespace {
bool WaitPainted(QWidget* window, int timeoutMs, bool atQtsPlace) {
  const bool shown = WaitUntil(
      [window, atQtsPlace] {
        return window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed() &&
               Managed(window) &&
               // The window manager moves a window after it maps it: a click aimed by the toolkit's
               // place before that move reaches the toolkit lands beside its target.
               (!atQtsPlace || ServerPlace(window) == window->mapToGlobal(QPoint(0, 0)));
      },
      timeoutMs);
  // The first paint after the expose.
  if (shown) WaitUntil([] { return false; }, 150);
  // The pause after the wait comes on top of timeoutMs and does not affect the result.
  return shown;
}
}  // namespace

bool WaitShown(QWidget* window, int timeoutMs) { return WaitPainted(window, timeoutMs, true); }

bool WaitMapped(QWidget* window, int timeoutMs) { return WaitPainted(window, timeoutMs, false); }

QImage ScreenPixels(QWidget* window) {
  QWidget* w = window->window();
  // Where the X server has the window: Qt may not know of a move of a frameless window.
  QPoint at = ServerPlace(w);
  if (at.x() == INT_MIN) at = w->mapToGlobal(QPoint(0, 0));
  const QRect r(at, w->size());
  // Window 0 grabs from the screen itself, so anything lying over the window is in the picture
  // too.
  return w->screen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage();
}

int ColourCount(const QImage& image) {
  QSet<QRgb> colours;
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < rgb.height(); ++y)
    for (int x = 0; x < rgb.width(); ++x) colours.insert(rgb.pixel(x, y));
  return int(colours.size());
}

QVector<int> FrameExtents(QWidget* window) {
  const QVector<quint64> n = Numbers(
      Run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(Id(window)), QStringLiteral("_NET_FRAME_EXTENTS")}));
  if (n.size() != 4) return {0, 0, 0, 0};
  return {int(n[0]), int(n[1]), int(n[2]), int(n[3])};
}

QRect FrameRect(QWidget* window) {
  QWidget* w = window->window();
  const QVector<int> e = FrameExtents(w);
  const QRect client(w->mapToGlobal(QPoint(0, 0)), w->size());
  // With a client area of 300x200 at (100, 100) and extents 1, 1, 20, 5, the frame is 302x225 at
  // (99, 80).
  return client.adjusted(-e[0], -e[2], e[1], e[3]);
}

void ClickScreen(QPoint at, int button) {
  // No --sync: it waits for a motion, which never comes when the pointer is already there.
  Run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                  QStringLiteral("click"), QString::number(button)});
  // Run handled no events, so this gives the program time to receive the click and react before
  // the caller goes on.
  WaitUntil([] { return false; }, 100);
}

void Click(QWidget* widget, QPoint at, int button) { ClickScreen(widget->mapToGlobal(at), button); }

void Click(QWidget* widget, int button) { Click(widget, widget->rect().center(), button); }

void Key(const QString& keys) {
  Run(QStringLiteral("xdotool"), {QStringLiteral("key"), keys});
  WaitUntil([] { return false; }, 100);
}

void ClickCloseBox(QWidget* window) {
  // openbox's default title bar ends with the close button, a few pixels in from the right.
  const QRect frame = FrameRect(window);
  const QVector<int> e = FrameExtents(window);
  // With a frame whose right edge is 400 and top is 80, and extents 1, 1, 20, 5, the click lands
  // at (391, 90).
  ClickScreen(QPoint(frame.right() - e[1] - 8, frame.top() + e[2] / 2));
}

quint64 ActiveWindowId() {
  const QVector<quint64> n =
      Numbers(Run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW")}));
  return n.isEmpty() ? 0 : n.first();
}

QString AllowedActions(QWidget* window) {
  return Run(QStringLiteral("xprop"),
             {QStringLiteral("-id"), QString::number(Id(window)), QStringLiteral("_NET_WM_ALLOWED_ACTIONS")});
}

int WithBoxes(const std::function<void()>& open, const std::vector<BoxStep>& steps) {
  // A timer polls from inside each box's own event loop: nothing may wait below that loop.
  int done = 0, shownTicks = 0;
  // A step may run the event loop itself, as Click and Key do; a tick arriving meanwhile must not
  // start another step.
  bool busy = false;
  // Clears itself when the box is destroyed, so a later box at the same address still counts as
  // new.
  QPointer<QWidget> last;
  QTimer poll;
  QElapsedTimer since;
  since.start();
  kf::Connect(&poll, &QTimer::timeout, &poll, [&] {
    if (busy) return;
    busy = true;
    QWidget* box = QApplication::activeModalWidget();
    const bool fresh = box && box != last && box->isVisible() && box->windowHandle() &&
                       box->windowHandle()->isExposed() && Managed(box);
    if (fresh && ++shownTicks > 3) {  // painted after its expose
      shownTicks = 0;
      // Set before the step runs, so a box that stays open after its answer is not answered twice.
      last = box;
      since.restart();
      if (done < int(steps.size())) {
        const BoxStep& step = steps[size_t(done++)];
        if (step.look) step.look(box);
        if (step.answer) step.answer(box);
      } else {
        ADD_FAILURE() << "a box no step answers: " << box->windowTitle().toStdString();
        // Without a reject the box would keep its loop running and open() would not return.
        if (auto* d = qobject_cast<QDialog*>(box)) d->reject();
      }
    } else if (!fresh && box && box != last && since.elapsed() > 20000) {
      ADD_FAILURE() << "box " << done + 1 << " not shown by the window manager within 20 s";
      // Restarting the clock keeps the failure from being reported again on the next tick.
      since.restart();
      if (auto* d = qobject_cast<QDialog*>(box)) d->reject();
    }
    busy = false;
  });
  poll.start(50);
  // Blocks while boxes are up; the timer fires from inside their loops.
  open();
  poll.stop();
  return done;
}

}  // namespace kf::wm
