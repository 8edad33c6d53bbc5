// The PERSONS tab of the main window: the person list in two grids sorted by their titles, and the
// buttons that modify, create and delete a person.
#pragma once
#include <QPushButton>

#include <optional>

#include "platform/dbaware/DBGrid.h"
#include "platform/dbaware/TabSheet.h"

namespace kf {

class PersonsTab : public TabSheet {
  Q_OBJECT
 public:
  explicit PersonsTab(QWidget* parent = nullptr);

  // Handlers.
  void _personsShow();
  void DBGrid7MouseUp(Qt::MouseButton button, QPoint pos);  // a row of the upper grid
  void DBGrid8MouseUp(Qt::MouseButton button, QPoint pos);
  void DBGrid7TitleMouseUp(Qt::MouseButton button, QPoint pos);  // a title: re-sort the list
  void DBGrid8TitleMouseUp(Qt::MouseButton button, QPoint pos);
  void BitBtn2Click();  // modify
  void BitBtn3Click();  // create
  void BitBtn4Click();  // delete

  DBGrid *DBGrid7, *DBGrid8;
  QPushButton *BitBtn2, *BitBtn3, *BitBtn4;  // modify, create, delete

 private:
  void RowReleased();
  void TitlePressed(DBGrid* grid, Qt::MouseButton button, QPoint pos);
  std::optional<QString> TitleOrderLine(DBGrid* grid, Qt::MouseButton button, int column) const;
  void TitleReleased(DBGrid* grid, Qt::MouseButton button, QPoint pos);
  // Lights the title of the column the person list is sorted by and gives the other 22 sortable
  // titles of the pedigree list and the persons tab the button colour.
  void ShowPersonListSort(DBGrid* sortedGrid, int column);
};

}  // namespace kf
