// All windows of the program, created once for the test cases of this folder, in a temporary home.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "support/TestSupport.h"
#include "kinfolio/shell/Forms.h"
#include "kinfolio/app/ProgramState.h"
#include "platform/dialogs/Dialogs.h"

namespace kf::test {

// A settings file of the minimum size with the given language byte.
QByteArray SettingsBytes(char language, char skin = 'N', char autoSave = 'N', char dateWarning = 'Y');

class WindowsTest : public ::testing::Test {
 public:
  static void SetUpTestSuite();
  static void TearDownTestSuite();

 protected:
  void SetUp() override;
  void TearDown() override;

  static TempHome* home;
  std::unique_ptr<ScopedFakeDialogs> dialogs;
  FakeDialogs& fake() { return dialogs->fake; }
  // Points the program state at a fresh settings file in the temporary home.
  void UseSettingsFile(const QByteArray& bytes);
};

}  // namespace kf::test
