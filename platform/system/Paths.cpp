/*
 * Splits and joins paths as plain text without touching the disk; a folder keeps its final slash,
 * so joining it to a name is bare concatenation.
 */
#include "platform/system/Paths.h"

namespace kf {

QString FolderOf(const QString& path) {
  const int i = path.lastIndexOf(QLatin1Char('/'));
  return i < 0 ? QString() : path.left(i + 1);
}

QString FileNameOf(const QString& path) {
  const int i = path.lastIndexOf(QLatin1Char('/'));
  return i < 0 ? path : path.mid(i + 1);
}

QString DropLast4(const QString& name) {
  // A text of exactly 4 characters also gives an empty result.
  return name.size() <= 4 ? QString() : name.left(name.size() - 4);
}

QString JoinPath(const QString& folder, const QString& name) { return folder + name; }

QString WithTrailingSlash(const QString& folder) {
  if (folder.isEmpty() || folder.endsWith(QLatin1Char('/'))) return folder;
  return folder + QLatin1Char('/');
}


}  // namespace kf
