// The Tools tab of the main window: families with many children and the timeline.
#pragma once
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/dbaware/TabSheet.h"

namespace kf {

class StatsTab : public TabSheet {
  Q_OBJECT
 public:
  explicit StatsTab(QWidget* parent = nullptr);

  QLabel *Label161, *Label162, *Label165, *Label167;
  QLineEdit* Edit23;
  QPushButton* BitBtn78;  // abort
};

}  // namespace kf
