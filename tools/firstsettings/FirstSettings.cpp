// Writes the first settings file of a program folder, when it has none: language not yet chosen
// (the program asks at its first start), no skin, no automatic backup, the date-format warning on,
// and the databases, workbook and GEDCOM folders at the user's data folder
// ($XDG_DATA_HOME/Kinfolio/, ~/.local/share/Kinfolio/ by default), which is created when missing.
// An existing settings file is never touched.
//
// Usage: kf_first_settings PROGRAM_DIR
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include "kinfolio/app/common/ConfigFile.h"

namespace {

int Fail(const QString& message) {
  QTextStream(stderr) << "kf_first_settings: " << message << '\n';
  return 1;
}

// The user's data folder with a trailing slash. A relative XDG_DATA_HOME is ignored, as the XDG base
// directory rules ask.
QString UserDataFolder() {
  QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
  if (dataHome.isEmpty() || !QDir::isAbsolutePath(dataHome)) dataHome = QDir::homePath() + QStringLiteral("/.local/share");
  return QDir::cleanPath(dataHome + QStringLiteral("/Kinfolio")) + QLatin1Char('/');
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 2) return Fail(QStringLiteral("usage: kf_first_settings PROGRAM_DIR"));
  const QString programDir = args[1];
  if (!QFileInfo(programDir).isDir()) return Fail(QStringLiteral("no program folder %1").arg(programDir));
  const QString configPath = QDir(programDir).filePath(QStringLiteral("Kinfolio.conf"));
  // A dangling link counts as an existing file too: it is the user's, not ours to replace.
  if (QFileInfo(configPath).exists() || QFileInfo(configPath).isSymLink()) return 0;

  using kf::ConfigField;
  kf::ConfigImage image;
  image.LanguageCode = '?';
  image.SkinActiveByte = 'N';
  image.AutoSaveByte = 'N';
  image.DateFormatWarningByte = 'Y';
  const QString dataDir = UserDataFolder();
  for (ConfigField f : {ConfigField::DatabasesDir, ConfigField::ExcelDir, ConfigField::GedcomDir})
    if (!kf::SetFolderSlot(image.Slot(f), dataDir))
      return Fail(QStringLiteral("the data folder %1 is longer than %2 bytes; set XDG_DATA_HOME to a shorter folder")
                      .arg(dataDir)
                      .arg(kf::kFolderPathMaxBytes));
  if (!QDir().mkpath(dataDir)) return Fail(QStringLiteral("cannot create the data folder %1").arg(dataDir));

  // Created exclusively, so that a settings file that appears meanwhile is never overwritten.
  {
    QFile f(configPath);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
      if (QFileInfo::exists(configPath)) return 0;
      return Fail(QStringLiteral("cannot create %1: %2").arg(configPath, f.errorString()));
    }
  }
  if (!kf::WriteConfigFields(configPath, image,
                             {ConfigField::LanguageCode, ConfigField::DatabasesDir, ConfigField::ExcelDir,
                              ConfigField::GedcomDir, ConfigField::SkinActive, ConfigField::AutoSave,
                              ConfigField::CurrentBase, ConfigField::DateFormatWarning},
                             false)) {
    QFile::remove(configPath);
    return Fail(QStringLiteral("cannot write %1").arg(configPath));
  }
  QTextStream(stdout) << "First settings written to " << configPath << "; data folder " << dataDir << '\n';
  return 0;
}
