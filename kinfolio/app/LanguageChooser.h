// Language chooser: shown at the first start, it stores French or English in the settings file.
#pragma once
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace kf {

class TForm17 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm17(QWidget* parent = nullptr);

  QLabel* Image_Fond;
  QLabel* Label_Langue;
  QComboBox* ComboBox1;
  QPushButton* BitBtn_Langue;
  QLabel* Label_Langue2;
  QLabel* Label_Langue3;

  void ComboBox1Select();
  void BitBtn_LangueClick();

 public slots:
  // There is no way out but the OK button: Esc does not close the chooser.
  void reject() override {}
};

extern TForm17* Form17;

}  // namespace kf
