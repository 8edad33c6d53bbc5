/*
 * Readies the real forms of the program for tests and clears up after them. A suite builds one
 * temporary home and one set of forms, which its cases share through the static pointer. Each case
 * then starts from reset program state with fresh fake dialogs, and fails at its end if a dialog
 * came up that it did not expect.
 */
#include "ShellFixture.h"

#include <QDir>

namespace kf::test {

TempHome* WindowsTest::home = nullptr;

QByteArray SettingsBytes(char language, char skin, char autoSave, char dateWarning) {
  // Bytes not set here stay zero; 954 is the last valid index.
  QByteArray b(955, '\0');
  b[40] = language;
  b[945] = skin;
  b[947] = autoSave;
  b[954] = dateWarning;
  return b;
}

void WindowsTest::SetUpTestSuite() {
  home = new TempHome;
  home->writeFile(QStringLiteral("Kinfolio/registry.ini"),
                  QByteArray("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App "
                             "Paths\\Kinfolio_V2.7]\nPath=") +
                      home->path().toUtf8() + "\n");
  home->writeFile(QStringLiteral("Kinfolio.conf"), SettingsBytes('E'));
  const QString cwd = QDir::currentPath();
  ScopedFakeDialogs quiet;
  UseDesignFont();
  CreateAllForms();
  QDir::setCurrent(cwd);
}

void WindowsTest::TearDownTestSuite() {
  // The forms go before the home, so none outlives the folder it was made with.
  DestroyAllForms();
  delete home;
  home = nullptr;
}

void WindowsTest::SetUp() {
  ResetProgramState();
  dialogs = std::make_unique<ScopedFakeDialogs>();
}

void WindowsTest::TearDown() {
  EXPECT_TRUE(fake().unexpected.isEmpty()) << fake().unexpected.join(QStringLiteral("; ")).toStdString();
  dialogs.reset();
}

void WindowsTest::UseSettingsFile(const QByteArray& bytes) {
  ASSERT_TRUE(home->writeFile(QStringLiteral("Kinfolio.conf"), bytes));
  PS.ProgramDir = home->path();
  PS.ConfigFilePath = home->path() + QStringLiteral("Kinfolio.conf");
}

}  // namespace kf::test
