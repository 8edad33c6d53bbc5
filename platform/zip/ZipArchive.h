// Zip archives of database files: writing a list of files under their bare names, listing, and
// extracting into one folder without ever writing outside it.
#pragma once
#include <QString>
#include <QHash>
#include <QStringList>

#include <functional>
#include <vector>

namespace kf::zip {

enum class AddMode {
  Update,   // entries of the same names are replaced, the archive's other entries stay
  Replace,  // the archive afterwards holds the listed files only
};

struct AddResult {
  int added = 0;  // files written into the archive; 0 after any failure
  QString error;  // empty on success
  bool ok() const { return error.isEmpty(); }
};

// Writes the files into the archive at zipPath, creating it when missing, each under its bare file
// name and in the order given (a replaced entry keeps its place). Files with the suffix of an
// already-compressed format (.zip, .jpg, .png...) are stored, the others deflated.
// The archive is written to a temporary file beside it and renamed over it only when everything
// succeeded, so after any failure the previous archive is intact. Refused before anything is
// written: an empty list, a file that is missing or cannot be read, two files with the same bare
// name, an archive path that is one of the files.
AddResult AddFiles(const QString& zipPath, const QStringList& files, AddMode mode);

// Names of the archive's entries in their stored order.
bool ListEntries(const QString& zipPath, QStringList& names, QString* error = nullptr);

struct PlannedFile {
  qint64 index = 0;  // entry index in the archive
  QString entry;     // name as stored
  QString target;    // folder + base name
  bool exists = false;  // something of that name is already in the folder
};

struct ExtractPlan {
  QString error;  // the archive or the folder is unusable; nothing else is set then
  std::vector<PlannedFile> files;
  // Entries that are not written: no usable file name ("..", "", control characters), a symbolic
  // link, a base name that an earlier entry already takes, or a target that is a folder.
  QStringList refused;
  bool ok() const { return error.isEmpty(); }
  QStringList existingTargets() const;
};

// What extracting the archive into folder would write. Folder names stored in the archive are not
// recreated: every entry is reduced to its base name ("a/b", "../b", "/tmp/b" and "a\b" all give
// "b" in folder); folder entries are skipped. With `onlyNames`, an entry whose base name is not one
// of them is refused as well, and any refused entry makes the plan an error: the archive is then
// extracted whole or not at all.
ExtractPlan PlanExtraction(const QString& zipPath, const QString& folder, const QStringList& onlyNames = {});
// The first name that the archive holds twice (its consistency check then refuses it); empty when it
// holds none or cannot be read.
QString NameHeldTwice(const QString& zipPath);

struct ExtractResult {
  int written = 0;  // files written into the folder
  QStringList refused;
  QString error;  // empty on success
  QString checkedBad;  // the base name of the entry that a check of ExtractChecks refused
  bool ok() const { return error.isEmpty(); }
};

// The bytes of an entry that ExtractChecks::beforeWriting sees.
constexpr qint64 kEntryHeadBytes = 0x10000;

// Checks of the entries of an extraction, all made before any file of the folder is replaced. An
// answer that is not empty (what is wrong) refuses the whole archive: nothing of the folder changes.
struct ExtractChecks {
  // Before an entry is written out: its base name, its size once inflated, and its first bytes (at
  // most kEntryHeadBytes), so that an entry can be refused without inflating it whole.
  std::function<QString(const QString& name, qint64 size, const QByteArray& head)> beforeWriting;
  // Once every entry is written out: the work file that holds each one, by its base name.
  std::function<QString(const QHash<QString, QString>& written, QString& badName)> whenWritten;
};

// Extracts the files of the plan, overwriting files of the same name. Every entry is first read
// completely (checksums verified) into a temporary file in the folder; only when all have been read
// are they renamed onto their targets. The files they replace are moved aside first and put back
// when any rename fails, so a damaged archive or a failure while renaming leaves the folder as it
// was. A target that is a symbolic link is replaced by the file, never written through. With
// `onlyNames` (see PlanExtraction) a plan with refused entries writes nothing. A journal written
// before the first rename lets FinishInterruptedRestores complete a placing whose process was killed.
// `checks` look at the entries first (see ExtractChecks).
ExtractResult ExtractAll(const QString& zipPath, const QString& folder, const QStringList& onlyNames = {},
                         const ExtractChecks& checks = {});

// Completes in folder every placing of an extraction whose process ended before it was done, so the
// folder holds the restored files throughout; then their journals go. Gives how many were finished.
// ExtractAll starts with it; a database is opened only after it ran in its folder.
int FinishInterruptedRestores(const QString& folder);

}  // namespace kf::zip
