/*
 * Builds the dialog that takes a database name, with one edit field and two alternative accept
 * buttons, so that one window can serve both creating and renaming.
 */
#include "kinfolio/shell/Kinfolio_fs5.h"

#include "kinfolio/shell/FormBuilder.h"

namespace kf {

TForm6* Form6 = nullptr;

TForm6::TForm6(QWidget* parent) : QDialog(parent) {
  SetupWindow(this, "Form6", QStringLiteral("New database"), 417, 170);
  Label1 = MakeLabel(this, "Label1", 16, 24, QStringLiteral("Name of the new database"));
  Edit1 = MakeEdit(this, "Edit1", 16, 48, 385, 24);
  Edit1->setToolTip(QStringLiteral("Type-in a name for this database"));
  BitBtn1 = MakeButton(this, "BitBtn1", 16, 110, 180, 32, QStringLiteral("Create"));
  // Same rectangle as BitBtn1, so code that shows one of the two must hide the other.
  BitBtn3 = MakeButton(this, "BitBtn3", 16, 110, 180, 32, QStringLiteral("Rename"));
  for (QPushButton* b : {BitBtn1, BitBtn3}) b->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  BitBtn3->hide();
  BitBtn2 = MakeButton(this, "BitBtn2", 221, 110, 180, 32, QStringLiteral("Cancel creation"));
}

}  // namespace kf
