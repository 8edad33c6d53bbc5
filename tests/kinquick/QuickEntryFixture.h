// A program folder of its own for each Kinquick case: the templates and the five empty bases of the
// build, and the registry entry pointing at it; and a user of its own: a settings file in the user's
// configuration folder and the bases in the user's data folder.
#pragma once
#include <QDir>
#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

#include <memory>

#include "support/TestSupport.h"
#include "kinfolio/app/common/DatabaseFiles.h"
#include "kinquick/QuickEntryTable.h"
#include "platform/db/TableFile.h"
#include "platform/system/Registry.h"

namespace kf::kinquick::test {

// A quick-entry row with its id, names, sex and links; the other fields empty.
inline db::Row BaseRow(qint64 id, const QString& nom, const QString& prenom = QString(), const QString& sexe = QString(),
                       qint64 pere = 0, qint64 mere = 0, qint64 epoux = 0) {
  db::Row r(kQuickEntryFieldCount);
  if (id > 0) r[Id_perso] = id;
  if (!nom.isEmpty()) r[Nom] = nom;
  if (!prenom.isEmpty()) r[Prenom] = prenom;
  if (!sexe.isEmpty()) r[Sexe] = sexe;
  if (pere) r[Id_pere] = pere;
  if (mere) r[Id_mere] = mere;
  if (epoux) r[Id_epoux] = epoux;
  return r;
}

// Settings of full size with the language, the databases folder and the current base.
inline QByteArray SettingsBytes(char language, const QByteArray& databasesDir, qint32 base) {
  QByteArray b(955, '\0');
  b[40] = language;
  b.replace(45, databasesDir.size(), databasesDir);
  b[945] = 'N';
  qToLittleEndian<qint32>(base, b.data() + 949);
  return b;
}

class ProgramFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home = std::make_unique<kf::test::TempHome>();
    programDir = home->sub(QStringLiteral("program"));
    databasesDir = home->sub(QStringLiteral("dbs"));
    const QString build = kf::test::BuildProgramDir();
    QStringList files = TableTemplates();
    for (int b = 1; b <= kBaseCount; ++b)
      files << QuickEntryTableName(b) + QStringLiteral(".db") << QuickEntryTableName(b) + QStringLiteral(".px");
    for (const QString& f : files) ASSERT_TRUE(QFile::copy(build + f, programDir + f)) << f.toStdString();
    ASSERT_TRUE(WriteRegistryPathValue(programDir));
    WriteSettings(SettingsBytes('E', databasesDir.toUtf8(), 1));
  }
  void TearDown() override { home.reset(); }

  void WriteSettings(const QByteArray& bytes) { ASSERT_TRUE(home->writeSettings(bytes)); }
  QByteArray Settings() { return home->readFile("config/Kinfolio/Kinfolio.conf"); }
  // The user's base (its table without extension), copied from the program folder's empty one when
  // the user has none yet, as Kinquick does at its first use.
  QString UserBase(int base) {
    const QString name = QuickEntryTableName(base);
    const QString data = home->dataDir();
    QDir().mkpath(data);
    for (const char* ext : {".db", ".px"})
      if (!QFile::exists(data + name + ext)) QFile::copy(programDir + name + ext, data + name + ext);
    for (const char* ext : {".db", ".px"}) QFile::setPermissions(data + name + ext, QFile::ReadOwner | QFile::WriteOwner);
    return data + name;
  }
  void AddBaseRows(int base, const QVector<db::Row>& rows) {
    auto file = db::OpenParadoxTable(UserBase(base));
    for (const db::Row& r : rows) file->insertRow(r);
  }
  QVector<db::Row> BaseRowsOnDisk(int base) { return db::OpenParadoxTable(home->dataDir() + QuickEntryTableName(base))->readAll(); }

  std::unique_ptr<kf::test::TempHome> home;
  QString programDir, databasesDir;
};

}  // namespace kf::kinquick::test
