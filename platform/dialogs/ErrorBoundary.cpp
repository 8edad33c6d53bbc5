#include "platform/dialogs/ErrorBoundary.h"

#include <exception>

#include "platform/dialogs/Dialogs.h"
#include "platform/system/Shell.h"

namespace kf {

void ShowCurrentException() {
  try {
    throw;
  } catch (const std::exception& e) {
    // The engine's errors carry their message as UTF-8.
    Dialogs().Error(QString::fromUtf8(e.what()));
  } catch (...) {
    Dialogs().Error(QStringLiteral("Unexpected error"));
  }
}

bool RunGuarded(const std::function<void()>& call) {
  try {
    call();
    return true;
  } catch (...) {
    ShowCurrentException();
    return false;
  }
}

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {
  SetDesktopBeep(&QApplication::beep);
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ShowCurrentException();
    return false;
  }
}

}  // namespace kf
