// The program's first start as the user has it: Kinfolio run as a process of its own on a busy
// machine, under openbox; its language list drops down under its box, clicked at once or a moment
// after the chooser shows.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <csignal>
#include <vector>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "WmSupport.h"

namespace kf::test {
namespace {

using namespace kf::wm;

// Processes that keep processors busy while they live, as the other work of a loaded machine.
class BusyLoops {
 public:
  explicit BusyLoops(int count) {
    for (int i = 0; i < count; ++i) {
      const pid_t pid = fork();
      if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        std::atomic<unsigned long> n{0};
        for (;;) n.fetch_add(1, std::memory_order_relaxed);
      }
      if (pid > 0) pids_.push_back(pid);
    }
  }
  ~BusyLoops() {
    for (const pid_t pid : pids_) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }

 private:
  std::vector<pid_t> pids_;
};

struct Geometry {
  QRect rect;
  bool viewable = false;
};

Geometry WindowGeometry(const QString& id) {
  const QString info = kf::wm::Run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
  const auto number = [&info](const char* label) {
    const QRegularExpression re(QLatin1String(label) + QStringLiteral(":\\s+(-?\\d+)"));
    const QRegularExpressionMatch m = re.match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
  };
  return {QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height")),
          info.contains(QStringLiteral("IsViewable"))};
}

// The shown windows of a process, as xdotool finds them by their process id.
QStringList WindowsOf(qint64 pid) {
  return kf::wm::Run(QStringLiteral("xdotool"),
             {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(pid)})
      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TEST(FirstStartUnderWindowManager, TheLanguageListDropsDownUnderItsBoxOnABusyMachine) {
  KF_NEEDS_WINDOW_MANAGER();
  const QString program = QStringLiteral(KF_PROGRAM_DIR "/Kinfolio");
  ASSERT_TRUE(QFile::exists(program)) << program.toStdString();
  // The chooser's box, in the chooser's client area.
  const QRect box(192, 138, 112, 24);
  for (const int waitMs : {0, 700}) {
    SCOPED_TRACE("clicked " + std::to_string(waitMs) + " ms after the chooser shows");
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString config = home.path() + QStringLiteral("/config");
    ASSERT_TRUE(QDir().mkpath(config + QStringLiteral("/Kinfolio")));
    {
      // The registry entry that names the program folder; no settings file yet: the first start.
      QFile registry(config + QStringLiteral("/Kinfolio/registry.ini"));
      ASSERT_TRUE(registry.open(QIODevice::WriteOnly));
      registry.write("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Kinfolio_V2.7]\nPath=");
      registry.write(QByteArray(KF_PROGRAM_DIR "/") + "\n");
    }
    BusyLoops busy(6);
    QProcess kinfolio;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    kinfolio.setProcessEnvironment(env);
    kinfolio.start(program, {});
    ASSERT_TRUE(kinfolio.waitForStarted(10000));
    const qint64 pid = kinfolio.processId();

    // The chooser, once the window manager shows it.
    QString chooser;
    Geometry shown;
    WaitUntil(
        [&] {
          for (const QString& id : WindowsOf(pid)) {
            const QString name = kf::wm::Run(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), id}).trimmed();
            if (name != QLatin1String("Language")) continue;
            shown = WindowGeometry(id);
            if (shown.viewable) chooser = id;
          }
          return !chooser.isEmpty();
        },
        90000);  // a start under sanitizers on a loaded machine takes long: only a start that never shows fails
    ASSERT_FALSE(chooser.isEmpty()) << "the language chooser shows";
    if (waitMs > 0) QThread::msleep(waitMs);
    const Geometry at = WindowGeometry(chooser);
    const QRect screenBox = box.translated(at.rect.topLeft());
    ClickScreen(screenBox.center());

    // The list: a window of the program besides the chooser, as wide as the box.
    Geometry list;
    WaitUntil(
        [&] {
          for (const QString& id : WindowsOf(pid)) {
            if (id == chooser) continue;
            const Geometry g = WindowGeometry(id);
            if (g.viewable && std::abs(g.rect.width() - box.width()) <= 8 && g.rect.height() > 10) list = g;
          }
          return list.viewable;
        },
        20000);
    ASSERT_TRUE(list.viewable) << "the list drops down";
    EXPECT_LE(std::abs(list.rect.x() - screenBox.x()), 4)
        << "the list at " << list.rect.x() << "," << list.rect.y() << " starts at its box's left edge, "
        << screenBox.x() << "," << screenBox.y();
    EXPECT_GE(list.rect.y(), screenBox.top() - 4);
    EXPECT_LE(list.rect.y(), screenBox.bottom() + 4) << "the list opens under its box";
    kinfolio.kill();
    kinfolio.waitForFinished(10000);
  }
}

}  // namespace
}  // namespace kf::test
