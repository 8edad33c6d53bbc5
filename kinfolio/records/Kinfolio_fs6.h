// List of couples: every family with its husband and wife.
#pragma once
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "platform/dbaware/StringGrid.h"

namespace kf {

class TForm7 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm7(QWidget* parent = nullptr);

  StringGrid* SG1;
  QLabel* Label1;  // wait notice
  QPushButton *BitBtn1, *BitBtn2;  // print, close
};

extern TForm7* Form7;

}  // namespace kf
