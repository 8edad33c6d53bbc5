// Helpers shared by the tests: temporary folders, the shared test data, and the program folder.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace kf::test {

// The project's test data (tests/data: the GEDCOM samples).
QString TestDataDir();
// The project's test tools (tests/tools: the GEDCOM grammar checker).
QString ToolsDir();
// The test data folder beside the checkout (../shared/testdata/), which may add cases; empty when
// there is none.
QString ExtraTestDataDir();
// The program folder laid out by the build (executables, templates).
QString BuildProgramDir();

// The bytes of a file, empty when it cannot be read.
QByteArray FileBytes(const QString& path);
// Writes a file whole, replacing what it held; a file that cannot be written fails the test.
void WriteFileBytes(const QString& path, const QByteArray& bytes);

// Sets an environment variable for its lifetime, then puts back what was there.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const QString& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  QByteArray old_;
  bool had_;
};

// A temporary folder that also stands in for the user's configuration folder (config/) and data
// folder (data/), so that the registry entry and the settings file read by the code under test are
// the ones the test writes, and what it writes for the user stays in the folder.
class TempHome {
 public:
  TempHome();
  ~TempHome();
  QString path() const;  // ends with "/"
  QString sub(const QString& name) const;  // creates and returns a sub-folder, ending with "/"
  bool writeFile(const QString& relPath, const QByteArray& bytes) const;
  QByteArray readFile(const QString& relPath) const;
  // The user's settings file (config/Kinfolio/Kinfolio.conf) and data folder (data/Kinfolio/).
  QString settingsPath() const;
  QString dataDir() const;
  // Writes the user's settings file.
  bool writeSettings(const QByteArray& bytes) const;

 private:
  QTemporaryDir dir_;
  QByteArray oldXdg_, oldData_;
  bool hadXdg_, hadData_;
};

// True when `shown` is `whole`, or `whole` shortened in its middle with an ellipsis (as a label too
// narrow for a long path shows it): both ends of `whole` are there.
bool ShowsWhole(const QString& shown, const QString& whole);

// True when a command is found on PATH.
bool HaveCommand(const QString& name);

// Runs a command-line tool to its end (two minutes at most) and gives its output followed by its
// error output; `exitCode` gets its exit code, -1 when it did not start or crashed.
QByteArray RunTool(const QString& program, const QStringList& args, int* exitCode = nullptr);
// What the tool wrote on its output alone, as UTF-8 text.
QString ToolOutput(const QString& program, const QStringList& args);
// The page count that pdfinfo reads in a PDF file, -1 when it reads none.
int PdfPages(const QString& file);

// One run of a child process for the kill tests.
struct ChildRun {
  bool started = false;
  bool killed = false;  // still running when its time was up, and killed (SIGKILL)
  bool crashed = false; // ended by a signal of its own (a kill at a chosen step)
  int exitCode = -1;    // when it ended by itself
  qint64 elapsedUs = 0;
  QByteArray errorOutput;
};
// Runs `program args`; with killAfterUs >= 0 it is killed that many microseconds after its start
// unless it ended before.
ChildRun RunChild(const QString& program, const QStringList& args, qint64 killAfterUs = -1);
// Runs the kill child with KF_KILL_AT_STEP=step (-1: to its end).
ChildRun RunChildToStep(const QString& program, const QStringList& args, qint64 step);
// The steps that a child run to its end said it took ("steps N" on stderr), or -1.
qint64 StepsOf(const ChildRun& run);

}  // namespace kf::test
