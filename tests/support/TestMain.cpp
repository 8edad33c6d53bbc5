// Test entry point: a QApplication on the offscreen platform, then every GoogleTest case.
#include <QApplication>

#include "platform/dialogs/ErrorBoundary.h"
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  kf::GuardedApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
