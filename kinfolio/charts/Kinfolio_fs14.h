// Photo tree: five generations of pictures of the current person's ancestors.
#pragma once
#include <QDialog>
#include <QPushButton>

namespace kf {

class TForm15 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm15(QWidget* parent = nullptr);

  QPushButton* BitBtn_P1;  // print
};

extern TForm15* Form15;

}  // namespace kf
