// Perpetual calendar.
#pragma once
#include <QDialog>
#include <QLabel>

#include "platform/dbaware/StringGrid.h"

namespace kf {

class TForm13 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm13(QWidget* parent = nullptr);

  StringGrid* SG1;
  QLabel* Label1;  // today's date
};

extern TForm13* Form13;

}  // namespace kf
