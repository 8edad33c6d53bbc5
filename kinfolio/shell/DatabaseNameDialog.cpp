#include "kinfolio/shell/DatabaseNameDialog.h"
#include "platform/dialogs/Connect.h"
#include "platform/dialogs/ErrorBoundary.h"

#include "kinfolio/shell/DatabaseCommandFlows.h"
#include "platform/dialogs/WindowHints.h"
#include "platform/forms/FormBuilder.h"
#include "kinfolio/shell/OpenDatabase.h"

namespace kf {

TForm6* Form6 = nullptr;

TForm6::TForm6(QWidget* parent) : QDialog(parent) {
  SetupWindow(this, "Form6", QStringLiteral("New database"), 417, 170);
  // A dialog's title bar: its close box, Escape and Alt+F4 cancel as the cancel button does.
  UseDialogTitleBar(this);
  Label1 = MakeLabel(this, "Label1", 16, 24, QStringLiteral("Name of the new database"));
  Edit1 = MakeEdit(this, "Edit1", 16, 48, 385, 24);
  Edit1->setToolTip(QStringLiteral("Type-in a name for this database"));
  BitBtn1 = MakeButton(this, "BitBtn1", 16, 110, 180, 32, QStringLiteral("Create"));
  BitBtn3 = MakeButton(this, "BitBtn3", 16, 110, 180, 32, QStringLiteral("Rename"));
  for (QPushButton* b : {BitBtn1, BitBtn3}) b->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  BitBtn3->hide();
  BitBtn2 = MakeButton(this, "BitBtn2", 221, 110, 180, 32, QStringLiteral("Cancel creation"));
  kf::Connect(BitBtn1, &QPushButton::clicked, this, [this] { RunGuarded([this] { BitBtn1Click(); }); });
  kf::Connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  kf::Connect(BitBtn3, &QPushButton::clicked, this, [this] { RunGuarded([this] { BitBtn3Click(); }); });
}

void TForm6::AskNewName(const QString& caption, const QString& prompt, const QString& cancel) {
  Ask(false, caption, prompt, QString(), cancel);
}

void TForm6::AskRename(const QString& descriptor, const QString& caption, const QString& prompt, const QString& name,
                       const QString& cancel) {
  RenameDescriptorPath = descriptor;
  Ask(true, caption, prompt, name, cancel);
}

void TForm6::Ask(bool renameMode, const QString& caption, const QString& prompt, const QString& name,
                 const QString& cancel) {
  setWindowTitle(caption);
  Label1->setText(prompt);
  Edit1->setText(name);
  BitBtn2->setText(cancel);
  BitBtn1->setVisible(!renameMode);
  BitBtn3->setVisible(renameMode);
  // Shown again while open: the name takes the focus as at each showing.
  if (isVisible()) FormShow();
  show();
  raise();
}

void TForm6::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TForm6::FormShow() {
  TypedText.clear();
  // Each showing starts in the name, and Return runs the shown action button (create or rename),
  // whichever button had the focus when the dialog was last left.
  const bool renaming = BitBtn3->isVisibleTo(this);
  BitBtn1->setDefault(!renaming);
  BitBtn3->setDefault(renaming);
  BitBtn2->setDefault(false);
  Edit1->setFocus();
}

void TForm6::reject() { BitBtn2Click(); }

void TForm6::BitBtn1Click() {
  TypedText = Edit1->text();
  // A refused name keeps the dialog open with the text as typed.
  const std::optional<QString> name = DatabaseNameFromTypedText(TypedText);
  if (!name) return;
  hide();
  CreateDatabaseCommand(*name);
}

void TForm6::BitBtn2Click() {
  TypedText.clear();
  hide();
}

void TForm6::BitBtn3Click() {
  TypedText = Edit1->text();
  const std::optional<QString> name = DatabaseNameFromTypedText(TypedText);
  if (!name) return;
  hide();
  RenameDatabaseCommand(RenameDescriptorPath, *name);
}

}  // namespace kf
