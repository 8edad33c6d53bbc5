// Test entry point: a QApplication on the offscreen platform, then every GoogleTest case.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <optional>

#include "platform/dialogs/ErrorBoundary.h"
#include "platform/workbook/WorkbookReader.h"
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The user's configuration and data folders of every test are in a folder of this run, so that no
  // test reads or writes the files of the user who runs it; a test that needs its own sets them again.
  // (A test that runs itself as a user of its own says so with KF_TEST_OWN_USER_FOLDERS.)
  std::optional<QTemporaryDir> userFolders;
  if (qEnvironmentVariableIsEmpty("KF_TEST_OWN_USER_FOLDERS")) {
    userFolders.emplace(QDir::tempPath() + QStringLiteral("/kf-test-user-XXXXXX"));
    if (!userFolders->isValid()) return 1;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(userFolders->path() + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(userFolders->path() + QStringLiteral("/data")));
  }
  ::testing::InitGoogleTest(&argc, argv);
  kf::GuardedApplication app(argc, argv);
  // Legacy workbooks are read by the helper process of the build's program folder.
  kf::workbook::SetLegacyReaderProgram(QStringLiteral(KF_PROGRAM_DIR "/kf_xlsreader"));
  return RUN_ALL_TESTS();
}
