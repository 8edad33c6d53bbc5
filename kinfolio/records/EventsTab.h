// The EVENTS tab of the main window: the events grid with its person or type filter and the event editor.
#pragma once
#include <functional>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <array>

#include "kinfolio/app/EditMode.h"
#include "kinfolio/records/EventLogic.h"
#include "platform/dbaware/DBGrid.h"
#include "platform/dbaware/DataControls.h"
#include "platform/dbaware/RadioGroup.h"
#include "kinfolio/app/DatabasePage.h"
#include "platform/dbaware/TabSheet.h"

namespace kf {

class EventsTab : public TabSheet, public DatabasePage {
  Q_OBJECT
 public:
  explicit EventsTab(QWidget* parent = nullptr);

  // The record buttons work while a database is open; a reset empties the header, and a reset for no other database ends the filter.
  void DatabaseOpened() override;
  void DatabaseClosed(DatabaseReset reset) override;
  // The date-format warning box, ticked as the configuration says; a tick or an untick of it runs
  // `changed` with the new state.
  void ShowDateFormatWarning(bool on);
  void OnDateFormatWarningChanged(std::function<void(bool ticked)> changed);
  // The lists of the civil and the religious event-type pickers, in the language chosen; no type is
  // chosen until the user picks one.
  void FillEventTypePickers(const QStringList& civil, const QStringList& religious);

  // List and type filters (EventsTabHandlers.cpp)
  void _eventsShow();
  void _eventsHide();
  void RadioGroup1Click();
  void DBGrid9MouseUp();
  void DBGrid9KeyUp();
  void BitBtn40MouseDown();
  void BitBtn40MouseUp();
  // Shows the number of listed events, whole, with its caption before it (see PlaceEventCount).
  void ShowEventCount(int count);
  // The count ends at the grid's right edge and is as wide as its text; its caption stays at its
  // place unless the count needs the room, and then ends just before it.
  void PlaceEventCount();

  // Details of the selected event and the spouse list
  void ShowEventDetails();
  void ComboBox2DropDown();
  void ComboBox1Select();
  void ComboBox3Select();

  // Editor
  void BitBtn10Click();  // modify
  void BitBtn12Click();  // create
  void BitBtn11Click();  // delete
  void BitBtn26Click();  // cancel a creation
  void BitBtn25Click();  // validation
  void DBEdit6Exit();
  void Edit3Exit();

  // The layouts of the detail panel.
  void ApplyBrowseLayout();
  void ApplyModifyLayout();
  void ApplyCreateLayout();

  // The state the handlers keep between them.
  QString EventTypeFilter;        // as the filter text reads
  bool EventCheckAllMute = false; // set while the check-all button changes the boxes
  bool EventModifyActive = false; // the editor is in modify mode
  EditMode CurrentEditMode() const { return editMode_; }
  int EventRowPersonId = 0;       // the person the selected event belongs to
  // The person on the person line (0: nobody) and its sex; the spouse shown for a marriage or divorce.
  int OwnerId = 0;
  QString OwnerSex;
  int ShownSpouseId = 0;
  QString ShownSpouseText;

  QLabel* Label75;  // header: the person whose events are shown
  DBGrid* DBGrid9;
  QLabel *Label155, *Label156;  // count of the filtered events
  RadioGroup* RadioGroup1;
  QCheckBox *CheckBox1, *CheckBox2, *CheckBox3, *CheckBox4, *CheckBox5, *CheckBox6, *CheckBox7, *CheckBox8,
      *CheckBox9, *CheckBox10, *CheckBox11, *CheckBox12, *CheckBox13, *CheckBox14, *CheckBox15, *CheckBox16,
      *CheckBox17, *CheckBox18, *CheckBox19, *CheckBox20, *CheckBox21, *CheckBox22, *CheckBox23, *CheckBox24,
      *CheckBox25, *CheckBox26, *CheckBox27, *CheckBox28, *CheckBox29;
  QPushButton* BitBtn40;  // tick or untick all type boxes
  QCheckBox* CheckBox30;  // date-format warning

  // Detail panel and editor
  QLabel *Label81, *Label154, *Label82, *Label83, *Label84, *Label85, *Label86, *Label93, *Label113;
  QLabel *Label153, *Label94, *Label95;
  DBText *DBText1, *DBText2, *DBText3, *DBText4, *DBText21;
  QComboBox *ComboBox1, *ComboBox3, *ComboBox2;
  DBEdit *DBEdit6, *DBEdit7, *DBEdit8, *DBEdit19;
  QLineEdit *Edit1, *Edit3, *Edit4, *Edit5;
  DBMemo* DBMemo4;
  QPlainTextEdit* Memo1;
  QPushButton *BitBtn10, *BitBtn11, *BitBtn12, *BitBtn25, *BitBtn26;

  // The 29 type boxes in order.
  std::array<QCheckBox*, kEventTypeBoxCount> TypeBoxes() const;

 private:
  void BindEventControls();
  void CheckDateField(const QString& text);
  // The spouse the picker names: its item's id, the shown spouse's, 0 for an empty text; false for a
  // text that names nobody of the list.
  bool PickedSpouse(int& id) const;
  EditMode editMode_ = EditMode::None;  // what the editor does with the events table's row
  db::Filter typeFilter_;  // the filter EventTypeFilter describes
};

}  // namespace kf
