// The commit-msg hook of .githooks refuses a subject of 72 characters or more: the subject is the first
// line of the message that is neither blank nor a comment of git's template.
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "PlantedFile.h"

namespace {

// The hook's exit code on a message file holding `message`.
int HookExitCode(const QByteArray& message) {
  QTemporaryDir dir;
  const QString file = dir.path() + "/COMMIT_EDITMSG";
  kf::test::Write(file, message);
  QProcess hook;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));  // the hook counts characters in any locale
  hook.setProcessEnvironment(env);
  hook.start(QStringLiteral("sh"), {QStringLiteral(KF_SOURCE_DIR "/.githooks/commit-msg"), file});
  if (!hook.waitForFinished(-1) || hook.exitStatus() != QProcess::NormalExit) return -1;
  return hook.exitCode();
}

TEST(CommitHook, RefusesASubjectOf72CharactersOrMore) {
  const QByteArray subject71(71, 'x'), subject72(72, 'x');
  struct Case {
    QByteArray message;
    int exitCode;
  };
  const Case cases[] = {
      {"Short subject\n\nThe body says why, in lines as long as it likes " + QByteArray(100, 'y') + "\n", 0},
      {subject71 + "\n", 0},
      {subject72 + "\n", 1},
      {subject72 + "\n\nbody\n", 1},
      // Blank lines and the template's comments before the subject are not the subject.
      {"\n# " + subject72 + "\n" + subject71 + "\n", 0},
      {"\n# comment\n" + subject72 + "\n", 1},
      // Characters, not bytes: 71 accented letters pass.
      {QString(71, QChar(0xE9)).toUtf8() + "\n", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(HookExitCode(c.message), c.exitCode) << c.message.constData();
}

}  // namespace
