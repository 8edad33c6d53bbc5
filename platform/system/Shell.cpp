#include "platform/system/Shell.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include "platform/system/Connect.h"

namespace kf {
namespace {

// Hands the address to xdg-open and waits a little for its verdict: xdg-open ends at once with a
// non-zero code when no program can show the address (no browser, no handler), and the caller then
// tells the user. One that is still running after the wait is left to end on its own; when it ends
// with a failure then, `failedLater` is called.
bool OpenWithDesktopOpener(const QUrl& url, std::function<void()> failedLater) {
  auto* opener = new QProcess(qApp);
  opener->setProgram(QStringLiteral("xdg-open"));
  opener->setArguments({url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
  opener->setStandardOutputFile(QProcess::nullDevice());
  opener->setStandardErrorFile(QProcess::nullDevice());
  opener->start();
  if (!opener->waitForStarted(3000)) {
    delete opener;
    return false;
  }
  if (!opener->waitForFinished(3000)) {
    kf::Connect(opener, &QProcess::finished, opener,
              [opener, failedLater = std::move(failedLater)](int code, QProcess::ExitStatus status) {
                opener->deleteLater();
                if ((status != QProcess::NormalExit || code != 0) && failedLater) failedLater();
              });
    return true;
  }
  const bool opened = opener->exitStatus() == QProcess::NormalExit && opener->exitCode() == 0;
  delete opener;
  return opened;
}

class DesktopShell : public ShellService {
 public:
  using ShellService::OpenUrl;
  bool OpenUrl(const QString& urlOrPath, std::function<void()> failedLater) override {
    QUrl url;
    if (urlOrPath.startsWith(QLatin1Char('/')))
      url = QUrl::fromLocalFile(urlOrPath);
    else
      url = QUrl(urlOrPath);
    if (!url.isValid()) return false;
    if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile())) return false;
    return OpenWithDesktopOpener(url, std::move(failedLater));
  }
  bool StartProgram(const QString& program, const QStringList& args) override {
    return QProcess::startDetached(program, args);
  }
  void Beep(BeepKind) override {
    if (beep) beep();
  }
  void (*beep)() = nullptr;
};

DesktopShell& Desktop() {
  static DesktopShell s;
  return s;
}
ShellService* g_shell = nullptr;

}  // namespace

void SetDesktopBeep(void (*beep)()) { Desktop().beep = beep; }

ShellService& Shell() { return g_shell ? *g_shell : Desktop(); }

ShellService* SetShell(ShellService* service) {
  ShellService* old = g_shell;
  g_shell = service;
  return old;
}

bool FakeShell::OpenUrl(const QString& urlOrPath, std::function<void()> failedLater) {
  opened << urlOrPath;
  lateFailure = std::move(failedLater);
  return openResult;
}
bool FakeShell::StartProgram(const QString& program, const QStringList& args) {
  started << (args.isEmpty() ? program : program + QLatin1Char(' ') + args.join(QLatin1Char(' ')));
  return startResult;
}
void FakeShell::Beep(BeepKind kind) { beeps << kind; }

}  // namespace kf
