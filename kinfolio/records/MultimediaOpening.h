// Opening a multimedia file with the desktop's program for its type. Only documents are handed to
// the desktop: a program, a script or a desktop entry named by the data is never started, and the
// current folder of the program is never changed.
#pragma once
#include <QString>

namespace kf {

enum class MultimediaFileKind {
  Empty,       // no file name
  MissingFolder,  // the folder of the file does not exist
  Missing,     // the folder exists, the file does not
  Folder,      // the name is a folder's
  Program,     // an executable file, a script or a desktop entry
  Document,    // a file that the desktop may open
};

// What the file named by `path` is. A relative name is taken inside `baseFolder`.
MultimediaFileKind ClassifyMultimediaFile(const QString& path, const QString& baseFolder);
// The absolute path of a file name as ClassifyMultimediaFile reads it.
QString MultimediaFilePath(const QString& path, const QString& baseFolder);

// Opens the file of a multimedia row: two beeps for an empty name, a message in the current language
// for a file that is missing, a folder or a program (nothing is started then) or that the desktop
// cannot open; otherwise the desktop opens it. Relative names are taken inside the open database's
// folder.
void OpenMultimediaFile(const QString& fileName);

}  // namespace kf
