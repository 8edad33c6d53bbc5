// The count of threads a piece of work runs on comes from one policy, WorkerThreads beside ForkJoin
// (platform/system/Threads.h): no other file asks the hardware for its number of threads, so that the
// counts the programs use are decided in one place.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

#include "CodeText.h"
#include "PlantedFile.h"

namespace {

// The word looked for, written in two parts so that this file passes its own rule.
const QString kWord = QStringLiteral("hardware_") + QStringLiteral("concurrency");

// The files of the thread policy, the only ones that may name the word.
constexpr const char* kPolicy[] = {"platform/system/Threads.h", "platform/system/Threads.cpp"};

// Every line under `root` that names the word outside the policy, as "file:line", in the programs,
// the platform, the tests and the benchmarks; comments count too.
QStringList HardwareThreadCounts(const QString& root) {
  QStringList out;
  kf::test::ForEachSource(
      root, {"kinfolio", "kinquick", "jotbook", "platform", "tests", "bench"}, out,
      [&](const QString& file, const QString& text) {
        if (std::any_of(std::begin(kPolicy), std::end(kPolicy), [&file](const char* p) { return file == QLatin1String(p); }))
          return;
        const QStringList lines = text.split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i)
          if (lines[i].contains(kWord)) out << QStringLiteral("%1:%2").arg(file).arg(i + 1);
      },
      {"*.h", "*.hpp", "*.cpp", "*.cc", "*.cxx", "*.inc"});
  return out;
}

using kf::test::Write;

}  // namespace

TEST(ThreadRule, OnlyTheThreadPolicyAsksTheHardwareForItsThreads) {
  const QStringList found = HardwareThreadCounts(QStringLiteral(KF_SOURCE_DIR));
  EXPECT_TRUE(found.isEmpty()) << "take the count of threads from kf::WorkerThreads (platform/system/Threads.h):\n"
                               << found.join('\n').toStdString();
}

TEST(ThreadRule, AnotherCountOfThreadsIsCaughtAndNamedThePolicyPasses) {
  QTemporaryDir dir;
  const QString r = dir.path();
  struct Case {
    const char* file;
    QString code;
    const char* found;  // the place reported, or "" when the code is allowed
  };
  const QString call = QStringLiteral("std::thread::") + kWord + QStringLiteral("()");
  const Case cases[] = {
      {"kinfolio/checks/Timeline.cpp", "int F() {\n  return std::clamp(int(" + call + "), 1, 4);\n}\n",
       "kinfolio/checks/Timeline.cpp:2"},
      {"kinquick/A.cpp", "const unsigned n = " + call + ";\n", "kinquick/A.cpp:1"},
      {"jotbook/A.h", "#include <thread>\n\ninline int N() { return int(" + call + "); }\n", "jotbook/A.h:3"},
      {"platform/db/paradox/A.cpp", "using std::thread;\nint n = thread::" + kWord + "();\n",
       "platform/db/paradox/A.cpp:2"},
      {"tests/platform/db/ATest.cpp", "if (" + call + " > 2) {}\n", "tests/platform/db/ATest.cpp:1"},
      {"bench/a_bench.cpp", "// threads: " + call + "\n", "bench/a_bench.cpp:1"},
      // The policy itself, and the policy's users.
      {"platform/system/Threads.cpp", "int WorkerThreads(int most, int besides) { return int(" + call + "); }\n", ""},
      {"platform/system/Threads.h", "// WorkerThreads counts the hardware's threads (" + call + ")\n", ""},
      {"kinfolio/checks/A.cpp", QStringLiteral("const int threads = n < 20000 ? 1 : WorkerThreads(4);\n"), ""},
      {"docs/A.cpp", "int n = " + call + ";\n", ""},  // outside the sources the rule reads
  };
  for (const Case& c : cases) {
    Write(r + "/" + c.file, c.code.toUtf8());
    const QStringList found = HardwareThreadCounts(r);
    const QStringList expected = *c.found ? QStringList{QString::fromUtf8(c.found)} : QStringList{};
    EXPECT_EQ(found, expected) << c.code.toStdString();
    QFile::remove(r + "/" + c.file);
  }
}
