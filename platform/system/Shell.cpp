#include "platform/system/Shell.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace kf {
namespace {

class DesktopShell : public ShellService {
 public:
  bool OpenUrl(const QString& urlOrPath) override {
    QUrl url;
    if (urlOrPath.startsWith(QLatin1Char('/')))
      url = QUrl::fromLocalFile(urlOrPath);
    else
      url = QUrl(urlOrPath);
    if (!url.isValid()) return false;
    if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile())) return false;
    return QDesktopServices::openUrl(url);
  }
  bool StartProgram(const QString& program, const QStringList& args) override {
    return QProcess::startDetached(program, args);
  }
  void Beep(BeepKind) override { QApplication::beep(); }
};

DesktopShell& Desktop() {
  static DesktopShell s;
  return s;
}
ShellService* g_shell = nullptr;

}  // namespace

ShellService& Shell() { return g_shell ? *g_shell : Desktop(); }

ShellService* SetShell(ShellService* service) {
  ShellService* old = g_shell;
  g_shell = service;
  return old;
}

bool FakeShell::OpenUrl(const QString& urlOrPath) {
  opened << urlOrPath;
  return openResult;
}
bool FakeShell::StartProgram(const QString& program, const QStringList& args) {
  started << (args.isEmpty() ? program : program + QLatin1Char(' ') + args.join(QLatin1Char(' ')));
  return startResult;
}
void FakeShell::Beep(BeepKind kind) { beeps << kind; }

}  // namespace kf
