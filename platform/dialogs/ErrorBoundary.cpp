/*
 * Turns an exception caught at the edge of a handler into an error box, either at once or from the
 * event loop; both ways read the message by rethrowing the exception in flight.
 */
#include "platform/dialogs/ErrorBoundary.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>

#include <exception>
#include <utility>

#include "platform/dialogs/Dialogs.h"
#include "platform/system/Connect.h"
#include "platform/system/Shell.h"

namespace kf {

namespace {

// The message of the exception being handled.
QString CurrentMessage() {
  try {
    // Rethrown only to sort it by type; with no exception being handled this would end the program
    // through std::terminate.
    throw;
  } catch (const std::exception& e) {
    // The engine's errors carry their message as UTF-8.
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("Unexpected error");
  }
}

QStringList& WaitingMessages() {
  static QStringList messages;
  return messages;
}

}  // namespace

void ShowCurrentException() { Dialogs().Error(CurrentMessage()); }

void ShowCurrentExceptionLater() {
  const QString message = CurrentMessage();
  QStringList& waiting = WaitingMessages();
  if (waiting.contains(message)) return;
  waiting << message;
  // The first message starts the one timer, which shows the whole list: B arriving while A waits
  // just joins it.
  if (waiting.size() > 1 || !QCoreApplication::instance()) return;
  QTimer::singleShot(0, QCoreApplication::instance(), [] {
    // Taken before they are shown: a paint during a box may queue new ones.
    const QStringList messages = std::exchange(WaitingMessages(), {});
    for (const QString& m : messages) Dialogs().Error(m);
  });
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
  SetSlotExceptionReporter(&ShowCurrentException);
  // Needs the application object, which the base constructor has made by now.
  FollowActiveWindows();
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
