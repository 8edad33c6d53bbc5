#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "kinfolio/shell/Forms.h"
#include "kinfolio/shell/MainWindow.h"
#include "kinfolio/app/ProgramState.h"
#include "kinfolio/app/Settings.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/system/Registry.h"

using namespace kf;

namespace {

// A settings file of the given length filled with "x", with fields placed by the test.
QByteArray Filled(int length) { return QByteArray(length, 'x'); }

void Put(QByteArray& file, int offset, const QByteArray& bytes) {
  if (file.size() < offset + bytes.size()) file.resize(offset + bytes.size(), 'x');
  file.replace(offset, bytes.size(), bytes);
}

class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    PS.settings.ProgramDir = home.sub("prog");
    existing = home.sub("dbs");
    home.sub("config/Kinfolio");
  }
  // The user's settings file and data folder, never the program folder.
  QString conf() const { return home.settingsPath(); }
  QString data() const { return home.dataDir(); }
  void write(const QByteArray& bytes) {
    ASSERT_TRUE(QDir().mkpath(home.path() + "config/Kinfolio"));
    QFile f(conf());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QByteArray read() const {
    QFile f(conf());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  test::TempHome home;
  QString existing;
  ScopedFakeDialogs dialogs;
};

}  // namespace

TEST_F(SettingsFile, AMissingFileIsMadeWithTheFirstSettings) {
  ReadConfigFile();
  EXPECT_TRUE(dialogs.fake.messages.isEmpty());
  EXPECT_EQ(PS.settings.ConfigFilePath, conf());
  // The language is asked at the first show; the three folders are the user's data folder.
  EXPECT_EQ(PS.settings.LanguageCode, '?');
  EXPECT_TRUE(QFileInfo(data()).isDir());
  EXPECT_EQ(PS.settings.DatabasesDir, data());
  EXPECT_EQ(PS.settings.GedcomDir, data());
  EXPECT_EQ(PS.settings.ExcelDir, data());
  const QByteArray bytes = read();
  ASSERT_EQ(bytes.size(), 955);
  EXPECT_EQ(bytes[40], '?');
  EXPECT_EQ(FolderSlotText(bytes.mid(345, 256)), data());
  EXPECT_EQ(bytes[945], 'N');
  EXPECT_EQ(bytes[947], 'N');
  EXPECT_EQ(bytes[954], 'Y');
  // Nothing is written into the program folder.
  EXPECT_EQ(QDir(PS.settings.ProgramDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

TEST_F(SettingsFile, AnUnreadableFileGivesTheErrorBoxAndTheDataFolder) {
  // A folder in place of the file can be neither read nor replaced.
  ASSERT_TRUE(QDir().mkpath(conf()));
  ReadConfigFile();
  ASSERT_EQ(dialogs.fake.messages.size(), 1);
  EXPECT_EQ(dialogs.fake.messages[0].icon, MsgIcon::Error);
  EXPECT_EQ(dialogs.fake.messages[0].text, "Cannot open file \"Kinfolio.conf\" for reading");
  EXPECT_EQ(PS.settings.ConfigFilePath, conf());
  EXPECT_EQ(PS.settings.LanguageCode, 0);
  // The folders name the user's data folder, never an empty path that would become "/", nor the
  // program folder.
  EXPECT_EQ(PS.settings.DatabasesDir, data());
  EXPECT_EQ(PS.settings.GedcomDir, data());
  EXPECT_EQ(PS.settings.ExcelDir, data());
  EXPECT_TRUE(QFileInfo(data()).isDir());
  EXPECT_EQ(PS.settings.Config.DatabasesDirSlot, QByteArray(256, '\0'));
  EXPECT_TRUE(QFileInfo(conf()).isDir());
  EXPECT_EQ(QDir(PS.settings.ProgramDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

TEST_F(SettingsFile, ShortFilesReadOnlyTheFieldsThatExist) {
  struct Case {
    int length;
    char language;
    bool databasesFromFile;  // the DatabasesDir slot lies in the file and names an existing folder
    char skin, autoSave, dateWarning;
  } cases[] = {
      {0, 0, false, 0, 0, 0},
      {40, 0, false, 0, 0, 0},
      {300, 'F', true, 0, 0, 0},
      {948, 'F', true, 'Y', 'N', 0},
      {955, 'E', true, 'Y', 'N', 'Y'},
  };
  for (const Case& c : cases) {
    SetUp();
    QByteArray file(c.length, '\0');
    if (c.length > 40) file[40] = c.language;
    if (c.length >= 300) {
      QByteArray slot = existing.toUtf8();
      slot.append('\0');
      Put(file, 45, slot);
    }
    if (c.length > 945) file[945] = c.skin;
    if (c.length > 947) file[947] = c.autoSave;
    if (c.length > 954) file[954] = c.dateWarning;
    file.resize(c.length);
    write(file);

    ReadConfigFile();
    SCOPED_TRACE(c.length);
    EXPECT_TRUE(dialogs.fake.messages.isEmpty());
    EXPECT_EQ(PS.settings.LanguageCode, c.language);
    EXPECT_EQ(PS.settings.DatabasesDir, c.databasesFromFile ? existing : data());
    EXPECT_EQ(PS.settings.ExcelDir, data());
    EXPECT_EQ(PS.settings.GedcomDir, data());
    EXPECT_EQ(PS.settings.Config.SkinActiveByte, c.skin);
    EXPECT_EQ(PS.settings.Config.AutoSaveByte, c.autoSave);
    EXPECT_EQ(PS.settings.Config.DateFormatWarningByte, c.dateWarning);
    // Empty or cut folder fields are replaced in memory only, since the data folder exists.
    EXPECT_EQ(read(), file);
  }
}

TEST_F(SettingsFile, AVanishedFolderIsRepairedInPlaceKeepingTheOldTail) {
  const QByteArray gone = (home.path() + "deleted/folder/that/was/long/").toUtf8();
  QByteArray file = Filled(955);
  file[40] = 'F';
  Put(file, 345, gone + '\0');
  write(file);

  ReadConfigFile();
  EXPECT_EQ(PS.settings.ExcelDir, data());
  QByteArray expected = file;
  const QByteArray prog = data().toUtf8();
  // The slot at 45 ("xxx...") names no folder either: both are repaired, each keeping its tail.
  Put(expected, 45, prog + '\0');
  Put(expected, 345, prog + '\0');
  Put(expected, 645, prog + '\0');
  EXPECT_EQ(read(), expected);
  EXPECT_EQ(read().mid(345 + prog.size() + 1, gone.size() - prog.size() - 1), gone.mid(prog.size() + 1));
  EXPECT_EQ(PS.settings.Config.ExcelDirSlot.left(255), expected.mid(345, 255));
  EXPECT_EQ(PS.settings.Config.ExcelDirSlot[255], '\0');
  EXPECT_EQ(QDir(PS.settings.ProgramDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

TEST_F(SettingsFile, AFullSlotReadsAs255Characters) {
  QByteArray slot(256, '\0');
  for (int i = 0; i < 255; ++i) slot[i] = 'a' + i % 26;
  EXPECT_EQ(FolderSlotText(slot).size(), 255);
  EXPECT_FALSE(SetFolderSlot(slot, QString(255, 'b')));
  EXPECT_TRUE(SetFolderSlot(slot, QString(254, 'b')));
  EXPECT_EQ(FolderSlotText(slot), QString(254, 'b'));
}

TEST_F(SettingsFile, AReadOnlyFileIsReadAndLeftAlone) {
  // /proc/version cannot be written even with every right, so it stands for a read-only settings file
  // whose folder slots name no folder: the read succeeds and the repair fails silently.
  QFile proc("/proc/version");
  if (!proc.open(QIODevice::ReadOnly)) GTEST_SKIP() << "no /proc/version";
  const QByteArray content = proc.readAll();
  ASSERT_GT(content.size(), 40);
  ASSERT_TRUE(QDir().mkpath(home.path() + "config/Kinfolio"));
  ASSERT_TRUE(QFile::link("/proc/version", conf()));
  ReadConfigFile();
  EXPECT_TRUE(dialogs.fake.messages.isEmpty());
  EXPECT_EQ(PS.settings.LanguageCode, content[40]);
  EXPECT_EQ(PS.settings.DatabasesDir, data());
  EXPECT_EQ(PS.settings.ExcelDir, data());
}

TEST_F(SettingsFile, WritingFieldsCreatesOrPatchesTheFile) {
  // The configuration dialog's six fields in one opening of a new file.
  PS.settings.LanguageCode = 'E';
  ASSERT_TRUE(SetFolderSlot(PS.settings.Config.DatabasesDirSlot, existing));
  ASSERT_TRUE(SetFolderSlot(PS.settings.Config.ExcelDirSlot, existing));
  ASSERT_TRUE(SetFolderSlot(PS.settings.Config.GedcomDirSlot, existing));
  PS.settings.Config.SkinActiveByte = 'N';
  PS.settings.Config.AutoSaveByte = 'Y';
  PS.settings.ConfigFilePath = conf();
  EXPECT_FALSE(WriteConfigField({ConfigField::LanguageCode}, false));
  EXPECT_FALSE(QFile::exists(conf()));
  ASSERT_TRUE(WriteConfigField({ConfigField::LanguageCode, ConfigField::DatabasesDir, ConfigField::ExcelDir,
                                ConfigField::GedcomDir, ConfigField::SkinActive, ConfigField::AutoSave},
                               true));
  QByteArray f = read();
  ASSERT_EQ(f.size(), 948);
  EXPECT_EQ(f[40], 'E');
  EXPECT_EQ(f.mid(45, existing.size()), existing.toUtf8());
  EXPECT_EQ(f[45 + existing.size()], '\0');
  EXPECT_EQ(f[945], 'N');
  EXPECT_EQ(f[947], 'Y');
  EXPECT_EQ(f.left(40), QByteArray(40, '\0'));

  // Byte 954 alone on a missing file gives a 955-byte file.
  QFile::remove(conf());
  PS.settings.Config.DateFormatWarningByte = 'N';
  ASSERT_TRUE(WriteConfigField({ConfigField::DateFormatWarning}, true));
  f = read();
  ASSERT_EQ(f.size(), 955);
  EXPECT_EQ(f.left(954), QByteArray(954, '\0'));
  EXPECT_EQ(f[954], 'N');

  // Patching an existing file touches only the field's bytes; a folder keeps the tail after its zero.
  QByteArray old = Filled(1000);
  write(old);
  ASSERT_TRUE(SetFolderSlot(PS.settings.Config.GedcomDirSlot, "/g/"));
  ASSERT_TRUE(WriteConfigField({ConfigField::GedcomDir}, false));
  QByteArray expected = old;
  expected.replace(645, 255, PS.settings.Config.GedcomDirSlot.left(255));
  EXPECT_EQ(read(), expected);
}

TEST(Registry, WithoutAnEntryTheProgramFolderIsTheExecutablesAndNoBoxIsShown) {
  test::TempHome home;
  ScopedFakeDialogs dialogs;
  const QString running = QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath() + "/";
  // No registry file, a key without "Path", and a Path naming a folder without the program's files.
  const QString notProgram = home.sub("not-a-program-folder");
  for (const QByteArray& entry : {QByteArray(), QByteArray("[") + kRegistrySection + "]\n",
                                  QByteArray("[") + kRegistrySection + "]\nPath=" + notProgram.toUtf8() + "\n"}) {
    SCOPED_TRACE(entry.toStdString());
    QFile::remove(RegistryFilePath());
    if (!entry.isEmpty()) {
      ASSERT_TRUE(QDir().mkpath(QFileInfo(RegistryFilePath()).path()));
      test::WriteFileBytes(RegistryFilePath(), entry);
    }
    ResetProgramState();
    ReadRegistryProgramDir();
    EXPECT_EQ(PS.settings.ProgramDir, running);
  }
  EXPECT_TRUE(dialogs.fake.messages.isEmpty());
}

TEST(MainWindow, StartsFromTheRegisteredProgramFolder) {
  test::TempHome home;
  ResetProgramState();
  ScopedFakeDialogs dialogs;
  const QString prog = home.sub("Kinfolio_V2.7");
  ASSERT_TRUE(home.writeFile("Kinfolio_V2.7/KFO.ref", ""));
  const QString dbs = home.sub("databases");
  ASSERT_TRUE(WriteRegistryPathValue(prog));
  QByteArray conf(955, '\0');
  conf[40] = 'F';
  conf.replace(45, dbs.toUtf8().size(), dbs.toUtf8());
  ASSERT_TRUE(home.writeSettings(conf));
  const QString before = QDir::currentPath();

  CreateAllForms();
  ASSERT_NE(Form1, nullptr);
  EXPECT_TRUE(dialogs.fake.messages.isEmpty());
  EXPECT_EQ(PS.settings.ProgramDir, prog);
  EXPECT_EQ(QDir::currentPath() + "/", prog);
  EXPECT_EQ(PS.settings.LanguageCode, 'F');
  EXPECT_EQ(PS.settings.DatabasesDir, dbs);
  EXPECT_EQ(PS.settings.ConfigFilePath, home.settingsPath());
  // An empty folder field is the user's data folder.
  EXPECT_EQ(PS.settings.GedcomDir, home.dataDir());
  // Nothing is written into the program folder, which holds only the template that marks it.
  EXPECT_EQ(QDir(prog).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"KFO.ref"});
  EXPECT_FALSE(PS.settings.StartDate.isEmpty());
  EXPECT_FALSE(PS.settings.StartTime.isEmpty());
  QDir::setCurrent(before);
  DestroyAllForms();
}
