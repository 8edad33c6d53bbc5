/*
 * Finds the program's folder, first from a small INI file and otherwise from the place of the
 * running executable. The INI path is worked out anew for each read and write, so both follow the
 * environment as it stands at that moment. A folder named by the INI file counts only when the
 * marker file is found in it.
 */
#include "platform/system/Registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "platform/system/FileOps.h"
#include "platform/system/Paths.h"

namespace kf {

QString RegistryFilePath() {
  QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
  return base + QStringLiteral("/Kinfolio/registry.ini");
}

RegistryLookup ReadRegistryPathValue() {
  RegistryLookup r;
  QByteArray bytes;
  if (!ReadWholeFile(RegistryFilePath(), bytes)) return r;
  const QString section = QString::fromLatin1(kRegistrySection);
  bool inSection = false;
  const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
  for (QString line : lines) {
    line = line.trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#'))) continue;
    if (line.startsWith(QLatin1Char('['))) {
      if (!line.endsWith(QLatin1Char(']'))) {
        inSection = false;
        continue;
      }
      // Letter case and spaces inside the brackets don't matter; a header with another name ends
      // the section.
      inSection = line.mid(1, line.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) == 0;
      if (inSection) r.keyOpened = true;
      continue;
    }
    if (!inSection) continue;
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq < 0) continue;
    if (line.left(eq).trimmed().compare(QLatin1String("Path"), Qt::CaseInsensitive) != 0) continue;
    QString value = line.mid(eq + 1).trimmed();
    // The size test leaves a value that is one lone quote as it is, since that character both
    // starts and ends it.
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
      value = value.mid(1, value.size() - 2);
    // Reading goes on after a match, so of several "Path" lines the last one wins, even when its
    // value is empty.
    r.path = value;
  }
  return r;
}

bool WriteRegistryPathValue(const QString& programDir) {
  const QString file = RegistryFilePath();
  QDir().mkpath(FolderOf(file));
  // One arg call fills both markers, so a "%1" inside programDir stays plain text.
  const QString text = QStringLiteral("[%1]\nPath=%2\n").arg(QString::fromLatin1(kRegistrySection), programDir);
  return WriteFileAtomic(file, text.toUtf8());
}

QString RunningExecutableDir() {
  // The kernel's link to the executable names the file itself, whatever link started it.
  QString dir = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
  // canonicalPath is empty when the link can't be resolved; the application's own path needs an
  // application object.
  if (dir.isEmpty() && QCoreApplication::instance()) dir = QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath();
  return WithTrailingSlash(dir);
}

QString FindProgramDir(const QString& markerFile) {
  const RegistryLookup r = ReadRegistryPathValue();
  if (!r.path.isEmpty()) {
    const QString dir = WithTrailingSlash(r.path);
    if (QFileInfo(dir + markerFile).isFile()) return dir;
  }
  return RunningExecutableDir();
}

}  // namespace kf
