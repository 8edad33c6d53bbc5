// The workbook export and import commands of the main window.
//
// Both let the message loop run while they work, so that the counters move and the abort button
// can be pressed; their long-command frame meanwhile disables the toolbar and the tab bar, so that
// no other command runs in the middle of them, and puts the window back however they end.
#include "kinfolio/excel/ExcelCommands.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

#include "kinfolio/app/OpenDatabaseLock.h"
#include "kinfolio/app/DataModule.h"
#include "kinfolio/app/ConfirmationWindow.h"
#include "kinfolio/app/DatabaseNamePrompt.h"
#include "kinfolio/app/ImportChecks.h"
#include "kinfolio/app/LongCommand.h"
#include "kinfolio/app/MainWindowPort.h"
#include "kinfolio/app/ProgramState.h"
#include "kinfolio/app/Texts.h"
#include "kinfolio/app/common/DatabaseFiles.h"
#include "kinfolio/app/common/DatabaseStaging.h"
#include "kinfolio/app/common/PersonCapacity.h"
#include "kinfolio/excel/exchange/ExcelExport.h"
#include "kinfolio/excel/exchange/ExcelImport.h"
#include "kinfolio/excel/exchange/ExcelTexts.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/system/FileOps.h"
#include "platform/system/Paths.h"
#include "platform/system/Shell.h"
#include "platform/workbook/WorkbookWriter.h"

namespace kf::excel {

void ExportExcelCommand(MainWindowPort& window) {
  if (!DM || !PS.database.DatabaseOpen) return;
  LongCommand command(window.Panel());
  if (!command.entered()) return;
  const QString path = JoinPath(WithTrailingSlash(PS.settings.ExcelDir), PS.database.OpenDatabaseBaseName + QStringLiteral(".xlsx"));

  if (FileExists(path) &&
      !ConfirmOverwrite(ConfirmOperation::ExcelOverwrite, Tr("Le fichier Excel :", "The Excel file :"), path))
    return;

  window.ShowPedigreePage();
  command.ShowExportPanel();
  command.SetStatusRed();
  // A click made before the work began is forgotten.
  command.ClearAbort();
  const ExportResult result = ExportWorkbook(path, OpenTableFiles(), ExportUser{&command, PS.French()});

  switch (result.outcome) {
    case ExportResult::Outcome::Aborted: return;
    case ExportResult::Outcome::Written:
      Shell().Beep(BeepKind::Exclamation);
      Dialogs().Information(ExportDoneText(result, path, PS.French()));
      return;
    case ExportResult::Outcome::TooManyRows:
      Shell().Beep(BeepKind::Exclamation);
      Dialogs().Error(Tr("Le fichier Excel %1\nn'a pas été créé : la feuille %2 aurait %3 lignes, une feuille en "
                         "contient au plus %4.",
                         "The Excel file %1\nwas not created: the sheet %2 would have %3 rows, and a sheet holds at "
                         "most %4.",
                         path, result.tooLongSheet, result.tooLongRows, workbook::kMaxRows - 1));
      return;
    case ExportResult::Outcome::ReadFailed:
    case ExportResult::Outcome::WriteFailed:
      Shell().Beep(BeepKind::Exclamation);
      Dialogs().Error(Tr("Le fichier Excel %1\nn'a pas pu être créé :\n%2", "The Excel file %1\ncannot be created:\n%2",
                         path, result.detail));
      return;
  }
}

void ImportExcelCommand(MainWindowPort& window) {
  if (!DM) return;
  LongCommand command(window.Panel());
  if (!command.entered()) return;
  const CommandPanel& p = command.panel();
  for (QWidget* hint : p.hints) hint->hide();

  FileRequest dlg = DM->OpenDialog4;
  dlg.filter = QStringLiteral("Excel files (*.xlsx *.xls)");
  dlg.initialDir = PS.settings.ExcelDir;
  dlg.fileName.clear();
  dlg.title = Tr("Choix du fichier Excel à importer", "Excel file to import");
  const std::optional<QString> chosen = Dialogs().ChooseFile(dlg);
  if (!chosen) return;
  const QString path = *chosen;

  // The file, its sheets, the new name and the descriptor are checked while the open database is
  // still open: a refusal leaves it as it was.
  WorkbookCheck check = OpenExchangeWorkbook(path);
  if (check.outcome == WorkbookCheck::Outcome::Unreadable) {
    Dialogs().Error(Tr("Le fichier Excel :\n\n%1\n\nne peut pas être lu : %2", "The Excel file :\n\n%1\n\ncannot be read: %2",
                       path, ReaderDetailText(check.detail, PS.French())));
    return;
  }
  if (check.outcome == WorkbookCheck::Outcome::NotExchangeWorkbook) {
    Dialogs().Error(Tr("Désolé, ce fichier Excel :\n\n%1\n\nn'est pas au format standard Kinfolio",
                       "Sorry, this Excel file :\n\n%1\n\ndoes not have the Kinfolio standard format", path));
    return;
  }

  const WorkbookName workbookName = WorkbookNameOf(path);
  QString importName = workbookName.name;
  if (!DatabaseNameStartsWithLetter(importName)) {
    const std::optional<QString> typed = AskDatabaseName(importName);
    if (!typed || !DatabaseNameStartsWithLetter(*typed)) return;
    importName = *typed;
  }
  const QString newName = NormalizeDatabaseName(importName);
  QString why;
  if (!IsUsableDatabaseName(newName, &why)) {
    Dialogs().Error(Tr("Le nom \"%1\" ne peut pas nommer une base de données.", "The name \"%1\" cannot name a database: %2.",
                       importName, why));
    return;
  }
  // A folder that takes no file is said as such, before its lock (which cannot be made there either).
  if (!FolderTakesNewFiles(PS.settings.DatabasesDir)) {
    Dialogs().Error(FolderNotWritableText(PS.French(), WithTrailingSlash(PS.settings.DatabasesDir) + newName,
                                          PS.settings.DatabasesDir));
    return;
  }
  const QString descriptor = MakeDatabaseFileSet(PS.settings.DatabasesDir, newName).descriptor;
  LockHolder holder;
  if (HeldByAnotherProgram(descriptor, &holder)) {
    Dialogs().Error(OpenElsewhereText(PS.French(), descriptor, holder));
    return;
  }
  if (PathExists(descriptor)) {
    Dialogs().Error(Tr("Le fichier %1\nne peut pas être créè car un fichier portant ce nom\nexiste déja dans le même "
                       "repertoire.\n\nDéplacez, renommez ou supprimez ce fichier préexistant.",
                       "The database \n\n%1\n\ncannot be created because a file with the same name\nalready exist in the "
                       "same directory.\n\nDelete the pre-existing database, or rename your Excel file to be imported.",
                       descriptor));
    return;
  }

  // A workbook of more persons than a database holds is refused before the open database is closed.
  if (const qint64 persons = PersonRowsAboveCapacity(*check.reader)) {
    Dialogs().Error(PersonCapacityMessage(persons, PS.French()));
    return;
  }


  window.ResetBeforeImport();
  window.ShowPedigreePage();
  command.ShowProgress();
  command.ShowAbort();
  command.ShowImportCounters(true);

  // A click made before the work began is forgotten.
  command.ClearAbort();
  // Built out of sight and put in place whole: a killed import leaves no database that can be opened.
  ImportResult result;
  const StagedBuild staged = BuildStagedDatabase(PS.settings.DatabasesDir, newName, [&](const QString& staging) {
    result = ImportWorkbook(*check.reader, PS.settings.ProgramDir, staging, newName,
                            SheetProgress{&command, PS.French(), importName, workbookName.extension});
    return result.outcome == ImportResult::Outcome::Imported;
  });
  if (!staged.placing.ok()) {
    result.outcome = ImportResult::Outcome::CreateFailed;
    result.creation = staged.placing;
  }
  check.reader.reset();
  // The engine names the files being built out of sight: the message names them in their folder.
  result.failure.detail = NamedAsPlaced(result.failure.detail, PS.settings.DatabasesDir);

  switch (result.outcome) {
    case ImportResult::Outcome::Aborted: return;
    case ImportResult::Outcome::Imported:
      Shell().Beep(BeepKind::Exclamation);
      Dialogs().Information(ImportSummaryText(result, path, newName, PS.French()));
      return;
    case ImportResult::Outcome::CreateFailed: {
      if (result.creation.failure == CreateFailure::OpenElsewhere) {
        Dialogs().Error(OpenElsewhereText(PS.French(), descriptor, staged.holder));
        return;
      }
      const QString base = u'"' + WithTrailingSlash(PS.settings.DatabasesDir) + newName + u'"';
      Dialogs().Error(result.creation.failure == CreateFailure::TemplateMissing
                          ? Tr("La base %1 n'a pas pu etre créèe : le modèle %2 est introuvable.",
                               "The database %1 cannot be created: the template %2 is missing.", base,
                               result.creation.file)
                          : Tr("La base %1 n'a pas pu etre créèe. \nDétruisez l'ancienne base de données ou renommez le "
                               "fichier à importer.",
                               "The database %1 cannot be created\nbecause this name is already used. \n\nDelete or move "
                               "the already existing database, or rename the file to import.",
                               base));
      return;
    }
    case ImportResult::Outcome::Failed:
      Shell().Beep(BeepKind::Exclamation);
      Dialogs().Error(ImportFailureText(result, path, PS.French()));
      return;
  }
}

}  // namespace kf::excel
