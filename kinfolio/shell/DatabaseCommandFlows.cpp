/*
 * Leads the user through creating, renaming, destroying, backing up and restoring a database, and
 * runs the automatic backup. Each command checks its input, asks through CommandWindow where files
 * would be lost, hands the file work to a function that returns a result structure, and turns that
 * result into one or more message boxes. Folders, the open database and the language come from the
 * shared state PS; the file dialogs belong to DM, which must exist before a command that uses one
 * is run. Locks held by other programs are tested before a question and again by the file work
 * after it.
 */
#include "kinfolio/shell/DatabaseCommandFlows.h"

#include <QCoreApplication>

#include "kinfolio/shell/DatabaseCommands.h"
#include "kinfolio/app/DataModule.h"
#include "kinfolio/app/OpenDatabaseLock.h"
#include "kinfolio/app/ProgramState.h"
#include "kinfolio/app/Texts.h"
#include "kinfolio/app/common/DatabaseAccess.h"
#include "kinfolio/app/common/DatabaseFiles.h"
#include "platform/system/FileOps.h"
#include "platform/system/Shell.h"

namespace kf {

namespace {

// Gives the window a chance to repaint, so that a caption just set is visible before file work
// blocks the event loop.
void ProcessMessages() { QCoreApplication::processEvents(); }

void ShowBackupFailure(const QString& zipPath, const QString& error) {
  Dialogs().Error(BackupFailureText(PS.French(), PS.database.DatabaseDisplayName, zipPath, error));
}

void ShowRestoreFailure(const QString& zipPath) {
  Dialogs().Error(Tr("Il y a eu un problème durant la restauration de la sauvegarde\n\n\"%1.",
                     "There was a problem while trying to restore the back-up\n\n\"%1.", zipPath));
}

}  // namespace

QString MainCaption() { return QStringLiteral("Kinfolio  V2.7b"); }

// Also used to put the title back after a backup has replaced it with the banner.
QString DatabaseCaption() {
  return PS.database.DatabaseOpen ? PS.database.DatabaseDisplayName : MainCaption();
}

// %1 is 36 spaces that push the text to the right, and %2, used twice, puts 22 stars on either
// side of it.
QString BackupBanner() {
  const QString stars(22, QLatin1Char('*'));
  return Tr("%1%2 COPIE DE SÉCURITÉ DE LA BASE EN COURS %2", "%1%2 BACKUP OF THE DATABASE IN PROGRESS %2",
            QString(36, QLatin1Char(' ')), stars);
}

// The filter is set again at each call, so it follows a change of language made while the program
// runs. The caller gets the data module's own dialog object, not a copy.
FileRequest& DescriptorDialog() {
  DM->OpenDialog2.filter = TDM::DialogFilter(
      Tr("Bases de données Kinfolio|*.kfo|*.*|*.*", "Kinfolio databases|*.kfo|*.*|*.*"));
  return DM->OpenDialog2;
}

// Returns nothing when no file was chosen. An empty fileName clears the name left in the dialog by
// an earlier command.
std::optional<QString> RunFileDialog(FileRequest& dialog, const QString& title, const QString& fileName) {
  dialog.initialDir = PS.settings.DatabasesDir;
  dialog.fileName = fileName;
  dialog.title = title;
  return Dialogs().ChooseFile(dialog);
}

void ShowFirstLetterMessage() {
  Dialogs().Error(Tr("La première lettre du nom de la base doit être alphabétique.",
                       "The first letter of the database must be alphabetic."));
}

void ShowNotADescriptorMessage(const QString& path) {
  Dialogs().Error(Tr("Le fichier :\n%1\nn'est pas une base de données Kinfolio (.kfo).",
                     "The file :\n%1\nis not a Kinfolio database (.kfo).", path));
}

// ---- Create -------------------------------------------------------------------------------------

std::optional<QString> DatabaseNameFromTypedText(const QString& typed) {
  // An empty text fails the first-letter rule as well.
  if (!DatabaseNameStartsWithLetter(typed)) {
    ShowFirstLetterMessage();
    return std::nullopt;
  }
  // Both "/" and "\" separate folders in a typed text: only its last part names the database,
  // which always goes into the databases folder.
  const QString name = NormalizeDatabaseName(PS.settings.DatabasesDir + typed);
  QString why;
  if (IsUsableDatabaseName(name, &why)) return name;
  // The first letter is tested twice because the name can differ from the typed text: "old/2020"
  // passes the first test with its "o", but the name taken from it is "2020", which starts with a
  // digit.
  if (!name.isEmpty() && !DatabaseNameStartsWithLetter(name)) {
    ShowFirstLetterMessage();
  } else {
    Dialogs().Error(Tr("Le nom \"%1\" ne peut pas servir de nom de base de données.",
                       "The name \"%1\" cannot be used for a database: %2.", name, why));
  }
  return std::nullopt;
}

// Expects a name that DatabaseNameFromTypedText has accepted. The name and the list of new files
// are also left in PS.newDatabase. The messages show the full path without its ending: folder
// "C:/Data/" and name "family" give "C:/Data/family", to which the success text adds ".kfo".
void CreateDatabaseCommand(const QString& name) {
  PS.newDatabase.NewDatabaseName = name;
  const CreateResult r = CreateDatabaseFiles(PS.settings.ProgramDir, PS.settings.DatabasesDir, name, PS.newDatabase.NewDatabaseFiles);
  const QString base = PS.settings.DatabasesDir + name;
  switch (r.failure) {
    case CreateFailure::None:
      Dialogs().Information(
          Tr("La base \n\"%1.kfo \"\na été créèe avec succés.\n\nVous pouvez à présent l'ouvrir et l'utiliser",
             "The database \n\"%1.kfo \"\nhas successfully been created.\n\nYou now can open it and use it.", base));
      return;
    // Files already there and a database held by another program get the same message, since
    // either way the name is taken.
    case CreateFailure::TargetExists:
    case CreateFailure::OpenElsewhere:
      Dialogs().Error(Tr("La base \"%1\" n'a pas pu etre créèe. \nDétruisez l'ancienne base de données existante ou "
                         "renommez votre nouvelle base.",
                         "The database \"%1\" cannot be created\nbecause this name is already used. \n\nDelete or "
                         "move the already existing database, or choose another name for the new one .",
                         base));
      return;
    case CreateFailure::TemplateMissing:
      Dialogs().Error(Tr("La base \"%1\" n'a pas pu etre créèe :\nle fichier modèle\n\n%2\n\nmanque dans le dossier du "
                         "programme.",
                         "The database \"%1\" cannot be created:\nthe template file\n\n%2\n\nis missing from the "
                         "program folder.",
                         base, r.file));
      return;
    case CreateFailure::CopyFailed:
    case CreateFailure::BadName:
      Dialogs().Error(Tr("La base \"%1\" n'a pas pu etre créèe :\nle fichier\n\n%2\n\nn'a pas pu être écrit. Aucun "
                         "fichier n'a été laissé.",
                         "The database \"%1\" cannot be created:\nthe file\n\n%2\n\ncould not be written. No file "
                         "has been left behind.",
                         base, r.file));
      return;
  }
}

// ---- Rename -------------------------------------------------------------------------------------

void RenameDatabaseCommand(const QString& descriptorPath, const QString& name) {
  // With no database open an empty path is passed, whatever OpenDatabasePath holds; SameDatabase
  // answers false for an empty path, so the test against the open database then refuses nothing.
  ReportRename(RenameDatabaseFiles(descriptorPath, PS.settings.DatabasesDir + name,
                                   PS.database.DatabaseOpen ? PS.database.OpenDatabasePath : QString()),
               descriptorPath);
}

// The two refusals about an open database come first and return, because no file was tried and
// there is no list to show. The other outcomes go through the lists of failed moves, which are
// empty after a successful rename.
void ReportRename(const RenameResult& result, const QString& descriptorPath) {
  if (result.status == RenameResult::OpenDatabase) {
    Dialogs().Error(Tr("Cette base de données est ouverte : fermez-la avant de la renommer.",
                         "This database is open: close it before renaming it."));
    return;
  }
  if (result.status == RenameResult::OpenElsewhere) {
    Dialogs().Error(OpenElsewhereText(PS.French(), descriptorPath, result.holder));
    return;
  }
  auto fileBox = [](const FileMove& m) {
    Dialogs().Error(Tr("Le fichier \n\n%1\n\nn'a pas pu etre renommé en \n\n%2",
                       "The file \n\n%1\n\ncould not be renamed as\n\n%2", m.from, m.to));
  };
  // A refused rename lists every file that is missing or whose new name is taken. A rename that
  // broke off lists only the move that stopped it: if the fourth move fails, there is one box
  // here, and the three files already moved are given their old names back.
  for (const FileMove& m : result.failed) fileBox(m);
  for (const FileMove& m : result.rollbackFailed) fileBox(m);
  if (result.status == RenameResult::Renamed) {
    Dialogs().Information(
        Tr("La base de données a été correctement renommée", "The database has been successfully renamed"));
  } else if (result.rollbackFailed.isEmpty()) {
    // Shown only when every moved file got its old name back. Otherwise the text would be untrue,
    // and the boxes above have already named the files that keep the new name.
    Dialogs().Warning(Tr("La base de données n'a pas été renommée : aucun de ses fichiers n'a changé de nom.",
                           "The database has not been renamed: none of its files has changed its name."));
  }
}

// ---- Destroy ------------------------------------------------------------------------------------

bool DestroyDatabaseCommand(const QString& chosenPath, CommandWindow& window) {
  // A path that names no file ends the command without a message.
  if (!FileExists(chosenPath)) return false;
  // Only a descriptor names a database: a table file or any other file chosen through "*.*" would
  // otherwise be deleted as if it were one.
  if (!IsDescriptorPath(chosenPath)) {
    ShowNotADescriptorMessage(chosenPath);
    return false;
  }
  // A database that another program holds is refused before this window closes its own.
  LockHolder holder;
  if (HeldByAnotherProgram(chosenPath, &holder)) {
    Dialogs().Error(OpenElsewhereText(PS.French(), chosenPath, holder));
    return false;
  }
  // The reset comes before the question, so the window has no database open when the files are
  // deleted, and it stays that way if the user declines.
  window.ResetForDestroy();
  ProcessMessages();

  if (!window.Confirm({ConfirmKind::Destroy, Tr("ATTENTION !!! La base de données :", "WARNING !!! The data base :"),
                       chosenPath, Tr("va etre détruite.", "will be deleted."),
                       Tr("Elle ne pourra pas étre récupérée.", "It will not be possible to restore it."),
                       Tr("Détruire cette base", "Delete database")}))
    return false;

  // DestroyDatabaseFiles takes the lock itself, because another program may have opened the
  // database while the question was on screen. In that case no file is deleted, yet the result is
  // true, as the command got as far as the deletion.
  const DestroyResult r = DestroyDatabaseFiles(chosenPath);
  if (r.openElsewhere) {
    Dialogs().Error(OpenElsewhereText(PS.French(), chosenPath, r.holder));
    return true;
  }
  // The beep sounds for a partial deletion too. The descriptor is removed last, after the 14 table
  // files: if one of those cannot be deleted, the ".kfo" stays and the warning is shown.
  Shell().Beep(BeepKind::Exclamation);
  if (r.complete)
    Dialogs().Information(
        Tr("La base de données :\n%1\na été détruite", "The database :\n%1\nhas been deleted", chosenPath));
  else
    Dialogs().Warning(Tr("La base de données :\n%1\nn'a pas pu être entierement détruite",
                         "The database :\n%1\ncould not be completely deleted", chosenPath));
  return true;
}

// ---- Backup -------------------------------------------------------------------------------------

void BackupDatabaseCommand(CommandWindow& window) {
  // The proposed zip goes into the databases folder of the settings, while the files are read from
  // OpenDatabaseDir. The two can differ, since the folder may be changed in the configuration
  // while a database is open.
  const QString proposed = BackupZipPath(PS.settings.DatabasesDir, PS.database.OpenDatabaseBaseName);
  window.SetCaption(BackupBanner());
  ProcessMessages();

  const std::optional<QString> chosen =
      RunFileDialog(DM->SaveDialog2, Tr("Nom du fichier Zip à créer", "Zip file to create"), proposed);

  // The steps run inside a lambda called on the spot, so that each early return still reaches the
  // line that takes the banner off the title.
  [&] {
    if (!chosen) return;
    const QString zipPath = *chosen;
    // The files come from the folder the database was opened from.
    const QStringList files = BackupFileList(PS.database.OpenDatabaseDir, PS.database.OpenDatabaseBaseName);
    // Compares resolved paths, so another spelling of the same file is recognised as well. Without
    // this test the archive could replace a table it is meant to save.
    if (IsOneOfFiles(zipPath, files)) {
      Dialogs().Error(Tr("Le fichier Zip :\n%1\nest un des fichiers de la base de données : il ne peut pas recevoir "
                         "la sauvegarde.",
                         "The Zip file :\n%1\nis one of the files of the database: the back-up cannot be written "
                         "into it.",
                         zipPath));
      return;
    }
    if (PathExists(zipPath) &&
        !window.Confirm({ConfirmKind::Backup, Tr("Le fichier Zip :", "The Zip file :"), zipPath,
                         Tr("existe déja.", "already exists."),
                         Tr("Voulez vous continuer ?", "Do you want to carry-on ?"),
                         Tr("Ecraser ce fichier", "Overwrite this file")}))
      return;
    // The old archive is replaced only once the new one is complete.
    const BackupResult r = WriteBackupZip(zipPath, PS.database.OpenDatabaseDir, PS.database.OpenDatabaseBaseName, true);
    if (r.ok()) {
      Shell().Beep(BeepKind::Exclamation);
      Dialogs().Information(Tr("La sauvegarde de la base de données\n\n\"%1\" \n\na été effectuée avec succès.",
                               "The back-up of database\n\n\"%1\" \n\nhas been successfully done.",
                               PS.database.DatabaseDisplayName));
    } else {
      ShowBackupFailure(zipPath, r.error);
    }
  }();
  window.SetCaption(DatabaseCaption());
}

// ---- Restore ------------------------------------------------------------------------------------

void RestoreDatabaseCommand(CommandWindow& window) {
  // No file name is proposed, unlike for the backup.
  const std::optional<QString> chosen =
      RunFileDialog(DM->OpenDialog5, Tr("Choix du fichier Zip à restaurer", "Zip file to restore"), QString());
  if (!chosen) return;
  const QString zipPath = *chosen;

  const RestorePlan plan = PlanRestore(zipPath);
  // Tested before the general error because PlanRestore fills heldTwice only together with an
  // error; in the other order this precise message would never appear.
  if (!plan.heldTwice.isEmpty()) {
    Dialogs().Error(FileHeldTwiceText(PS.French(), zipPath, plan.heldTwice));
    return;
  }
  if (!plan.error.isEmpty()) {
    ShowRestoreFailure(zipPath);
    return;
  }
  // A database that another program holds is not restored over: refused before the question.
  LockHolder holder;
  // This only looks at the lock. RestoreZip takes it for the actual work and can still find it
  // held, which is why openElsewhere is handled again below.
  if (HeldByAnotherProgram(plan.restoredDescriptor, &holder)) {
    Dialogs().Error(OpenElsewhereText(PS.French(), plan.restoredDescriptor, holder));
    return;
  }
  // One question before anything of the folder would be overwritten; it names the database when
  // the archive's files belong to one that lies there.
  if (plan.mustAsk()) {
    // askedPath prefers the descriptor named like the zip, then an existing descriptor among the
    // targets, then the first existing file. For "family_AutoSave.zip" holding "family.kfo", with
    // no "family_AutoSave.kfo" in the folder but a "family.kfo" there, the question names
    // "family.kfo" and speaks of a database.
    ConfirmRequest q;
    q.kind = ConfirmKind::Restore;
    q.object = plan.askedPath();
    if (plan.askedIsDatabase()) {
      q.headline = Tr("ATTENTION !!! La base de données :", "WARNING !!! The database :");
      q.confirmCaption = Tr("Ecraser cette base", "Overwrite database");
    } else {
      q.headline = Tr("ATTENTION !!! Le fichier :", "WARNING !!! The file :");
      q.confirmCaption = Tr("Ecraser ce fichier", "Overwrite this file");
    }
    q.state = Tr("existe déja.", "already exist.");
    q.question = Tr("Voulez vous l'écraser ?", "Do you want to overwrite it ?");
    if (!window.Confirm(q)) return;
  }

  const RestoreResult r = RestoreZip(zipPath);
  if (r.ok()) {
    Shell().Beep(BeepKind::Exclamation);
    Dialogs().Information(Tr("Restauration de la sauvegarde\n\n\"%1\" \n\ncorrectement effectuée.",
                             "Restoration of backed-up database\n\n\"%1\" \n\nsuccessfully done.", zipPath));
  } else if (r.openElsewhere) {
    // A held database also sets an error text in the result, so it is picked out before the
    // damaged file and the general failure.
    Dialogs().Error(OpenElsewhereText(PS.French(), r.descriptor, r.holder));
  } else if (!r.damagedFile.isEmpty()) {
    Dialogs().Error(DamagedBackupText(PS.French(), zipPath, r.damagedFile));
  } else {
    ShowRestoreFailure(zipPath);
  }
}

// Takes the language as a parameter instead of reading PS, so the text depends on its arguments
// alone. The cause fills %3; an error that fits none of the three known causes is shown in its own
// words, whatever the language.
QString BackupFailureText(bool french, const QString& displayName, const QString& zipPath, const QString& error) {
  QString cause;
  switch (WriteFailureOf(error)) {
    case WriteFailure::DiskFull:
      cause = TrIn(french, "le disque est plein : libérez de la place et recommencez.",
                   "the disk is full: make room on it and try again.");
      break;
    case WriteFailure::ReadOnly:
      cause = TrIn(french, "le fichier ou son dossier ne peut pas être écrit (lecture seule).",
                   "the file or its folder cannot be written (read-only).");
      break;
    case WriteFailure::HeldElsewhere:
      cause = TrIn(french, "le fichier est tenu par un autre programme.", "the file is held by another program.");
      break;
    case WriteFailure::Other: cause = error; break;
  }
  return TrIn(french,
              "Il y a eu un problème lors de la sauvegarde de la base de données\n\n\"%1\"\n\ndans le fichier :\n%2\n\n"
              "%3\n\nLa sauvegarde précédente de ce fichier, s'il en existait une, n'a pas été modifiée.",
              "There was a problem while trying to back-up database\n\n\"%1\"\n\ninto the file :\n%2\n\n%3\n\n"
              "The previous back-up in that file, if there was one, has not been changed.",
              displayName, zipPath, cause);
}

// Used when the checks on the archive's content name a bad file, either one that is absent or one
// whose table cannot be read.
QString DamagedBackupText(bool french, const QString& zipPath, const QString& file) {
  return TrIn(french,
              "La sauvegarde\n\n\"%1\"\n\nest endommagée : son fichier %2 manque ou ne peut pas être lu.\n\n"
              "Aucun fichier de la base de données n'a été remplacé.",
              "The back-up\n\n\"%1\"\n\nis damaged: its file %2 is missing or cannot be read.\n\nNo file of "
              "the database has been replaced.",
              zipPath, file);
}

QString FileHeldTwiceText(bool french, const QString& zipPath, const QString& file) {
  return TrIn(french,
              "La sauvegarde\n\n\"%1\"\n\ncontient deux fois le fichier %2 : elle n'est pas restaurée.\n\n"
              "Aucun fichier de la base de données n'a été remplacé.",
              "The back-up\n\n\"%1\"\n\nholds the file %2 twice: it is not restored.\n\nNo file of "
              "the database has been replaced.",
              zipPath, file);
}

// ---- Automatic backup ---------------------------------------------------------------------------

void AutoSaveDatabaseCommand(CommandWindow& window) {
  // The persons table is asked about only when a database is open. A database without persons is
  // not saved, so it leaves an earlier automatic backup as it is.
  if (PS.database.DatabaseOpen && window.PersonsTableHasRows()) {
    window.SetCaption(BackupBanner());
    ProcessMessages();
    const QString zipPath = AutoSaveZipPath(PS.settings.DatabasesDir, PS.database.OpenDatabaseBaseName);
    // The name is fixed, "family_AutoSave.zip" for "family", so each run works on the same
    // archive, here in update mode instead of replacing it as the user's backup does. Success is
    // silent; only a failure opens a box.
    const BackupResult r = WriteBackupZip(zipPath, PS.database.OpenDatabaseDir, PS.database.OpenDatabaseBaseName, false);
    if (!r.ok()) ShowBackupFailure(zipPath, r.error);
    window.SetCaption(DatabaseCaption());
  }
  // Runs even when nothing was saved, and lets the restored title be painted.
  ProcessMessages();
}

}  // namespace kf
