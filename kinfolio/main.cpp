// Entry point of Kinfolio.
#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "kinfolio/shell/Forms.h"
#include "kinfolio/shell/MainWindow.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/ErrorBoundary.h"
#include "platform/system/HugePages.h"

int main(int argc, char** argv) {
  kf::RestartWithHugePages(argv);
  kf::GuardedApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Kinfolio"));
  try {
    kf::UseDesignFont();
    kf::CreateAllForms();
    kf::SetDialogParent(kf::Form1);
    kf::Form1->show();
    app.exec();
    // The main window's close has written the backup when one was due and closed every table, so
    // nothing is left to save: end at once instead of freeing hundreds of megabytes of windows, lists
    // and table caches one by one.
    std::fflush(nullptr);
    std::_Exit(0);
  } catch (const std::exception& e) {
    // An error that escapes the start or the message loop is shown, and the program ends normally.
    kf::Dialogs().Error(QString::fromLocal8Bit(e.what()));
  }
  kf::DestroyAllForms();
  return 0;
}
