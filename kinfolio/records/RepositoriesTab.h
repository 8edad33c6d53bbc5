// The Repositories tab of the main window: every repository in a grid, the current repository's
// fields, and its creation, modification and deletion.
#pragma once
#include "kinfolio/records/RecordListTab.h"
#include "kinfolio/app/DatabasePage.h"
#include "platform/dbaware/TabSheet.h"

namespace kf {

class RepositoriesTab : public TabSheet, public DatabasePage {
  Q_OBJECT
 public:
  explicit RepositoriesTab(QWidget* parent = nullptr);

  // The record buttons work while a database is open.
  void DatabaseOpened() override;
  void DatabaseClosed(DatabaseReset reset) override;
  // The grid's titles yellow with black text, as after a pedigree redraw.
  void ShowGridTitleColors();

  // The tab is shown: browse state and the count; the table's filter is left as it is.
  void _repositoriesShow();

  DBGrid* DBGrid11;
  QLabel *Label121, *Label122, *Label123, *Label124;
  DBText *DBText17, *DBText18, *DBText19, *DBText20;
  DBEdit *DBEdit15, *DBEdit16, *DBEdit17, *DBEdit18;
  QLabel* Label158;
  DBNavigator* DBNavigator4;
  QPushButton *BitBtn19, *BitBtn21, *BitBtn20, *BitBtn32, *BitBtn33, *BitBtn8;
  RecordEditor* Editor;
};

}  // namespace kf
