// The Families tab of the main window: families, their members and marriage events, and the cleanup tools.
#pragma once
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "platform/dbaware/DBGrid.h"
#include "platform/dbaware/DataControls.h"
#include "platform/dbaware/TabSheet.h"

namespace kf {

class FamiliesTab : public TabSheet {
  Q_OBJECT
 public:
  explicit FamiliesTab(QWidget* parent = nullptr);

  DBGrid *DBGrid2, *DBGrid15, *DBGrid12;
  QLabel *Label96, *Label97, *Label98, *Label92, *Label103, *Label104, *Label99;
  DBMemo* DBMemo3;
  QPlainTextEdit* Memo2;
  DBNavigator* DBNavigator2;
  QLabel *Label115, *Label125, *Label152;
  QPushButton *BitBtn35, *BitBtn74, *BitBtn36;
};

}  // namespace kf
