// Entry point of Jotbook, the six-page notepad.
#include <QApplication>

#include "jotbook/JotbookWindow.h"
#include "platform/dialogs/ErrorBoundary.h"

int main(int argc, char** argv) {
  kf::GuardedApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Jotbook"));
  kf::jotbook::TForm1 form;
  bool go = true;
  kf::RunGuarded([&] {
    form.FormCreate();
    go = form.TakeInstanceLock();
    if (go) {
      form.show();
      form.Show_FP();
    }
  });
  return go ? app.exec() : 0;
}
