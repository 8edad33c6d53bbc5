// The Sources tab of the main window: the source records and their editor.
#pragma once
#include "kinfolio/records/RecordListTab.h"
#include "platform/dbaware/TabSheet.h"

namespace kf {

class SourcesTab : public TabSheet {
  Q_OBJECT
 public:
  explicit SourcesTab(QWidget* parent = nullptr);

  DBGrid* DBGrid10;
  QLabel *Label91, *Label112, *Label114, *Label116, *Label117, *Label118, *Label119, *Label120;
  QPushButton *BitBtn16, *BitBtn18, *BitBtn17, *BitBtn30, *BitBtn31, *BitBtn7;
};

}  // namespace kf
