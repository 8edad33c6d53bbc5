#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace kf::test {

QString TestDataDir() { return QStringLiteral(KF_SOURCE_DIR "/tests/data/"); }
QString ToolsDir() { return QStringLiteral(KF_SOURCE_DIR "/tests/tools/"); }
QString ExtraTestDataDir() {
  const QString dir = QStringLiteral(KF_SHARED_DIR "/testdata/");
  return QFileInfo(dir).isDir() ? dir : QString();
}
QString BuildProgramDir() { return QStringLiteral(KF_PROGRAM_DIR "/"); }

TempHome::TempHome() : hadXdg_(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")) {
  oldXdg_ = qgetenv("XDG_CONFIG_HOME");
  QDir().mkpath(dir_.path() + QStringLiteral("/config"));
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir_.path() + QStringLiteral("/config")));
}

TempHome::~TempHome() {
  if (hadXdg_)
    qputenv("XDG_CONFIG_HOME", oldXdg_);
  else
    qunsetenv("XDG_CONFIG_HOME");
}

QString TempHome::path() const { return dir_.path() + QLatin1Char('/'); }

QString TempHome::sub(const QString& name) const {
  QDir().mkpath(path() + name);
  return path() + name + QLatin1Char('/');
}

bool TempHome::writeFile(const QString& relPath, const QByteArray& bytes) const {
  QFile f(path() + relPath);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray TempHome::readFile(const QString& relPath) const {
  QFile f(path() + relPath);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool HaveCommand(const QString& name) { return !QStandardPaths::findExecutable(name).isEmpty(); }

}  // namespace kf::test
