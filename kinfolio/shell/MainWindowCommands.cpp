// Main window: the toolbar commands on database files (new, rename, destroy, close, backup,
// restore), the exchange commands (GEDCOM, workbook, web site, PDF) and the small commands (checks,
// calendar, help, notepad, configuration, about, abort).
// TForm1 is defined in four files: MainWindowLayout.cpp (widgets, start-up, language),
// MainWindowCommands.cpp (toolbar commands), MainWindowDatabase.cpp (open, reset, close) and
// MainWindowServices.cpp (what the subsystems ask of the main window).
#include "kinfolio/shell/MainWindowCommands.h"
#include "platform/dialogs/Connect.h"
#include "platform/dialogs/ErrorBoundary.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>

#include "kinfolio/checks/ChecksWindow.h"
#include "kinfolio/checks/CalendarWindow.h"
#include "kinfolio/excel/ExcelCommands.h"
#include "kinfolio/gedcom/GedcomCommands.h"
#include "kinfolio/publish/PublishCommands.h"
#include "kinfolio/persons/PedigreeTab.h"
#include "kinfolio/shell/AutoSave.h"
#include "kinfolio/app/DataModule.h"
#include "kinfolio/shell/MainWindow.h"
#include "kinfolio/app/ConfirmationWindow.h"
#include "kinfolio/app/LongCommand.h"
#include "kinfolio/shell/AboutBox.h"
#include "kinfolio/shell/DatabaseNameDialog.h"
#include "kinfolio/shell/ConfigurationDialog.h"
#include "kinfolio/shell/OpenDatabase.h"
#include "kinfolio/app/ProgramState.h"
#include "kinfolio/app/Texts.h"
#include "kinfolio/shell/DatabaseCommands.h"
#include "kinfolio/shell/ToolbarCommands.h"
#include "platform/system/FileOps.h"
#include "platform/system/Paths.h"
#include "platform/system/Shell.h"

namespace kf {

namespace {


// A window that the toolbar shows when hidden and hides when shown.
void ToggleVisible(QWidget* window) {
  if (!window) return;
  if (window->isVisible()) {
    window->hide();
  } else {
    window->show();
    window->raise();
  }
}

}  // namespace

bool MainCommandWindow::Confirm(const ConfirmRequest& r) {
  const ConfirmOperation op = r.kind == ConfirmKind::Destroy ? ConfirmOperation::Destroy
                              : r.kind == ConfirmKind::Backup ? ConfirmOperation::Backup
                                                              : ConfirmOperation::Restore;
  return ConfirmWithForm18(op, {r.headline, r.object, r.state, r.question, r.confirmCaption});
}

void MainCommandWindow::SetCaption(const QString& caption) {
  if (Form1) Form1->setWindowTitle(caption);
}

void MainCommandWindow::ResetForDestroy() {
  if (Form1) Form1->ResetToNoDatabase(TForm1::ResetKind::Destroy);
}

bool MainCommandWindow::PersonsTableHasRows() { return DM && DM->Persons().Active() && DM->Persons().RecordCount() > 0; }

void ConnectToolbarCommands(TForm1& f) {
  const std::pair<QToolButton*, void (TForm1::*)()> buttons[] = {
      {f.ToolButton6, &TForm1::ToolButton6Click},   {f.ToolButton12, &TForm1::ToolButton12Click},
      {f.ToolButton9, &TForm1::ToolButton9Click},   {f.ToolButton20, &TForm1::ToolButton20Click},
      {f.ToolButton13, &TForm1::ToolButton13Click}, {f.ToolButton14, &TForm1::ToolButton14Click},
      {f.ToolButton7, &TForm1::ToolButton7Click},   {f.ToolButton8, &TForm1::ToolButton8Click},
      {f.ToolButton11, &TForm1::ToolButton11Click}, {f.ToolButton15, &TForm1::ToolButton15Click},
      {f.ToolButton17, &TForm1::ToolButton17Click}, {f.ToolButton22, &TForm1::ToolButton22Click},
  };
  for (const auto& [button, handler] : buttons)
    kf::Connect(button, &QToolButton::clicked, &f, [&f, h = handler] { RunGuarded([&f, h] { (f.*h)(); }); });
  f._pedigree->OnAbortClicked([&f] { f.BitBtn34Click(); });
}

// ---- New database and rename ---------------------------------------------------------------------

void TForm1::ToolButton6Click() {
  // Any open database is closed without an automatic backup, even when the dialog is then cancelled.
  LeaveFastFindMode();
  ResetToNoDatabase(ResetKind::Common);
  QCoreApplication::processEvents();
  Form6->AskNewName(Tr("Nouvelle base de données", "New database"),
                    Tr("Nom de la nouvelle base", "Name of the new database"), Tr("Annuler creation", "Cancel creation"));
}

void TForm1::ToolButton12Click() {
  const std::optional<QString> chosen = RunFileDialog(
      DescriptorDialog(), Tr("Chargement base de données à renommer", "Choose the Kinfolio database to be renamed"),
      QString());
  if (!chosen || !FileExists(*chosen)) return;
  if (!IsDescriptorPath(*chosen)) {
    ShowNotADescriptorMessage(*chosen);
    return;
  }
  Form6->AskRename(*chosen, Tr("Nouveau nom pour la base de données %1", "Rename database  %1", *chosen),
                   QStringLiteral("New name for this database"), DropLast4(FileNameOf(*chosen)),
                   Tr("Annuler renommer", "Cancel rename"));
}

// ---- Destroy and close ---------------------------------------------------------------------------

void TForm1::ToolButton9Click() {
  const std::optional<QString> chosen = RunFileDialog(
      DescriptorDialog(), Tr("Chargement base de données à détruire", "Choose the Kinfolio database to erase"), QString());
  if (!chosen) return;
  MainCommandWindow window;
  if (DestroyDatabaseCommand(*chosen, window)) _pedigree->ShowPersonCount(0);
}

void TForm1::ToolButton20Click() {
  // The check box itself decides, also when the configuration was changed and not applied.
  MainCommandWindow window;
  if (PS.database.DatabaseOpen && window.PersonsTableHasRows() && Form9 && Form9->AutoSaveTicked()) AutoSaveDatabase();
  // The close reset also empties the three bookmarks and disables their buttons.
  LeaveFastFindMode();
  ResetToNoDatabase(ResetKind::Close);
  QCoreApplication::processEvents();
  Shell().Beep(BeepKind::Exclamation);
}

// ---- Backup and restore --------------------------------------------------------------------------

void TForm1::ToolButton13Click() {
  MainCommandWindow window;
  BackupDatabaseCommand(window);
}

void TForm1::ToolButton14Click() {
  MainCommandWindow window;
  RestoreDatabaseCommand(window);
}

// ---- Small commands ------------------------------------------------------------------------------

void TForm1::ToolButton7Click() {
  MainCommandWindow window;
  if (!PS.database.DatabaseOpen || !window.PersonsTableHasRows() || !Form12) return;
  Form12->ShowReadyToRun();
}

void TForm1::ToolButton8Click() {
  if (!Form13) return;
  // Shown, the calendar leaves this button uncovered, so that a second click hides it.
  if (Form13->isVisible())
    Form13->hide();
  else
    Form13->ShowClearOf(ToolButton8);
}
void TForm1::ToolButton11Click() { OpenHelpFile(); }
void TForm1::ToolButton15Click() { StartNotepad(); }
void TForm1::ToolButton17Click() { ToggleVisible(Form9); }
void TForm1::ToolButton22Click() { ToggleVisible(Form20); }

void TForm1::BitBtn34Click() { LongCommand::RequestAbort(); }

// ---- Exchange and publish: each button delegates to its subsystem's command ---------------------

void TForm1::ConnectGedcomCommands() {
  kf::Connect(ToolButton1, &QToolButton::clicked, this, [this] { RunGuarded([this] { ToolButton1Click(); }); });
  kf::Connect(ToolButton5, &QToolButton::clicked, this, [this] { RunGuarded([this] { ToolButton5Click(); }); });
}
void TForm1::ToolButton1Click() { gedcom::ImportGedcomCommand(*this); }
void TForm1::ToolButton5Click() { gedcom::ExportGedcomCommand(*this); }

void TForm1::ConnectExcelCommands() {
  kf::Connect(ToolButton3, &QToolButton::clicked, this, [this] { RunGuarded([this] { ToolButton3Click(); }); });
  kf::Connect(ToolButton4, &QToolButton::clicked, this, [this] { RunGuarded([this] { ToolButton4Click(); }); });
}
void TForm1::ToolButton3Click() { excel::ExportExcelCommand(*this); }
void TForm1::ToolButton4Click() { excel::ImportExcelCommand(*this); }
void TForm1::ConnectPublishCommands() {
  kf::Connect(ToolButton16, &QToolButton::clicked, this, [this] { RunGuarded([this] { ToolButton16Click(); }); });
  kf::Connect(ToolButton23, &QToolButton::clicked, this, [this] { RunGuarded([this] { ToolButton23Click(); }); });
}
void TForm1::ToolButton16Click() { publish::WebSiteCommand(*this); }
void TForm1::ToolButton23Click() { publish::PdfCommand(*this); }

}  // namespace kf
