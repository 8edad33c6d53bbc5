// Entry point of Kinquick, the quick-entry tool.
#include <QApplication>
#include <QScreen>

#include "kinquick/KinquickWindow.h"
#include "platform/dialogs/ErrorBoundary.h"
#include "platform/dialogs/Dialogs.h"

int main(int argc, char** argv) {
  kf::GuardedApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Kinquick"));
  kf::kinquick::TForm1 form;
  kf::SetDialogParent(&form);
  kf::RunGuarded([&] {
    const QScreen* screen = QGuiApplication::primaryScreen();
    form.FormCreate(screen ? screen->size() : QSize(1024, 768));
    form.FormShow();
  });
  form.showMaximized();
  return app.exec();
}
