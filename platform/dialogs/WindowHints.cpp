#include "platform/dialogs/WindowHints.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QGuiApplication>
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

xcb_connection_t* X11Connection() {
  // Only on an X server: the offscreen platform answers the X11 interface without a connection.
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
  if (!reply) return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

// A dialog's title bar: the Motif hints ask for a border, a title and a window menu, and for no
// function but the move and the close. Window managers that keep their buttons whatever those hints
// say (openbox keeps minimise and maximise for a dialog) drop minimise and maximise for a window of
// the tool-bar type, and keep its close box; the dialog type follows for those that know no other.
void WriteDialogTitleBarHints(QWidget* window) {
  // A frameless window (a drawn card) has no title bar to trim.
  if (window->windowFlags() & Qt::FramelessWindowHint) return;
  xcb_connection_t* c = window->windowHandle() ? X11Connection() : nullptr;
  if (!c) return;
  const auto id = xcb_window_t(window->winId());
  if (const xcb_atom_t motif = Atom(c, "_MOTIF_WM_HINTS"); motif != XCB_ATOM_NONE) {
    enum : uint32_t { kFunctions = 1, kDecorations = 2, kFuncMove = 4, kFuncClose = 32 };
    enum : uint32_t { kDecorBorder = 2, kDecorTitle = 8, kDecorMenu = 16 };
    const uint32_t hints[5] = {kFunctions | kDecorations, kFuncMove | kFuncClose,
                               kDecorBorder | kDecorTitle | kDecorMenu, 0, 0};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, motif, motif, 32, 5, hints);
  }
  const xcb_atom_t type = Atom(c, "_NET_WM_WINDOW_TYPE");
  const xcb_atom_t types[2] = {Atom(c, "_NET_WM_WINDOW_TYPE_TOOLBAR"), Atom(c, "_NET_WM_WINDOW_TYPE_DIALOG")};
  if (type != XCB_ATOM_NONE && types[0] != XCB_ATOM_NONE && types[1] != XCB_ATOM_NONE)
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, type, XCB_ATOM_ATOM, 32, 2, types);
  xcb_flush(c);
}

// Writes the hints at each showing, before the window is mapped (Qt writes its own when it creates
// the native window or takes new flags), and once more when it is mapped, in case the platform
// wrote its own meanwhile. A window manager gives no focus of its own to a window of the tool-bar
// type that maps: the dialog asks for it, as a dialog shown is there to be answered.
class DialogTitleBar : public QObject {
 public:
  explicit DialogTitleBar(QWidget* window) : QObject(window), window_(window) { window->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::Show) {
      WriteDialogTitleBarHints(window_);
      QTimer::singleShot(0, this, [this] {
        if (!window_->isVisible()) return;
        WriteDialogTitleBarHints(window_);
        const QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == window_) window_->activateWindow();
      });
    }
    return false;
  }

 private:
  QWidget* window_;
};

}  // namespace

void UseDialogTitleBar(QWidget* window) {
  // A mark on the window (the filter has no meta-object of its own to be found by).
  static constexpr char kMark[] = "kfDialogTitleBar";
  if (!window || window->property(kMark).toBool()) return;
  window->setProperty(kMark, true);
  new DialogTitleBar(window);
  if (window->isVisible()) WriteDialogTitleBarHints(window);
}

void WriteDialogTitleBar(QWidget* window) {
  if (window && window->windowHandle()) WriteDialogTitleBarHints(window);
}

std::optional<QPoint> ServerPosition(const QWidget* window) {
  xcb_connection_t* c = window ? X11Connection() : nullptr;
  if (!c || !window->window()->internalWinId()) return std::nullopt;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  if (!screen) return std::nullopt;
  const auto id = xcb_window_t(window->window()->internalWinId());
  xcb_translate_coordinates_reply_t* reply =
      xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, screen->root, 0, 0), nullptr);
  if (!reply) return std::nullopt;
  const QPoint at(reply->dst_x, reply->dst_y);
  std::free(reply);
  return at;
}

}  // namespace kf
