// Test entry point: a QApplication on the offscreen platform, then every GoogleTest case.
#include <QApplication>

#include "platform/dialogs/ErrorBoundary.h"
#include "platform/workbook/WorkbookReader.h"
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  kf::GuardedApplication app(argc, argv);
  // Legacy workbooks are read by the helper process of the build's program folder.
  kf::workbook::SetLegacyReaderProgram(QStringLiteral(KF_PROGRAM_DIR "/kf_xlsreader"));
  return RUN_ALL_TESTS();
}
