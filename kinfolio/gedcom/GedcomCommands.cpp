// The GEDCOM import and export commands of the main window.
//
// Both commands let the message loop run while they work, so that the counters move and the abort
// button of the export can be pressed; their long-command frame meanwhile disables the toolbar and
// the tab bar, so that no other command (a second import or export, closing the database) runs in the
// middle of them, and puts the window back however they end.
#include "kinfolio/gedcom/GedcomCommands.h"

#include <QDate>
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
#include "kinfolio/gedcom/format/GedcomReader.h"
#include "kinfolio/gedcom/format/GedcomImport.h"
#include "kinfolio/gedcom/format/GedcomWriter.h"
#include "kinfolio/gedcom/SubmitterDialog.h"
#include "platform/db/TableFile.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/system/FileOps.h"
#include "platform/system/Shell.h"

namespace kf::gedcom {

void ImportGedcomCommand(MainWindowPort& window) {
  if (!DM) return;
  LongCommand command(window.Panel());
  if (!command.entered()) return;
  const CommandPanel& p = command.panel();
  for (QWidget* hint : p.hints) hint->hide();
  for (QLineEdit* e : p.counters) e->setText(QStringLiteral("0"));

  FileRequest dlg = DM->OpenDialog1;
  dlg.initialDir = PS.settings.GedcomDir;
  dlg.fileName.clear();
  dlg.title = Tr("Choix du fichier Gedcom à importer", "Gedcom file to import");
  const std::optional<QString> chosen = Dialogs().ChooseFile(dlg);
  if (!chosen) return;
  const QString chosenPath = *chosen;

  // A file that cannot be read, or that a first look shows too large for a database (its texts, or a
  // line that no field holds), is refused before anything of the open database is touched, and
  // before it is read whole.
  const FileScreen screen = ScreenGedcomFile(chosenPath);
  if (!screen.ok) {
    Dialogs().Error(Tr(screen.errorFr, screen.errorEn));
    return;
  }
  QByteArray bytes;
  if (!ReadWholeFile(chosenPath, bytes)) {
    Dialogs().Error(Tr("Le fichier Gedcom \"%1\"\nne peut pas être lu.", "The Gedcom file \"%1\"\ncannot be read.",
                       chosenPath));
    return;
  }
  // A file of more persons than a database holds is refused before the open database is closed.
  const qint64 persons = CountIndividualRecords(bytes);
  if (ExceedsPersonCapacity(persons)) {
    Dialogs().Error(PersonCapacityMessage(persons, PS.French()));
    return;
  }

  // The name, its lock and the folder are checked while the open database is still open too.
  const int slash = int(qMax(chosenPath.lastIndexOf(QLatin1Char('/')), chosenPath.lastIndexOf(QLatin1Char('\\'))));
  QString newDatabaseName = chosenPath.left(chosenPath.size() - 4).mid(slash + 1);
  if (!DatabaseNameStartsWithLetter(newDatabaseName)) {
    const std::optional<QString> typed = AskDatabaseName(newDatabaseName);
    if (!typed) return;
    newDatabaseName = *typed;
  }
  const QString fileName = NormalizeDatabaseName(newDatabaseName);
  QString why;
  if (!IsUsableDatabaseName(fileName, &why)) {
    Dialogs().Error(Tr("Le nom \"%1\" ne peut pas nommer une base de données.",
                       "The name \"%1\" cannot name a database: %2.", newDatabaseName, why));
    return;
  }
  // A folder that takes no file is said as such, before its lock (which cannot be made there either).
  if (!FolderTakesNewFiles(PS.settings.DatabasesDir)) {
    Dialogs().Error(FolderNotWritableText(PS.French(), PS.settings.DatabasesDir + fileName, PS.settings.DatabasesDir));
    return;
  }
  const DatabaseFileSet files = MakeDatabaseFileSet(PS.settings.DatabasesDir, fileName);
  LockHolder holder;
  if (HeldByAnotherProgram(files.descriptor, &holder)) {
    Dialogs().Error(OpenElsewhereText(PS.French(), files.descriptor, holder));
    return;
  }
  if (PathExists(files.descriptor)) {
    Dialogs().Error(Tr("La base %1\nne peut pas être créè car une base portant ce nom\nexiste déja.\n\nDétruisez "
                       "d'abord cette base préexistant, ou renommez le fichier Gedcom à importer.",
                       "The database \n\n%1\n\ncannot be created because a database with the same name\nalready "
                       "exist.\n\nFirst, delete this pre-existing database, or rename your Gedcom file to be "
                       "imported.",
                       files.descriptor));
    return;
  }

  window.ShowPedigreePage();
  window.ShowFamilyCount(0);
  window.ResetBeforeImport();
  command.ShowImportCounters(false);
  command.Poll();

  // Built out of sight and put in place whole: a killed import leaves no database that can be opened.
  NewDatabaseImport result;
  const StagedBuild staged = BuildStagedDatabase(PS.settings.DatabasesDir, fileName, [&](const QString& staging) {
    result = ImportGedcomIntoNewDatabase(bytes, PS.settings.ProgramDir, staging, fileName,
                                         PassProgress{&command, PS.French(), newDatabaseName});
    return result.ok;
  });
  if (!staged.placing.ok()) {
    result.ok = false;
    result.creation = staged.placing;
  }
  // The engine names the files being built out of sight: the messages name them in their folder.
  for (QString* text : {&result.errorFr, &result.errorEn, &result.report.errorFr, &result.report.errorEn})
    *text = NamedAsPlaced(*text, PS.settings.DatabasesDir);

  // A failure before the file was read (the name held elsewhere, a table that cannot be opened)
  // leaves the report without a reason of its own: the reason is the creation's or the table's.
  if (result.ok) {
    Shell().Beep(BeepKind::Exclamation);
    Dialogs().Information(ImportSummaryText(result.report, chosenPath, newDatabaseName, PS.French()));
  } else if (result.creation.failure == CreateFailure::OpenElsewhere) {
    Dialogs().Error(OpenElsewhereText(PS.French(), files.descriptor, staged.holder));
  } else if (!result.errorEn.isEmpty()) {
    Dialogs().Error(Tr(result.errorFr, result.errorEn));
  } else if (!result.report.ok && !result.report.errorEn.isEmpty()) {
    Dialogs().Error(Tr(result.report.errorFr, result.report.errorEn));
  } else if (!result.creation.ok()) {
    const QString base = u'"' + PS.settings.DatabasesDir + fileName + u'"';
    Dialogs().Error(result.creation.failure == CreateFailure::TemplateMissing
                        ? Tr("La base %1 n'a pas pu etre créèe : le modèle %2 est introuvable.",
                             "The database %1 cannot be created: the template %2 is missing.", base,
                             result.creation.file)
                        : Tr("La base %1 n'a pas pu etre créèe. \nDétruisez l'ancienne base de données ou renommez "
                             "le fichier à importer.",
                             "The database %1 cannot be created\nbecause this name is already used. \n\nDelete or "
                             "move the already existing database, or rename the Gedcom file to import.",
                             base));
  } else {
    Dialogs().Error(Tr(result.errorFr, result.errorEn));
  }
}

void ExportGedcomCommand(MainWindowPort& window) {
  if (!DM) return;
  LongCommand command(window.Panel());
  if (!command.entered()) return;
  const CommandPanel& p = command.panel();
  const QString path = PS.settings.GedcomDir + PS.database.OpenDatabaseBaseName + QStringLiteral(".ged");

  if (FileExists(path) &&
      !ConfirmOverwrite(ConfirmOperation::GedcomOverwrite, Tr("Le fichier Gedcom :", "The Gedcom file :"), path))
    return;

  if (!AskSubmitter()) return;
  ExportOptions options;
  options.databaseBaseName = PS.database.OpenDatabaseBaseName;
  options.today = QDate::currentDate();
  options.french = PS.French();
  options.submitter = Form8->TypedSubmitter();

  QLabel* caption = p.counterCaptions.value(kExportCounter);
  QLineEdit* counter = p.counters.value(kExportCounter);
  command.SetStatus(ExportStatusText(PS.French()));
  window.ShowPedigreePage();
  command.ShowExportPanel();
  command.SetStatusRed();
  if (caption) caption->setText(ExportCounterCaption(ExportPhase::Persons, PS.French()));
  command.Hide({p.personList});
  command.Show({caption, counter});
  command.Poll();

  ExportRows tables;
  try {
    tables = ReadExportRows(OpenTableFiles());
  } catch (const db::DbError& e) {
    Dialogs().Error(e.message());
    return;
  }
  const ExportResult result = WriteGedcomRows(tables, options, &command);

  if (result.report.aborted) {
    // The user agreed to replace the old file: an aborted export leaves no file at all.
    if (FileExists(path)) RemoveFile(path);
    return;
  }
  if (!WriteFileAtomic(path, result.bytes)) {
    Dialogs().Error(Tr("Le fichier %1\nne peut pas être créè.", "The file %1\ncannot be created.", path));
    return;
  }
  Shell().Beep(BeepKind::Exclamation);
  // What could not go as it stands follows the success line.
  const QString remarks = ExportReportText(result.report, PS.French());
  Dialogs().Information(Tr("Fichier  \n\n%1\n\ncréè avec succés", "File  \n\n%1\n\nsuccessfully created", path) +
                        (remarks.isEmpty() ? QString() : Tr("\n\nRemarques :", "\n\nRemarks:") + remarks));
}

}  // namespace kf::gedcom
