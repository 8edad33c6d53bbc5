#include "kinfolio/app/common/UserFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include "kinfolio/app/common/ConfigFile.h"
#include "platform/system/FileOps.h"
#include "platform/system/Paths.h"
#include "platform/system/Registry.h"

namespace kf {

QString UserConfigFolder() { return FolderOf(RegistryFilePath()); }

QString UserSettingsPath() { return UserConfigFolder() + QStringLiteral("Kinfolio.conf"); }

QString UserDataFolder() {
  // A relative XDG_DATA_HOME is ignored, as the XDG base directory rules ask.
  QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
  if (dataHome.isEmpty() || !QDir::isAbsolutePath(dataHome)) dataHome = QDir::homePath() + QStringLiteral("/.local/share");
  return QDir::cleanPath(dataHome + QStringLiteral("/Kinfolio")) + QLatin1Char('/');
}

QString MadeUserDataFolder() {
  const QString dir = UserDataFolder();
  QDir().mkpath(dir);
  return dir;
}

FirstSettingsResult MakeFirstSettings() {
  FirstSettingsResult r;
  r.path = UserSettingsPath();
  r.dataDir = UserDataFolder();
  // A dangling link counts as an existing file too: it is the user's, not ours to replace.
  if (QFileInfo(r.path).exists() || QFileInfo(r.path).isSymLink()) {
    r.status = FirstSettingsResult::Existing;
    return r;
  }
  ConfigImage image;
  image.LanguageCode = '?';
  image.SkinActiveByte = 'N';
  image.AutoSaveByte = 'N';
  image.DateFormatWarningByte = 'Y';
  for (ConfigField f : {ConfigField::DatabasesDir, ConfigField::ExcelDir, ConfigField::GedcomDir})
    if (!SetFolderSlot(image.Slot(f), r.dataDir)) {
      r.error = QStringLiteral("the data folder %1 is longer than %2 bytes; set XDG_DATA_HOME to a shorter folder")
                    .arg(r.dataDir)
                    .arg(kFolderPathMaxBytes);
      return r;
    }
  if (!QDir().mkpath(r.dataDir)) {
    r.error = QStringLiteral("cannot create the data folder %1").arg(r.dataDir);
    return r;
  }
  if (!QDir().mkpath(UserConfigFolder())) {
    r.error = QStringLiteral("cannot create the folder %1").arg(UserConfigFolder());
    return r;
  }
  // Written whole under a temporary name, then renamed to its name unless that exists:
  // a program that starts meanwhile reads either no file or the whole of it, and never loses its own.
  QTemporaryFile temp(UserConfigFolder() + QStringLiteral("Kinfolio.conf.XXXXXX"));
  if (!temp.open()) {
    r.error = QStringLiteral("cannot create %1: %2").arg(r.path, temp.errorString());
    return r;
  }
  temp.close();
  if (!WriteConfigFields(temp.fileName(), image,
                         {ConfigField::LanguageCode, ConfigField::DatabasesDir, ConfigField::ExcelDir,
                          ConfigField::GedcomDir, ConfigField::SkinActive, ConfigField::AutoSave,
                          ConfigField::CurrentBase, ConfigField::DateFormatWarning},
                         false)) {
    r.error = QStringLiteral("cannot write %1").arg(r.path);
    return r;
  }
  QFile::setPermissions(temp.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                             QFileDevice::ReadOther);
  if (!RenameNoReplace(temp.fileName(), r.path)) {
    if (PathExists(r.path) || QFileInfo(r.path).isSymLink()) {
      r.status = FirstSettingsResult::Existing;
      return r;
    }
    r.error = QStringLiteral("cannot create %1").arg(r.path);
    return r;
  }
  temp.setAutoRemove(false);
  r.status = FirstSettingsResult::Created;
  return r;
}

}  // namespace kf
