// Entry point of Jotbook, the six-page notepad.
#include <QApplication>

#include "jotbook/JotbookWindow.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/ErrorBoundary.h"

int main(int argc, char** argv) {
  kf::GuardedApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Jotbook"));
  kf::jotbook::TForm1 form;
  // The boxes of the start (a page that cannot be loaded) belong to the notepad, which stays on
  // top: they open above it, not hidden beneath.
  kf::SetDialogParent(&form);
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
