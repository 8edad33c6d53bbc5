// Shared confirmation window: shown before an operation overwrites or destroys files.
#pragma once
#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace kf {

// The operations that ask for a confirmation, each with its own cancel button and cancel flag.
enum class ConfirmOperation { Destroy, GedcomOverwrite, Backup, Restore, WebSite, ExcelOverwrite, PdfOverwrite };

struct ConfirmTexts {
  QString headline;  // Label_01: which kind of object
  QString object;    // Label_02: the path or name concerned
  QString state;     // Label_03: its state
  QString question;  // Label_05
  QString confirmCaption;  // caption of the confirm button
};

class TForm18 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm18(QWidget* parent = nullptr);

  QLabel* Image1;
  QPushButton *BitBtn_01, *BitBtn_02;
  QLabel *Label_01, *Label_02, *Label_03, *Label_04, *Label_05, *Label_06;
  QLabel* Image2;
  QPushButton *BitBtn_03, *BitBtn_04, *BitBtn_05, *BitBtn_06, *BitBtn_07, *BitBtn_08;

  // The cancel button of an operation.
  QPushButton* CancelButton(ConfirmOperation op) const;
  // Whether the last showing ended with the confirm button.
  bool confirmed() const { return confirmed_; }
  void clearConfirmed() { confirmed_ = false; }
  // Places the texts given for one confirmation so that each shows whole: the buttons widen to their
  // captions, the window widens (up to the screen's width) to the longest line and the row of
  // buttons, and a file or folder name longer than that is shortened in its middle (whole in its
  // tooltip).
  void LayOutTexts();

  void FormShow();
  void BitBtn_02Click();
  void BitBtn_03Click();
  void BitBtn_04Click();
  void BitBtn_05Click();
  void BitBtn_06Click();
  void BitBtn_07Click();
  void BitBtn_08Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool confirmed_ = false;
};

extern TForm18* Form18;

// The cancel flag of an operation in the program state.
bool& CancelFlag(ConfirmOperation op);

// Asks the confirmation for an operation: fills the window in the current language, shows only the
// confirm button and the operation's cancel button, beeps and shows the window modally. The
// operation's flag ends at 1 unless the confirm button closed the window (closing it by any other
// means cancels). Returns true when confirmed.
bool ConfirmWithForm18(ConfirmOperation op, const ConfirmTexts& texts);

// The question before an export writes over an existing file: `headline` ("The Gedcom file :"), the
// file's path, "already exists." and the overwrite question. Returns true when confirmed.
bool ConfirmOverwrite(ConfirmOperation op, const QString& headline, const QString& path);

}  // namespace kf
