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
  // Date, place, source and text of the current event row; DBEdit1 holds its tag, hidden.
  DBText *DBText1, *DBText2, *DBText3, *DBText4;
  DBEdit* DBEdit1;
  DBMemo* DBMemo1;

  // Binds the row's controls to the events data source of the data module.
  void BindFields();

 protected:
  void showEvent(QShowEvent* event) override;
};

extern TForm2* Form2;

}  // namespace kf
