// Kinquick's main window: the rows of the current base in a grid, the editor of the current row with
// its father, mother and spouse pickers, the five base buttons, convert and erase.
#pragma once
#include <QComboBox>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>

#include <array>
#include <memory>

#include "kinquick/BaseLock.h"
#include "kinquick/KinquickSettings.h"
#include "kinquick/PersonItems.h"
#include "kinquick/QuickEntryConversion.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/dbaware/DBGrid.h"
#include "platform/dbaware/DataControls.h"

namespace kf::kinquick {

class TForm2;
class TForm3;

// The pictures of the convert and erase buttons, drawn so that the two differ at a glance.
enum class ButtonPictureKind { Convert, Erase };
QIcon ButtonPicture(ButtonPictureKind kind);

// A combo box that says when its list is about to open and when the focus leaves it.
class PickerBox : public QComboBox {
  Q_OBJECT
 public:
  explicit PickerBox(QWidget* parent = nullptr) : QComboBox(parent) {}
  void showPopup() override;

 signals:
  void dropDown();
  void exited(Qt::FocusReason reason);

 protected:
  void focusOutEvent(QFocusEvent* event) override;
};

class TForm1 : public QMainWindow {
  Q_OBJECT
 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // Start-up: fitting to the screen, the program folder, the settings, the current base.
  void FormCreate(QSize screen);
  // Texts of the language and the current row.
  void FormShow();
  void BitBtnBaseClick(int base);  // BitBtn2Click to BitBtn6Click
  void BitBtn1Click();             // shows the conversion window
  void BitBtn7Click();             // erase
  void Ecrit_baseClick();          // the conversion

  // Record entry.
  void DBComboBox1Change();
  void ShowRecordLinks();
  void RefreshCurrentRow();  // DBComboBox1Change, then ShowRecordLinks
  // Shows the current row in the controls that are not bound to its fields: the sex box's colour,
  // the surname box and the pickers. It runs whenever another row becomes current, however it was
  // reached, and writes nothing.
  void ShowCurrentRow();
  void DBNavigator1Click(DBNavigator::Button button);
  void DBGrid1MouseUp();
  void PickerDropDown(Picker picker);
  void PickerSelect(Picker picker, int index);
  void ComboBox3DropDown();
  void ComboBox3Exit();
  // The surname box's text into the current row's Nom, the row put into edit (on an empty base the
  // first row made); nothing is written yet.
  void StoreSurname();
  // Writes the current row when it holds a change (a row without id takes the next one) and drops
  // a new row that holds none. False when a typed text cannot be stored: the user was told, nothing
  // was written and the row stays in edit.
  bool PostPendingRow();

  bool french() const { return LanguageCode == 'F'; }
  QString BaseTableName() const { return QuickEntryTableName(CurrentBase); }

  // Program state.
  char LanguageCode = 'F';
  QString ProgramDir, DatabasesDir, ConfigFilePath;
  QString DataDir;  // the user's data folder: the five bases
  int CurrentBase = 1;

  // Components.
  DBGrid* DBGrid1;
  std::array<QPushButton*, 5> BaseButtons;  // BitBtn2 to BitBtn6
  QPushButton *BitBtn1, *BitBtn7;
  QLabel *Label21, *Label22;
  DBNavigator* DBNavigator1;
  QFrame* Panel1;
  std::array<QLabel*, 20> Labels;  // Label1 to Label20
  DBText* DBText1;
  std::array<DBEdit*, 15> DBEdits;  // DBEdit1 to DBEdit15
  DBComboBox* DBComboBox1;
  PickerBox *ComboBox1, *ComboBox2, *ComboBox3, *ComboBox4;
  std::array<QFrame*, 4> Bevels;

  db::Table* Table1;
  db::DataSource* DataSource1;
  db::Query* Query1;

  TForm2* Form2;
  TForm3* Form3;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The parts of the constructor, in the order their widgets are made (their order of stacking).
  void CreateDataSets();
  void BuildGrid(QWidget* central);
  void BuildButtonRow(QWidget* central);
  void BuildRecordPanel(QWidget* central);
  void BuildPickers();
  void BuildBevels();
  // Copies the program folder's empty base into the user's data folder when the user has none yet.
  void CopyMissingBase(const QString& name) const;
  void OpenBase(int base);
  void SetBaseButtons();
  void UpdateCount();
  void AssignNextId();
  qint64 MaxId();
  bool HasWrittenRows();
  bool PostCurrentRow();
  void DeleteCurrentRow();
  PickerBox* PickerOf(Picker picker);
  void ShowSexColour();
  void ShowSexOfRow();
  // Watches the presses and keys that can make another row of the grid current: the row being
  // edited is written first, and a row that cannot be written keeps the grid where it is.
  void WatchGridMoves();
  bool GridMoveAllowed();

  BaseLock lock_;
  bool baseOpen_ = false;
};

}  // namespace kf::kinquick
