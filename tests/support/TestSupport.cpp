/*
 * Reads and writes whole files, swaps environment variables for a time, and runs other programs to
 * their end or to a planned kill. ScopedEnv and TempHome save what they replace when built and put
 * it back when destroyed, so objects that touch the same variable must end in the reverse order of
 * their creation. Tools go through RunToolToEnd and the children of the kill tests through
 * RunChildWith; both block the caller. A StepsOf count from one full run gives the range of steps
 * at which RunChildToStep can stop later ones.
 */
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace kf::test {

QByteArray FileBytes(const QString& path) {
  QFile f(path);
  // An empty result stands for an empty file as well as for one that cannot be opened.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteFileBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  // The assertion leaves only this function; a caller goes on unless it checks for the fatal
  // failure itself.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

QString TestDataDir() { return QStringLiteral(KF_SOURCE_DIR "/tests/data/"); }
QString ToolsDir() { return QStringLiteral(KF_SOURCE_DIR "/tests/tools/"); }
QString ExtraTestDataDir() {
  const QString dir = QStringLiteral(KF_SHARED_DIR "/testdata/");
  return QFileInfo(dir).isDir() ? dir : QString();
}
QString BuildProgramDir() { return QStringLiteral(KF_PROGRAM_DIR "/"); }

// The initialisers read the old value before the body overwrites it. `had_` is kept apart because
// qgetenv gives empty bytes both for an unset variable and for one set to nothing. Only the
// pointer `name` is stored, so the text must outlive the object; a literal does.
ScopedEnv::ScopedEnv(const char* name, const QString& value)
    : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
  qputenv(name, QFile::encodeName(value));
}

ScopedEnv::~ScopedEnv() {
  if (had_)
    qputenv(name_, old_);
  else
    qunsetenv(name_);
}

TempHome::TempHome()
    : hadXdg_(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")), hadData_(qEnvironmentVariableIsSet("XDG_DATA_HOME")) {
  oldXdg_ = qgetenv("XDG_CONFIG_HOME");
  oldData_ = qgetenv("XDG_DATA_HOME");
  // Only config/ is made here; data/ is named in the environment but does not exist until
  // something creates it.
  QDir().mkpath(dir_.path() + QStringLiteral("/config"));
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir_.path() + QStringLiteral("/config")));
  qputenv("XDG_DATA_HOME", QFile::encodeName(dir_.path() + QStringLiteral("/data")));
}

TempHome::~TempHome() {
  if (hadXdg_)
    qputenv("XDG_CONFIG_HOME", oldXdg_);
  else
    qunsetenv("XDG_CONFIG_HOME");
  if (hadData_)
    qputenv("XDG_DATA_HOME", oldData_);
  else
    qunsetenv("XDG_DATA_HOME");
}

QString TempHome::settingsPath() const { return path() + QStringLiteral("config/Kinfolio/Kinfolio.conf"); }
QString TempHome::dataDir() const { return path() + QStringLiteral("data/Kinfolio/"); }

bool TempHome::writeSettings(const QByteArray& bytes) const {
  // writeFile makes no folders, so the parent has to exist first.
  QDir().mkpath(path() + QStringLiteral("config/Kinfolio"));
  return writeFile(QStringLiteral("config/Kinfolio/Kinfolio.conf"), bytes);
}

QString TempHome::path() const { return dir_.path() + QLatin1Char('/'); }

QString TempHome::sub(const QString& name) const {
  QDir().mkpath(path() + name);
  return path() + name + QLatin1Char('/');
}

bool TempHome::writeFile(const QString& relPath, const QByteArray& bytes) const {
  // The folder of `relPath` must exist already, for instance through sub(); an existing file is
  // replaced.
  QFile f(path() + relPath);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray TempHome::readFile(const QString& relPath) const {
  QFile f(path() + relPath);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool HaveCommand(const QString& name) { return !QStandardPaths::findExecutable(name).isEmpty(); }

namespace {
struct ToolRun {
  QByteArray output, errors;
  int exitCode = -1;
};
ToolRun RunToolToEnd(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(120000);
  ToolRun run;
  run.output = p.readAllStandardOutput();
  run.errors = p.readAllStandardError();
  // QProcess also reports NormalExit for a program that never started, hence the second test;
  // without it a missing tool would seem to have ended with code 0.
  if (p.exitStatus() == QProcess::NormalExit && p.error() != QProcess::FailedToStart) run.exitCode = p.exitCode();
  return run;
}
}  // namespace

QByteArray RunTool(const QString& program, const QStringList& args, int* exitCode) {
  const ToolRun run = RunToolToEnd(program, args);
  if (exitCode) *exitCode = run.exitCode;
  // The two streams are joined one after the other, not in the order in which they were written.
  return run.output + run.errors;
}

QString ToolOutput(const QString& program, const QStringList& args) {
  return QString::fromUtf8(RunToolToEnd(program, args).output);
}

int PdfPages(const QString& file) {
  // A line "Pages:   12" gives 12. Without pdfinfo the output is empty, nothing matches and the
  // result is -1.
  const auto m = QRegularExpression(QStringLiteral(R"(Pages:\s+(\d+))")).match(ToolOutput(QStringLiteral("pdfinfo"), {file}));
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

namespace {

// A negative `killAfterUs` or `killAtStep` turns that kind of kill off. The first is done from
// here by the clock; the second is left to the child, which gets the step in its environment.
ChildRun RunChildWith(const QString& program, const QStringList& args, qint64 killAfterUs, qint64 killAtStep) {
  ChildRun run;
  QProcess child;
  child.setProcessChannelMode(QProcess::SeparateChannels);
  if (killAtStep >= 0) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KF_KILL_AT_STEP"), QString::number(killAtStep));
    child.setProcessEnvironment(env);
  }
  QElapsedTimer clock;
  // Started before the child, so the launch counts towards both `killAfterUs` and `elapsedUs`.
  clock.start();
  child.start(program, args);
  run.started = child.waitForStarted(10000);
  if (!run.started) return run;
  if (killAfterUs < 0) {
    child.waitForFinished(120000);
  } else {
    // Slept in short steps so that a child that ends early is seen without waiting for the rest.
    while (child.state() == QProcess::Running && clock.nsecsElapsed() / 1000 < killAfterUs) {
      // The long part of the wait goes through QProcess, which notices an exit; the last 2 ms are
      // slept exactly. With 5000 to wait, 1000 elapsed leaves 4000 and waits 1 ms; 3500 elapsed
      // leaves 1500 and sleeps just that.
      const qint64 left = killAfterUs - clock.nsecsElapsed() / 1000;
      if (left > 2000) {
        child.waitForFinished(1);
      } else if (left > 0) {
        ::usleep(useconds_t(left));
      }
    }
    if (child.state() == QProcess::Running) {
      run.killed = true;
      child.kill();
    }
    child.waitForFinished(60000);
  }
  run.elapsedUs = clock.nsecsElapsed() / 1000;
  run.errorOutput = child.readAllStandardError();
  if (!run.killed && child.exitStatus() == QProcess::NormalExit) run.exitCode = child.exitCode();
  // The kill above also ends in CrashExit, so `killed` is ruled out first: `crashed` is left for a
  // child that died without it.
  run.crashed = !run.killed && child.exitStatus() == QProcess::CrashExit;
  return run;
}

}  // namespace

ChildRun RunChild(const QString& program, const QStringList& args, qint64 killAfterUs) {
  return RunChildWith(program, args, killAfterUs, -1);
}

ChildRun RunChildToStep(const QString& program, const QStringList& args, qint64 step) {
  return RunChildWith(program, args, -1, step);
}

qint64 StepsOf(const ChildRun& run) {
  const QList<QByteArray> lines = run.errorOutput.split('\n');
  for (const QByteArray& l : lines)
    if (l.startsWith("steps ")) return l.mid(6).trimmed().toLongLong();
  return -1;
}

bool ShowsWhole(const QString& shown, const QString& whole) {
  if (shown == whole) return true;
  const qsizetype cut = shown.indexOf(QChar(0x2026));
  if (cut < 0 || shown.indexOf(QChar(0x2026), cut + 1) >= 0) return false;
  const QString left = shown.left(cut), right = shown.mid(cut + 1);
  // The ends together must be shorter than `whole`, so they cannot overlap and something was
  // really left out. For "abcdef", "ab…ef" passes with 4 < 6, while "abc…def" fails with 6 < 6.
  return !left.isEmpty() && !right.isEmpty() && left.size() + right.size() < whole.size() &&
         whole.startsWith(left) && whole.endsWith(right);
}

}  // namespace kf::test
