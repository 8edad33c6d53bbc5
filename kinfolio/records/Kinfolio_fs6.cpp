/*
 * Builds the dialog for the list of couples: a three-column grid, a red label lying over it and
 * two buttons below. The constructor only places the widgets; it neither fills the grid nor
 * connects the buttons.
 */
#include "kinfolio/records/Kinfolio_fs6.h"

#include "platform/forms/FormBuilder.h"

namespace kf {

TForm7* Form7 = nullptr;

TForm7::TForm7(QWidget* parent) : QDialog(parent) {
  SetupWindow(this, "Form7", QString(), 620, 520);
  SG1 = Place(new StringGrid(3, 2, this), "SG1", 8, 8, 604, 460);
  SG1->setGridColumnWidth(0, 100);
  SG1->setGridColumnWidth(1, 240);
  SG1->setGridColumnWidth(2, 240);
  Label1 = MakeLabel(this, "Label1", 240, 220);
  Label1->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  BitBtn1 = MakeButton(this, "BitBtn1", 8, 480, 75, 30, QStringLiteral("Print"));
  BitBtn2 = MakeButton(this, "BitBtn2", 537, 480, 75, 30, QStringLiteral("Close"));
}

}  // namespace kf
