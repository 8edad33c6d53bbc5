// Entry point of the window-manager tests: an X server of their own (Xvfb, on the first free display
// it finds) with openbox on it, then a QApplication on the xcb platform there. Without Xvfb or
// openbox every case skips, saying why. Listing the cases needs neither.
#include <QApplication>
#include <QStandardPaths>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "WmSupport.h"
#include "platform/dialogs/ErrorBoundary.h"
#include "platform/workbook/WorkbookReader.h"
#include <gtest/gtest.h>

namespace {

// Starts a program that dies with this process; `keepFd` stays open in it. Returns its pid or -1.
pid_t Spawn(const std::vector<std::string>& argv, int keepFd = -1) {
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid != 0) return pid;
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(127);
  const int null = open("/dev/null", O_RDWR);
  dup2(null, 0);
  dup2(null, 1);
  dup2(null, 2);
  for (int fd = 3; fd < 1024; ++fd)
    if (fd != keepFd) close(fd);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execv(args[0], args.data());
  _exit(127);
}

// Reads the display number that Xvfb writes on its -displayfd pipe once it accepts clients.
int ReadDisplayNumber(int fd) {
  std::string text;
  char c = 0;
  while (read(fd, &c, 1) == 1 && c != '\n') text += c;
  return text.empty() ? -1 : std::atoi(text.c_str());
}

void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
  bool listing = false;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--gtest_list_tests") == 0) listing = true;
  ::testing::InitGoogleTest(&argc, argv);

  pid_t xvfb = -1, openbox = -1;
  if (listing) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  } else {
    const QString xvfbPath = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString openboxPath = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    QString missing;
    for (const QString& tool : {QStringLiteral("Xvfb"), QStringLiteral("openbox"), QStringLiteral("xdotool"),
                                QStringLiteral("xprop")})
      if (QStandardPaths::findExecutable(tool).isEmpty()) missing += (missing.isEmpty() ? "" : ", ") + tool;
    if (!missing.isEmpty()) {
      kf::wm::SetSkipReason("not installed: " + missing.toStdString());
      qputenv("QT_QPA_PLATFORM", "offscreen");
    } else {
      int pipeFds[2];
      if (pipe(pipeFds) != 0) return 2;
      xvfb = Spawn({xvfbPath.toStdString(), "-displayfd", std::to_string(pipeFds[1]), "-screen", "0", "1280x1024x24",
                    "-nolisten", "tcp", "-noreset"},
                   pipeFds[1]);
      close(pipeFds[1]);
      const int display = ReadDisplayNumber(pipeFds[0]);
      close(pipeFds[0]);
      if (display < 0) {
        std::fprintf(stderr, "Xvfb did not start\n");
        Stop(xvfb);
        return 2;
      }
      qputenv("DISPLAY", QByteArray(":") + QByteArray::number(display));
      qputenv("QT_QPA_PLATFORM", "xcb");
      std::fprintf(stderr, "X display :%d\n", display);
      openbox = Spawn({openboxPath.toStdString(), "--sm-disable"});
      if (!kf::wm::WaitForWindowManager()) {
        std::fprintf(stderr, "openbox did not start on display :%d\n", display);
        Stop(openbox);
        Stop(xvfb);
        return 2;
      }
    }
  }

  int result = 0;
  {
    kf::GuardedApplication app(argc, argv);
    kf::workbook::SetLegacyReaderProgram(QStringLiteral(KF_PROGRAM_DIR "/kf_xlsreader"));
    result = RUN_ALL_TESTS();
  }
  Stop(openbox);
  Stop(xvfb);
  return result;
}
