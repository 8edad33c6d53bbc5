// Small databases on disk for the command tests: the 15 files of a database, each holding its own
// name, so that a test sees which file went where.
#pragma once
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>
#include <zip.h>

#include "TestSupport.h"
#include "kinfolio/app/ProgramState.h"
#include "kinfolio/app/common/DatabaseFiles.h"
#include "kinfolio/shell/DatabaseCommands.h"
#include "platform/dialogs/Dialogs.h"

namespace kf::test {

inline QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline bool WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Writes the 15 files of folder+base; each holds "base" + suffix, except the suffixes left out.
inline void MakeDatabase(const QString& folder, const QString& base, const QStringList& without = {}) {
  for (const QString& s : BackupSuffixes())
    if (!without.contains(s)) WriteBytes(folder + base + s, (base + s).toUtf8());
}

// The 15 files of a database that a restore can read (a restore checks every table of a backup):
// made from the program's templates.
inline void MakeTableDatabase(const QString& folder, const QString& base) {
  DatabaseFileSet files;
  const CreateResult r = CreateDatabaseFiles(BuildProgramDir(), folder, base, files);
  EXPECT_TRUE(r.ok()) << r.file.toStdString();
}

// The names of the files in a folder, sorted.
inline QStringList FilesIn(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// An archive with the given entry names (stored as written, "../x" included), each holding its name.
inline bool MakeZip(const QString& zipPath, const QStringList& entries) {
  int err = 0;
  zip_t* za = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!za) return false;
  QList<QByteArray> keep;
  for (const QString& e : entries) {
    keep << e.toUtf8();
    zip_source_t* src = zip_source_buffer(za, keep.last().constData(), zip_uint64_t(keep.last().size()), 0);
    if (!src || zip_file_add(za, keep.last().constData(), src, ZIP_FL_ENC_UTF_8) < 0) {
      zip_discard(za);
      return false;
    }
  }
  return zip_close(za) == 0;
}

// An archive of the given entries (names stored as written) and their bytes.
inline bool MakeZipOf(const QString& zipPath, const QList<std::pair<QString, QByteArray>>& entries) {
  int err = 0;
  zip_t* za = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!za) return false;
  for (const auto& [name, bytes] : entries) {
    zip_source_t* src = zip_source_buffer(za, bytes.constData(), zip_uint64_t(bytes.size()), 0);
    if (!src || zip_file_add(za, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) < 0) {
      zip_discard(za);
      return false;
    }
  }
  return zip_close(za) == 0;
}

// The texts of the message boxes shown so far.
inline QStringList MessageTexts(const FakeDialogs& dialogs) {
  QStringList t;
  for (const MessageRequest& m : dialogs.messages) t << m.text;
  return t;
}

// Runs unzip with the arguments; its output, or nothing when it failed.
inline bool RunUnzip(const QStringList& args, QByteArray* out = nullptr) {
  QProcess p;
  p.start(QStringLiteral("unzip"), args);
  if (!p.waitForFinished(30000)) return false;
  if (out) *out = p.readAllStandardOutput();
  return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The command flows without windows: the program state reset to English with its databases folder
// in a temporary home, and scripted dialogs.
class FlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    PS.settings.LanguageCode = 'E';
    PS.settings.DatabasesDir = home.sub("dbs");
  }
  QStringList texts() const { return MessageTexts(dialogs.fake); }
  TempHome home;
  ScopedFakeDialogs dialogs;
};

}  // namespace kf::test
