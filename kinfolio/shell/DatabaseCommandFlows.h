// The database commands of the toolbar from the user's side: the file dialogs, the questions, the
// beeps and the messages around the file work of DatabaseCommands. What a command needs of the main
// window (its caption, the confirmation window, the reset) comes through CommandWindow, so that the
// commands run in tests without the program's windows.
#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

#include "platform/dialogs/Dialogs.h"

namespace kf {

struct RenameResult;

enum class ConfirmKind { Destroy, Backup, Restore };

// The texts of one confirmation in the shared two-button window.
struct ConfirmRequest {
  ConfirmKind kind = ConfirmKind::Destroy;
  QString headline;        // first line: which kind of object
  QString object;          // the path concerned
  QString state;           // its state
  QString question;
  QString confirmCaption;  // the confirm button
};

class CommandWindow {
 public:
  virtual ~CommandWindow() = default;
  // Asks in the shared confirmation window; true only when its confirm button closed it.
  virtual bool Confirm(const ConfirmRequest& request) = 0;
  virtual void SetCaption(const QString& caption) = 0;
  // Closes the open database without a backup and returns the window to its state without one,
  // as the destroy command does it.
  virtual void ResetForDestroy() = 0;
  // The open database's persons table holds at least one row.
  virtual bool PersonsTableHasRows() = 0;
};

// Captions of the main window.
QString MainCaption();    // "Kinfolio  V2.7b"
QString DatabaseCaption();  // the open database's name, or MainCaption() with none open
QString BackupBanner();   // shown while a backup runs

// The data module's dialog that chooses a database descriptor (open, rename, destroy), its filter in
// the program's language.
FileRequest& DescriptorDialog();

// Runs one of the data module's file dialogs from the databases folder with the title and the
// proposed file name (the dialog keeps them, as the commands leave it).
std::optional<QString> RunFileDialog(FileRequest& dialog, const QString& title, const QString& fileName);

// The first-letter message.
void ShowFirstLetterMessage();

// The error box for a chosen file that is not a database descriptor (".kfo").
void ShowNotADescriptorMessage(const QString& path);

// The name a typed text gives a new or renamed database in the databases folder, or nothing after
// a message when the text cannot name one: the first letter as typed, then the name itself (empty,
// "." or "..", a digit first after a separator, too long for a file name).
std::optional<QString> DatabaseNameFromTypedText(const QString& typed);

// Create, once the typed name was accepted: makes the database's 15 files in the databases folder
// and reports the result by its cause.
void CreateDatabaseCommand(const QString& name);

// Rename, once the typed name was accepted: renames the 15 files of the chosen database to the
// name in the databases folder (never the open database) and reports.
void RenameDatabaseCommand(const QString& descriptorPath, const QString& name);

// Messages of the rename: one box per file that could not be renamed, then either the success box
// or a last box saying that nothing was renamed.
// descriptorPath: the database renamed, named when another program holds it.
void ReportRename(const RenameResult& result, const QString& descriptorPath = QString());

// Destroy, after its file dialog: checks the chosen file, resets the window, asks, deletes and
// reports. Returns true when it went as far as deleting (the caller then zeroes its person count).
bool DestroyDatabaseCommand(const QString& chosenPath, CommandWindow& window);

// Backup of the open database into a zip file that the user names.
void BackupDatabaseCommand(CommandWindow& window);

// The failure of a backup or an automatic backup: the database, the zip file and the cause (a full
// disk, a file that cannot be written, a file held by another program, or what went wrong).
QString BackupFailureText(bool french, const QString& displayName, const QString& zipPath, const QString& error);

// Restore of a zip file that the user picks, into that file's folder.
void RestoreDatabaseCommand(CommandWindow& window);
// The refusal of a backup whose file `file` is missing or damaged.
QString DamagedBackupText(bool french, const QString& zipPath, const QString& file);
// The refusal of a backup that holds its file `file` twice.
QString FileHeldTwiceText(bool french, const QString& zipPath, const QString& file);

// The automatic backup of the open database into its "_AutoSave.zip" (no question).
void AutoSaveDatabaseCommand(CommandWindow& window);

}  // namespace kf
