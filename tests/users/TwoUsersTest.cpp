// One program folder, read-only, serving two users: each user's settings file, databases, Jotbook
// pages and Kinquick bases are in that user's own folders, and the program folder is never written.
#include <QApplication>
#include <QCloseEvent>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "TestSupport.h"
#include "jotbook/JotbookWindow.h"
#include "kinfolio/app/LanguageChooser.h"
#include "kinfolio/app/ProgramState.h"
#include "kinfolio/app/common/ConfigFile.h"
#include "kinfolio/app/common/DatabaseFiles.h"
#include "kinfolio/shell/DatabaseCommandFlows.h"
#include "kinfolio/shell/Forms.h"
#include "kinfolio/shell/MainWindow.h"
#include "kinquick/KinquickWindow.h"
#include "kinquick/QuickEntryTable.h"
#include "platform/db/TableFile.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/richtext/RichTextDocument.h"
#include "platform/system/Shell.h"

namespace kf::test {
namespace {

// What one user does in a session of their own (the child process): set in its environment.
constexpr const char* kSessionVariable = "KF_TEST_USER_SESSION";  // the user's language, F or E
constexpr const char* kFirstProgramVariable = "KF_TEST_FIRST_PROGRAM";  // Jotbook or Kinquick

QStringList MessageTexts(const FakeDialogs& fake) {
  QStringList out;
  for (const MessageRequest& m : fake.messages) out << m.text;
  return out;
}

// Jotbook: a page typed and saved, then a second start that reads it back (and backs it up).
void RunJotbook(const QString& text) {
  {
    ScopedFakeDialogs dialogs;
    jotbook::TForm1 form;
    form.FormCreate();
    ASSERT_TRUE(form.TakeInstanceLock());
    form.show();
    form.Show_FP();
    QTextCursor c(form.pages[0].editor->document());
    c.insertText(text);
    form.click_save(0);
    for (const QString& m : MessageTexts(dialogs.fake))
      EXPECT_TRUE(m.startsWith(QStringLiteral("Cannot load "))) << m.toStdString();  // the first start's pages
  }
  ScopedFakeDialogs dialogs;
  jotbook::TForm1 again;
  again.FormCreate();
  ASSERT_TRUE(again.TakeInstanceLock());
  again.show();
  again.Show_FP();
  EXPECT_EQ(again.pages[0].editor->toPlainText(), text);
}

// Kinquick: a person typed into base 1.
void RunKinquick(const QString& surname) {
  ScopedFakeDialogs dialogs;
  ScopedFakeShell shell;
  kinquick::TForm1 form;
  form.FormCreate(QSize(1024, 768));
  form.FormShow();
  EXPECT_TRUE(MessageTexts(dialogs.fake).isEmpty()) << MessageTexts(dialogs.fake).join('|').toStdString();
  ASSERT_TRUE(form.Table1->Active());
  form.DBNavigator1Click(DBNavigator::Insert);
  form.ComboBox3->setEditText(surname);
  form.ComboBox3Exit();
  QCloseEvent close;
  QApplication::sendEvent(&form, &close);
}

// Kinfolio: the language asked at the first show, then a new database.
void RunKinfolio(char language, const QString& database) {
  ResetProgramState();
  ScopedFakeDialogs dialogs;
  ScopedFakeShell shell;
  UseDesignFont();
  CreateAllForms();
  EXPECT_TRUE(MessageTexts(dialogs.fake).isEmpty()) << MessageTexts(dialogs.fake).join('|').toStdString();
  ASSERT_EQ(PS.settings.LanguageCode, '?');
  dialogs.fake.modalAnswers.push_back([language](QDialog& d) {
    auto& f = static_cast<TForm17&>(d);
    const int item = language == 'F' ? 1 : 0;
    f.ComboBox1->setCurrentIndex(item);
    emit f.ComboBox1->activated(item);
    f.BitBtn_Langue->click();
    return d.result();
  });
  Form1->FormShow();
  EXPECT_EQ(PS.settings.LanguageCode, language);
  dialogs.fake.messages.clear();
  dialogs.fake.messageAnswers.push_back(0);
  CreateDatabaseCommand(database);
  ASSERT_EQ(dialogs.fake.messages.size(), 1);
  EXPECT_EQ(dialogs.fake.messages[0].icon, MsgIcon::Information) << dialogs.fake.messages[0].text.toStdString();
  DestroyAllForms();
}

// The session of one user, run only as the child process of the test below.
TEST(TwoUsers, OneUserSession) {
  const QString language = qEnvironmentVariable(kSessionVariable);
  if (language.isEmpty()) GTEST_SKIP() << "run by TwoUsers.OneInstallServesEach";
  const char code = language.at(0).toLatin1();
  const QString name = code == 'F' ? QStringLiteral("Famille") : QStringLiteral("Family");
  // The first program the user starts makes the settings file.
  if (qEnvironmentVariable(kFirstProgramVariable) == QStringLiteral("Jotbook")) {
    RunJotbook(QStringLiteral("Notes of ") + name);
    RunKinfolio(code, name);
    RunKinquick(name);
  } else {
    RunKinquick(name);
    RunKinfolio(code, name);
    RunJotbook(QStringLiteral("Notes of ") + name);
  }
}

// Each file below a folder with its size, mode and time of change.
QMap<QString, QString> Snapshot(const QString& dir) {
  QMap<QString, QString> out;
  QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    out[QDir(dir).relativeFilePath(path)] = QStringLiteral("%1 %2 %3.%4")
                                               .arg(qint64(st.st_size))
                                               .arg(st.st_mode, 0, 8)
                                               .arg(qint64(st.st_mtim.tv_sec))
                                               .arg(qint64(st.st_mtim.tv_nsec));
  }
  return out;
}

void SetTreeMode(const QString& dir, bool writable) {
  QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
  QStringList paths = {dir};
  while (it.hasNext()) paths << it.next();
  for (const QString& p : paths) {
    const bool folder = QFileInfo(p).isDir();
    const mode_t mode = writable ? (folder ? 0755 : 0644) : (folder ? 0555 : 0444);
    const mode_t exec = !folder && QFileInfo(p).isExecutable() ? 0111 : 0;
    ::chmod(QFile::encodeName(p).constData(), mode | exec);
  }
}

// Gives a folder and everything in it to a user.
void GiveTree(const QString& dir, uid_t uid, gid_t gid) {
  QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
  QStringList paths = {dir};
  while (it.hasNext()) paths << it.next();
  for (const QString& p : paths) ASSERT_EQ(::lchown(QFile::encodeName(p).constData(), uid, gid), 0) << p.toStdString();
}

struct User {
  const char* name;
  char language;
  const char* firstProgram;
  bool xdg;  // sets XDG_CONFIG_HOME and XDG_DATA_HOME (otherwise the defaults under HOME)
};

TEST(TwoUsers, OneInstallServesEach) {
  const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
  const bool asOther = ::geteuid() == 0 && !setpriv.isEmpty();
  const uid_t uid = asOther ? 65534 : ::geteuid();
  const gid_t gid = asOther ? 65534 : ::getegid();

  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  ::chmod(QFile::encodeName(tmp.path()).constData(), 0755);
  const QString root = tmp.path() + QLatin1Char('/');

  // The program folder: the build's, as an install lays it out, read-only and owned by another user.
  const QString program = root + QStringLiteral("opt/Kinfolio_V2.7/");
  ASSERT_TRUE(QDir().mkpath(program));
  const QString build = BuildProgramDir();
  QDirIterator files(build, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QString from = files.next();
    const QString rel = QDir(build).relativeFilePath(from);
    // What an earlier build's programs left there for their user is not part of the install.
    if (rel == QStringLiteral("Kinfolio.conf") || rel.startsWith(QStringLiteral("Jotbook")) || rel.endsWith(QStringLiteral(".pdf")))
      continue;
    QDir().mkpath(QFileInfo(program + rel).path());
    ASSERT_TRUE(QFile::copy(from, program + rel)) << rel.toStdString();
  }
  // A settings file left in the program folder by whoever built it, with that builder's language and
  // folders: no template for the users' own.
  const QString builders = root + QStringLiteral("builder/");
  ASSERT_TRUE(QDir().mkpath(builders));
  {
    QByteArray stale(kConfigFileMinSize, '\0');
    stale[40] = 'F';
    for (int at : {45, 345, 645}) stale.replace(at, builders.toUtf8().size(), builders.toUtf8());
    QFile f(program + QStringLiteral("Kinfolio.conf"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(stale);
  }
  SetTreeMode(program, false);
  const QMap<QString, QString> before = Snapshot(program);
  ASSERT_TRUE(before.contains(QStringLiteral("Kinfolio")));
  ASSERT_TRUE(before.contains(QStringLiteral("Kinqik1.db")));

  // The test executable, where the other user can run it.
  QString self = QCoreApplication::applicationFilePath();
  if (asOther) {
    QProcess probe;
    probe.start(setpriv, {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                          QStringLiteral("test"), QStringLiteral("-x"), self});
    ASSERT_TRUE(probe.waitForFinished(60000));
    if (probe.exitCode() != 0) {
      const QString copy = root + QStringLiteral("test_users");
      ASSERT_TRUE(QFile::copy(self, copy));
      ::chmod(QFile::encodeName(copy).constData(), 0755);
      self = copy;
    }
  }

  const User users[] = {{"anne", 'F', "Jotbook", false}, {"bob", 'E', "Kinquick", true}};
  struct Where {
    QString settings, data;
  };
  QMap<QString, Where> where;
  for (const User& u : users) {
    SCOPED_TRACE(u.name);
    const QString home = root + QStringLiteral("home/") + QString::fromLatin1(u.name);
    const QString config = u.xdg ? home + QStringLiteral("/settings") : home + QStringLiteral("/.config");
    const QString dataHome = u.xdg ? home + QStringLiteral("/files") : home + QStringLiteral("/.local/share");
    ASSERT_TRUE(QDir().mkpath(config + QStringLiteral("/Kinfolio")));
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/run")));
    // The registry entry that names the program folder, as scripts/run writes it.
    QFile registry(config + QStringLiteral("/Kinfolio/registry.ini"));
    ASSERT_TRUE(registry.open(QIODevice::WriteOnly));
    registry.write("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Kinfolio_V2.7]\nPath=" +
                   program.toUtf8() + "\n");
    registry.close();
    ::chmod(QFile::encodeName(home).constData(), 0700);
    ::chmod(QFile::encodeName(home + QStringLiteral("/run")).constData(), 0700);
    GiveTree(home, uid, gid);
    where[QString::fromLatin1(u.name)] = {config + QStringLiteral("/Kinfolio/Kinfolio.conf"), dataHome + QStringLiteral("/Kinfolio/")};

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
    env.remove(QStringLiteral("XDG_CONFIG_HOME"));
    env.remove(QStringLiteral("XDG_DATA_HOME"));
    env.remove(QStringLiteral("XDG_CACHE_HOME"));
    if (u.xdg) {
      env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
      env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    }
    env.insert(QStringLiteral("KF_TEST_OWN_USER_FOLDERS"), QStringLiteral("1"));
    env.insert(QString::fromLatin1(kSessionVariable), QString(QLatin1Char(u.language)));
    env.insert(QString::fromLatin1(kFirstProgramVariable), QString::fromLatin1(u.firstProgram));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setWorkingDirectory(home);
    child.setProcessChannelMode(QProcess::MergedChannels);
    QStringList args = {QStringLiteral("--gtest_filter=TwoUsers.OneUserSession")};
    if (asOther) {
      child.start(setpriv, QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                       QStringLiteral("--clear-groups"), self} + args);
    } else {
      child.start(self, args);
    }
    ASSERT_TRUE(child.waitForFinished(300000));
    const QString output = QString::fromUtf8(child.readAll());
    ASSERT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
  }

  // The program folder is as it was: no file added, none changed.
  EXPECT_EQ(Snapshot(program), before);

  for (const User& u : users) {
    SCOPED_TRACE(u.name);
    const Where w = where[QString::fromLatin1(u.name)];
    const QString other = where[QString::fromLatin1(u.name) == QStringLiteral("anne") ? QStringLiteral("bob") : QStringLiteral("anne")].data;
    // The user's settings: the language chosen, the three folders at the user's data folder.
    QFile f(w.settings);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray settings = f.readAll();
    ASSERT_EQ(settings.size(), kConfigFileMinSize);
    EXPECT_EQ(settings[40], u.language);
    for (int at : {45, 345, 645}) EXPECT_EQ(FolderSlotText(settings.mid(at, 256)), w.data) << at;
    // The database, the pages with their backups and the base, in the user's data folder.
    const QString name = u.language == 'F' ? QStringLiteral("Famille") : QStringLiteral("Family");
    const QStringList made = QDir(w.data).entryList(QDir::Files);
    EXPECT_TRUE(made.contains(name + QStringLiteral(".kfo"))) << made.join(' ').toStdString();
    EXPECT_TRUE(made.contains(name + QStringLiteral("_P.db"))) << made.join(' ').toStdString();
    EXPECT_TRUE(made.contains(QStringLiteral("Jotbook_P.rtf.bak"))) << made.join(' ').toStdString();
    QFile page(w.data + QStringLiteral("Jotbook_P.rtf"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_EQ(rtf::ReadRtf(page.readAll()).document.plainText(), QStringLiteral("Notes of ") + name);
    const QVector<db::Row> base = db::OpenParadoxTable(w.data + QStringLiteral("Kinqik1"))->readAll();
    ASSERT_EQ(base.size(), 1);
    EXPECT_EQ(base[0][kinquick::Nom].toString(), name);
    // Nothing of the other user's.
    EXPECT_FALSE(made.contains((u.language == 'F' ? QStringLiteral("Family") : QStringLiteral("Famille")) + QStringLiteral(".kfo")));
    EXPECT_NE(w.data, other);
    // Every file the user has is the user's own.
    if (asOther) {
      QDirIterator mine(w.data, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
      while (mine.hasNext()) EXPECT_EQ(QFileInfo(mine.next()).ownerId(), uid);
    }
  }
  EXPECT_TRUE(QDir(builders).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
  // The program folder's empty base is still empty.
  EXPECT_TRUE(db::OpenParadoxTable(program + QStringLiteral("Kinqik1"))->readAll().isEmpty());
  SetTreeMode(program, true);
}

}  // namespace
}  // namespace kf::test
