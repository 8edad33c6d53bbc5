// GEDCOM submitter dialog: who made the genealogy, written into the exported file.
#pragma once
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "kinfolio/gedcom/format/GedcomWriter.h"

namespace kf {

class TForm8 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm8(QWidget* parent = nullptr);

  // Before each showing: the caption names the file of the open database, the edits are emptied.
  void FormShow();
  void BitBtn1Click();  // clear: the five edits emptied
  void BitBtn2Click();  // export: closes the dialog as accepted
  void BitBtn3Click();  // cancel export: closes the dialog as rejected
  // The submitter as typed, for the export's header.
  gedcom::Submitter TypedSubmitter() const;

  QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6;
  QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5;
  QPushButton *BitBtn1, *BitBtn2, *BitBtn3;  // clear, export, cancel export
};

extern TForm8* Form8;

// Shows the submitter dialog modally for the open database; true when its export button closed it
// (any other way of closing it cancels the export).
bool AskSubmitter();

}  // namespace kf
