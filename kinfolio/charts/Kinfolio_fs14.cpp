/*
 * Builds an empty 1000 x 700 window with one print button near its top right corner.
 */
#include "kinfolio/charts/Kinfolio_fs14.h"

#include "platform/forms/FormBuilder.h"

namespace kf {

TForm15* Form15 = nullptr;

TForm15::TForm15(QWidget* parent) : QDialog(parent) {
  SetupWindow(this, "Form15", QString(), 1000, 700, Qt::Window);
  BitBtn_P1 = MakeButton(this, "BitBtn_P1", 960, 8, 32, 28, QStringLiteral("Pr"));
}

}  // namespace kf
