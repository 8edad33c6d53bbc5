// File work of the database commands: renaming and destroying the files of a database, the backup file
// list and the zip backup, automatic backup and restore procedures. No window, no message: the toolbar
// handlers ask the questions and show the results.
#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

#include "kinfolio/app/common/DatabaseLock.h"

namespace kf {

// Suffixes of a database's 15 files (after folder + base name), in the order of each command.
const QStringList& BackupSuffixes();   // descriptor, then .db, .mb, .px, each group by table letter
const QStringList& RenameSuffixes();   // descriptor, then .db, .px, .mb
const QStringList& DestroySuffixes();  // the 14 table files

// The 15 files that both zip backups store, in their order: folder + baseName + each suffix.
QStringList BackupFileList(const QString& folder, const QString& baseName);

// A descriptor path names a database only when it ends with ".kfo" (any case) and has a name before it.
bool IsDescriptorPath(const QString& path);

// Same database: the folders resolve to the same place and the base names are equal.
bool SameDatabase(const QString& descriptorA, const QString& descriptorB);

// ---- Rename -------------------------------------------------------------------------------------

struct FileMove {
  QString from, to;
};

struct RenameResult {
  enum Status {
    Renamed,         // all 15 files carry the new name
    OpenDatabase,    // the chosen database is the open one: nothing done
    Refused,         // a file is missing or a target exists: nothing done
    RolledBack,      // a move failed; the files already moved were given their old names back
    OpenElsewhere,   // another program holds the database (holder): nothing done
  };
  Status status = Refused;
  LockHolder holder;
  QVector<FileMove> failed;          // the moves that were refused or failed, in rename order
  QVector<FileMove> rollbackFailed;  // moves back that failed (the file keeps its new name)
};

// Renames the 15 files of the database of descriptorPath to newBase (folder + new name). Every file
// is checked first; a rename never replaces a file; a failure half-way puts back what was moved. The
// database's lock is held throughout: a database that another program holds is not renamed.
// openDescriptorPath is the open database's descriptor (empty when none is open).
RenameResult RenameDatabaseFiles(const QString& descriptorPath, const QString& newBase,
                                 const QString& openDescriptorPath);

// ---- Destroy ------------------------------------------------------------------------------------

struct DestroyResult {
  bool complete = false;   // every table file gone and the descriptor deleted
  QStringList notDeleted;  // files that exist and could not be deleted
  bool openElsewhere = false;  // another program holds the database (holder): nothing deleted
  LockHolder holder;
};

// Deletes the 14 table files of the database, then its descriptor when all of them are gone.
// A missing table file counts as deleted. The descriptor is kept when anything is left. The
// database's lock is held throughout: a database that another program holds is not touched.
DestroyResult DestroyDatabaseFiles(const QString& descriptorPath);

// ---- Zip backups --------------------------------------------------------------------------------

// Proposed zip path of a manual backup and path of the automatic backup (both in the databases folder).
QString BackupZipPath(const QString& databasesDir, const QString& baseName);
QString AutoSaveZipPath(const QString& databasesDir, const QString& baseName);

// True when zipPath is (or resolves to) one of the files: a backup may never be written over them.
bool IsOneOfFiles(const QString& zipPath, const QStringList& files);

struct BackupResult {
  int count = 0;  // files stored; 15 on success
  QString error;  // empty on success
  bool ok() const { return error.isEmpty() && count == 15; }
};

// Writes the backup file list of the database in sourceDir into zipPath. A manual backup
// (replaceArchive) leaves the archive with exactly the 15 files; the automatic one replaces the
// entries of the same names. The archive is replaced only when complete: after a failure the
// previous archive is untouched.
BackupResult WriteBackupZip(const QString& zipPath, const QString& sourceDir, const QString& baseName,
                            bool replaceArchive);

struct RestorePlan {
  QString error;               // the archive cannot be read
  QString heldTwice;           // with error: the file the archive holds twice, when that is why
  QString folder;              // where the entries go: the zip file's folder
  QString namedDescriptor;     // the zip path without ".zip" + ".kfo": a database named like the zip
  bool namedDescriptorExists = false;
  QStringList existingTargets;  // files in folder that the extraction would overwrite
  QString restoredDescriptor;   // the descriptor of the database that the archive restores
  // Whether to ask before extracting, and what to name in the question.
  bool mustAsk() const { return namedDescriptorExists || !existingTargets.isEmpty(); }
  QString askedPath() const;
  bool askedIsDatabase() const;
};

RestorePlan PlanRestore(const QString& zipPath);

struct RestoreResult {
  int written = 0;
  QString error;
  QString damagedFile;  // the backup's file (its name) that is missing or damaged
  bool openElsewhere = false;  // another program holds the database restored (holder): nothing written
  LockHolder holder;
  QString descriptor;  // the database restored
  bool ok() const { return error.isEmpty() && written == 15; }
};

// Extracts every entry of the archive into its folder under the entry's base name, overwriting
// files of the same name; nothing is ever written outside that folder, and a damaged archive, or one
// holding an entry that is not one of the database's 15 files, writes nothing. Every table of the
// backup is read and checked (header, blocks against the file's size, index, memos) before any file
// is replaced: a backup that lacks one of the 15 files or holds a damaged table writes nothing and
// names that file. The restored database's lock is held throughout: one that another program holds
// is not written. Success needs exactly 15 files written.
RestoreResult RestoreZip(const QString& zipPath);

// What a killed restore or database build left in folder: a restore's placing is finished (the folder
// then holds the restored files), a restore's and a build's hidden work files go, and so do the lock
// files of holders that are gone (but for one that records a create in progress, which the open of
// its database reads). Run at start in the databases folder and before a database is opened from its
// own folder.
void FinishInterruptedWork(const QString& folder);

}  // namespace kf
