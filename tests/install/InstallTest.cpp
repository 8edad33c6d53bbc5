// The first settings of a user, and the program folder that `cmake --install` lays out.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "kinfolio/app/common/ConfigFile.h"

namespace {

struct RunResult {
  int exitCode = -1;
  QString output;
};

RunResult RunProgram(const QString& program, const QStringList& args, const QProcessEnvironment& env,
              const QString& workingDir = QString()) {
  QProcess p;
  p.setProcessEnvironment(env);
  if (!workingDir.isEmpty()) p.setWorkingDirectory(workingDir);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, args);
  RunResult r;
  if (!p.waitForFinished(300000)) {
    p.kill();
    p.waitForFinished();
    r.output = QStringLiteral("did not finish: ") + p.errorString();
    return r;
  }
  r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.output = QString::fromUtf8(p.readAll());
  return r;
}

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// ---- first settings ----

class FirstSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp_.isValid());
    home_ = tmp_.path() + QStringLiteral("/home");
    programDir_ = tmp_.path() + QStringLiteral("/program/");
    ASSERT_TRUE(QDir().mkpath(home_));
    ASSERT_TRUE(QDir().mkpath(programDir_));
    // The user's own settings file, never one in the program folder.
    ASSERT_TRUE(QDir().mkpath(home_ + QStringLiteral("/.config/Kinfolio")));
    configPath_ = home_ + QStringLiteral("/.config/Kinfolio/Kinfolio.conf");
  }
  // The environment of a user with the temporary home; XDG_DATA_HOME is set only when given.
  QProcessEnvironment Env(const QString* xdgDataHome) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home_);
    env.remove(QStringLiteral("XDG_DATA_HOME"));
    env.remove(QStringLiteral("XDG_CONFIG_HOME"));
    if (xdgDataHome) env.insert(QStringLiteral("XDG_DATA_HOME"), *xdgDataHome);
    return env;
  }
  RunResult RunTool(const QString* xdgDataHome) const {
    return RunProgram(QStringLiteral(KF_FIRST_SETTINGS_TOOL), {}, Env(xdgDataHome), tmp_.path());
  }

  QTemporaryDir tmp_;
  QString home_, programDir_, configPath_;
};

TEST_F(FirstSettings, PointsTheFoldersAtTheUsersDataFolder) {
  struct Case {
    const char* name;
    bool setXdg;
    QString xdgDataHome;    // relative to the temporary folder unless absolute
    QString expectedData;   // relative to the temporary folder
  };
  const QString t = tmp_.path();
  const Case cases[] = {
      {"XDG_DATA_HOME set", true, t + QStringLiteral("/xdg data"), QStringLiteral("/xdg data/Kinfolio/")},
      {"XDG_DATA_HOME unset", false, QString(), QStringLiteral("/home/.local/share/Kinfolio/")},
      {"XDG_DATA_HOME empty", true, QString(), QStringLiteral("/home/.local/share/Kinfolio/")},
      {"XDG_DATA_HOME relative is ignored", true, QStringLiteral("relative/data"),
       QStringLiteral("/home/.local/share/Kinfolio/")},
      {"XDG_DATA_HOME with a trailing slash", true, t + QStringLiteral("/xdg2/"), QStringLiteral("/xdg2/Kinfolio/")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(configPath_);
    const RunResult r = RunTool(c.setXdg ? &c.xdgDataHome : nullptr);
    ASSERT_EQ(r.exitCode, 0) << r.output.toStdString();
    const QString dataDir = t + c.expectedData;
    EXPECT_TRUE(QFileInfo(dataDir).isDir()) << dataDir.toStdString();

    const QByteArray bytes = ReadAll(configPath_);
    ASSERT_EQ(bytes.size(), kf::kConfigFileMinSize);
    EXPECT_EQ(bytes[40], '?');  // the program asks the language at its first start
    EXPECT_EQ(bytes[945], 'N');
    EXPECT_EQ(bytes[947], 'N');
    EXPECT_EQ(bytes[954], 'Y');
    EXPECT_EQ(bytes.mid(949, 4), QByteArray(4, '\0'));

    // The program's own reader sees the data folder in all three fields and repairs nothing.
    kf::ConfigImage image;
    const kf::ConfigReadResult read = kf::ReadConfigImage(configPath_, programDir_, image);
    ASSERT_TRUE(read.opened);
    EXPECT_EQ(read.DatabasesDir, dataDir);
    EXPECT_EQ(read.ExcelDir, dataDir);
    EXPECT_EQ(read.GedcomDir, dataDir);
    EXPECT_EQ(image.LanguageCode, '?');
    EXPECT_EQ(ReadAll(configPath_), bytes);
    EXPECT_FALSE(dataDir.startsWith(programDir_));
    EXPECT_FALSE(QFileInfo::exists(t + QStringLiteral("/relative")));
    EXPECT_EQ(QDir(programDir_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    // Only the settings file is left in the configuration folder (no temporary file).
    EXPECT_EQ(QDir(home_ + QStringLiteral("/.config/Kinfolio")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("Kinfolio.conf")});
  }
}

TEST_F(FirstSettings, NeverReplacesAnExistingSettingsFile) {
  const QString xdg = tmp_.path() + QStringLiteral("/xdg");
  // A file the user's settings have changed: French, other folders, skin and backup on.
  QByteArray mine(955, 'x');
  mine[40] = 'F';
  mine.replace(45, 6, QByteArray("/tmp/\0", 6));
  ASSERT_TRUE(WriteAll(configPath_, mine));
  RunResult r = RunTool(&xdg);
  ASSERT_EQ(r.exitCode, 0) << r.output.toStdString();
  EXPECT_EQ(ReadAll(configPath_), mine);

  // A short file (an older or damaged one) is not completed either.
  ASSERT_TRUE(WriteAll(configPath_, QByteArray("F")));
  r = RunTool(&xdg);
  ASSERT_EQ(r.exitCode, 0) << r.output.toStdString();
  EXPECT_EQ(ReadAll(configPath_), QByteArray("F"));

  // A link to a settings file elsewhere, even a dangling one, stays the link.
  ASSERT_TRUE(QFile::remove(configPath_));
  const QString target = tmp_.path() + QStringLiteral("/elsewhere.conf");
  ASSERT_TRUE(QFile::link(target, configPath_));
  r = RunTool(&xdg);
  ASSERT_EQ(r.exitCode, 0) << r.output.toStdString();
  EXPECT_TRUE(QFileInfo(configPath_).isSymLink());
  EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(FirstSettings, RefusesADataFolderLongerThanItsSlot) {
  // The folder with "/Kinfolio/" must fit the 254 bytes of a slot; 255 bytes is one too many.
  const QString base = tmp_.path() + QLatin1Char('/');
  const int fits = kf::kFolderPathMaxBytes - int(base.toUtf8().size()) - int(sizeof("/Kinfolio/") - 1);
  ASSERT_GT(fits, 2);
  // Two-byte characters: the limit counts UTF-8 bytes, not characters.
  QString tooLong = base + QString(fits / 2, QChar(0xE9)) + QString(fits % 2 + 1, QLatin1Char('a'));
  ASSERT_EQ(QString(tooLong + QStringLiteral("/Kinfolio/")).toUtf8().size(), kf::kFolderPathMaxBytes + 1);
  RunResult r = RunTool(&tooLong);
  EXPECT_NE(r.exitCode, 0);
  EXPECT_FALSE(QFileInfo::exists(configPath_));
  EXPECT_FALSE(QFileInfo::exists(tooLong));

  QString justFits = tooLong.chopped(1);
  r = RunTool(&justFits);
  ASSERT_EQ(r.exitCode, 0) << r.output.toStdString();
  kf::ConfigImage image;
  EXPECT_EQ(kf::ReadConfigImage(configPath_, programDir_, image).GedcomDir, justFits + QStringLiteral("/Kinfolio/"));
}

// ---- install ----

// The Exec value of a desktop entry split into its arguments: string escapes first, then the quoting
// of the Exec key (double quotes, inside which \" \` \$ \\ stand for the character).
QStringList ExecArguments(const QString& value) {
  QString s;
  for (int i = 0; i < value.size(); ++i) {
    if (value[i] == QLatin1Char('\\') && i + 1 < value.size()) {
      const QChar n = value[++i];
      s += n == QLatin1Char('s') ? QChar(' ') : n == QLatin1Char('n') ? QChar('\n') : n == QLatin1Char('t') ? QChar('\t') : n == QLatin1Char('\\') ? QChar('\\') : n;
    } else {
      s += value[i];
    }
  }
  QStringList args;
  QString cur;
  bool quoted = false, any = false;
  for (int i = 0; i < s.size(); ++i) {
    const QChar c = s[i];
    if (quoted) {
      if (c == QLatin1Char('"')) quoted = false;
      else if (c == QLatin1Char('\\') && i + 1 < s.size()) cur += s[++i];
      else cur += c;
    } else if (c == QLatin1Char('"')) {
      quoted = any = true;
    } else if (c == QLatin1Char(' ')) {
      if (any) args << cur;
      cur.clear();
      any = false;
    } else {
      cur += c;
      any = true;
    }
  }
  if (any) args << cur;
  return args;
}

QMap<QString, QString> DesktopEntryKeys(const QByteArray& file) {
  QMap<QString, QString> keys;
  for (const QByteArray& line : file.split('\n')) {
    const int eq = line.indexOf('=');
    if (eq > 0) keys[QString::fromUtf8(line.left(eq)).trimmed()] = QString::fromUtf8(line.mid(eq + 1)).trimmed();
  }
  return keys;
}

// Every file below a folder, as paths relative to it.
QSet<QString> FilesBelow(const QString& dir) {
  QSet<QString> files;
  QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) files << QDir(dir).relativeFilePath(it.next());
  return files;
}

// The types a shared-mime-info definition declares and the file-name patterns of each.
QMap<QString, QStringList> MimeGlobs(const QByteArray& xml) {
  QMap<QString, QStringList> out;
  QXmlStreamReader r(xml);
  QString type;
  while (!r.atEnd()) {
    if (r.readNext() != QXmlStreamReader::StartElement) continue;
    if (r.name() == QLatin1String("mime-type")) {
      type = r.attributes().value(QLatin1String("type")).toString();
      out[type];
    } else if (r.name() == QLatin1String("glob") && !type.isEmpty()) {
      out[type] << r.attributes().value(QLatin1String("pattern")).toString();
    }
  }
  if (r.hasError()) out.insert(QStringLiteral("(error)"), {r.errorString()});
  return out;
}

// The names of the program folder's files that the build lays out and `cmake --install` copies.
struct ProgramFolderFiles {
  QStringList programs;   // the three programs and the helper process that reads legacy workbooks
  QStringList templates;  // the 15 table templates
  QSet<QString> resourceFiles, all;
};

ProgramFolderFiles ExpectedProgramFolder() {
  ProgramFolderFiles f;
  f.programs = {QStringLiteral("Kinfolio"), QStringLiteral("Kinquick"), QStringLiteral("Jotbook"),
                QStringLiteral("kf_xlsreader")};
  f.templates = {
      QStringLiteral("KFO.ref"),         QStringLiteral("FAMILIES_DB.ref"), QStringLiteral("FAMILIES_PX.ref"),
      QStringLiteral("FAMILIES_MB.ref"), QStringLiteral("PERSONS_DB.ref"),  QStringLiteral("PERSONS_PX.ref"),
      QStringLiteral("PERSONS_MB.ref"),  QStringLiteral("EVENTS_DB.ref"),   QStringLiteral("EVENTS_MB.ref"),
      QStringLiteral("MULTIMED_DB.ref"), QStringLiteral("SOURCE_DB.ref"),   QStringLiteral("SOURCE_MB.ref"),
      QStringLiteral("SOURCE_PX.ref"),   QStringLiteral("REPOSIT_DB.ref"),  QStringLiteral("REPOSIT_PX.ref")};
  f.resourceFiles = FilesBelow(QStringLiteral(KF_SOURCE_DIR "/resources/program"));
  f.all = f.resourceFiles;
  for (const QString& name : f.programs + f.templates) f.all << name;
  // The web-site pictures and the PDF logo, drawn at build time.
  for (const char* name : {"_www1.bmp", "_www1.gif", "Backgr_pict3.gif", "fleched.gif", "fleched_R.gif", "icone02.gif",
                           "icone07.gif", "icone08.gif", "_red_pin.gif", "_green_pin.gif", "_blue_pin.gif",
                           "_yellow_pin.gif", "___.jpg", "Logo_Pdf.jpg"})
    f.all << QString::fromLatin1(name);
  for (char c = 'A'; c <= 'Z'; ++c) f.all << QStringLiteral("__") + QLatin1Char(c) + QStringLiteral(".jpg");
  for (int base = 1; base <= 5; ++base)  // Kinquick's five empty bases
    for (const char* ext : {".db", ".px"}) f.all << QStringLiteral("Kinqik%1").arg(base) + ext;
  return f;
}

// The share folder that receives the desktop files for an install at `prefix`: /usr/local/share for
// the default program folder, the prefix's own share folder otherwise (this build tree sets no
// KF_DESKTOP_PREFIX of its own).
QString DesktopShareFor(const QString& prefix) {
  return QDir::cleanPath(prefix) == QDir::cleanPath(QStringLiteral(KF_DEFAULT_PROGRAM_DIR))
             ? QStringLiteral("/usr/local/share")
             : QDir::cleanPath(prefix) + QStringLiteral("/share");
}

// True when an ELF file still holds its symbol table (a stripped program has none).
bool HasSymbolTable(const QString& path) { return ReadAll(path).contains(QByteArrayLiteral(".symtab")); }

TEST(Install, LaysOutTheProgramFolderAndTheDesktopEntry) {
  if (!QStringLiteral(KF_DESKTOP_PREFIX).isEmpty()) GTEST_SKIP() << "this build tree sets KF_DESKTOP_PREFIX";
  const ProgramFolderFiles expected = ExpectedProgramFolder();
  ASSERT_EQ(expected.templates.size(), 15);
  ASSERT_TRUE(expected.resourceFiles.contains(QStringLiteral("Kinfolio.html")));
  ASSERT_TRUE(expected.resourceFiles.contains(QStringLiteral("KINFOLIO_FR.html")));
  const QStringList& programs = expected.programs;
  const QStringList& templates = expected.templates;
  const QSet<QString>& resourceFiles = expected.resourceFiles;
  const QSet<QString>& expectedFiles = expected.all;
  const QString resources = QStringLiteral(KF_SOURCE_DIR "/resources/program");
  const QString buildProgramDir = QStringLiteral(KF_BINARY_DIR "/program/");
  const QString validator = QStringLiteral(KF_DESKTOP_FILE_VALIDATE);
  ASSERT_TRUE(QFileInfo(validator).isExecutable())
      << "desktop-file-validate is missing: install desktop-file-utils (scripts/setup)";
  const QString updateMime = QStringLiteral(KF_UPDATE_MIME_DATABASE);
  const QString updateDesktop = QStringLiteral(KF_UPDATE_DESKTOP_DATABASE);
  ASSERT_TRUE(QFileInfo(updateMime).isExecutable())
      << "update-mime-database is missing: install shared-mime-info (scripts/setup)";
  ASSERT_TRUE(QFileInfo(updateDesktop).isExecutable())
      << "update-desktop-database is missing: install desktop-file-utils (scripts/setup)";

  struct Case {
    const char* name;
    QString prefixArgument;  // empty: the configured prefix
  };
  const Case cases[] = {
      {"configured prefix", QString()},
      {"prefix with a space, a quote and a dollar", QStringLiteral("/opt/Kin folio \"$HOME\"")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir destdir;
    ASSERT_TRUE(destdir.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DESTDIR"), destdir.path());
    QStringList args = {QStringLiteral("--install"), QStringLiteral(KF_BINARY_DIR)};
    if (!c.prefixArgument.isEmpty()) args << QStringLiteral("--prefix") << c.prefixArgument;
    const RunResult r = RunProgram(QStringLiteral(KF_CMAKE_COMMAND), args, env);
    ASSERT_EQ(r.exitCode, 0) << r.output.toStdString();

    const QString prefix = c.prefixArgument.isEmpty() ? QStringLiteral(KF_INSTALL_PREFIX) : c.prefixArgument;
    const QString root = destdir.path() + prefix + QLatin1Char('/');
    // Exactly the program folder of the build, without the settings file or any build helper; an
    // install at a prefix of its own has its desktop files there too, in share/.
    QSet<QString> programFolder = FilesBelow(root);
    if (!c.prefixArgument.isEmpty()) {
      const QSet<QString> shared = {QStringLiteral("share/applications/Kinfolio.desktop"),
                                    QStringLiteral("share/icons/hicolor/scalable/apps/kinfolio.svg"),
                                    QStringLiteral("share/mime/packages/kinfolio-database.xml")};
      EXPECT_TRUE(programFolder.contains(shared));
      programFolder.subtract(shared);
    }
    EXPECT_EQ(programFolder, expectedFiles);
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("Kinfolio.conf")));
    for (const QString& p : programs) EXPECT_TRUE(QFileInfo(root + p).isExecutable()) << p.toStdString();
    for (const QString& t : templates) {
      ASSERT_TRUE(QFileInfo::exists(buildProgramDir + t)) << t.toStdString();
      EXPECT_EQ(ReadAll(root + t), ReadAll(buildProgramDir + t)) << t.toStdString();
    }
    for (const QString& f : resourceFiles) EXPECT_EQ(ReadAll(root + f), ReadAll(resources + '/' + f)) << f.toStdString();

    // The desktop entry where menus look, starting the installed program with its icon, named as a
    // theme's icon: the default install's under /usr/local/share, another prefix's under its own.
    const QString share = DesktopShareFor(prefix);
    EXPECT_EQ(share, c.prefixArgument.isEmpty() ? QStringLiteral("/usr/local/share") : prefix + QStringLiteral("/share"));
    const QString entry = destdir.path() + share + QStringLiteral("/applications/Kinfolio.desktop");
    const QByteArray entryBytes = ReadAll(entry);
    ASSERT_FALSE(entryBytes.isEmpty()) << entry.toStdString();
    const QMap<QString, QString> keys = DesktopEntryKeys(entryBytes);
    const QStringList exec = ExecArguments(keys.value(QStringLiteral("Exec")));
    ASSERT_EQ(exec.size(), 2) << keys.value(QStringLiteral("Exec")).toStdString();
    EXPECT_EQ(exec[0], QDir::cleanPath(prefix + QStringLiteral("/Kinfolio")));
    EXPECT_TRUE(QFileInfo(destdir.path() + exec[0]).isExecutable());
    EXPECT_EQ(exec[1], QStringLiteral("%f"));
    EXPECT_EQ(keys.value(QStringLiteral("Icon")), QStringLiteral("kinfolio"));
    const QString icon = share + QStringLiteral("/icons/hicolor/scalable/apps/kinfolio.svg");
    EXPECT_TRUE(ReadAll(destdir.path() + icon).contains("<svg")) << icon.toStdString();
    const RunResult v = RunProgram(validator, {entry}, env);
    EXPECT_EQ(v.exitCode, 0) << v.output.toStdString();
    EXPECT_EQ(v.output.trimmed(), QString()) << v.output.toStdString();

    // The type of the database files beside the entry, which declares it: once the desktop's caches
    // are built, *.kfo is that type and Kinfolio is the program that opens it.
    const QMap<QString, QStringList> types =
        MimeGlobs(ReadAll(destdir.path() + share + QStringLiteral("/mime/packages/kinfolio-database.xml")));
    const QString kfo = QStringLiteral("application/x-kinfolio-database");
    EXPECT_EQ(types, (QMap<QString, QStringList>{{kfo, {QStringLiteral("*.kfo")}}}));
    EXPECT_EQ(keys.value(QStringLiteral("MimeType")), kfo + QLatin1Char(';'));
    const RunResult mime = RunProgram(updateMime, {destdir.path() + share + QStringLiteral("/mime")}, env);
    ASSERT_EQ(mime.exitCode, 0) << mime.output.toStdString();
    EXPECT_TRUE(ReadAll(destdir.path() + share + QStringLiteral("/mime/globs2"))
                    .split('\n')
                    .contains((QStringLiteral("50:") + kfo + QStringLiteral(":*.kfo")).toUtf8()));
    const RunResult apps = RunProgram(updateDesktop, {destdir.path() + share + QStringLiteral("/applications")}, env);
    ASSERT_EQ(apps.exitCode, 0) << apps.output.toStdString();
    EXPECT_TRUE(ReadAll(destdir.path() + share + QStringLiteral("/applications/mimeinfo.cache"))
                    .split('\n')
                    .contains((kfo + QStringLiteral("=Kinfolio.desktop;")).toUtf8()));
  }
}

TEST(Install, APrefixHoldsEveryFileTheInstallWrites) {
  if (!QStringLiteral(KF_DESKTOP_PREFIX).isEmpty()) GTEST_SKIP() << "this build tree sets KF_DESKTOP_PREFIX";
  // Installed in place (no DESTDIR) at a prefix of its own, stripped, as a packager or a user would.
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const QString prefix = tmp.path() + QStringLiteral("/Kin folio");
  // Every rule of the install is in the default component; naming it gives this install a list of
  // the files it wrote of its own (install_manifest_Unspecified.txt), apart from the other install
  // tests that may run at the same time.
  const QString manifest = QStringLiteral(KF_BINARY_DIR "/install_manifest_Unspecified.txt");
  QFile::remove(manifest);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("DESTDIR"));
  const RunResult r = RunProgram(QStringLiteral(KF_CMAKE_COMMAND),
                                 {QStringLiteral("--install"), QStringLiteral(KF_BINARY_DIR), QStringLiteral("--prefix"),
                                  prefix, QStringLiteral("--strip"), QStringLiteral("--component"), QStringLiteral("Unspecified")},
                                 env);
  ASSERT_EQ(r.exitCode, 0) << r.output.toStdString();

  // Every file the install names is under the prefix.
  const QList<QByteArray> written = ReadAll(manifest).split('\n');
  int count = 0;
  for (const QByteArray& line : written) {
    if (line.isEmpty()) continue;
    ++count;
    EXPECT_TRUE(QString::fromUtf8(line).startsWith(prefix + QLatin1Char('/'))) << line.toStdString();
  }
  // The program folder, and the desktop entry, icon and type in the prefix's share folder; beside
  // them only the desktop's caches that the install rebuilds there.
  const ProgramFolderFiles expected = ExpectedProgramFolder();
  QSet<QString> names = expected.all;
  const QStringList desktopFiles = {QStringLiteral("share/applications/Kinfolio.desktop"),
                                    QStringLiteral("share/icons/hicolor/scalable/apps/kinfolio.svg"),
                                    QStringLiteral("share/mime/packages/kinfolio-database.xml")};
  for (const QString& f : desktopFiles) names << f;
  EXPECT_EQ(count, names.size());
  QSet<QString> found = FilesBelow(prefix);
  for (auto it = found.begin(); it != found.end();) {
    const bool cache = (it->startsWith(QStringLiteral("share/mime/")) && !it->startsWith(QStringLiteral("share/mime/packages/"))) ||
                       *it == QStringLiteral("share/applications/mimeinfo.cache");
    it = cache ? found.erase(it) : std::next(it);
  }
  EXPECT_EQ(found, names);
  const QMap<QString, QString> keys = DesktopEntryKeys(ReadAll(prefix + QStringLiteral("/share/applications/Kinfolio.desktop")));
  EXPECT_EQ(ExecArguments(keys.value(QStringLiteral("Exec"))), (QStringList{prefix + QStringLiteral("/Kinfolio"), QStringLiteral("%f")}));
  EXPECT_EQ(keys.value(QStringLiteral("Icon")), QStringLiteral("kinfolio"));

  // `--strip` leaves the programs without their symbols, which the build's programs hold.
  for (const QString& p : expected.programs) {
    SCOPED_TRACE(p.toStdString());
    EXPECT_TRUE(HasSymbolTable(QStringLiteral(KF_BINARY_DIR "/program/") + p));
    EXPECT_FALSE(HasSymbolTable(prefix + QLatin1Char('/') + p));
    EXPECT_TRUE(QFileInfo(prefix + QLatin1Char('/') + p).isExecutable());
  }
}

// The `programs` target, all that scripts/run builds, makes every file of the program folder that the
// build makes: the programs, the helper process of the legacy workbooks, the templates, the bases
// and the pictures. Read from the build graph, so that a clean clone gets the same folder.
TEST(Install, TheProgramsTargetBuildsTheWholeProgramFolder) {
  const QString ninja = QStandardPaths::findExecutable(QStringLiteral("ninja"));
  if (!QFileInfo::exists(QStringLiteral(KF_BINARY_DIR "/build.ninja")) || ninja.isEmpty())
    GTEST_SKIP() << "the build tree is not a Ninja one";
  // Every node the target depends on, following the graph from it.
  QSet<QString> reached;
  QStringList pending = {QStringLiteral("programs")};
  while (!pending.isEmpty()) {
    QProcess q;
    q.setWorkingDirectory(QStringLiteral(KF_BINARY_DIR));
    q.start(ninja, QStringList{QStringLiteral("-t"), QStringLiteral("query")} + pending);
    ASSERT_TRUE(q.waitForFinished(120000));
    ASSERT_EQ(q.exitCode(), 0) << q.readAllStandardError().toStdString();
    pending.clear();
    bool inputs = false;
    for (const QByteArray& raw : q.readAllStandardOutput().split('\n')) {
      const QString line = QString::fromUtf8(raw);
      if (!line.startsWith(QLatin1Char(' '))) continue;  // a node's name
      const QString item = line.trimmed();
      if (line.startsWith(QStringLiteral("  input:"))) { inputs = true; continue; }
      if (line.startsWith(QStringLiteral("  outputs:"))) { inputs = false; continue; }
      if (!inputs || item.isEmpty()) continue;
      // Implicit ("| ") and order-only ("|| ") inputs are built first too.
      QString node = item;
      while (node.startsWith(QLatin1Char('|'))) node = node.mid(1);
      node = node.trimmed();
      if (node.endsWith(QStringLiteral(".cpp")) || node.endsWith(QStringLiteral(".h")) || node.startsWith(QLatin1Char('/')))
        continue;
      if (!reached.contains(node)) {
        reached << node;
        pending << node;
      }
    }
  }
  const ProgramFolderFiles expected = ExpectedProgramFolder();
  for (const QString& f : expected.programs + expected.templates)
    EXPECT_TRUE(reached.contains(QStringLiteral("program/") + f)) << f.toStdString();
  // The bases and the pictures are written by targets of their own.
  for (const char* t : {"resources/templates/quick_entry_bases", "resources/web/web_pictures"})
    EXPECT_TRUE(reached.contains(QString::fromLatin1(t))) << t;
}

}  // namespace
