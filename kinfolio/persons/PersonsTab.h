// The PERSONS tab of the main window: the person list in two grids and its record buttons.
#pragma once
#include <QPushButton>

#include "platform/dbaware/DBGrid.h"
#include "platform/dbaware/TabSheet.h"

namespace kf {

class PersonsTab : public TabSheet {
  Q_OBJECT
 public:
  explicit PersonsTab(QWidget* parent = nullptr);

  DBGrid *DBGrid7, *DBGrid8;
  QPushButton *BitBtn2, *BitBtn3, *BitBtn4;  // modify, create, delete
  QPushButton *BitBtn9, *BitBtn38;           // narrower and wider columns
};

}  // namespace kf
