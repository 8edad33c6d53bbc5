/*
 * Creates the program's windows once for a test suite and gives each case fresh program state and
 * fake dialogs around them. As the windows outlive a case, what a case does to them stays until
 * something resets it; DatabaseWindowsTest does so by returning the main window to no database
 * before and after each case. Its databases are built as files first, filled through the table
 * layer, and only then opened by the window's own command.
 */
#include "support/kinfolio/WindowFixture.h"

#include <QDir>

#include "kinfolio/app/common/DatabaseFiles.h"
#include "kinfolio/shell/MainWindow.h"

namespace kf::test {

TempHome* WindowsTest::home = nullptr;

QByteArray SettingsBytes(char language, char skin, char autoSave, char dateWarning) {
  // Index 954 is the last of the 955 bytes; those not set below stay zero.
  QByteArray b(955, '\0');
  b[40] = language;
  b[945] = skin;
  b[947] = autoSave;
  b[954] = dateWarning;
  return b;
}

void ExpectToolbarForDatabase(bool open) {
  for (QToolButton* b : {Form1->ToolButton12, Form1->ToolButton14, Form1->ToolButton17})
    EXPECT_EQ(b->isEnabled(), !open) << b->objectName().toStdString();
  for (QToolButton* b : {Form1->ToolButton3, Form1->ToolButton5, Form1->ToolButton7, Form1->ToolButton13,
                         Form1->ToolButton16, Form1->ToolButton20, Form1->ToolButton23})
    EXPECT_EQ(b->isEnabled(), open) << b->objectName().toStdString();
}

void WindowsTest::SetUpTestSuite() {
  home = new TempHome;
  home->writeFile(QStringLiteral("Kinfolio/registry.ini"),
                  QByteArray("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App "
                             "Paths\\Kinfolio_V2.7]\nPath=") +
                      home->path().toUtf8() + "\n");
  home->writeSettings(SettingsBytes('E'));
  // The working directory is put back after the forms are made, so the cases start in the one the
  // run had.
  const QString cwd = QDir::currentPath();
  // Covers the creation of the forms only; SetUp installs a new set for each case.
  ScopedFakeDialogs quiet;
  UseDesignFont();
  CreateAllForms();
  QDir::setCurrent(cwd);
}

void WindowsTest::TearDownTestSuite() {
  // The forms go first, while the home folder and its environment variables still exist.
  DestroyAllForms();
  delete home;
  home = nullptr;
}

void WindowsTest::SetUp() {
  ResetProgramState();
  dialogs = std::make_unique<ScopedFakeDialogs>();
}

void WindowsTest::TearDown() {
  // Must come before the reset, since fake() reads through `dialogs`.
  EXPECT_TRUE(fake().unexpected.isEmpty()) << fake().unexpected.join(QStringLiteral("; ")).toStdString();
  dialogs.reset();
}

void WindowsTest::UseSettingsFile(const QByteArray& bytes) {
  ASSERT_TRUE(home->writeSettings(bytes));
  PS.settings.ProgramDir = home->path();
  PS.settings.ConfigFilePath = home->settingsPath();
}

void WindowsTest::ShowMainWindow() {
  // UseSettingsFile points ProgramDir at the temporary home, so the case's own value is kept here
  // and restored after the show.
  const QString programDir = PS.settings.ProgramDir;
  UseSettingsFile(SettingsBytes('E'));
  PS.settings.Config.DateFormatWarningByte = 'Y';
  Form1->show();
  PS.settings.ProgramDir = programDir;
}

void DatabaseWindowsTest::SetUp() {
  // The base class resets the program state, so the settings below have to follow it.
  WindowsTest::SetUp();
  // `serial` is shared by all cases of the process: the first gets dbs1, the next dbs2, and no
  // case sees another's files.
  folder = home->sub(QStringLiteral("dbs%1").arg(++serial));
  PS.settings.ProgramDir = BuildProgramDir();
  PS.settings.DatabasesDir = folder;
  PS.settings.LanguageCode = 'E';
  Form1->ResetToNoDatabase();
}

void DatabaseWindowsTest::TearDown() {
  // Done while the fake dialogs are still installed, so an unexpected one raised here also fails
  // the case.
  Form1->ResetToNoDatabase();
  WindowsTest::TearDown();
}

QString DatabaseWindowsTest::CreateDatabase(const QString& name) {
  DatabaseFileSet files;
  const CreateResult r = CreateDatabaseFiles(PS.settings.ProgramDir, folder, name, files);
  // A failed creation is recorded but does not stop the case; the path is returned all the same.
  EXPECT_TRUE(r.ok()) << r.file.toStdString();
  return folder + name + QStringLiteral(".kfo");
}

QString DatabaseWindowsTest::CreateDatabase(const QString& name, std::initializer_list<TableRows> tables) {
  const QString path = CreateDatabase(name);
  for (const auto& [table, values] : tables) AddRows(name, table, db::test::Rows(table, values));
  return path;
}

void DatabaseWindowsTest::OpenDatabaseWith(const QString& name, std::initializer_list<TableRows> tables) {
  OpenDescriptor(CreateDatabase(name, tables));
  // Ends only this function, so the caller still runs on after a failed opening.
  ASSERT_TRUE(PS.database.DatabaseOpen) << name.toStdString();
}

void DatabaseWindowsTest::AddRows(const QString& name, LogicalTable table, const QVector<db::Row>& rows) {
  auto file = db::OpenParadoxTable(folder + name + TableSuffix(table) + QStringLiteral(".db"));
  for (const db::Row& row : rows) file->insertRow(row);
}

db::Row DatabaseWindowsTest::PersonRow(int id, const QString& surname, const QString& given) {
  // The row has one cell for each field of the layout; those after the first three keep their
  // default value.
  db::Row row(TableLayout(LogicalTable::Persons).fields.size());
  row[0] = qint64(id);
  row[1] = surname;
  row[2] = given;
  return row;
}

void DatabaseWindowsTest::OpenDescriptor(const QString& path) {
  PS.settings.CommandLineDatabase = path;
  // Calls the button's handler directly, so the path must be in place before it.
  Form1->ToolButton2Click();
}

}  // namespace kf::test
