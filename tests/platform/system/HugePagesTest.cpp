// The restart that gives the allocator huge pages: it happens once, only where it gains something,
// leaves the user's own tunables to the programs started later, and the memory then asks for huge
// pages.
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/system/HugePages.h"

using namespace kf;

namespace {

constexpr const char* kChildEntry = "KF_TEST_HUGE_PAGES_CHILD";

// Whether memory comes from glibc's allocator, which the tunable steers (a sanitizer brings its own).
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kGlibcAllocator = false;
#else
constexpr bool kGlibcAllocator = true;
#endif
#elif defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kGlibcAllocator = false;
#else
constexpr bool kGlibcAllocator = true;
#endif

// Whether the system gives huge pages only to memory that asks for them: the case the restart is for.
bool HugePagesOnRequest() {
  QFile f(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
  return f.open(QIODevice::ReadOnly) && f.readAll().contains("[madvise]");
}

// Whether a mapping of `bytes` or more that the process has written is advised for huge pages
// ("hg" in its VmFlags).
bool LargeMappingAdvisedForHugePages(qint64 bytes) {
  QFile f(QStringLiteral("/proc/self/smaps"));
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QStringList lines = QString::fromLatin1(f.readAll()).split(u'\n');
  static const QRegularExpression range(QStringLiteral("^([0-9a-f]+)-([0-9a-f]+) "));
  qint64 size = 0;
  for (const QString& line : lines) {
    const QRegularExpressionMatch m = range.match(line);
    if (m.hasMatch()) size = m.captured(2).toLongLong(nullptr, 16) - m.captured(1).toLongLong(nullptr, 16);
    else if (line.startsWith(QLatin1String("VmFlags:")) && size >= bytes && line.split(u' ').contains(QStringLiteral("hg")))
      return true;
  }
  return false;
}

}  // namespace

// Run by the tests below as a program of its own: counts its starts, restarts, and says what it saw.
TEST(HugePagesChild, Entry) {
  if (!std::getenv(kChildEntry)) GTEST_SKIP() << "run by HugePages.*";
  const int starts = qEnvironmentVariableIntValue("KF_TEST_STARTS") + 1;
  qputenv("KF_TEST_STARTS", QByteArray::number(starts));
  // The arguments this program was started with, as main had them.
  QFile cmdline(QStringLiteral("/proc/self/cmdline"));
  ASSERT_TRUE(cmdline.open(QIODevice::ReadOnly));
  const QByteArray all = cmdline.readAll();
  std::vector<std::string> args;
  for (const QByteArray& a : all.split('\0'))
    if (!a.isEmpty()) args.emplace_back(a.constData());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  RestartWithHugePages(argv.data());
  // Memory written as a large table is.
  constexpr size_t kBytes = 64u << 20;
  char* block = static_cast<char*>(std::malloc(kBytes));
  ASSERT_NE(block, nullptr);
  std::memset(block, 1, kBytes);
  const char* tunables = std::getenv("GLIBC_TUNABLES");
  std::printf("starts=%d tunables=[%s] advised=%d\n", starts, tunables ? tunables : "(none)",
              LargeMappingAdvisedForHugePages(qint64(kBytes)) ? 1 : 0);
  std::fflush(stdout);
  std::free(block);
}

TEST(HugePages, RestartsOnceWhereItGainsAndGivesTheUsersTunablesBack) {
  const bool gains = HugePagesOnRequest();
  struct Case {
    const char* tunables;  // the user's GLIBC_TUNABLES; null: none
    bool restarts;
    const char* seen;      // GLIBC_TUNABLES in the program after its start
  } cases[] = {
      {nullptr, gains, "(none)"},
      {"glibc.malloc.tcache_count=7", gains, "glibc.malloc.tcache_count=7"},
      // The user's own choice of the tunable stands: no restart.
      {"glibc.malloc.hugetlb=0", false, "glibc.malloc.hugetlb=0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tunables ? c.tunables : "(none)");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildEntry), QStringLiteral("1"));
    env.remove(QStringLiteral("KF_TEST_STARTS"));
    env.remove(QStringLiteral("GLIBC_TUNABLES"));
    if (c.tunables) env.insert(QStringLiteral("GLIBC_TUNABLES"), QString::fromLatin1(c.tunables));
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=HugePagesChild.Entry")});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
    ASSERT_EQ(child.exitCode(), 0) << out.toStdString();
    static const QRegularExpression said(QStringLiteral("starts=(\\d+) tunables=\\[([^\\]]*)\\] advised=(\\d)"));
    const QRegularExpressionMatch m = said.match(out);
    ASSERT_TRUE(m.hasMatch()) << out.toStdString();
    EXPECT_EQ(m.captured(1).toInt(), c.restarts ? 2 : 1);
    EXPECT_EQ(m.captured(2), QString::fromLatin1(c.seen));
    // Started again, the allocator asks for huge pages for large memory.
    if (c.restarts && kGlibcAllocator) {
      EXPECT_EQ(m.captured(3), QStringLiteral("1"));
    }
  }
}
