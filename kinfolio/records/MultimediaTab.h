// The MULTIMEDIA tab of the main window: the multimedia files of the current person or of all
// persons, the picture of the selected row, its owner, and the creation, modification, deletion and
// opening of rows.
#pragma once
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "kinfolio/app/EditMode.h"
#include "platform/dbaware/DBGrid.h"
#include "platform/dbaware/DataControls.h"
#include "platform/dbaware/RadioGroup.h"
#include "kinfolio/app/DatabasePage.h"
#include "platform/dbaware/TabSheet.h"

namespace kf {

class MultimediaTab : public TabSheet, public DatabasePage {
  Q_OBJECT
 public:
  explicit MultimediaTab(QWidget* parent = nullptr);

  // The record buttons work while a database is open; a reset empties the header.
  void DatabaseOpened() override;
  void DatabaseClosed(DatabaseReset reset) override;

  void _multimediaShow();
  void RadioGroup2Click();
  // The owner header, the grid's colour and the filter from the owner of the current row (or of the
  // person list's current person when the row has none).
  void FilterMultimediaList();
  // A row of the grid was clicked: its picture, its owner, and the owner as the current person.
  void DBGrid3MouseUp();
  // The file name of the current row changed: its picture.
  void DBEdit2Change();
  void BitBtn13Click();  // Modify
  void BitBtn15Click();  // Create
  void BitBtn14Click();  // Delete
  void BitBtn29Click();  // choose the file
  void BitBtn27Click();  // Validation
  void BitBtn28Click();  // Cancel
  void BitBtn44Click();  // open the current row's file

  // The person the header names; a new row belongs to it. 0 while the header names nobody.
  int HeaderOwnerId() const { return headerOwnerId_; }
  // What the editor does with the multimedia table's row.
  EditMode CurrentEditMode() const { return editMode_; }

  QLabel *Label111, *Label76;  // the owner with and without the id
  DBGrid* DBGrid3;
  QLabel* Image4;
  RadioGroup* RadioGroup2;
  QLabel *Label77, *Label78, *Label79, *Label80, *Label87;
  DBText *DBText6, *DBText7, *DBText8, *DBText9;
  DBEdit *DBEdit1, *DBEdit2, *DBEdit3, *DBEdit4;
  QLineEdit *Edit_form, *Edit_filename, *Edit_title, *Edit_note;
  QPushButton *BitBtn13, *BitBtn14, *BitBtn15, *BitBtn27, *BitBtn28, *BitBtn29, *BitBtn44;
  DBNavigator* DBNavigator5;

 private:
  enum class PanelState { Browse, Modify, Create };
  void SetPanelState(PanelState state);
  void ShowRowPicture();
  void SetHeader(const QString& withId, const QString& withoutId, int ownerId);
  void Bind();
  bool bound_ = false;
  int headerOwnerId_ = 0;
  EditMode editMode_ = EditMode::None;
};

}  // namespace kf
