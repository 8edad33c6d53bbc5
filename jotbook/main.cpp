// Entry point of Jotbook, the six-page notepad.
#include <QApplication>
#include <QMainWindow>

#include "platform/dialogs/ErrorBoundary.h"

int main(int argc, char** argv) {
  kf::GuardedApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Jotbook"));
  QMainWindow window;
  window.setObjectName(QStringLiteral("Form1"));
  window.setWindowTitle(QStringLiteral("Jotbook"));
  window.show();
  return app.exec();
}
