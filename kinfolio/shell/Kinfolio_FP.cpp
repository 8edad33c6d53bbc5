/*
 * Constructs the main window and runs its start-up steps from the constructor, leaving their
 * results in the shared state PS. The current folder is set before the settings file is read.
 */
#include "kinfolio/shell/Kinfolio_FP.h"

#include <QDateTime>
#include <QDir>
#include <QLocale>

#include "kinfolio/shell/ProgramState.h"
#include "kinfolio/shell/Settings.h"

namespace kf {

TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Kinfolio"));
  FormCreate();
}

void TForm1::FormCreate() {
  PS.DatabaseOpen = false;
  ReadRegistryProgramDir();
  // The current folder is set once, here, and never changed afterwards.
  if (!PS.ProgramDir.isEmpty()) QDir::setCurrent(PS.ProgramDir);
  ReadConfigFile();
  // Date and time come from one reading of the clock, so they cannot fall on either side of
  // midnight.
  const QDateTime now = QDateTime::currentDateTime();
  const QLocale locale = QLocale::system();
  PS.StartDate = locale.toString(now.date(), QLocale::ShortFormat);
  PS.StartTime = locale.toString(now.time(), QLocale::LongFormat);
}

}  // namespace kf
