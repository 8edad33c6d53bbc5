// The Families tab of the main window: the families, the couple and children of the selected one,
// its note, the cleaning of unused families and the list of couples.
#pragma once
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "platform/db/Query.h"
#include "platform/dbaware/DBGrid.h"
#include "platform/dbaware/DataControls.h"
#include "platform/dbaware/TabSheet.h"

namespace kf {

class FamiliesTab : public TabSheet {
  Q_OBJECT
 public:
  explicit FamiliesTab(QWidget* parent = nullptr);

  // The tab is shown: the family in which the current person is a child becomes the selected one.
  void _familiesShow();
  // A row of the family grid was reached with the mouse or the keyboard.
  void DBGrid2MouseUp();
  void DBGrid2KeyUp();
  // Names, couple events, children, count and note of the current FAMILIES row.
  void ShowFamilyDetails();
  // Removes every family without a child and without a marriage or divorce of its couple.
  void BitBtn35Click();
  // Stops the cleaning after the family being handled.
  void BitBtn74Click();
  // Fills and shows the list of couples.
  void BitBtn36Click();
  // The number of families, under the family grid.
  void ShowFamilyCount(int count);
  // The titles of the spouse and children grids yellow with black text, as after a pedigree redraw.
  void ShowGridTitleColors();

  DBGrid *DBGrid2, *DBGrid15, *DBGrid12;
  DBText* DBText5;
  QLabel *Label96, *Label97, *Label98, *Label92, *Label103, *Label104, *Label99, *Label100;
  QLabel *Label101, *Label102;  // husband's and wife's names
  DBMemo* DBMemo3;
  QPlainTextEdit* Memo2;
  DBNavigator* DBNavigator2;
  QLabel *Label115, *Label125, *Label152, *Label126;
  QLineEdit *Edit2, *Edit6;  // families read and removed while the cleaning runs
  QPushButton *BitBtn35, *BitBtn74, *BitBtn36;

  // The children of the selected family: a query of the tab's own, so that the pedigree page's
  // children grid keeps showing the current person's children.
  db::Query ChildrenQuery;
  db::DataSource ChildrenSource;

 private:
  // Binds the tab's widgets to the data module once it exists.
  void Bind();
  bool bound_ = false;
};

}  // namespace kf
