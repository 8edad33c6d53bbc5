/*
 * Asks in a modal card whether an operation may go ahead. ConfirmWithForm18 fills the labels,
 * leaves visible the one cancel button that belongs to the operation, has the window laid out for
 * those texts and runs it. The answer is kept twice: in confirmed_ inside the window, and in a
 * cancel flag of the shared program state that can still be read after the call. One window can
 * serve many questions, so both are reset before each opens.
 */
#include "kinfolio/app/ConfirmationWindow.h"

#include <QScreen>
#include <QStyle>

#include <memory>

#include "kinfolio/app/CardBackground.h"
#include "platform/dialogs/Connect.h"
#include "platform/forms/FormBuilder.h"
#include "kinfolio/app/ProgramState.h"
#include "kinfolio/app/Texts.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/system/Shell.h"

namespace kf {

TForm18* Form18 = nullptr;

namespace {

const QSize kDesignSize(458, 230);
const CardLook kCard{QRectF(3, 3, 452, 224), 24, QColor(160, 30, 30), 3, QColor(255, 250, 230)};
constexpr int kTextLeft = 105, kRightMargin = 14;

}  // namespace

// Returns a reference into the shared state, so callers can both clear and set the flag. The PDF
// case leaves the switch for the last return, which also gives every path a value.
bool& CancelFlag(ConfirmOperation op) {
  switch (op) {
    case ConfirmOperation::Destroy: return PS.cancel.DestroyCancelled;
    case ConfirmOperation::GedcomOverwrite: return PS.cancel.GedcomOverwriteCancelled;
    case ConfirmOperation::Backup: return PS.cancel.BackupCancelled;
    case ConfirmOperation::Restore: return PS.cancel.RestoreCancelled;
    case ConfirmOperation::WebSite: return PS.cancel.WebSiteCancelled;
    case ConfirmOperation::ExcelOverwrite: return PS.cancel.ExcelOverwriteCancelled;
    case ConfirmOperation::PdfOverwrite: break;
  }
  return PS.cancel.PdfOverwriteCancelled;
}

TForm18::TForm18(QWidget* parent) : QDialog(parent) {
  SetupWindow(this, "Form18", QString(), kDesignSize.width(), kDesignSize.height(), Qt::Dialog | Qt::FramelessWindowHint);
  // A rounded cream card with a red frame.
  Image1 = MakeCardBackground(this, "Image1", kCard);
  // The seven cancel buttons overlap, with left edges from 225 to 273, so no more than one of them
  // can be shown at a time.
  BitBtn_01 = MakeButton(this, "BitBtn_01", 104, 141, 100, 25);
  BitBtn_02 = MakeButton(this, "BitBtn_02", 225, 141, 100, 25);
  const char* const names[6] = {"Label_01", "Label_02", "Label_03", "Label_04", "Label_05", "Label_06"};
  QLabel** labels[6] = {&Label_01, &Label_02, &Label_03, &Label_04, &Label_05, &Label_06};
  const int tops[6] = {36, 54, 72, 90, 105, 120};
  for (int i = 0; i < 6; ++i) *labels[i] = MakeLabel(this, names[i], 105, tops[i], QString(), 295, 13);
  Label_04->setText(QString(82, QLatin1Char('-')));
  Label_06->setText(QString(82, QLatin1Char('-')));
  Image2 = Place(new QLabel(this), "Image2", 36, 39, 36, 36);
  Image2->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(36, 36));
  BitBtn_03 = MakeButton(this, "BitBtn_03", 232, 141, 100, 25);
  BitBtn_04 = MakeButton(this, "BitBtn_04", 240, 141, 100, 25);
  BitBtn_05 = MakeButton(this, "BitBtn_05", 248, 141, 100, 25);
  BitBtn_06 = MakeButton(this, "BitBtn_06", 256, 141, 100, 25);
  BitBtn_07 = MakeButton(this, "BitBtn_07", 264, 141, 100, 25);
  BitBtn_08 = MakeButton(this, "BitBtn_08", 273, 141, 100, 25);
  QWidget* order[8] = {BitBtn_01, BitBtn_02, BitBtn_03, BitBtn_04, BitBtn_05, BitBtn_06, BitBtn_07, BitBtn_08};
  for (int i = 0; i + 1 < 8; ++i) setTabOrder(order[i], order[i + 1]);

  // Only this handler sets confirmed_; ConfirmWithForm18 reads that member and not the result code
  // given to done.
  kf::Connect(BitBtn_01, &QPushButton::clicked, this, [this] {
    confirmed_ = true;
    done(1);
  });
  kf::Connect(BitBtn_02, &QPushButton::clicked, this, &TForm18::BitBtn_02Click);
  kf::Connect(BitBtn_03, &QPushButton::clicked, this, &TForm18::BitBtn_03Click);
  kf::Connect(BitBtn_04, &QPushButton::clicked, this, &TForm18::BitBtn_04Click);
  kf::Connect(BitBtn_05, &QPushButton::clicked, this, &TForm18::BitBtn_05Click);
  kf::Connect(BitBtn_06, &QPushButton::clicked, this, &TForm18::BitBtn_06Click);
  kf::Connect(BitBtn_07, &QPushButton::clicked, this, &TForm18::BitBtn_07Click);
  kf::Connect(BitBtn_08, &QPushButton::clicked, this, &TForm18::BitBtn_08Click);
}

// Sizes the buttons, then the window, then the labels, each step using the widths found before it.
// It must run after the texts are set, and it starts from the design sizes each time, so a reused
// window can also shrink back after a long question.
void TForm18::LayOutTexts() {
  const auto fit = [](QPushButton* b) {
    // Polishing first applies the style's font, without which the size hint could be measured with
    // another one.
    b->ensurePolished();
    b->resize(std::max(100, b->sizeHint().width()), 25);
  };
  fit(BitBtn_01);
  for (int i = 0; i < 7; ++i) fit(CancelButton(ConfirmOperation(i)));
  // The window widens, up to the screen's width, to the longest line and the row of buttons.
  const QString name = Label_02->property("kfWholeText").toString();
  // The second label is measured from its whole name and not from its text, which may still be the
  // shortened form of an earlier question.
  int need = 0;
  for (QLabel* l : {Label_01, Label_03, Label_05}) {
    l->ensurePolished();
    need = std::max(need, l->fontMetrics().horizontalAdvance(l->text()));
  }
  Label_02->ensurePolished();
  need = std::max(need, Label_02->fontMetrics().horizontalAdvance(name));
  need += 4;  // the eliding measures a line a little wider than its advance
  int cancelWidth = 0;
  for (int i = 0; i < 7; ++i) cancelWidth = std::max(cancelWidth, CancelButton(ConfirmOperation(i))->width());
  // A longest line of 400 gives need = 404 and a width of 105 + 404 + 14 = 523; two buttons of 100
  // need only 104 + 100 + 5 + 100 + 14 = 323, so 523 wins over the design's 458.
  int width = std::max({kDesignSize.width(), kTextLeft + need + kRightMargin,
                        104 + BitBtn_01->width() + 5 + cancelWidth + kRightMargin});
  if (const QScreen* s = screen()) width = std::min(width, s->availableGeometry().width() - 20);
  // The design width has the last word: with 470 available the limit is 450, and the window still
  // takes 458.
  width = std::max(width, kDesignSize.width());
  if (width != this->width()) {
    resize(width, kDesignSize.height());
    ResizeCardBackground(Image1, this, kCard, kDesignSize);
  }
  // At the design width this is 458 - 105 - 14 = 339, so the labels grow past their initial 295
  // even when the window does not.
  const int lineWidth = width - kTextLeft - kRightMargin;
  for (QLabel* l : {Label_01, Label_02, Label_03, Label_04, Label_05, Label_06}) l->resize(lineWidth, l->height());
  // A name longer than even the widest window is shortened in its middle, whole in its tooltip.
  Label_02->setText(Label_02->fontMetrics().elidedText(name, Qt::ElideMiddle, lineWidth));
  // The tooltip is emptied when the name fits, so that none is left from an earlier question.
  Label_02->setToolTip(Label_02->text() == name ? QString() : PlainToolTip(name));
  // Each cancel button keeps its place unless the confirm button grew into it.
  const int designLeft[7] = {225, 232, 240, 248, 256, 264, 273};
  // A confirm button 150 wide ends at 253, so no cancel button may start before 259: the one
  // designed at 225 moves there, while the one at 264 stays.
  BitBtn_01->move(104, BitBtn_01->y());
  for (int i = 0; i < 7; ++i)
    CancelButton(ConfirmOperation(i))->move(std::max(designLeft[i], BitBtn_01->geometry().right() + 6), BitBtn_01->y());
}

// The array is indexed by the operation's numeric value, so its order must match the enum; the
// click handlers below show which button goes with which flag.
QPushButton* TForm18::CancelButton(ConfirmOperation op) const {
  QPushButton* const buttons[7] = {BitBtn_02, BitBtn_03, BitBtn_04, BitBtn_05, BitBtn_06, BitBtn_07, BitBtn_08};
  return buttons[int(op)];
}

void TForm18::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

// Runs at each show, after ConfirmWithForm18 has chosen the visible button. The Excel and PDF
// overwrite buttons are not in the loop, so those two questions get no default button here.
void TForm18::FormShow() {
  confirmed_ = false;
  // The confirmations of destroying, the GEDCOM export, the backup, the restore and the web site open
  // on their cancel button, so that Enter cancels.
  for (QPushButton* b : {BitBtn_02, BitBtn_03, BitBtn_04, BitBtn_05, BitBtn_06})
    if (b->isVisibleTo(this)) {
      b->setDefault(true);
      b->setFocus();
    }
}

// Each cancel handler raises its own flag and leaves confirmed_ false, so ConfirmWithForm18
// reaches the same answer from either.
void TForm18::BitBtn_02Click() { PS.cancel.DestroyCancelled = true; done(2); }
void TForm18::BitBtn_03Click() { PS.cancel.GedcomOverwriteCancelled = true; done(2); }
void TForm18::BitBtn_04Click() { PS.cancel.BackupCancelled = true; done(2); }
void TForm18::BitBtn_05Click() { PS.cancel.RestoreCancelled = true; done(2); }
void TForm18::BitBtn_06Click() { PS.cancel.WebSiteCancelled = true; done(2); }
void TForm18::BitBtn_07Click() { PS.cancel.ExcelOverwriteCancelled = true; done(2); }
void TForm18::BitBtn_08Click() { PS.cancel.PdfOverwriteCancelled = true; done(2); }

bool ConfirmWithForm18(ConfirmOperation op, const ConfirmTexts& texts) {
  // The question is asked in the program's window when it has been made; a command run before or
  // without it (a tool, a benchmark) gets one of its own for this question.
  std::unique_ptr<TForm18> own;
  if (!Form18) own = std::make_unique<TForm18>();
  TForm18& f = Form18 ? *Form18 : *own;
  QPushButton* cancel = f.CancelButton(op);
  f.Label_01->setText(texts.headline);
  // The whole name travels in a property because the label itself may show a shortened form;
  // LayOutTexts reads it and sets the visible text.
  f.Label_02->setProperty("kfWholeText", texts.object);
  f.Label_03->setText(texts.state);
  f.Label_05->setText(texts.question);
  f.BitBtn_01->setText(texts.confirmCaption);
  cancel->setText(Tr("Annuler", "Cancel"));
  // Defaults left by the previous question are cleared on all eight buttons; FormShow then sets
  // the new one.
  f.BitBtn_01->setDefault(false);
  for (int i = 0; i < 7; ++i) {
    QPushButton* b = f.CancelButton(ConfirmOperation(i));
    b->setVisible(b == cancel);
    b->setDefault(false);
  }
  f.BitBtn_01->setVisible(true);
  f.LayOutTexts();
  // A cancel from an earlier question of the same operation would otherwise still be standing and
  // turn a confirmation into a refusal.
  CancelFlag(op) = false;
  Shell().Beep(BeepKind::Hand);
  f.clearConfirmed();
  Dialogs().ExecModal(f);
  // Only the confirm button confirms: Esc or any other way of closing the window cancels.
  if (!f.confirmed()) CancelFlag(op) = true;
  return !CancelFlag(op);
}

// Does not look at the disk: the caller asks only when the file exists. True means that the user
// chose to overwrite it.
bool ConfirmOverwrite(ConfirmOperation op, const QString& headline, const QString& path) {
  ConfirmTexts texts;
  texts.headline = headline;
  texts.object = path;
  texts.state = Tr("existe déja.", "already exists.");
  texts.question = Tr("Voulez vous écraser ce fichier préexistant.", "Do you want to overwrite the pre-existing file.");
  texts.confirmCaption = Tr("Ecraser ce fichier", "Overwrite this file");
  return ConfirmWithForm18(op, texts);
}

}  // namespace kf
