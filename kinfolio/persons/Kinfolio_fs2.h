// Add or modify a person: the fields of the current row of the person list.
#pragma once
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/dbaware/DataControls.h"

namespace kf {

class TForm3 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm3(QWidget* parent = nullptr);

  QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label13, *Label14, *Label15, *Label16, *Label17;
  QLabel *Label21, *Label22, *Label23, *Label24, *Label25, *Label26, *Label27, *Label28, *Label29, *Label30,
      *Label31, *Label32;
  DBMemo* DBMemo1;
  DBComboBox* DBComboBox1;
  QComboBox *ComboBox3, *ComboBox4;  // father, mother
  QLineEdit* Edit1;                  // picture file
  QPushButton *BitBtn1, *BitBtn2;    // validation, cancel
};

extern TForm3* Form3;

}  // namespace kf
