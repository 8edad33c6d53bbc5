// Entry point of Kinfolio.
#include <QApplication>

#include "kinfolio/shell/Forms.h"
#include "kinfolio/shell/Kinfolio_FP.h"
#include "platform/dialogs/Dialogs.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Kinfolio"));
  kf::CreateAllForms();
  kf::SetDialogParent(kf::Form1);
  kf::Form1->show();
  const int rc = app.exec();
  kf::DestroyAllForms();
  return rc;
}
