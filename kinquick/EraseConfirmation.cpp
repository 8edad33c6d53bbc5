/*
 * Asks before a base is emptied. PrepareFor sets the texts and clears the cancelled flag, so it
 * has to run before each showing; afterwards Cancelled() tells how the window was closed. Escape,
 * the title bar and the second button all end in reject(), which sets the flag.
 */
#include "kinquick/EraseConfirmation.h"

#include "kinfolio/app/common/Texts.h"
#include "platform/dialogs/Connect.h"
#include "platform/forms/FormBuilder.h"

namespace kf::kinquick {

TForm3::TForm3(QWidget* parent) : QDialog(parent) {
  SetupWindow(this, "Form3", QString(), 495, 200, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setStyleSheet(BackgroundStyle(255, 255, 0));
  Label_01 = MakeLabel(this, "Label_01", 16, 24, QString(), 463, 40);
  Label_02 = MakeLabel(this, "Label_02", 16, 76, QString(), 463, 40);
  for (QLabel* l : {Label_01, Label_02}) {
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
  }
  Label_02->setStyleSheet(QStringLiteral("color: rgb(128, 0, 0);"));
  BitBtn_01 = MakeButton(this, "BitBtn_01", 120, 140, 100, 25);
  BitBtn_02 = MakeButton(this, "BitBtn_02", 275, 140, 100, 25);
  kf::Connect(BitBtn_01, &QPushButton::clicked, this, &QDialog::accept);
  kf::Connect(BitBtn_02, &QPushButton::clicked, this, &TForm3::reject);
}

void TForm3::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  BitBtn_01->setDefault(false);
  // Set at each showing, because the same window is shown again and focus may have stayed on the
  // erase button.
  BitBtn_02->setDefault(true);
  BitBtn_02->setFocus();
}

void TForm3::reject() {
  // Set before the base call, which ends the dialog.
  EraseCancelled = true;
  QDialog::reject();
}

void TForm3::PrepareFor(int base, bool french) {
  setWindowTitle(QString(30, QLatin1Char(' ')) + QStringLiteral("*** Base %1 ***").arg(base));
  Label_01->setText(TrIn(french, "ATTENTION !!! Tous les enregistrements seront définitivement effacés",
                         "WARNING !!! All records will definitly be lost"));
  Label_02->setText(TrIn(french, "Voulez vous tout effacer tous les enregistrements?", "Do you want to erase all records ?"));
  BitBtn_01->setText(TrIn(french, "Effacer", "Erase"));
  BitBtn_02->setText(TrIn(french, "Annuler", "Cancel"));
  EraseCancelled = false;
}

void TForm3::PlaceOver(const QWidget& over) {
  // Integer halves: over a window at x 100 and 1000 wide, this one, 495 wide, goes to 100 + 500 -
  // 247 = 353.
  move(over.x() + over.width() / 2 - width() / 2, over.y() + over.height() / 2 - height() / 2 + 70);
}

}  // namespace kf::kinquick
