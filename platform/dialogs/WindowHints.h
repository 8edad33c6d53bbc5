// What a window tells the window manager beyond the Qt window flags: whose window it is, and a title
// bar without buttons.
#pragma once

class QWidget;

namespace kf {

// Shows `window` as a window of `owner`: the window manager keeps it above its owner (also when the
// owner is shown again), and it stays on top while its owner does. A null owner only shows and
// raises it.
void ShowOwnedBy(QWidget* window, QWidget* owner);

// Raises the windows of `owner` that are shown, above it: for a window shown again, which the window
// manager puts on top of them.
void RaiseOwnedWindows(QWidget* owner);

// Gives the window a title bar with no button at all (no close box, no minimise or maximise
// button): it can be moved, and closed only by its own buttons (a close request of the window
// manager is refused). Takes effect on every showing; nothing on a platform without a window manager.
void UseTitleBarOnly(QWidget* window);

}  // namespace kf
