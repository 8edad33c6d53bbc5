// Names of a database's files, the rules for a new database name, and the creation of a new
// database from the template files of the program folder.
#pragma once
#include <QString>
#include <QStringList>

namespace kf {

// The content of the descriptor template "KFO.ref" and so of every descriptor the programs write:
// one signature line, which the desktop's type of the database files recognises (a file manager
// then knows a database from an empty text file). The programs never read it: a descriptor of any
// content, an empty one included, opens.
inline constexpr char kDescriptorSignature[] = "KINFOLIO-DATABASE\n";

// The 15 template files of the program folder, in the order they are copied.
const QStringList& TableTemplates();
// What each template becomes after the folder and the database name: ".kfo", "_F.db", ...
const QStringList& TemplateDestinations();

// The files of one database (the descriptor, the 14 table files in copy order) and the six table
// names without folder (families, persons, events, multimedia, sources, repositories).
struct DatabaseFileSet {
  QString descriptor;
  QStringList tableFiles;
  QStringList tableNames;
};
// `folder` ends with "/" (one is added otherwise).
DatabaseFileSet MakeDatabaseFileSet(const QString& folder, const QString& name);

// True when the first character is an ASCII letter A-Z or a-z.
bool DatabaseNameStartsWithLetter(const QString& text);
// The part after the last "/" or "\", at most 999 characters, blanks and hyphens made underscores.
QString NormalizeDatabaseName(const QString& text);
// A name that can name the files of a database: it starts with a letter, is not "." or "..", holds
// no separator or control character, and its longest file name (the automatic backup, name +
// "_AutoSave.zip") fits the 255 bytes of a Linux file name. `why` says what is wrong.
bool IsUsableDatabaseName(const QString& name, QString* why = nullptr);

// OpenElsewhere: another program holds the name's lock (a staged build only).
enum class CreateFailure { None, BadName, TemplateMissing, TargetExists, CopyFailed, OpenElsewhere };
struct CreateResult {
  CreateFailure failure = CreateFailure::None;
  QString file;  // the template or target concerned
  bool ok() const { return failure == CreateFailure::None; }
};

// Makes the 15 files of a new database `name` in `folder` from the templates in `programDir`, and
// fills `files` with its file set. Nothing is created unless every template exists and no target
// does; a copy that fails removes the files this call made, so that a failure leaves no debris.
CreateResult CreateDatabaseFiles(const QString& programDir, const QString& folder, const QString& name,
                                 DatabaseFileSet& files);

}  // namespace kf
