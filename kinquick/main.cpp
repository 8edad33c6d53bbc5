// Entry point of Kinquick, the quick-entry tool.
#include <QApplication>
#include <QMainWindow>

#include "platform/dialogs/ErrorBoundary.h"

int main(int argc, char** argv) {
  kf::GuardedApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Kinquick"));
  QMainWindow window;
  window.setObjectName(QStringLiteral("Form1"));
  window.setWindowTitle(QStringLiteral("Kinquick"));
  window.show();
  return app.exec();
}
