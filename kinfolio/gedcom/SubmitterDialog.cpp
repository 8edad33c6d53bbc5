/*
 * Asks who made the genealogy before an export. AskSubmitter prepares the one shared form through
 * FormShow and runs it modally; the export and cancel buttons end that run with accept or reject.
 * The form outlives the run, so the typed texts stay in the edits for TypedSubmitter until the
 * next FormShow empties them.
 */
#include "kinfolio/gedcom/SubmitterDialog.h"

#include "platform/dialogs/Connect.h"
#include "platform/forms/FormBuilder.h"
#include "kinfolio/app/ProgramState.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/WindowHints.h"

namespace kf {

// AskSubmitter uses this pointer without testing it, so the form must exist before the first call.
TForm8* Form8 = nullptr;

TForm8::TForm8(QWidget* parent) : QDialog(parent) {
  // A stay-on-top tool window without a close box: only its buttons answer it.
  SetupWindow(this, "Form8", QStringLiteral("Gedcom"), 652, 301,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  UseDialogTitleBar(this);
  Label6 = MakeLabel(this, "Label6", 10, 10);
  Label6->setStyleSheet(QStringLiteral("font-weight: bold;"));
  QLabel** labels[5] = {&Label1, &Label2, &Label3, &Label4, &Label5};
  QLineEdit** edits[5] = {&Edit1, &Edit2, &Edit3, &Edit4, &Edit5};
  // Top to bottom: name, address, town, country, phone (Edit1, Edit2, Edit4, Edit5, Edit3); the tab
  // order stays Edit1 to Edit5.
  const int line[5] = {0, 1, 4, 2, 3};
  MakeSeries("Label", 1, 5, [&](int i, const char* name) { *labels[i] = MakeLabel(this, name, 10, 43 + line[i] * 28); });
  // Edit3 has i = 2 and line[2] = 4, which puts it at y = 40 + 4 * 28 = 152, the bottom row.
  MakeSeries("Edit", 1, 5, [&](int i, const char* name) { *edits[i] = MakeEdit(this, name, 110, 40 + line[i] * 28, 400); });
  BitBtn1 = MakeButton(this, "BitBtn1", 10, 210, 110, 30);
  BitBtn2 = MakeButton(this, "BitBtn2", 280, 210, 110, 30);
  BitBtn2->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  BitBtn3 = MakeButton(this, "BitBtn3", 400, 210, 110, 30);
  setTabOrder(Edit1, Edit2);
  setTabOrder(Edit2, Edit3);
  setTabOrder(Edit3, Edit4);
  setTabOrder(Edit4, Edit5);
  setTabOrder(Edit5, BitBtn1);
  setTabOrder(BitBtn1, BitBtn2);
  setTabOrder(BitBtn2, BitBtn3);
  kf::Connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  kf::Connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  kf::Connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
}

void TForm8::FormShow() {
  setWindowTitle(QStringLiteral("Export Gedcom  :  ") + PS.database.OpenDatabaseBaseName + QStringLiteral(".ged"));
  BitBtn1Click();
}

void TForm8::BitBtn1Click() {
  for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit5}) e->clear();
}

void TForm8::BitBtn2Click() { accept(); }

void TForm8::BitBtn3Click() { reject(); }

// The values fill Submitter by position (name, address, town, country, phone), so Edit3, the
// phone, comes last.
gedcom::Submitter TForm8::TypedSubmitter() const {
  return {Edit1->text(), Edit2->text(), Edit4->text(), Edit5->text(), Edit3->text()};
}

// Read TypedSubmitter after a true result and before asking again.
bool AskSubmitter() {
  Form8->FormShow();
  return Dialogs().ExecModal(*Form8) == QDialog::Accepted;
}

}  // namespace kf
