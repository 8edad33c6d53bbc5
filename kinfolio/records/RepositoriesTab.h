// The Repositories tab of the main window: the repository records and their editor.
#pragma once
#include "kinfolio/records/RecordListTab.h"
#include "platform/dbaware/TabSheet.h"

namespace kf {

class RepositoriesTab : public TabSheet {
  Q_OBJECT
 public:
  explicit RepositoriesTab(QWidget* parent = nullptr);

  DBGrid* DBGrid11;
  QLabel *Label121, *Label122, *Label123, *Label124;
  QPushButton *BitBtn19, *BitBtn21, *BitBtn20, *BitBtn32, *BitBtn33, *BitBtn8;
};

}  // namespace kf
