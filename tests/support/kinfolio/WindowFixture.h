// All windows of the program, created once for the test cases of a folder, in a temporary home;
// and the same with a fresh databases folder for each case, for the tests that open databases.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "support/TestSupport.h"
#include "kinfolio/shell/Forms.h"
#include "kinfolio/app/ProgramState.h"
#include "kinfolio/app/common/TableLayouts.h"
#include "platform/db/TableFile.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/system/Shell.h"
#include "tests/platform/db/Fixture.h"

namespace kf::test {

// A settings file of the minimum size with the given language byte.
QByteArray SettingsBytes(char language, char skin = 'N', char autoSave = 'N', char dateWarning = 'Y');

// Checks the toolbar for the state with an open database or without one: the commands that need no
// database are enabled only without one, those that work on one only with one.
void ExpectToolbarForDatabase(bool open);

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
  // Writes the user's settings file of the temporary home and points the program state at it.
  void UseSettingsFile(const QByteArray& bytes);
  // Shows the main window as the user has it, its first show reading a settings file of its own
  // (English, the date-format warning on); the program folder stays the one the case set.
  void ShowMainWindow();
};

// The main window without a database, in English, over the program folder of the build and a
// databases folder of its own; a recording shell service stands in for the desktop.
class DatabaseWindowsTest : public WindowsTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Creates a database from the program's templates in the folder; returns its descriptor path.
  QString CreateDatabase(const QString& name);
  // The rows of one table, each given by its field values.
  using TableRows = std::pair<LogicalTable, std::initializer_list<db::test::Values>>;
  // The same with these rows in its tables.
  QString CreateDatabase(const QString& name, std::initializer_list<TableRows> tables);
  // Creates that database and opens it with the open command, as given on the command line (the
  // person list then stands on its first person); fails when no database is open then.
  void OpenDatabaseWith(const QString& name, std::initializer_list<TableRows> tables);
  // Appends rows to one table of a database of the folder.
  void AddRows(const QString& name, LogicalTable table, const QVector<db::Row>& rows);
  // A row of the persons table with only its id, surname and given name set.
  static db::Row PersonRow(int id, const QString& surname, const QString& given);
  // Runs the open command on the descriptor, as given on the command line.
  void OpenDescriptor(const QString& path);

  static inline int serial = 0;  // the number of the current case's folders
  QString folder;                // the databases folder, ending with "/"
  ScopedFakeShell shellScope;
  FakeShell& shell = shellScope.fake;
};

}  // namespace kf::test
