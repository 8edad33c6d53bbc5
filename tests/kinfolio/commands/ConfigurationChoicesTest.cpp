// The configuration dialog's apply step: what it puts into effect and the bytes it stores.
#include <gtest/gtest.h>

#include "CommandsFixture.h"
#include "TestSupport.h"
#include "kinfolio/shell/ConfigurationChoices.h"
#include "kinfolio/app/ProgramState.h"

using namespace kf;
using namespace kf::test;

namespace {

// Applies configuration choices without any window and checks both sides of the result: the
// settings in PS and the exact bytes of the settings file. SetUp resets the state and then points
// the program folder and the file into a temporary home, so each test decides whether the file
// exists beforehand. choices() gives one complete valid set, which the tests pass on as it is or
// with a single field altered.
class ConfigurationApply : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset must come first, or it would undo the settings made below.
    ResetProgramState();
    PS.settings.ProgramDir = home.sub("prog");
    PS.settings.ConfigFilePath = PS.settings.ProgramDir + "Kinfolio.conf";
    PS.settings.LanguageCode = 'E';
  }
  ConfigurationChoices choices() const {
    ConfigurationChoices c;
    c.language = QString::fromUtf8("Français");
    c.databasesDir = "/data/bases/";
    c.excelDir = "/data/excel";  // no final "/"
    c.gedcomDir = QString::fromUtf8("/data/gédcom/");
    c.skin = false;
    c.autoSave = true;
    return c;
  }
  TempHome home;
};

// Builds the expected content of a 255-byte slot: path, zero byte, then the old bytes from that
// position on. "/data/bases/" has 12 bytes, so the zero is at 12 and 242 old bytes follow from 13.
QByteArray Slot(const QByteArray& path, const QByteArray& restOfSlot) {
  QByteArray s = path + '\0';
  s += restOfSlot.mid(s.size());
  return s.left(255);
}

TEST_F(ConfigurationApply, WritesTheSixFieldsOverAnExistingFileAndNothingElse) {
  const QByteArray before(955, 'x');
  ASSERT_TRUE(WriteBytes(PS.settings.ConfigFilePath, before));
  PS.settings.Config.DatabasesDirSlot.fill('q');  // what the slots held before stays after the zero byte
  PS.settings.Config.ExcelDirSlot.fill('r');
  PS.settings.Config.GedcomDirSlot.fill('s');

  const ConfigurationOutcome out = ApplyConfigurationChoices(choices());
  ASSERT_EQ(out.status, ConfigurationOutcome::Stored);

  QByteArray expected = before;
  expected[40] = 'F';
  // The tail is 'q' and not the file's 'x': it comes from the slot held in memory, not from the
  // file being overwritten.
  expected.replace(45, 255, Slot("/data/bases/", QByteArray(255, 'q')));
  expected.replace(345, 255, Slot("/data/excel/", QByteArray(255, 'r')));
  // The literal is split because "d" is a hex digit and would otherwise be read as part of the
  // \xa9 escape.
  expected.replace(645, 255, Slot("/data/g\xc3\xa9" "dcom/", QByteArray(255, 's')));
  expected[945] = 'N';
  expected[947] = 'Y';
  EXPECT_EQ(ReadBytes(PS.settings.ConfigFilePath), expected);

  EXPECT_EQ(PS.settings.LanguageCode, 'F');
  EXPECT_EQ(PS.settings.ExcelDir, "/data/excel/");
  EXPECT_FALSE(PS.settings.SkinOn);
  EXPECT_TRUE(PS.settings.AutoSaveEnabled);
}

TEST_F(ConfigurationApply, AMissingFileIsCreatedWithZerosOutsideTheFields) {
  ASSERT_EQ(ApplyConfigurationChoices(choices()).status, ConfigurationOutcome::Stored);
  const QByteArray file = ReadBytes(PS.settings.ConfigFilePath);
  // The last field is the single byte at offset 947, so a newly made file ends there, at 948
  // bytes.
  ASSERT_EQ(file.size(), 948);
  EXPECT_EQ(file.left(40), QByteArray(40, '\0'));
  EXPECT_EQ(file.mid(41, 4), QByteArray(4, '\0'));
  // The 12 bytes of the path and its closing zero.
  EXPECT_EQ(file.mid(45, 13), QByteArray("/data/bases/\0", 13));
  EXPECT_EQ(file[946], '\0');
}

TEST_F(ConfigurationApply, AnEmptyLanguageBoxKeepsTheLanguage) {
  ConfigurationChoices c = choices();
  // An empty text and a name not on offer are treated alike: applying succeeds and the language in
  // force is what gets stored.
  for (const QString& text : {QString(), QString("Deutsch")}) {
    c.language = text;
    ASSERT_EQ(ApplyConfigurationChoices(c).status, ConfigurationOutcome::Stored);
    EXPECT_EQ(PS.settings.LanguageCode, 'E');
    EXPECT_EQ(ReadBytes(PS.settings.ConfigFilePath)[40], 'E');
  }
}

TEST_F(ConfigurationApply, AFolderTooLongForItsFieldIsRefusedBeforeAnythingChanges) {
  const QByteArray before(955, 'x');
  ASSERT_TRUE(WriteBytes(PS.settings.ConfigFilePath, before));
  PS.settings.DatabasesDir = "/old/";
  ConfigurationChoices c = choices();
  c.gedcomDir = "/" + QString(254, 'g');  // 255 bytes with its final "/"
  const ConfigurationOutcome out = ApplyConfigurationChoices(c);
  EXPECT_EQ(out.status, ConfigurationOutcome::FolderTooLong);
  EXPECT_EQ(out.tooLongFolder, c.gedcomDir);
  // The folder at fault is the GEDCOM one, yet the valid databases folder was not taken over
  // either: the refusal comes before the first setting is touched.
  EXPECT_EQ(PS.settings.DatabasesDir, "/old/");
  EXPECT_EQ(PS.settings.LanguageCode, 'E');
  EXPECT_EQ(ReadBytes(PS.settings.ConfigFilePath), before);

  // 254 bytes and the closing zero fill the 255-byte slot exactly.
  c.gedcomDir = "/" + QString(252, 'g');  // 254 bytes with its "/": fits
  EXPECT_EQ(ApplyConfigurationChoices(c).status, ConfigurationOutcome::Stored);
}

TEST_F(ConfigurationApply, AFileThatCannotBeOpenedLeavesTheChoicesInEffect) {
  // No folder or file can be created under /proc, so opening fails whatever the user's rights are.
  PS.settings.ConfigFilePath = "/proc/kinfolio-test/Kinfolio.conf";
  const ConfigurationOutcome out = ApplyConfigurationChoices(choices());
  EXPECT_EQ(out.status, ConfigurationOutcome::NotStored);
  // The settings take effect even though storing fails, so the choices hold for the running
  // program.
  EXPECT_EQ(PS.settings.LanguageCode, 'F');
  EXPECT_EQ(PS.settings.DatabasesDir, "/data/bases/");
}

}  // namespace
