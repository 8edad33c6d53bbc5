/*
 * Builds a small tool window titled Source, whose single column of labels is given DataSource11;
 * Form5 stays null until the creating code assigns it.
 */
#include "kinfolio/persons/Kinfolio_fs4.h"

#include "platform/forms/FormBuilder.h"

namespace kf {

TForm5* Form5 = nullptr;

TForm5::TForm5(QWidget* parent) : QDialog(parent) {
  SetupWindow(this, "Form5", QStringLiteral("Source"), 560, 200, Qt::Tool);
  MakeLabelColumn(this,
                  {{&Label1, "Label1"}, {&Label2, "Label2"}, {&Label3, "Label3"}, {&Label4, "Label4"},
                   {&Label5, "Label5"}, {&Label6, "Label6"}, {&Label7, "Label7"}},
                  10, 8, 26, 120, 420, "DataSource11");
}

}  // namespace kf
