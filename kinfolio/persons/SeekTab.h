// The FIND Persons tab of the main window: 22 text criteria, two id ranges and the result grid.
#pragma once
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/dbaware/DBGrid.h"
#include "platform/dbaware/TabSheet.h"

namespace kf {

class SeekTab : public TabSheet {
  Q_OBJECT
 public:
  explicit SeekTab(QWidget* parent = nullptr);

  QLineEdit *Edit_1, *Edit_2, *Edit_3, *Edit_4, *Edit_5, *Edit_6, *Edit_7, *Edit_8, *Edit_9, *Edit_10, *Edit_11,
      *Edit_12, *Edit_13, *Edit_14, *Edit_15, *Edit_16, *Edit_17, *Edit_18, *Edit_19, *Edit_20, *Edit_21, *Edit_22;
  QLabel *Label1, *Label2, *Label8, *Label9, *Label10, *Label11, *Label12, *Label13, *Label14, *Label16, *Label17,
      *Label18, *Label19, *Label20, *Label21, *Label22, *Label23, *Label24, *Label46, *Label47, *Label48, *Label127;
  QLineEdit *Edit_0_a, *Edit_0_b, *Edit_16_a, *Edit_16_b;
  QLabel *Label88, *Label89, *Label108, *Label109;
  QLabel *Label72, *Label73, *Label74;
  QPushButton *BitBtn5, *BitBtn6, *BitBtn1;  // search, clear, preview or print
  QPushButton *Button1, *Button2;            // print, preview
  DBGrid* DBGrid1;
};

}  // namespace kf
