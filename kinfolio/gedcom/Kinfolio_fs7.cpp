/*
 * Lays out the submitter dialog at fixed positions: a bold heading, five label and edit pairs one
 * under the other, and a row of three buttons, all kept in the form's member pointers.
 */
#include "kinfolio/gedcom/Kinfolio_fs7.h"

#include "kinfolio/shell/FormBuilder.h"

namespace kf {

TForm8* Form8 = nullptr;

TForm8::TForm8(QWidget* parent) : QDialog(parent) {
  SetupWindow(this, "Form8", QStringLiteral("Gedcom"), 520, 250);
  Label6 = MakeLabel(this, "Label6", 10, 10);
  Label6->setStyleSheet(QStringLiteral("font-weight: bold;"));
  QLabel** labels[5] = {&Label1, &Label2, &Label3, &Label4, &Label5};
  QLineEdit** edits[5] = {&Edit1, &Edit2, &Edit3, &Edit4, &Edit5};
  // i indexes the five-element arrays, so it must run from 0 to 4: labels stand at y 43 to 155.
  MakeSeries("Label", 1, 5, [&](int i, const char* name) { *labels[i] = MakeLabel(this, name, 10, 43 + i * 28); });
  MakeSeries("Edit", 1, 5, [&](int i, const char* name) { *edits[i] = MakeEdit(this, name, 110, 40 + i * 28, 400); });
  BitBtn1 = MakeButton(this, "BitBtn1", 10, 210, 110, 30);
  BitBtn2 = MakeButton(this, "BitBtn2", 280, 210, 110, 30);
  BitBtn2->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  BitBtn3 = MakeButton(this, "BitBtn3", 400, 210, 110, 30);
}

}  // namespace kf
