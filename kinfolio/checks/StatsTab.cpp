#include "kinfolio/checks/StatsTab.h"

#include "platform/forms/FormBuilder.h"

namespace kf {

StatsTab::StatsTab(QWidget* parent) : TabSheet(parent) {
  setObjectName(QStringLiteral("_stats"));
  Label161 = MakeLabel(this, "Label161", 4, 8);
  Edit23 = MakeEdit(this, "Edit23", 220, 5, 50);
  Label162 = MakeLabel(this, "Label162", 300, 8);
  BitBtn78 = MakeButton(this, "BitBtn78", 880, 4, 100, 25);
  Label165 = MakeLabel(this, "Label165", 4, 340);
  Label165->setStyleSheet(QStringLiteral("font-weight: bold;"));
  Label167 = MakeLabel(this, "Label167", 4, 360, QString(), 200, 15);
}

}  // namespace kf
