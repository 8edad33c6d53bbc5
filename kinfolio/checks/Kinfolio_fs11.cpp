/*
 * Builds the checks window: the duplicate choices and nine further checks down the left side, the
 * result grid with its count, cancel and print controls on the right. Most controls are made
 * without text but with the names that AddForm12Texts uses as keys.
 */
#include "kinfolio/checks/Kinfolio_fs11.h"

#include "platform/forms/FormBuilder.h"

namespace kf {

// Starts as null, and the constructor does not set it.
TForm12* Form12 = nullptr;

TForm12::TForm12(QWidget* parent) : QDialog(parent) {
  SetupWindow(this, "Form12", QStringLiteral("Tools to analyse coherence"), 1000, 660, Qt::Tool);
  // Each check: a title and its start button, one under the other on the left.
  struct Check {
    QLabel** label;
    const char* labelName;
    QPushButton** button;
    const char* buttonName;
  };
  // The table holds the addresses of the member pointers, so the loop below fills the members
  // themselves. Its order is the order on screen, with rows from y 210 to 450.
  const Check checks[] = {
      {&Label6, "Label6", &BitBtn2, "BitBtn2"},    {&Label4, "Label4", &BitBtn3, "BitBtn3"},
      {&Label8, "Label8", &BitBtn5, "BitBtn5"},    {&Label10, "Label10", &BitBtn6, "BitBtn6"},
      {&Label12, "Label12", &BitBtn7, "BitBtn7"},  {&Label14, "Label14", &BitBtn9, "BitBtn9"},
      {&Label15, "Label15", &BitBtn10, "BitBtn10"}, {&Label16, "Label16", &BitBtn11, "BitBtn11"},
      {&Label17, "Label17", &BitBtn12, "BitBtn12"},
  };
  Label1 = MakeLabel(this, "Label1", 10, 10);
  Label1->setStyleSheet(QStringLiteral("font-weight: bold;"));
  RG1 = Place(new RadioGroup(this), "RG1", 10, 28, 330, 170);
  QStringList items;
  // One empty item for each of the eight texts in AddForm12Texts.
  for (int i = 0; i < 8; ++i) items << QString();
  RG1->setItems(items);
  RG1->setItemIndex(0);
  BitBtn1 = MakeButton(this, "BitBtn1", 350, 170, 30, 28, QStringLiteral(">"));
  int y = 210;
  for (const Check& c : checks) {
    *c.label = MakeLabel(this, c.labelName, 10, y + 6);
    *c.button = MakeButton(this, c.buttonName, 440, y, 30, 26, QStringLiteral(">"));
    y += 30;
  }
  Label7 = MakeLabel(this, "Label7", 490, 10);
  BitBtn4 = MakeButton(this, "BitBtn4", 880, 4, 110, 26);
  BitBtn8 = MakeButton(this, "BitBtn8", 840, 4, 32, 26, QStringLiteral("Pr"));
  SG2 = Place(new StringGrid(11, 2, this), "SG2", 490, 34, 500, 616);
}

}  // namespace kf
