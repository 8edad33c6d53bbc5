// The FIND Events tab of the main window: event search by type, texts and person id range.
#pragma once
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/dbaware/DBGrid.h"
#include "platform/dbaware/TabSheet.h"

namespace kf {

class SeekEventsTab : public TabSheet {
  Q_OBJECT
 public:
  explicit SeekEventsTab(QWidget* parent = nullptr);

  QLabel *Label135, *Label130, *Label168, *Label131, *Label132, *Label133, *Label134, *Label136, *Label137;
  QComboBox *ComboBox4, *ComboBox5;
  QLineEdit *Edit15, *Edit16, *Edit17, *Edit18, *Edit19, *Edit20, *Edit7, *Edit8;
  QLabel *Label146, *Label150, *Label151;
  QPushButton *BitBtn41, *BitBtn42, *BitBtn43;
  DBGrid* DBGrid6;
};

}  // namespace kf
