/*
 * Builds the window with a label above a grid of seven rows and seven columns.
 */
#include "kinfolio/checks/Kinfolio_fs12.h"

#include "platform/forms/FormBuilder.h"

namespace kf {

TForm13* Form13 = nullptr;

TForm13::TForm13(QWidget* parent) : QDialog(parent) {
  SetupWindow(this, "Form13", QString(), 330, 240, Qt::Tool);
  Label1 = MakeLabel(this, "Label1", 10, 8, QString(), 310, 16);
  SG1 = Place(new StringGrid(7, 7, this), "SG1", 10, 30, 310, 200);
  // Seven columns of 43 take 301 of the grid's 310.
  for (int c = 0; c < 7; ++c) SG1->setGridColumnWidth(c, 43);
}

}  // namespace kf
