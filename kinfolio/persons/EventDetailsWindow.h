// Event details window: the current event row, shown beside the pedigree page.
#pragma once
#include <QDialog>
#include <QLabel>

#include "platform/dbaware/DataControls.h"

namespace kf {

class TForm2 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm2(QWidget* parent = nullptr);

  QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label8;
  DBText *DBText1, *DBText2, *DBText3, *DBText4, *DBText5;
  DBMemo* DBMemo1;
};

extern TForm2* Form2;

}  // namespace kf
