// What a window tells the window manager beyond the Qt window flags: whose window it is, a title bar
// with the close box only, and where the X server has the window.
#pragma once
#include <QPoint>

#include <optional>

class QWidget;

namespace kf {

// Shows `window` as a window of `owner`: the window manager keeps it above its owner (also when the
// owner is shown again), and it stays on top while its owner does. A null owner only shows and
// raises it.
void ShowOwnedBy(QWidget* window, QWidget* owner);

// Raises the windows of `owner` that are shown, above it: for a window shown again, which the window
// manager puts on top of them.
void RaiseOwnedWindows(QWidget* owner);

// Gives a dialog or a box the title bar of a dialog: it can be moved and closed by its close box
// (which the window handles as its Cancel), and has no minimise or maximise button. Takes effect on
// every showing; nothing on a platform without a window manager.
void UseDialogTitleBar(QWidget* window);
// Writes those hints now: for a box whose own show handler sets the platform's hints again, called
// at its end, before the window maps.
void WriteDialogTitleBar(QWidget* window);

// The upper-left corner of the window's client area as the X server has it now, in screen
// coordinates; nothing off the xcb platform or before the window exists there. The place Qt holds
// for a window can lag behind the server's for a moment after the window manager placed it.
std::optional<QPoint> ServerPosition(const QWidget* window);

}  // namespace kf
