// The Sources tab of the main window: every source in a grid, the current source's fields, and its
// creation, modification and deletion.
#pragma once
#include "kinfolio/records/RecordListTab.h"
#include "kinfolio/app/DatabasePage.h"
#include "platform/dbaware/TabSheet.h"

namespace kf {

class SourcesTab : public TabSheet, public DatabasePage {
  Q_OBJECT
 public:
  explicit SourcesTab(QWidget* parent = nullptr);

  // The record buttons work while a database is open.
  void DatabaseOpened() override;
  void DatabaseClosed(DatabaseReset reset) override;
  // The grid's titles yellow with black text, as after a pedigree redraw.
  void ShowGridTitleColors();

  // The tab is shown: browse state, every source listed again (a source popup may have filtered
  // them), the count.
  void _sourcesShow();
  // Create: a new source with the next id, its note in the window colour.
  void BitBtn18Click();

  DBGrid* DBGrid10;
  QLabel *Label91, *Label112, *Label114, *Label116, *Label117, *Label118, *Label119, *Label120;
  DBText *DBText10, *DBText11, *DBText12, *DBText13, *DBText14, *DBText15, *DBText16;
  DBEdit *DBEdit5, *DBEdit9, *DBEdit10, *DBEdit11, *DBEdit12, *DBEdit13, *DBEdit14;
  DBMemo* DBMemo2;
  QLabel* Label157;
  DBNavigator* DBNavigator3;
  QPushButton *BitBtn16, *BitBtn18, *BitBtn17, *BitBtn30, *BitBtn31, *BitBtn7;
  RecordEditor* Editor;
};

}  // namespace kf
