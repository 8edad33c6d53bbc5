/*
 * Turns a stored picture name into a path on this system, optionally checked on disk, and extracts
 * its extension.
 */
#include "platform/image/PicturePath.h"

#include <QDir>
#include <QFile>

#include <algorithm>

#include <sys/stat.h>

namespace kf {

QString PicturePath(const QString& stored, const QString& databaseFolder) {
  QString p = stored.trimmed();
  if (p.isEmpty()) return {};
  p.replace(u'\\', u'/');
  // "C:\photos\a.JPG" becomes "/photos/a.JPG"; "C:a.jpg" becomes "a.jpg" and is then taken as
  // relative.
  if (p.size() >= 2 && p.at(1) == u':' && p.at(0).isLetter()) p = p.mid(2);
  if (p.startsWith(u'/')) return QDir::cleanPath(p);
  return QDir::cleanPath(QDir(databaseFolder).absoluteFilePath(p));
}

QString ExistingPicturePath(const QString& stored, const QString& databaseFolder) {
  const QString p = PicturePath(stored, databaseFolder);
  if (p.isEmpty()) return {};
  struct stat st;
  if (::stat(QFile::encodeName(p).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  return p;
}

QString PictureExtension(const QString& stored) {
  const qsizetype cut = std::max({stored.lastIndexOf(u'/'), stored.lastIndexOf(u'\\'), stored.lastIndexOf(u':')});
  const qsizetype dot = stored.lastIndexOf(u'.');
  // In "photos.old\a" the dot at 6 lies before the separator at 10, so there is no extension.
  if (dot < 0 || dot < cut) return {};
  return stored.mid(dot).toUpper();
}

}  // namespace kf
