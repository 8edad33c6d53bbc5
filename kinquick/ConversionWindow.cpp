/*
 * Builds a small form of a name field and a button, and passes the click to the callback given
 * through ConvertWith, so the form itself knows nothing of the conversion.
 */
#include "kinquick/ConversionWindow.h"

#include "kinfolio/app/common/Texts.h"
#include "platform/dialogs/Connect.h"
#include "platform/forms/FormBuilder.h"

namespace kf::kinquick {

TForm2::TForm2(QWidget* parent) : QDialog(parent) {
  SetupWindow(this, "Form2", QStringLiteral("Kinquick"), 357, 151);
  Label1 = MakeLabel(this, "Label1", 72, 8, QString(), 270, 16);
  Edit1 = MakeEdit(this, "Edit1", 72, 27, 184);
  Ecrit_base = MakeButton(this, "Ecrit_base", 120, 72, 75, 25);
  // QDialog makes its push buttons auto-default, so Enter in the name field would press this one.
  Ecrit_base->setAutoDefault(false);
  ShowTexts(false);
  kf::Connect(Ecrit_base, &QPushButton::clicked, this, [this] {
    // Calling an empty std::function would throw.
    if (Ecrit_baseClick) Ecrit_baseClick();
  });
}

void TForm2::ShowTexts(bool french) {
  Label1->setText(TrIn(french, "Nom de la nouvelle base de données", "Name of the new database"));
  Ecrit_base->setText(TrIn(french, "Créer", "Create"));
  Edit1->setToolTip(TrIn(french, "Tapez un nom pour cette base de données", "Type-in a name for this database"));
}

}  // namespace kf::kinquick
