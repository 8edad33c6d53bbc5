// Entry point of Kinfolio.
#include <QApplication>

#include "kinfolio/shell/Kinfolio_FP.h"
#include "platform/dialogs/Dialogs.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Kinfolio"));
  kf::TForm1 form1;
  kf::Form1 = &form1;
  kf::SetDialogParent(&form1);
  form1.show();
  const int rc = app.exec();
  kf::Form1 = nullptr;
  return rc;
}
