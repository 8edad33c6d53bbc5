// The MULTIMEDIA tab of the main window: the multimedia files of the current person or of all persons.
#pragma once
#include <QLabel>
#include <QPushButton>

#include "platform/dbaware/DBGrid.h"
#include "platform/dbaware/DataControls.h"
#include "platform/dbaware/RadioGroup.h"
#include "platform/dbaware/TabSheet.h"

namespace kf {

class MultimediaTab : public TabSheet {
  Q_OBJECT
 public:
  explicit MultimediaTab(QWidget* parent = nullptr);

  QLabel *Label111, *Label75;  // header texts of the person shown
  DBGrid* DBGrid3;
  RadioGroup* RadioGroup2;
  QLabel *Label77, *Label78, *Label79, *Label80, *Label87;
  DBText* DBText16;
  DBEdit *DBEdit14, *DBEdit15, *DBEdit16;
  DBMemo* DBMemo5;
  QPushButton *BitBtn13, *BitBtn14, *BitBtn15, *BitBtn27, *BitBtn28, *BitBtn29, *BitBtn44;
};

}  // namespace kf
