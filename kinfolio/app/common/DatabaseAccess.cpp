/*
 * Works at both ends of a database's writability. Before any change, DatabaseReadOnlyCause probes
 * the folder and the table files and returns the first obstacle, which ReadOnlyDatabaseText puts
 * into words. After a failed write only the error message is left, so WriteFailureOf sorts it by
 * the system error text it contains, and WriteFailureText builds the user's notice from that class
 * and the path in the message. No state is kept between calls.
 */
#include "kinfolio/app/common/DatabaseAccess.h"

#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <sys/statvfs.h>
#include <unistd.h>

#include "kinfolio/app/common/Texts.h"
#include "platform/system/FileOps.h"
#include "platform/system/Paths.h"

namespace kf {
namespace {

// The 14 table files of a database, after its folder and base name.
constexpr const char* kTableSuffixes[] = {"_P.db", "_P.mb", "_P.px", "_E.db", "_E.mb", "_F.db", "_F.mb",
                                          "_F.px", "_M.db", "_S.db", "_S.mb", "_S.px", "_R.db", "_R.px"};

// A failed statvfs counts as not read-only, which leaves the answer to the access checks that
// follow it.
bool MountedReadOnly(const QString& path) {
  struct statvfs vfs;
  return ::statvfs(QFile::encodeName(path).constData(), &vfs) == 0 && (vfs.f_flag & ST_RDONLY) != 0;
}

QString SystemText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

}  // namespace

// The checks run from the widest cause to the narrowest, because a read-only mount would also make
// the folder and each file fail access, and the user would then be told of a lesser cause. The
// first obstacle found ends the search.
ReadOnlyCause DatabaseReadOnlyCause(const QString& descriptorPath) {
  QString folder = FolderOf(descriptorPath);
  if (folder.isEmpty()) folder = QStringLiteral("./");
  if (MountedReadOnly(folder)) return {ReadOnlyCause::ReadOnlyMount, folder};
  if (::access(QFile::encodeName(folder).constData(), W_OK) != 0)
    return {errno == EROFS ? ReadOnlyCause::ReadOnlyMount : ReadOnlyCause::FolderNotWritable, folder};
  // The four characters dropped are the extension: "/data/Smith.kfo" gives "/data/Smith", and then
  // "/data/Smith_P.db" as the first file tested.
  const QString base = DropLast4(descriptorPath);
  for (const char* suffix : kTableSuffixes) {
    const QString file = base + QLatin1String(suffix);
    // A table file that does not exist is passed over: its absence is not a reason to call the
    // database read-only.
    if (FileExists(file) && ::access(QFile::encodeName(file).constData(), W_OK) != 0)
      return {ReadOnlyCause::FileNotWritable, file};
  }
  return {};
}

// Expects a cause whose readOnly() is true; with None, `why` stays empty and the sentence would
// give no reason.
QString ReadOnlyDatabaseText(bool french, const QString& descriptorPath, const ReadOnlyCause& cause) {
  QString why;
  switch (cause.kind) {
    case ReadOnlyCause::ReadOnlyMount:
      why = TrIn(french, "son dossier %1 est sur un système de fichiers monté en lecture seule",
                 "its folder %1 is on a file system mounted read-only", cause.path);
      break;
    case ReadOnlyCause::FolderNotWritable:
      why = TrIn(french, "cet utilisateur ne peut pas écrire dans son dossier %1",
                 "this user may not write in its folder %1", cause.path);
      break;
    case ReadOnlyCause::FileNotWritable:
      why = TrIn(french, "son fichier %1 ne peut pas être écrit (lecture seule)",
                 "its file %1 cannot be written (read-only)", cause.path);
      break;
    case ReadOnlyCause::None: break;
  }
  return TrIn(french,
              "La base de données :\n%1\nne peut qu'être lue : %2.\n\nAucune modification ne peut y être enregistrée.",
              "The database :\n%1\ncan only be read: %2.\n\nNo change can be saved in it.", descriptorPath, why);
}

// The message must carry the strerror text in the language this process uses now, since the
// comparison is with the same text made afresh; otherwise the result is Other. An exceeded quota
// and a file over the size limit count as a full disk. The first group that matches wins.
WriteFailure WriteFailureOf(const QString& message) {
  const auto says = [&](int error) { return message.contains(SystemText(error)); };
  if (says(ENOSPC) || says(EDQUOT) || says(EFBIG)) return WriteFailure::DiskFull;
  if (says(EROFS) || says(EACCES) || says(EPERM) || message.contains(QLatin1String("the file is read-only")))
    return WriteFailure::ReadOnly;
  if (says(EBUSY) || says(ETXTBSY) || says(EAGAIN) || says(ENOLCK)) return WriteFailure::HeldElsewhere;
  return WriteFailure::Other;
}

QString WriteFailureText(bool french, const QString& message) {
  // The file the message names, as the user knows it: a table's journal stands for its table.
  static const QRegularExpression named(QStringLiteral("^(/[^:]*): "));
  // "/data/Smith_P.db-journal: ..." yields "/data/Smith_P.db". A message that does not start with
  // an absolute path and a colon leaves `file` empty, and the notice then has no file line.
  QString file = named.match(message).captured(1);
  if (file.endsWith(QLatin1String(".db-journal"))) file.chop(int(qstrlen("-journal")));
  QString words;
  switch (WriteFailureOf(message)) {
    case WriteFailure::DiskFull:
      words = TrIn(french, "Le disque de la base de données est plein : la modification n'a pas été enregistrée. "
                           "Libérez de la place sur ce disque et recommencez.",
                   "The disk of the database is full: the change was not saved. Make room on that disk and try again.");
      break;
    case WriteFailure::ReadOnly:
      words = TrIn(french, "Un fichier de la base de données est en lecture seule : la modification n'a pas été "
                           "enregistrée.",
                   "A file of the database is read-only: the change was not saved.");
      break;
    case WriteFailure::HeldElsewhere:
      words = TrIn(french, "Un fichier de la base de données est tenu par un autre programme : la modification n'a "
                           "pas été enregistrée. Fermez ce programme et recommencez.",
                   "A file of the database is held by another program: the change was not saved. Close that "
                   "program and try again.");
      break;
    case WriteFailure::Other: {
      static const QRegularExpression system(QStringLiteral("\\(([^()]+)\\)$"));
      // Only a parenthesis that closes the message is taken: "write failed (Input/output error)"
      // adds " (Input/output error)" to the words, and without one the sentence just ends.
      const QString why = system.match(message).captured(1);
      words = TrIn(french, "La modification n'a pas été enregistrée", "The change was not saved") +
              (why.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(why)) + QLatin1Char('.');
      break;
    }
  }
  if (!file.isEmpty()) words += TrIn(french, "\n\nFichier : %1", "\n\nFile: %1", file);
  return words;
}

}  // namespace kf
