/*
 * Builds the application object before the window, since Qt widgets need one to exist, then shows
 * the window and runs the event loop.
 */
#include "kinfolio/app/common/CompanionProgram.h"

#include <QApplication>
#include <QMainWindow>

#include "platform/dialogs/ErrorBoundary.h"

namespace kf {

int RunCompanionProgram(int& argc, char** argv, const QString& name) {
  GuardedApplication app(argc, argv);
  QApplication::setApplicationName(name);
  QMainWindow window;
  window.setObjectName(QStringLiteral("Form1"));
  window.setWindowTitle(name);
  window.show();
  return app.exec();
}

}  // namespace kf
