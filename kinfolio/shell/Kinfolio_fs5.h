// Create and rename a database: the dialog that asks for the new name.
#pragma once
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kf {

class TForm6 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm6(QWidget* parent = nullptr);

  QLabel* Label1;
  QPushButton* BitBtn1;  // create
  QLineEdit* Edit1;
  QPushButton* BitBtn2;  // cancel
  QPushButton* BitBtn3;  // rename
};

extern TForm6* Form6;

}  // namespace kf
