/*
 * Builds a 1000 x 700 window that a scroll area of the same size fills at first.
 */
#include "kinfolio/charts/Kinfolio_fs9.h"

#include "platform/forms/FormBuilder.h"

namespace kf {

TForm10* Form10 = nullptr;

TForm10::TForm10(QWidget* parent) : QDialog(parent) {
  SetupWindow(this, "Form10", QString(), 1000, 700, Qt::Window);
  ScrollBox1 = Place(new QScrollArea(this), "ScrollBox1", 0, 0, 1000, 700);
}

}  // namespace kf
