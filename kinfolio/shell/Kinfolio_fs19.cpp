/*
 * Builds a fixed-size layout for an information window: an icon, a read-only text area, four
 * labels in two columns and an OK button. The text area and the labels start empty here.
 */
#include "kinfolio/shell/Kinfolio_fs19.h"

#include <QStyle>

#include "kinfolio/shell/FormBuilder.h"

namespace kf {

TForm20* Form20 = nullptr;

TForm20::TForm20(QWidget* parent) : QDialog(parent) {
  SetupWindow(this, "Form20", QStringLiteral("Kinfolio   Version 2.7b"), 642, 498, Qt::Tool);
  BitBtn1 = MakeButton(this, "BitBtn1", 557, 463, 75, 25, QStringLiteral("OK"));
  RichEdit1 = Place(new QTextEdit(this), "RichEdit1", 63, 4, 571, 373);
  RichEdit1->setReadOnly(true);
  RichEdit1->setFrameShape(QFrame::NoFrame);
  // The window's own background colour and the missing frame make the text area blend into the
  // dialog.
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
  // Hiding keeps the window and its contents for the next showing; it sets no dialog result and
  // emits neither accepted nor rejected.
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::hide);
}

}  // namespace kf
