// The three programs find their program folder from where they are installed, without any registry
// entry: a copy of the program folder started from another current folder, and through a link in a
// bin/ folder. The test executable runs itself again from inside the copy, so that the code under
// test sees the copy as the folder of the running executable.
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "TestSupport.h"
#include "jotbook/JotbookWindow.h"
#include "kinfolio/app/ProgramState.h"
#include "kinfolio/app/common/DatabaseFiles.h"
#include "kinfolio/shell/DatabaseCommandFlows.h"
#include "kinfolio/shell/Forms.h"
#include "kinquick/KinquickWindow.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/system/Shell.h"

namespace kf::test {
namespace {

// Set in the child's environment: the program folder that the three programs must find.
constexpr const char* kExpectedDirVariable = "KF_TEST_EXPECTED_PROGRAM_DIR";

QStringList MessageTexts(const FakeDialogs& fake) {
  QStringList out;
  for (const MessageRequest& m : fake.messages) out << m.text;
  return out;
}

// The start of each program in the child: the folder found, no box shown, and a new database made
// from the folder's templates.
TEST(ProgramFolder, StartOfTheThreePrograms) {
  const QString expected = qEnvironmentVariable(kExpectedDirVariable);
  if (expected.isEmpty()) GTEST_SKIP() << "run by ProgramFolder.FoundFromWhereTheProgramIs";
  {
    ResetProgramState();
    ScopedFakeDialogs dialogs;
    ScopedFakeShell shell;
    UseDesignFont();
    CreateAllForms();
    EXPECT_EQ(PS.settings.ProgramDir, expected);
    EXPECT_EQ(QDir::currentPath() + QLatin1Char('/'), expected);
    EXPECT_TRUE(dialogs.fake.messages.isEmpty()) << MessageTexts(dialogs.fake).join('|').toStdString();
    dialogs.fake.messageAnswers.push_back(0);
    CreateDatabaseCommand(QStringLiteral("Family"));
    ASSERT_EQ(dialogs.fake.messages.size(), 1);
    EXPECT_EQ(dialogs.fake.messages[0].icon, MsgIcon::Information) << dialogs.fake.messages[0].text.toStdString();
    DestroyAllForms();
  }
  {
    ScopedFakeDialogs dialogs;
    jotbook::TForm1 form;
    form.FormCreate();
    EXPECT_EQ(form.ProgramDir, expected);
    for (const QString& m : MessageTexts(dialogs.fake)) EXPECT_FALSE(m.contains(QStringLiteral("registry"))) << m.toStdString();
  }
  {
    ScopedFakeDialogs dialogs;
    ScopedFakeShell shell;
    kinquick::TForm1 form;
    form.FormCreate(QSize(1024, 768));
    EXPECT_EQ(form.ProgramDir, expected);
    EXPECT_TRUE(dialogs.fake.messages.isEmpty()) << MessageTexts(dialogs.fake).join('|').toStdString();
  }
}

TEST(ProgramFolder, FoundFromWhereTheProgramIs) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const QString root = tmp.path() + QLatin1Char('/');
  // The copy: the build's program folder as an install lays it out, with this test executable in
  // it, and a link to it in bin/.
  const QString copy = root + QStringLiteral("prefix/lib/kinfolio/");
  ASSERT_TRUE(QDir().mkpath(copy));
  const QString build = BuildProgramDir();
  QDirIterator files(build, QDir::Files);
  while (files.hasNext()) {
    const QString from = files.next();
    const QString name = QFileInfo(from).fileName();
    // The programs are not needed (the test runs their start); what an earlier build's programs
    // left there for their user is not part of an install.
    if (QFileInfo(from).isExecutable() || name == QStringLiteral("Kinfolio.conf") ||
        name.startsWith(QStringLiteral("Jotbook")) || name.endsWith(QStringLiteral(".pdf")))
      continue;
    ASSERT_TRUE(QFile::copy(from, copy + name)) << from.toStdString();
  }
  const QString probe = copy + QStringLiteral("kf_probe");
  ASSERT_TRUE(QFile::copy(QCoreApplication::applicationFilePath(), probe));
  ::chmod(QFile::encodeName(probe).constData(), 0755);
  ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("prefix/bin")));
  const QString link = root + QStringLiteral("prefix/bin/kinfolio-probe");
  ASSERT_TRUE(QFile::link(QStringLiteral("../lib/kinfolio/kf_probe"), link));
  // A folder named by a stale entry: it once held the programs, it holds none of their files now.
  const QString stale = root + QStringLiteral("old-install/");
  ASSERT_TRUE(QDir().mkpath(stale));
  const QString elsewhere = root + QStringLiteral("elsewhere");
  ASSERT_TRUE(QDir().mkpath(elsewhere));

  struct Case {
    const char* name;
    QString program;   // what is started
    QString registry;  // the entry's Path; null: no registry.ini at all
    QString expected;
  };
  const Case cases[] = {
      {"the copy itself, from another folder", probe, QString(), copy},
      {"a link in bin/, from another folder", link, QString(), copy},
      {"an entry naming a folder without the program's files", link, stale, copy},
      {"an entry naming another program folder", link, build, build},
  };
  int serial = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString home = root + QStringLiteral("home%1").arg(++serial);
    ASSERT_TRUE(QDir().mkpath(home));
    if (!c.registry.isNull()) {
      ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/.config/Kinfolio")));
      WriteFileBytes(home + QStringLiteral("/.config/Kinfolio/registry.ini"),
                     "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Kinfolio_V2.7]\nPath=" +
                         c.registry.toUtf8() + "\n");
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    for (const char* v : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) env.remove(QString::fromLatin1(v));
    env.insert(QStringLiteral("KF_TEST_OWN_USER_FOLDERS"), QStringLiteral("1"));
    env.insert(QString::fromLatin1(kExpectedDirVariable), c.expected);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setWorkingDirectory(elsewhere);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(c.program, {QStringLiteral("--gtest_filter=ProgramFolder.StartOfTheThreePrograms")});
    ASSERT_TRUE(child.waitForFinished(300000));
    const QString output = QString::fromUtf8(child.readAll());
    ASSERT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
    // The new database, in the user's data folder, its descriptor the template's signature line.
    const QString data = home + QStringLiteral("/.local/share/Kinfolio/");
    EXPECT_EQ(FileBytes(data + QStringLiteral("Family.kfo")), QByteArray(kDescriptorSignature));
    EXPECT_TRUE(QFileInfo::exists(data + QStringLiteral("Family_P.db")));
    // Nothing written for the program to find its folder, and nothing into the folder's copy.
    EXPECT_EQ(QFileInfo::exists(home + QStringLiteral("/.config/Kinfolio/registry.ini")), !c.registry.isNull());
    EXPECT_FALSE(QFileInfo::exists(copy + QStringLiteral("Kinfolio.conf")));
    EXPECT_FALSE(QFileInfo::exists(copy + QStringLiteral("Family.kfo")));
  }
}

}  // namespace
}  // namespace kf::test
