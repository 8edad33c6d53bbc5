/*
 * Decides whether a file named by the data goes to the desktop, and passes it on if so.
 * OpenMultimediaFile classifies the name and builds its full path, both against the open
 * database's folder, then shows why the file stays closed or asks the desktop to open it. The
 * classification returns at the first test that settles the matter, so the tests that read the
 * file come after those for an empty name, a folder and a missing file.
 */
#include "kinfolio/records/MultimediaOpening.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

#include "kinfolio/app/ProgramState.h"
#include "kinfolio/app/Texts.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/system/Shell.h"

namespace kf {

namespace {

// Types that the desktop would run rather than show.
bool ProgramType(const QMimeType& type) {
  static const char* const programs[] = {
      "application/x-executable",     "application/x-pie-executable", "application/x-sharedlib",
      "application/x-shellscript",    "application/x-desktop",        "application/x-msdownload",
      "application/x-ms-dos-executable", "application/x-msi",         "application/x-ms-shortcut",
      "application/x-bat",            "application/x-java-archive",   "application/vnd.appimage",
      "application/x-perl",           "text/x-python",                "text/x-python3",
      "application/x-ruby",           "application/x-csh",            "application/x-executable-script"};
  // A derived type matches too, so a type whose parent is in the list counts as a program without
  // an entry of its own.
  for (const char* p : programs)
    if (type.inherits(QLatin1String(p))) return true;
  return false;
}

bool StartsWithInterpreterLine(const QString& path) {
  // A file that cannot be read counts as having no interpreter line and goes on to the type tests.
  // An empty or one-byte file gives a shorter read and does not match either.
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  return f.read(2) == "#!";
}

}  // namespace

QString MultimediaFilePath(const QString& path, const QString& baseFolder) {
  // With the base folder "/data/tree", the name "img/../a.jpg" becomes "/data/tree/a.jpg". Without
  // a base folder a relative name is tidied but stays relative.
  if (QDir::isAbsolutePath(path) || baseFolder.isEmpty()) return QDir::cleanPath(path);
  return QDir::cleanPath(QDir(baseFolder).filePath(path));
}

MultimediaFileKind ClassifyMultimediaFile(const QString& path, const QString& baseFolder) {
  if (path.isEmpty()) return MultimediaFileKind::Empty;
  const QFileInfo info(MultimediaFilePath(path, baseFolder));
  if (info.isDir()) return MultimediaFileKind::Folder;
  if (!info.exists()) return info.dir().exists() ? MultimediaFileKind::Missing : MultimediaFileKind::MissingFolder;
  // One execute bit is enough, whoever it is granted to, so a picture that carries such a bit is
  // classed as a program as well.
  const QFile::Permissions exec = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther | QFile::ExeUser;
  if (info.permissions() & exec) return MultimediaFileKind::Program;
  const QString file = info.absoluteFilePath();
  if (info.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) == 0) return MultimediaFileKind::Program;
  if (StartsWithInterpreterLine(file)) return MultimediaFileKind::Program;
  // The type is asked for twice because name and content can disagree: the default match may look
  // into the file, the extension match goes by the name alone. Either answer is enough to refuse
  // the file.
  const QMimeDatabase types;
  if (ProgramType(types.mimeTypeForFile(file, QMimeDatabase::MatchDefault)) ||
      ProgramType(types.mimeTypeForFile(file, QMimeDatabase::MatchExtension)))
    return MultimediaFileKind::Program;
  return MultimediaFileKind::Document;
}

void OpenMultimediaFile(const QString& fileName) {
  const MultimediaFileKind kind = ClassifyMultimediaFile(fileName, PS.database.OpenDatabaseDir);
  const QString file = MultimediaFilePath(fileName, PS.database.OpenDatabaseDir);
  switch (kind) {
    case MultimediaFileKind::Empty:
      Shell().Beep(BeepKind::Default);
      Shell().Beep(BeepKind::Default);
      return;
    case MultimediaFileKind::MissingFolder:
      Dialogs().Error(Tr("Chemin introuvable", "Unknown path"));
      return;
    case MultimediaFileKind::Missing:
      Dialogs().Error(Tr("Désolé, mais l'objet suivant :\n\" %1 \"\n ne peut pas être ouvert dans la configuration "
                         "actuelle.",
                         "Sorry, but the following object :\n\n %1 \n\n cannot be opened with the current "
                         "configuration.",
                         file));
      return;
    case MultimediaFileKind::Folder:
      Dialogs().Error(Tr("%1\n\nest un dossier et non un fichier : il n'est pas ouvert.",
                         "%1\n\nis a folder, not a file: it is not opened.", file));
      return;
    case MultimediaFileKind::Program:
      Dialogs().Error(Tr("Le fichier %1  est un programme ou un script.\n\nPar sécurité, Kinfolio ne lance pas "
                         "les programmes nommés par les données.",
                         "File %1  is a program or a script.\n\nFor safety, Kinfolio does not start programs "
                         "named by the data.",
                         file));
      return;
    case MultimediaFileKind::Document:
      break;
  }
  // Only the Document case gets this far, since the others have returned after their message or
  // beeps.
  if (!Shell().OpenUrl(file))
    Dialogs().Error(Tr("Le fichier %1  ne peut pas être ouvert : aucune application n'est choisie pour ce type "
                       "de fichier.\n\nChoisissez-en une dans les paramètres du bureau (applications par défaut).",
                       "File %1  cannot be opened: no application is set for this type of file.\n\nChoose one in "
                       "the desktop's settings (default applications).",
                       file));
}

}  // namespace kf
