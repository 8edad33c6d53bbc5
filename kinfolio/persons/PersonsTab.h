// The PERSONS tab of the main window: the person list in two grids sorted by their titles, and the
// buttons that modify, create and delete a person.
#pragma once
#include <QPushButton>

#include <optional>

#include "kinfolio/app/DatabasePage.h"
#include "kinfolio/persons/PersonsTabColumns.h"
#include "platform/dbaware/DBGrid.h"
#include "platform/dbaware/TabSheet.h"

namespace kf {

class PersonsTab : public TabSheet, public DatabasePage {
  Q_OBJECT
 public:
  explicit PersonsTab(QWidget* parent = nullptr);

  // The list's titles show the surname order the open reads, and the buttons work while a database
  // is open.
  void DatabaseOpened() override;
  void DatabaseClosed(DatabaseReset reset) override;

  // Handlers.
  void _personsShow();
  void DBGrid7MouseUp(Qt::MouseButton button, QPoint pos);  // a row of the upper grid
  void DBGrid8MouseUp(Qt::MouseButton button, QPoint pos);
  void DBGrid7TitleMouseUp(Qt::MouseButton button, QPoint pos);  // a title: re-sort the list
  void DBGrid8TitleMouseUp(Qt::MouseButton button, QPoint pos);
  void BitBtn2Click();  // modify
  void BitBtn3Click();  // create
  void BitBtn4Click();  // delete

  // The person list was sorted elsewhere (by the pedigree page's list): the upper grid's title of
  // `field` is lit.
  void ShowListSortedBy(PersonField field);
  // The modify, create and delete buttons (the person dialog disables them while it is open).
  void EnablePersonButtons(bool enabled);

  DBGrid *DBGrid7, *DBGrid8;
  QPushButton *BitBtn2, *BitBtn3, *BitBtn4;  // modify, create, delete

 private:
  void RowReleased();
  void TitlePressed(DBGrid* grid, Qt::MouseButton button, QPoint pos);
  std::optional<QString> TitleOrderLine(DBGrid* grid, Qt::MouseButton button, int column) const;
  void TitleReleased(DBGrid* grid, Qt::MouseButton button, QPoint pos);
  PersonsTabGrid GridOf(const DBGrid* grid) const;
  // Lights the title of the column the person list is sorted by and gives the other sorting titles
  // of both grids the button colour.
  void LightSortTitle(DBGrid* sortedGrid, int column);
  // The same after a sort by a title of this tab, and the pedigree list's titles follow.
  void ShowPersonListSort(DBGrid* sortedGrid, int column);
};

}  // namespace kf
