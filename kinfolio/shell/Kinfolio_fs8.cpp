/*
 * Lays out the configuration dialog at fixed positions: language and two options on top, three
 * directory rows below, then the two closing buttons. The constructor only creates widgets and
 * gives them starting values; it reads and stores no settings.
 */
#include "kinfolio/shell/Kinfolio_fs8.h"

#include "kinfolio/shell/FormBuilder.h"

namespace kf {

TForm9* Form9 = nullptr;

TForm9::TForm9(QWidget* parent) : QDialog(parent) {
  // CustomizeWindowHint drops the default title bar buttons and WindowTitleHint brings back the
  // title alone, so there is no close button.
  SetupWindow(this, "Form9", QStringLiteral("Configuration"), 709, 282,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  Label1 = MakeLabel(this, "Label1", 16, 20, QStringLiteral("Language"));
  ComboBox1 = Place(new QComboBox(this), "ComboBox1", 190, 16, 130, 22);
  // Editable means the text can be something other than the two entries, so a reader of it must
  // not assume a match.
  ComboBox1->setEditable(true);
  ComboBox1->addItems({QStringLiteral("English"), QString::fromUtf8("Français")});
  ComboBox1->setStyleSheet(QStringLiteral("font-weight: bold;"));
  CheckBox2 = MakeCheckBox(this, "CheckBox2", 360, 18, 160, QStringLiteral("Auto save"));
  // Right-to-left layout puts the box on the right of its caption.
  CheckBox2->setLayoutDirection(Qt::RightToLeft);
  CheckBox2->setChecked(true);
  CheckBox1 = MakeCheckBox(this, "CheckBox1", 560, 18, 100, QStringLiteral("Skin"));
  CheckBox1->setLayoutDirection(Qt::RightToLeft);
  CheckBox1->setChecked(true);

  Label2 = MakeLabel(this, "Label2", 16, 68, QStringLiteral("Directory for databases"));
  // Each directory row follows one grid: the edit ends at 190 + 485 = 675 and its button starts at
  // 679, leaving a gap of 4.
  Edit1 = MakeEdit(this, "Edit1", 190, 64, 485);
  BitBtn3 = MakeButton(this, "BitBtn3", 679, 64, 22, 21, QStringLiteral("..."));
  Label5 = MakeLabel(this, "Label5", 16, 108, QStringLiteral("Directory for Excel files"));
  Edit2 = MakeEdit(this, "Edit2", 190, 104, 485);
  BitBtn4 = MakeButton(this, "BitBtn4", 679, 104, 22, 21, QStringLiteral("..."));
  Label4 = MakeLabel(this, "Label4", 16, 148, QStringLiteral("Directory for Gedcom files"));
  Edit3 = MakeEdit(this, "Edit3", 190, 144, 485);
  BitBtn5 = MakeButton(this, "BitBtn5", 679, 144, 22, 21, QStringLiteral("..."));
  for (QPushButton* b : {BitBtn3, BitBtn4, BitBtn5}) b->setToolTip(QStringLiteral("Choose a directory"));

  BitBtn1 = MakeButton(this, "BitBtn1", 190, 220, 150, 34, QStringLiteral("Cancel"));
  BitBtn2 = MakeButton(this, "BitBtn2", 360, 220, 150, 34, QStringLiteral("Validation"));
  BitBtn2->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  setTabOrder(BitBtn1, BitBtn2);
}

}  // namespace kf
