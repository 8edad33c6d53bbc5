/*
 * Lays out the dialog that edits one person, as two columns of labels and fields with two buttons
 * below. The sex box and the note are bound to DataSource4, the source also given to the label
 * columns. The parent boxes and the picture file are plain Qt widgets without such a binding, so
 * code that opens the form has to fill them and store what was chosen.
 */
#include "kinfolio/persons/Kinfolio_fs2.h"

#include "platform/forms/FormBuilder.h"

namespace kf {

// Stays null until the code that creates the dialog assigns it; the constructor does not.
TForm3* Form3 = nullptr;

TForm3::TForm3(QWidget* parent) : QDialog(parent) {
  // No close box: the only exits are the two buttons.
  SetupWindow(this, "Form3", QString(), 760, 520, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  MakeLabelColumn(this,
                  {{&Label1, "Label1"}, {&Label2, "Label2"}, {&Label3, "Label3"}, {&Label4, "Label4"},
                   {&Label5, "Label5"}, {&Label13, "Label13"}, {&Label14, "Label14"}, {&Label15, "Label15"},
                   {&Label16, "Label16"}, {&Label17, "Label17"}, {&Label21, "Label21"}},
                  10, 10, 26, 130, 230, "DataSource4");
  Label6 = MakeLabel(this, "Label6", 10, 300);
  DBComboBox1 = Place(new DBComboBox(this), "DBComboBox1", 130, 297, 60, 21);
  // PedigreeSexColour tests for the same "M" and "F"; "?" gets its third colour.
  DBComboBox1->addItems({QStringLiteral("M"), QStringLiteral("F"), QStringLiteral("?")});
  DBComboBox1->setDataSource(QStringLiteral("DataSource4"));
  DBComboBox1->setDataField(QStringLiteral("Sex"));
  Label22 = MakeLabel(this, "Label22", 10, 330);
  DBMemo1 = Place(new DBMemo(this), "DBMemo1", 130, 330, 230, 130);
  DBMemo1->setDataSource(QStringLiteral("DataSource4"));
  DBMemo1->setDataField(QStringLiteral("Note"));
  DBMemo1->setStyleSheet(BackgroundStyle(255, 255, 192));

  // The right side is built in short runs, because the father, mother and picture rows between
  // them need widgets without a data source.
  MakeLabelColumn(this, {{&Label24, "Label24"}, {&Label25, "Label25"}}, 390, 10, 26, 520, 100, "DataSource4");
  Label26 = MakeLabel(this, "Label26", 390, 68);
  ComboBox3 = Place(new QComboBox(this), "ComboBox3", 520, 65, 230, 21);
  MakeLabelColumn(this, {{&Label28, "Label28"}, {&Label23, "Label23"}}, 390, 94, 26, 520, 100, "DataSource4");
  Label27 = MakeLabel(this, "Label27", 390, 150);
  ComboBox4 = Place(new QComboBox(this), "ComboBox4", 520, 147, 230, 21);
  MakeLabelColumn(this, {{&Label29, "Label29"}, {&Label30, "Label30"}}, 390, 176, 26, 520, 100, "DataSource4");
  Label31 = MakeLabel(this, "Label31", 390, 240);
  Edit1 = MakeEdit(this, "Edit1", 520, 237, 230);
  MakeLabelColumn(this, {{&Label32, "Label32"}}, 390, 263, 26, 520, 230, "DataSource4");

  BitBtn1 = MakeButton(this, "BitBtn1", 520, 480, 110, 30, QStringLiteral("Validation"));
  BitBtn1->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  BitBtn2 = MakeButton(this, "BitBtn2", 640, 480, 110, 30, QStringLiteral("Cancel"));
}

}  // namespace kf
