#include "kinfolio/publish/Kinfolio_pri1.h"

namespace kf {

TForm_Print_1* Form_Print_1 = nullptr;

TForm_Print_1::TForm_Print_1(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Form_Print_1"));
  // The report (QuickRep1) is laid out when it is printed; the window itself is never shown.
}

}  // namespace kf
