#include "platform/dialogs/WindowHints.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace kf {

void ShowOwnedBy(QWidget* window, QWidget* owner) {
  if (!window) return;
  owner = owner ? owner->window() : nullptr;
  if (owner && owner != window && window->parentWidget() != owner) window->setParent(owner, window->windowFlags());
  if (owner && (owner->windowFlags() & Qt::WindowStaysOnTopHint) && !(window->windowFlags() & Qt::WindowStaysOnTopHint))
    window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
  window->show();
  window->raise();
  window->activateWindow();
}

void RaiseOwnedWindows(QWidget* owner) {
  if (!owner) return;
  for (QWidget* child : owner->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (child->isWindow() && child->isVisible()) child->raise();
}

namespace {

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
  if (!reply) return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

// A window that can only be moved: the Motif hints ask for a border and a title and for no function
// but the move. Window managers that keep their buttons whatever those hints say (openbox keeps
// minimise and close) drop minimise and maximise for a window of the tool-bar type; what is left
// of the close box is refused by the window itself (CloseRefused below).
void WriteTitleBarOnlyHints(QWidget* window) {
  // Only on an X server: the offscreen platform answers the X11 interface without a connection.
  if (QGuiApplication::platformName() != QLatin1String("xcb") || !window->windowHandle()) return;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (!c) return;
  const auto id = xcb_window_t(window->winId());
  if (const xcb_atom_t motif = Atom(c, "_MOTIF_WM_HINTS"); motif != XCB_ATOM_NONE) {
    enum : uint32_t { kFunctions = 1, kDecorations = 2, kFuncMove = 4, kDecorBorder = 2, kDecorTitle = 8 };
    const uint32_t hints[5] = {kFunctions | kDecorations, kFuncMove, kDecorBorder | kDecorTitle, 0, 0};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, motif, motif, 32, 5, hints);
  }
  const xcb_atom_t type = Atom(c, "_NET_WM_WINDOW_TYPE");
  const xcb_atom_t toolbar = Atom(c, "_NET_WM_WINDOW_TYPE_TOOLBAR");
  if (type != XCB_ATOM_NONE && toolbar != XCB_ATOM_NONE)
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, type, XCB_ATOM_ATOM, 32, 1, &toolbar);
  xcb_flush(c);
}

// Writes the hints at each showing, before the window is mapped (Qt writes its own when it creates
// the native window), and refuses the window manager's close requests.
class TitleBarOnly : public QObject {
 public:
  explicit TitleBarOnly(QWidget* window) : QObject(window), window_(window) { window->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The close box of a window manager that shows one anyway does nothing.
    if (watched == window_ && event->type() == QEvent::Close && event->spontaneous()) {
      event->ignore();
      return true;
    }
    if (watched == window_ && event->type() == QEvent::Show) {
      WriteTitleBarOnlyHints(window_);
      // Once more when the window is mapped, in case the platform wrote its own meanwhile.
      QTimer::singleShot(0, this, [this] { WriteTitleBarOnlyHints(window_); });
    }
    return false;
  }

 private:
  QWidget* window_;
};

}  // namespace

void UseTitleBarOnly(QWidget* window) {
  if (!window || window->findChild<TitleBarOnly*>(QString(), Qt::FindDirectChildrenOnly)) return;
  new TitleBarOnly(window);
  if (window->isVisible()) WriteTitleBarOnlyHints(window);
}

}  // namespace kf
