// The EVENTS tab of the main window: the events grid with its person or type filter and the event editor.
#pragma once
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "platform/dbaware/DBGrid.h"
#include "platform/dbaware/DataControls.h"
#include "platform/dbaware/RadioGroup.h"
#include "platform/dbaware/TabSheet.h"

namespace kf {

class EventsTab : public TabSheet {
  Q_OBJECT
 public:
  explicit EventsTab(QWidget* parent = nullptr);

  DBGrid* DBGrid9;
  QLabel *Label155, *Label156;  // count of the filtered events
  RadioGroup* RadioGroup1;
  QCheckBox *CheckBox1, *CheckBox2, *CheckBox3, *CheckBox4, *CheckBox5, *CheckBox6, *CheckBox7, *CheckBox8,
      *CheckBox9, *CheckBox10, *CheckBox11, *CheckBox12, *CheckBox13, *CheckBox14, *CheckBox15, *CheckBox16,
      *CheckBox17, *CheckBox18, *CheckBox19, *CheckBox20, *CheckBox21, *CheckBox22, *CheckBox23, *CheckBox24,
      *CheckBox25, *CheckBox26, *CheckBox27, *CheckBox28, *CheckBox29;
  QPushButton* BitBtn40;  // tick or untick all type boxes
  QCheckBox* CheckBox30;  // date-format warning

  // Editor
  QLabel *Label81, *Label154, *Label82, *Label83, *Label84, *Label85, *Label86, *Label93, *Label113;
  QLabel *Label153, *Label94, *Label95;
  QComboBox *ComboBox1, *ComboBox3, *ComboBox2;
  DBEdit *DBEdit6, *DBEdit7, *DBEdit8, *DBEdit19;
  DBMemo* DBMemo4;
  QPushButton *BitBtn10, *BitBtn11, *BitBtn12, *BitBtn25, *BitBtn26;
};

}  // namespace kf
