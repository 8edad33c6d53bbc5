/*
 * Asks for a database name in a modal window and keeps OK disabled until the text passes
 * DatabaseNameStartsWithLetter. AskDatabaseName fills the field of the shared Form19, which must
 * exist by then, and runs the window. Each key release in the field reaches Edit1KeyUp through the
 * event filter and tests the text again. OK ends the window with result 1, the only result that
 * returns a name.
 */
#include "kinfolio/app/DatabaseNamePrompt.h"

#include <QKeyEvent>
#include <QStyle>

#include "platform/dialogs/Connect.h"
#include "platform/forms/FormBuilder.h"
#include "kinfolio/app/ProgramState.h"
#include "kinfolio/app/common/DatabaseFiles.h"
#include "kinfolio/app/Texts.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/WindowHints.h"

namespace kf {

TForm19* Form19 = nullptr;

TForm19::TForm19(QWidget* parent) : QDialog(parent) {
  // These flags ask for a title bar without a close button.
  SetupWindow(this, "Form19", QString(), 526, 193, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  UseDialogTitleBar(this);
  Edit1 = MakeEdit(this, "Edit1", 162, 99, 205, 24);
  Edit1->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 13px;"));
  Edit1->installEventFilter(this);
  const QString blueBold = QStringLiteral("color: blue; font-weight: bold;");
  Label1 = MakeLabel(this, "Label1", 90, 27);
  Label1->setStyleSheet(blueBold);
  Label2 = MakeLabel(this, "Label2", 93, 57);
  Label2->setStyleSheet(blueBold);
  BitBtn1 = MakeButton(this, "BitBtn1", 219, 147, 75, 25, QStringLiteral("OK"));
  BitBtn1->setEnabled(false);
  Image1 = Place(new QLabel(this), "Image1", 27, 33, 32, 32);
  Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
  kf::Connect(BitBtn1, &QPushButton::clicked, this, &TForm19::BitBtn1Click);
}

void TForm19::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TForm19::FormShow() {
  setWindowTitle(Tr("Importation d'un fichier externe", "Import an external file"));
  Label1->setText(Tr("Le premier caractère du nom de la  nouvelle base doit être alphabétique",
                     "The first character of the new database must be alphabetic"));
  Label2->setText(Tr("Veuillez modifier le nom ci-dessous :", "Please modify the name indicated below :"));
  // Each line shows whole inside the window: a line longer than the room beside the icon wraps, and
  // the line below it moves down.
  Label1->move(90, 27);
  Label2->move(93, 57);
  // Measured from Label1 with a 12-pixel margin: a 526-pixel window leaves 526 - 90 - 12 = 424.
  // Label2 starts 3 pixels further right and still ends inside.
  const int room = width() - Label1->x() - 12;
  int below = 0;
  for (QLabel* l : {Label1, Label2}) {
    l->setWordWrap(false);
    FitLabel(l);
    if (l->width() > room) {
      l->setWordWrap(true);
      l->setGeometry(l->x(), l->y(), room, l->heightForWidth(room));
    }
    // If Label1 wraps to 32 pixels from y 27, its bottom is 58 and below is 64, so Label2 moves
    // from 57 to 64. At 16 pixels below is 48, and Label2 stays.
    if (below > 0 && l->y() < below) l->move(l->x(), below);
    below = l->geometry().bottom() + 6;
  }
  // OK starts disabled whatever name is proposed; a key release in the field decides.
  BitBtn1->setEnabled(false);
}

void TForm19::Edit1KeyUp() { BitBtn1->setEnabled(DatabaseNameStartsWithLetter(Edit1->text())); }

void TForm19::BitBtn1Click() { done(1); }

bool TForm19::eventFilter(QObject* watched, QEvent* event) {
  // By the key's release the field already holds the new text. The event is passed on, so typing
  // works as usual.
  if (watched == Edit1 && event->type() == QEvent::KeyRelease) Edit1KeyUp();
  return QDialog::eventFilter(watched, event);
}

std::optional<QString> AskDatabaseName(const QString& proposed) {
  Form19->Edit1->setText(proposed);
  Form19->FormShow();
  if (Dialogs().ExecModal(*Form19) != 1) return std::nullopt;
  return Form19->Edit1->text();
}

}  // namespace kf
