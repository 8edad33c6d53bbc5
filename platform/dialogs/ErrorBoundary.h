// One error boundary for every handler: an exception that leaves an event handler or a slot is shown
// in the error box of the dialog service and the message loop goes on.
#pragma once
#include <QApplication>

#include <functional>

namespace kf {

// The application object of the three programs: its notify() is the boundary. It gives the shell
// service the desktop's beep.
class GuardedApplication : public QApplication {
 public:
  GuardedApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

// Runs `call`; an exception that escapes it is shown in the error box. False when one did.
bool RunGuarded(const std::function<void()>& call);

// Shows the exception being handled (call it only inside a catch block).
void ShowCurrentException();

// Keeps the exception being handled and shows it once the message loop is back (call it only inside a
// catch block). Code that runs inside a paint (a model's data(), a paintEvent) reports this way: a box
// shown there would paint again inside the paint. A message already waiting is not queued twice.
void ShowCurrentExceptionLater();

}  // namespace kf
