/*
 * Runs the about box: the constructor lays out fixed widgets, and each showing fills in the text
 * again through FormShow, so a changed language is taken up. Two labels act as links. A plain
 * label has no clicked signal, so the dialog filters their mouse events and opens the address
 * itself.
 */
#include "kinfolio/shell/AboutBox.h"

#include <QMouseEvent>
#include <QStyle>
#include <QTextCursor>
#include <QTextList>

#include "platform/dialogs/Connect.h"
#include "platform/forms/FormBuilder.h"
#include "platform/dialogs/WindowHints.h"
#include "kinfolio/app/ProgramState.h"
#include "kinfolio/app/Texts.h"
#include "kinfolio/shell/ToolbarCommands.h"
#include "platform/system/Shell.h"

namespace kf {

TForm20* Form20 = nullptr;

TForm20::TForm20(QWidget* parent) : QDialog(parent) {
  SetupWindow(this, "Form20", QStringLiteral("Kinfolio   Version 2.7b"), 642, 498, Qt::Tool);
  UseDialogTitleBar(this);
  BitBtn1 = MakeButton(this, "BitBtn1", 557, 463, 75, 25, QStringLiteral("OK"));
  RichEdit1 = Place(new QTextEdit(this), "RichEdit1", 63, 4, 571, 373);
  RichEdit1->setFrameShape(QFrame::NoFrame);
  RichEdit1->setStyleSheet(QStringLiteral("background: palette(window); font-weight: bold;"));
  Bevel1 = Place(new QFrame(this), "Bevel1", 6, 452, 629, 2);
  Bevel1->setFrameShape(QFrame::HLine);
  Image1 = Place(new QLabel(this), "Image1", 12, 12, 36, 36);
  Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(36, 36));
  const QString link = QStringLiteral("color: blue; font-weight: bold; text-decoration: underline;");
  Label1 = MakeLabel(this, "Label1", 63, 381);
  Label2 = MakeLabel(this, "Label2", 180, 381);
  Label3 = MakeLabel(this, "Label3", 63, 401);
  Label4 = MakeLabel(this, "Label4", 180, 401);
  for (QLabel* l : {Label2, Label4}) {
    l->setStyleSheet(link);
    l->setCursor(Qt::PointingHandCursor);
  }
  kf::Connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  Label2->installEventFilter(this);
  Label4->installEventFilter(this);
}

void TForm20::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

bool TForm20::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    // Only a released left button counts as a click. The event is still passed on afterwards.
    if (watched == Label2) Label2Click();
    if (watched == Label4) Label4Click();
  }
  return QDialog::eventFilter(watched, event);
}

void TForm20::FormShow() {
  RichEdit1->clear();
  QTextCursor cursor(RichEdit1->document());
  // Taken while the document is empty, so it belongs to no list. Starting every new block with it
  // keeps a plain line that follows a bullet from inheriting the bullet.
  QTextBlockFormat plain = cursor.blockFormat();
  QTextListFormat bullets;
  bullets.setStyle(QTextListFormat::ListDisc);
  QTextList* list = nullptr;
  bool first = true;
  for (const AboutLine& line : AboutLines()) {
    // An empty document already has one block, which the first line uses; a new block there would
    // leave a blank line on top.
    if (!first) cursor.insertBlock(plain);
    first = false;
    if (line.bullet) {
      // Neighbouring bullets share one list and a plain line ends it. The sequence plain, bullet,
      // bullet, plain, bullet gives two lists, the first with two entries.
      if (list)
        list->add(cursor.block());
      else
        list = cursor.createList(bullets);
    } else {
      list = nullptr;
    }
    cursor.insertText(line.text);
  }
  Label1->setText(Tr("Téléchargement : ", "Downloading : "));
  Label3->setText(Tr("Retour d'information : ", "Feedback : "));
  Label2->setText(DownloadPageAddress());
  Label4->setText(FeedbackAddress());
  // The captions must have their real size before their right edges are measured. A first caption
  // 150 wide starting at 63 has its right edge at 212, so the addresses move to 220; shorter
  // captions leave them at 180.
  for (QLabel* l : {Label1, Label2, Label3, Label4}) l->adjustSize();
  // The addresses stand beside the longer of the two captions, never over it.
  const int column = std::max(180, std::max(Label1->geometry().right(), Label3->geometry().right()) + 8);
  for (QLabel* l : {Label2, Label4}) l->move(column, l->y());
}

// The window is only hidden, so it can be shown again with its widgets intact.
void TForm20::BitBtn1Click() { hide(); }

void TForm20::Label2Click() { Shell().OpenUrl(DownloadPageAddress()); }

void TForm20::Label4Click() { Shell().OpenUrl(FeedbackMailLink()); }

}  // namespace kf
