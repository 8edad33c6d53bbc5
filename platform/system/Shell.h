// Launching documents and programs, and the beeps: one service that tests replace.
#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace kf {

enum class BeepKind { Default, Hand, Exclamation, Asterisk, Question };

class ShellService {
 public:
  virtual ~ShellService() = default;
  // Opens a web address, a mail link or a document with the desktop's program for it. False when it
  // fails at once; an opener still at work after the wait that fails later calls `failedLater` (on the
  // message loop), when given.
  virtual bool OpenUrl(const QString& urlOrPath, std::function<void()> failedLater) = 0;
  bool OpenUrl(const QString& urlOrPath) { return OpenUrl(urlOrPath, {}); }
  // Starts a program detached from this one.
  virtual bool StartProgram(const QString& program, const QStringList& args) = 0;
  virtual void Beep(BeepKind kind) = 0;
};

// The desktop's beep, given by the program's application object (GuardedApplication gives
// QApplication::beep): this layer reaches no widgets. Until one is given the desktop service's Beep
// does nothing.
void SetDesktopBeep(void (*beep)());

// The service in use; the desktop one unless a test installed another.
ShellService& Shell();
// Installs a service (nullptr restores the desktop one); returns the previous one.
ShellService* SetShell(ShellService* service);

// A recording service for tests: every call is kept, results are set beforehand.
class FakeShell : public ShellService {
 public:
  using ShellService::OpenUrl;
  bool OpenUrl(const QString& urlOrPath, std::function<void()> failedLater) override;
  bool StartProgram(const QString& program, const QStringList& args) override;
  void Beep(BeepKind kind) override;

  bool openResult = true;
  std::function<void()> lateFailure;  // what the last open asked to be called on a late failure
  bool startResult = true;
  QStringList opened;
  QStringList started;
  QVector<BeepKind> beeps;
};

// Installs a FakeShell for its lifetime and puts the previous service back afterwards.
class ScopedFakeShell {
 public:
  ScopedFakeShell() : previous_(SetShell(&fake)) {}
  ~ScopedFakeShell() { SetShell(previous_); }
  ScopedFakeShell(const ScopedFakeShell&) = delete;
  ScopedFakeShell& operator=(const ScopedFakeShell&) = delete;
  FakeShell fake;

 private:
  ShellService* previous_;
};

}  // namespace kf
