#include "kinquick/ConversionWindow.h"

#include "platform/dialogs/Connect.h"
#include "platform/forms/FormBuilder.h"

namespace kf::kinquick {

TForm2::TForm2(QWidget* parent) : QDialog(parent) {
  SetupWindow(this, "Form2", QStringLiteral("Kinquick"), 357, 151);
  Edit1 = MakeEdit(this, "Edit1", 72, 27, 184);
  Ecrit_base = MakeButton(this, "Ecrit_base", 120, 72, 75, 25, QStringLiteral("Ecrit_base"));
  Ecrit_base->setAutoDefault(false);
  kf::Connect(Ecrit_base, &QPushButton::clicked, this, [this] {
    if (Ecrit_baseClick) Ecrit_baseClick();
  });
}

}  // namespace kf::kinquick
