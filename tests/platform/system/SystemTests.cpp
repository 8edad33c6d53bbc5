/*
 * Checks the system layer against real files, processes and environment: path splitting, the
 * Windows-1252 codec, file operations, the registry file, the program folder and the shell
 * service. Most tests walk a table of cases and compare each call's result with the expected one.
 * Tests that touch the disk make a test::TempHome first, and the registry file lies under its
 * path. Three things are shared by the whole process and need care with order: the registry file,
 * which is removed before each case, the service that Shell() returns, and PATH, which the opener
 * tests replace and set back at their end.
 */
#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <sys/stat.h>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/system/Cp1252.h"
#include "platform/system/FileOps.h"
#include "platform/system/Paths.h"
#include "platform/system/Registry.h"
#include "platform/system/Shell.h"

using namespace kf;

TEST(Paths, SplitAndJoin) {
  struct Case {
    const char* path;
    const char* folder;
    const char* file;
    // What DropLast4 leaves of the file name. It cuts four characters without looking for a dot:
    // "My_Family.kfo" gives "My_Family", but "ab.c" is four characters long and gives nothing.
    const char* base;
  } cases[] = {
      {"/home/ann/dbs/My_Family.kfo", "/home/ann/dbs/", "My_Family.kfo", "My_Family"},
      {"My_Family.kfo", "", "My_Family.kfo", "My_Family"},
      {"/dbs/", "/dbs/", "", ""},
      {"/dbs/ab.c", "/dbs/", "ab.c", ""},
  };
  for (const Case& c : cases) {
    const QString p = QString::fromUtf8(c.path);
    EXPECT_EQ(FolderOf(p), QString::fromUtf8(c.folder)) << c.path;
    EXPECT_EQ(FileNameOf(p), QString::fromUtf8(c.file)) << c.path;
    EXPECT_EQ(DropLast4(FileNameOf(p)), QString::fromUtf8(c.base)) << c.path;
  }
  EXPECT_EQ(JoinPath("/dbs/", "a.kfo"), "/dbs/a.kfo");
  EXPECT_EQ(WithTrailingSlash("/dbs"), "/dbs/");
  EXPECT_EQ(WithTrailingSlash("/dbs/"), "/dbs/");
  // An empty folder stays empty. A slash added here would turn "no folder" into the root of the
  // file system.
  EXPECT_EQ(WithTrailingSlash(""), "");
}

TEST(Cp1252, EncodesAndDecodesTheWesternLetters) {
  // é and ÿ have the same number in Unicode and in the code page (0xE9, 0xFF). The other five lie
  // above U+00FF and need the table for 0x80 to 0x9F: € is U+20AC but byte 0x80.
  const QString text = QString::fromUtf8("é€œŒ…‚ÿ");
  const QByteArray bytes = EncodeCp1252(text);
  EXPECT_EQ(bytes, QByteArray("\xE9\x80\x9C\x8C\x85\x82\xFF"));
  EXPECT_EQ(DecodeCp1252(bytes), text);
  EXPECT_TRUE(FitsCp1252(text));
}

TEST(Cp1252, ReportsWhatItCannotHold) {
  QString bad;
  // Mixes letters that fit with letters that don't: ó has the byte 0xF3 and d and the blanks are
  // ASCII, so none of these may turn up in the list of bad characters.
  const QString text = QString::fromUtf8("Łódź 中 ł 😀");
  const QByteArray bytes = EncodeCp1252(text, &bad);
  EXPECT_FALSE(FitsCp1252(text));
  EXPECT_EQ(bad, QString::fromUtf8("Łź中ł😀"));
  // Each character that has no byte stands as one "?", the emoji's surrogate pair included.
  EXPECT_EQ(bytes, QByteArray("?\xF3""d? ? ? ?"));
}

// Windows-1252 leaves five bytes without a character, 0x81 among them. They too must decode to
// something that encodes back to the same byte, without being listed as bad, or text read and
// saved again would change.
TEST(Cp1252, EveryByteSurvivesARoundTrip) {
  QByteArray all;
  for (int b = 0; b < 256; ++b) all.append(char(b));
  QString bad;
  EXPECT_EQ(EncodeCp1252(DecodeCp1252(all), &bad), all);
  EXPECT_TRUE(bad.isEmpty());
}

// The texts' checks and encoding agree with the byte of each UTF-16 unit, whether it takes the
// short way of Latin-1 or the code page's table.
TEST(Cp1252, TextsAgreeWithTheByteOfEveryCharacter) {
  // Runs over single UTF-16 units, so lone surrogates are included; U+0000 is left out. A negative
  // byte means that the unit has none, and then the encoder must give exactly one "?". The ASSERTs
  // stop at the first mismatch instead of printing thousands.
  for (int u = 1; u <= 0xFFFF; ++u) {
    const QString one = QString(QChar(char16_t(u)));
    const int b = Cp1252ByteOf(char16_t(u));
    ASSERT_EQ(FitsCp1252(one), b >= 0) << u;
    ASSERT_EQ(EncodeCp1252(one), QByteArray(1, char(b >= 0 ? b : '?'))) << u;
  }
}

TEST(FileOps, CopyAndRenameNeverReplace) {
  test::TempHome home;
  const QString a = home.path() + "a.txt", b = home.path() + "b.txt", c = home.path() + "c.txt";
  ASSERT_TRUE(home.writeFile("a.txt", "alpha"));
  ASSERT_TRUE(home.writeFile("b.txt", "beta"));
  EXPECT_FALSE(CopyFileNoOverwrite(a, b));
  EXPECT_EQ(home.readFile("b.txt"), "beta");
  EXPECT_TRUE(CopyFileNoOverwrite(a, c));
  EXPECT_EQ(home.readFile("c.txt"), "alpha");
  // A missing source must fail without leaving an empty target behind.
  EXPECT_FALSE(CopyFileNoOverwrite(home.path() + "missing", home.path() + "d.txt"));
  EXPECT_FALSE(PathExists(home.path() + "d.txt"));

  EXPECT_FALSE(RenameNoReplace(a, b));
  EXPECT_EQ(home.readFile("a.txt"), "alpha");
  EXPECT_EQ(home.readFile("b.txt"), "beta");
  // Frees the name c, so that the rename below has a target that does not exist; the rename onto b
  // above had to fail with both files unchanged.
  EXPECT_TRUE(RemoveFile(c));
  EXPECT_TRUE(RenameNoReplace(a, c));
  EXPECT_FALSE(FileExists(a));
  EXPECT_EQ(home.readFile("c.txt"), "alpha");
  // The rename has moved a away, so there is nothing left to remove, and that counts as failure.
  EXPECT_FALSE(RemoveFile(a));
  EXPECT_TRUE(IsFolder(home.path()));
  EXPECT_FALSE(IsFolder(c));
  EXPECT_FALSE(FileExists(home.path()));
}

TEST(FileOps, AtomicWriteReplacesWholeOrNothing) {
  test::TempHome home;
  const QString p = home.path() + "t.bin";
  ASSERT_TRUE(WriteFileAtomic(p, "first"));
  ASSERT_TRUE(WriteFileAtomic(p, "second"));
  EXPECT_EQ(home.readFile("t.bin"), "second");
  // A place that cannot be written reports the failure and leaves nothing behind.
  QString err;
  // /proc lets no one create files, not even root, so this fails whatever rights the test runs
  // with.
  EXPECT_FALSE(WriteFileAtomic("/proc/kinfolio-test.bin", "new", &err));
  EXPECT_FALSE(err.isEmpty());
  EXPECT_FALSE(QFile::exists("/proc/kinfolio-test.bin"));
  // After two writes the target is the only file listed, so no visible temporary file is left
  // beside it.
  EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList{"t.bin"});
}

TEST(Registry, ReadsThePathOfTheProgramKey) {
  test::TempHome home;
  const QString file = RegistryFilePath();
  EXPECT_TRUE(file.startsWith(home.path()));
  struct Case {
    const char* content;  // nullptr: no file
    // Whether the key's section was found. It is separate from the path: a section without a Path
    // line counts as opened with an empty path, while a header lacking its closing bracket does
    // not count as a section.
    bool opened;
    const char* path;
  } cases[] = {
      {nullptr, false, ""},
      {"", false, ""},
      {"garbage without sections\n", false, ""},
      {"[Other]\nPath=/x/\n", false, ""},
      {"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Kinfolio_V2.7]\n"
       "Path=/opt/k/\n",
       true, "/opt/k/"},
      {"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Kinfolio_V2.7]\n"
       "Other=1\n",
       true, ""},
      {"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Kinfolio_V2.7\n"
       "Path=/opt/k/\n",
       false, ""},
      {"[Other]\nPath=/wrong/\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App "
       "Paths\\Kinfolio_V2.7]\r\n  Path = \"/with blank/\"\r\n",
       true, "/with blank/"},
  };
  for (const Case& c : cases) {
    // Clears the previous case's file, so that a null content really means no file, as opposed to
    // the empty file that "" writes.
    QFile::remove(file);
    if (c.content) {
      QDir().mkpath(FolderOf(file));
      // Closed at the end of this block, which flushes the text to disk before the lookup below
      // reads it.
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.content);
    }
    const RegistryLookup r = ReadRegistryPathValue();
    EXPECT_EQ(r.keyOpened, c.opened) << (c.content ? c.content : "(no file)");
    EXPECT_EQ(r.path, QString::fromUtf8(c.path)) << (c.content ? c.content : "(no file)");
  }
  // The file still holds the last case's "/with blank/"; the written value must be the one read
  // back.
  ASSERT_TRUE(WriteRegistryPathValue("/srv/kin/"));
  EXPECT_EQ(ReadRegistryPathValue().path, "/srv/kin/");
}

TEST(Registry, TheProgramFolderIsTheEntrysWhenItHoldsTheProgramsFilesElseTheExecutables) {
  test::TempHome home;
  // The folder of this executable, links resolved, as the kernel names it.
  const QString running = QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath() + QLatin1Char('/');
  EXPECT_EQ(RunningExecutableDir(), running);
  const QString installed = home.sub("installed");
  ASSERT_TRUE(home.writeFile("installed/KFO.ref", "x"));
  home.sub("empty");
  ASSERT_TRUE(home.writeFile("file-not-folder", "x"));
  struct Case {
    const char* name;
    const char* path;  // nullptr: no registry file
    QString expected;
  } cases[] = {
      {"no entry", nullptr, running},
      {"an entry naming a folder that holds the marker", "installed/", installed},
      {"the same without a final slash", "installed", installed},
      {"a folder without the marker", "empty/", running},
      {"a missing folder", "gone/", running},
      {"a file, not a folder", "file-not-folder", running},
      {"an empty Path", "", running},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(RegistryFilePath());
    if (c.path) {
      // An empty Path has to be written as empty. With the home folder put before it, the case
      // would test an existing folder instead.
      const QString path = *c.path ? home.path() + QString::fromUtf8(c.path) : QString();
      ASSERT_TRUE(WriteRegistryPathValue(path));
    }
    EXPECT_EQ(FindProgramDir(QStringLiteral("KFO.ref")), c.expected);
  }
  // Nothing is written to find the folder.
  QFile::remove(RegistryFilePath());
  FindProgramDir(QStringLiteral("KFO.ref"));
  EXPECT_FALSE(QFileInfo::exists(RegistryFilePath()));
}

TEST(ScopedFakeShell, RecordsWhileInstalledAndPutsThePreviousServiceBack) {
  // Remembered by address, because the test checks which service object is current, first after
  // the inner fake goes and then after the outer one.
  ShellService* desktop = &Shell();
  {
    ScopedFakeShell outer;
    {
      ScopedFakeShell inner;
      Shell().Beep(BeepKind::Hand);
      EXPECT_EQ(inner.fake.beeps, QVector<BeepKind>{BeepKind::Hand});
    }
    // The inner fake restores what it found, the outer fake, and not the desktop service. The beep
    // stayed with the inner one, so the outer list is still empty below.
    EXPECT_EQ(&Shell(), &outer.fake);
    Shell().OpenUrl(QStringLiteral("https://example.org/"));
    EXPECT_EQ(outer.fake.opened, QStringList{QStringLiteral("https://example.org/")});
    EXPECT_TRUE(outer.fake.beeps.isEmpty());
  }
  EXPECT_EQ(&Shell(), desktop);
}

// An opener still at work after the wait that then fails (no browser comes up) is reported through
// the callback; one that then succeeds is not. The stand-in opener waits on a pipe the test writes.
TEST(DesktopShell, AnOpenerThatFailsAfterTheWaitIsReportedThen) {
  test::TempHome home;
  const QByteArray oldPath = qgetenv("PATH");
  const QString page = home.path() + QStringLiteral("help.html");
  ASSERT_TRUE(home.writeFile(QStringLiteral("help.html"), "<html></html>"));
  const QString bin = home.path() + QStringLiteral("bin");
  QDir().mkpath(bin);
  const QString pipe = home.path() + QStringLiteral("verdict");
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  QFile f(bin + QStringLiteral("/xdg-open"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The shell blocks on opening the pipe until the test opens it for writing, which keeps the
  // opener running for as long as the test needs. It then exits with the number it reads.
  f.write(QStringLiteral("#!/bin/sh\nread code < '%1'\nexit $code\n").arg(pipe).toUtf8());
  // Closing writes out the script and must come before it is run: Linux refuses to execute a file
  // that is still open for writing.
  f.close();
  f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  qputenv("PATH", (bin + QStringLiteral(":/usr/bin:/bin")).toUtf8());
  for (const int code : {4, 0}) {
    // The callback refers to this local counter, so the opener has to be finished and its events
    // handled before the round ends.
    int failures = 0;
    ASSERT_TRUE(Shell().OpenUrl(page, [&failures] { ++failures; }));  // still running after the wait
    EXPECT_EQ(failures, 0);
    // The verdict: the opener ends now, and the message loop hears of it.
    QFile verdict(pipe);
    ASSERT_TRUE(verdict.open(QIODevice::WriteOnly));
    verdict.write(QByteArray::number(code) + "\n");
    verdict.close();
    QProcess* opener = nullptr;
    // The running opener is found as a child of the application object. The loop keeps the last
    // one found, which relies on the previous round's process having been deleted.
    for (QProcess* p : QCoreApplication::instance()->findChildren<QProcess*>()) opener = p;
    ASSERT_NE(opener, nullptr);
    // Becomes null if the process object is destroyed, so the loop below never touches a deleted
    // one.
    QPointer<QProcess> watched(opener);
    while (watched && watched->state() != QProcess::NotRunning) watched->waitForFinished(100);
    // Deferred deletions are sent by name because processEvents alone need not carry them out when
    // no event loop is running.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(failures, code == 0 ? 0 : 1) << code;
  }
  qputenv("PATH", oldPath);
}

// The desktop service opens through xdg-open and reports its failure; a stand-in opener on PATH
// records the address it was given and ends with the code the case asks for.
TEST(DesktopShell, OpenReportsWhatTheDesktopOpenerSays) {
  test::TempHome home;
  const QByteArray oldPath = qgetenv("PATH");
  const QString log = home.path() + QStringLiteral("opened.txt");
  const QString page = home.path() + QStringLiteral("help page.html");
  ASSERT_TRUE(home.writeFile(QStringLiteral("help page.html"), "<html></html>"));
  struct Case {
    int exitCode;  // -1: no opener on PATH
    // What OpenUrl is given. A local path reaches the opener unchanged, blank included, while a
    // web address arrives percent-encoded: "a b" becomes "a%20b".
    QString address;
    bool opened;
    QString recorded;
  };
  const Case cases[] = {
      {0, page, true, page},
      {3, page, false, page},  // xdg-open: no program for this kind of file
      {-1, page, false, QString()},
      {0, QStringLiteral("https://example.org/a b"), true, QStringLiteral("https://example.org/a%20b")},
      {0, home.path() + QStringLiteral("missing.html"), false, QString()},  // never handed over
  };
  for (const Case& c : cases) {
    // Without the old log, an empty record proves that the opener was not called in this case.
    QFile::remove(log);
    const QString bin = home.path() + QStringLiteral("bin");
    QDir(bin).removeRecursively();
    QDir().mkpath(bin);
    if (c.exitCode >= 0) {
      const QString script = bin + QStringLiteral("/xdg-open");
      QFile f(script);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      // Writes the first argument without a line end, so the log can be compared with the address
      // as it is, then exits with the case's code.
      f.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\nexit %2\n").arg(log).arg(c.exitCode).toUtf8());
      f.close();
      f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    qputenv("PATH", c.exitCode < 0 ? bin.toUtf8() : (bin + QStringLiteral(":/usr/bin:/bin")).toUtf8());
    EXPECT_EQ(Shell().OpenUrl(c.address), c.opened) << c.address.toStdString() << " " << c.exitCode;
    QFile recorded(log);
    const QString got = recorded.open(QIODevice::ReadOnly) ? QString::fromUtf8(recorded.readAll()) : QString();
    EXPECT_EQ(got, c.recorded) << c.address.toStdString();
  }
  qputenv("PATH", oldPath);
}
