/*
 * Asks the operating system whether a folder can take new files and, separately, words the
 * refusal. Neither function calls the other.
 */
#include "kinfolio/app/ImportChecks.h"

#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include "kinfolio/app/common/Texts.h"

namespace kf {

bool FolderTakesNewFiles(const QString& folder) {
  // A missing path or a plain file ends here; access() alone would also accept a writable
  // executable file.
  if (!QFileInfo(folder).isDir()) return false;
  // The system's own answer for this user: permissions, access lists and read-only mounts.
  return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

QString FolderNotWritableText(bool french, const QString& database, const QString& folder) {
  return TrIn(french,
              "La base \"%1\" ne peut pas être créée :\nle dossier\n\n%2\n\nne peut pas être écrit. Aucun fichier "
              "n'a été créé.",
              "The database \"%1\" cannot be created:\nthe folder\n\n%2\n\ncannot be written. No file has been "
              "created.",
              database, folder);
}

}  // namespace kf
