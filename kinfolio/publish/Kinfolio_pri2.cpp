#include "kinfolio/publish/Kinfolio_pri2.h"

namespace kf {

TForm_Print_2* Form_Print_2 = nullptr;

TForm_Print_2::TForm_Print_2(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Form_Print_2"));
  // The report (QuickRep2) is laid out when it is printed; the window itself is never shown.
}

}  // namespace kf
