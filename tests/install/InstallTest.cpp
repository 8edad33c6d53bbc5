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
#include <QThread>
#include <QXmlStreamReader>

#include <unistd.h>

#include "kinfolio/app/common/ConfigFile.h"
#include "kinfolio/app/common/DatabaseFiles.h"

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

// True when an ELF file still holds its symbol table (a stripped program has none).
bool HasSymbolTable(const QString& path) { return ReadAll(path).contains(QByteArrayLiteral(".symtab")); }

// The three programs with their launcher and desktop entry: Kinfolio's entry opens database files.
struct Launcher {
  QString program, launcher, entry, icon;
  bool opensFiles;
};
const QList<Launcher>& Launchers() {
  static const QList<Launcher> l = {
      {QStringLiteral("Kinfolio"), QStringLiteral("kinfolio"), QStringLiteral("Kinfolio.desktop"), QStringLiteral("kinfolio"), true},
      {QStringLiteral("Kinquick"), QStringLiteral("kinquick"), QStringLiteral("Kinquick.desktop"), QStringLiteral("kinquick"), false},
      {QStringLiteral("Jotbook"), QStringLiteral("jotbook"), QStringLiteral("Jotbook.desktop"), QStringLiteral("jotbook"), false}};
  return l;
}

const QString kProgramDirIn = QStringLiteral(KF_INSTALL_PROGRAM_DIR "/");  // lib/kinfolio/

// Every file an install writes under its prefix: the program folder under lib/kinfolio/, the
// launchers in bin/, the desktop entries, icons and type in share/, the copyright and changelog.
QSet<QString> ExpectedInstall() {
  QSet<QString> names;
  for (const QString& f : ExpectedProgramFolder().all) names << kProgramDirIn + f;
  for (const Launcher& l : Launchers()) {
    names << QStringLiteral("bin/") + l.launcher << QStringLiteral("share/applications/") + l.entry
          << QStringLiteral("share/icons/hicolor/scalable/apps/") + l.icon + QStringLiteral(".svg");
  }
  names << QStringLiteral("share/mime/packages/kinfolio-database.xml") << QStringLiteral("share/doc/kinfolio/copyright")
        << QStringLiteral("share/doc/kinfolio/changelog.Debian.gz");
  return names;
}

// The desktop's caches that an install in place rebuilds in the share folder.
bool IsDesktopCache(const QString& rel) {
  return (rel.startsWith(QStringLiteral("share/mime/")) && !rel.startsWith(QStringLiteral("share/mime/packages/"))) ||
         rel == QStringLiteral("share/applications/mimeinfo.cache");
}

// The type of a file, as the desktop reads it (xdg-mime through GIO) with only the types of
// `dataDirs` known.
QString DesktopFileType(const QString& file, const QString& dataDirs, const QString& scratch) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_DATA_DIRS"), dataDirs);
  env.insert(QStringLiteral("XDG_DATA_HOME"), scratch + QStringLiteral("/data"));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), scratch + QStringLiteral("/config"));
  env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME"));
  env.insert(QStringLiteral("HOME"), scratch);
  const RunResult r = RunProgram(QStringLiteral(KF_XDG_MIME), {QStringLiteral("query"), QStringLiteral("filetype"), file}, env);
  return r.exitCode == 0 ? r.output.trimmed() : QStringLiteral("(failed) ") + r.output;
}

TEST(Install, LaysOutTheProgramFolderTheLaunchersAndTheDesktopFiles) {
  if (!QStringLiteral(KF_DESKTOP_PREFIX).isEmpty()) GTEST_SKIP() << "this build tree sets KF_DESKTOP_PREFIX";
  const ProgramFolderFiles expected = ExpectedProgramFolder();
  ASSERT_EQ(expected.templates.size(), 15);
  ASSERT_TRUE(expected.resourceFiles.contains(QStringLiteral("Kinfolio.html")));
  ASSERT_TRUE(expected.resourceFiles.contains(QStringLiteral("KINFOLIO_FR.html")));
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
  ASSERT_TRUE(QFileInfo(QStringLiteral(KF_XDG_MIME)).isExecutable()) << "xdg-mime is missing: install xdg-utils (scripts/setup)";
  ASSERT_TRUE(QFileInfo(QStringLiteral(KF_DESKTOP_FILE_VALIDATE)).isExecutable());

  struct Case {
    const char* name;
    QString prefixArgument;  // empty: the configured prefix (/usr/local unless the build tree chose one)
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

    const QString prefix = QDir::cleanPath(c.prefixArgument.isEmpty() ? QStringLiteral(KF_INSTALL_PREFIX) : c.prefixArgument);
    const QString root = destdir.path() + prefix + QLatin1Char('/');
    // Everything under the prefix, nothing beside it: the program folder in lib/kinfolio/ exactly as
    // the build lays it out (no settings file, no build helper), the launchers, the desktop files.
    EXPECT_EQ(FilesBelow(root), ExpectedInstall());
    EXPECT_EQ(FilesBelow(destdir.path()).size(), ExpectedInstall().size());
    const QString programDir = root + kProgramDirIn;
    EXPECT_FALSE(QFileInfo::exists(programDir + QStringLiteral("Kinfolio.conf")));
    for (const QString& p : expected.programs) EXPECT_TRUE(QFileInfo(programDir + p).isExecutable()) << p.toStdString();
    for (const QString& t : expected.templates) {
      ASSERT_TRUE(QFileInfo::exists(buildProgramDir + t)) << t.toStdString();
      EXPECT_EQ(ReadAll(programDir + t), ReadAll(buildProgramDir + t)) << t.toStdString();
    }
    for (const QString& f : expected.resourceFiles)
      EXPECT_EQ(ReadAll(programDir + f), ReadAll(resources + '/' + f)) << f.toStdString();

    const QString share = root + QStringLiteral("share/");
    for (const Launcher& l : Launchers()) {
      SCOPED_TRACE(l.program.toStdString());
      // The launcher: a relative link to the program, so that it holds under DESTDIR and at any prefix.
      const QFileInfo launcher(root + QStringLiteral("bin/") + l.launcher);
      EXPECT_TRUE(launcher.isSymLink());
      EXPECT_EQ(QFile::symLinkTarget(launcher.filePath()), programDir + l.program);
      char raw[4096] = {};
      const ssize_t n = ::readlink(QFile::encodeName(launcher.filePath()).constData(), raw, sizeof raw - 1);
      EXPECT_EQ(QString::fromLocal8Bit(raw, n < 0 ? 0 : int(n)), QStringLiteral("../") + kProgramDirIn + l.program);
      EXPECT_TRUE(launcher.isExecutable());
      // Its desktop entry where menus look, starting the launcher with the program's own icon.
      const QString entry = share + QStringLiteral("applications/") + l.entry;
      const QMap<QString, QString> keys = DesktopEntryKeys(ReadAll(entry));
      QStringList exec = {prefix + QStringLiteral("/bin/") + l.launcher};
      if (l.opensFiles) exec << QStringLiteral("%f");
      EXPECT_EQ(ExecArguments(keys.value(QStringLiteral("Exec"))), exec) << keys.value(QStringLiteral("Exec")).toStdString();
      EXPECT_TRUE(QFileInfo(destdir.path() + exec[0]).isExecutable());
      EXPECT_EQ(keys.value(QStringLiteral("Name")), l.program);
      EXPECT_EQ(keys.value(QStringLiteral("Icon")), l.icon);
      EXPECT_TRUE(ReadAll(share + QStringLiteral("icons/hicolor/scalable/apps/") + l.icon + QStringLiteral(".svg")).contains("<svg"));
      EXPECT_EQ(keys.value(QStringLiteral("MimeType")), l.opensFiles ? QStringLiteral("application/x-kinfolio-database;") : QString());
      const RunResult v = RunProgram(validator, {entry}, env);
      EXPECT_EQ(v.exitCode, 0) << v.output.toStdString();
      EXPECT_EQ(v.output.trimmed(), QString()) << v.output.toStdString();
    }

    // The type of the database files: once the desktop's caches are built, *.kfo is that type and
    // Kinfolio is the program that opens it.
    const QMap<QString, QStringList> types = MimeGlobs(ReadAll(share + QStringLiteral("mime/packages/kinfolio-database.xml")));
    const QString kfo = QStringLiteral("application/x-kinfolio-database");
    EXPECT_EQ(types, (QMap<QString, QStringList>{{kfo, {QStringLiteral("*.kfo")}}}));
    const RunResult mime = RunProgram(updateMime, {share + QStringLiteral("mime")}, env);
    ASSERT_EQ(mime.exitCode, 0) << mime.output.toStdString();
    EXPECT_TRUE(ReadAll(share + QStringLiteral("mime/globs2")).split('\n').contains((QStringLiteral("50:") + kfo + QStringLiteral(":*.kfo")).toUtf8()));
    const RunResult apps = RunProgram(updateDesktop, {share + QStringLiteral("applications")}, env);
    ASSERT_EQ(apps.exitCode, 0) << apps.output.toStdString();
    EXPECT_TRUE(ReadAll(share + QStringLiteral("applications/mimeinfo.cache")).split('\n').contains((kfo + QStringLiteral("=Kinfolio.desktop;")).toUtf8()));
  }
}

// A database the program creates is, for the desktop, a Kinfolio database: by its name and, renamed,
// by its signature line; without the installed type it is only text.
TEST(Install, TheDesktopKnowsTheProgramsDatabases) {
  ASSERT_TRUE(QFileInfo(QStringLiteral(KF_XDG_MIME)).isExecutable()) << "xdg-mime is missing: install xdg-utils (scripts/setup)";
  ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("gio")).isEmpty()) << "gio is missing: install libglib2.0-bin (scripts/setup)";
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const QString stage = tmp.path() + QStringLiteral("/stage");
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DESTDIR"), stage);
  const QString prefix = QStringLiteral("/usr");
  const RunResult r = RunProgram(QStringLiteral(KF_CMAKE_COMMAND),
                                 {QStringLiteral("--install"), QStringLiteral(KF_BINARY_DIR), QStringLiteral("--prefix"), prefix}, env);
  ASSERT_EQ(r.exitCode, 0) << r.output.toStdString();
  const QString share = stage + prefix + QStringLiteral("/share");
  const RunResult mime = RunProgram(QStringLiteral(KF_UPDATE_MIME_DATABASE), {share + QStringLiteral("/mime")}, env);
  ASSERT_EQ(mime.exitCode, 0) << mime.output.toStdString();

  // A new database, made from the installed program folder's templates as the program makes one.
  const QString folder = tmp.path() + QStringLiteral("/databases/");
  ASSERT_TRUE(QDir().mkpath(folder));
  kf::DatabaseFileSet files;
  ASSERT_TRUE(kf::CreateDatabaseFiles(stage + prefix + QLatin1Char('/') + kProgramDirIn, folder, QStringLiteral("Family"), files).ok());
  EXPECT_EQ(ReadAll(files.descriptor), QByteArray(kf::kDescriptorSignature));
  const QString renamed = folder + QStringLiteral("Family descriptor");
  ASSERT_TRUE(QFile::copy(files.descriptor, renamed));
  const QString scratch = tmp.path() + QStringLiteral("/user");
  ASSERT_TRUE(QDir().mkpath(scratch));

  const QString kfo = QStringLiteral("application/x-kinfolio-database");
  const QString withType = share + QStringLiteral(":/usr/share");
  EXPECT_EQ(DesktopFileType(files.descriptor, withType, scratch), kfo);
  EXPECT_EQ(DesktopFileType(renamed, withType, scratch), kfo);
  EXPECT_NE(DesktopFileType(files.descriptor, QStringLiteral("/usr/share"), scratch), kfo);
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
  // The program folder, the launchers and the desktop files; beside them only the desktop's caches
  // that the install rebuilds there.
  const QSet<QString> names = ExpectedInstall();
  EXPECT_EQ(count, names.size());
  QSet<QString> found = FilesBelow(prefix);
  for (auto it = found.begin(); it != found.end();) it = IsDesktopCache(*it) ? found.erase(it) : std::next(it);
  EXPECT_EQ(found, names);
  const QMap<QString, QString> keys = DesktopEntryKeys(ReadAll(prefix + QStringLiteral("/share/applications/Kinfolio.desktop")));
  EXPECT_EQ(ExecArguments(keys.value(QStringLiteral("Exec"))), (QStringList{prefix + QStringLiteral("/bin/kinfolio"), QStringLiteral("%f")}));

  // `--strip` leaves the programs without their symbols, which the build's programs hold.
  for (const QString& p : ExpectedProgramFolder().programs) {
    SCOPED_TRACE(p.toStdString());
    EXPECT_TRUE(HasSymbolTable(QStringLiteral(KF_BINARY_DIR "/program/") + p));
    EXPECT_FALSE(HasSymbolTable(prefix + QLatin1Char('/') + kProgramDirIn + p));
    EXPECT_TRUE(QFileInfo(prefix + QLatin1Char('/') + kProgramDirIn + p).isExecutable());
  }
}

// Each launcher of an install starts its program, which finds the program folder through the link
// without any registry entry: Kinfolio moves into it, Kinquick copies its first empty base from it,
// Jotbook runs as the program of the folder (its start is followed in ProgramFolderTest).
TEST(Install, EachLauncherStartsItsProgramFromTheProgramFolder) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const QString prefix = tmp.path() + QStringLiteral("/prefix");
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("DESTDIR"));
  const RunResult r = RunProgram(QStringLiteral(KF_CMAKE_COMMAND),
                                 {QStringLiteral("--install"), QStringLiteral(KF_BINARY_DIR), QStringLiteral("--prefix"), prefix}, env);
  ASSERT_EQ(r.exitCode, 0) << r.output.toStdString();
  const QString programDir = QFileInfo(prefix + QLatin1Char('/') + kProgramDirIn).canonicalFilePath();
  ASSERT_FALSE(programDir.isEmpty());
  const QString elsewhere = tmp.path() + QStringLiteral("/elsewhere");
  ASSERT_TRUE(QDir().mkpath(elsewhere));

  for (const Launcher& l : Launchers()) {
    SCOPED_TRACE(l.program.toStdString());
    // A user of their own, whose settings the first settings tool has made (the language chosen,
    // so that Kinfolio does not ask it).
    const QString home = tmp.path() + QStringLiteral("/home-") + l.launcher;
    ASSERT_TRUE(QDir().mkpath(home));
    QProcessEnvironment user = QProcessEnvironment::systemEnvironment();
    user.insert(QStringLiteral("HOME"), home);
    for (const char* v : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "DESTDIR"}) user.remove(QString::fromLatin1(v));
    user.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    user.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
    const RunResult settings = RunProgram(QStringLiteral(KF_FIRST_SETTINGS_TOOL), {}, user, elsewhere);
    ASSERT_EQ(settings.exitCode, 0) << settings.output.toStdString();
    const QString conf = home + QStringLiteral("/.config/Kinfolio/Kinfolio.conf");
    QByteArray bytes = ReadAll(conf);
    ASSERT_EQ(bytes.size(), kf::kConfigFileMinSize);
    bytes[40] = 'E';
    ASSERT_TRUE(WriteAll(conf, bytes));
    const QString data = home + QStringLiteral("/.local/share/Kinfolio/");

    QProcess p;
    p.setProcessEnvironment(user);
    p.setWorkingDirectory(elsewhere);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(prefix + QStringLiteral("/bin/") + l.launcher, {});
    ASSERT_TRUE(p.waitForStarted(30000)) << p.errorString().toStdString();
    const QString cwdLink = QStringLiteral("/proc/%1/cwd").arg(p.processId());
    // What shows the folder was found, waited for as the program starts.
    auto found = [&] {
      if (l.program == QStringLiteral("Kinfolio")) return QFileInfo(cwdLink).canonicalFilePath() == programDir;
      if (l.program == QStringLiteral("Kinquick")) return QFileInfo::exists(data + QStringLiteral("Kinqik1.db"));
      return QFileInfo(QStringLiteral("/proc/%1/exe").arg(p.processId())).canonicalFilePath() == programDir + QStringLiteral("/Jotbook");
    };
    bool ok = false;
    for (int i = 0; i < 300 && !ok && p.state() == QProcess::Running; ++i) {
      ok = found();
      if (!ok) QThread::msleep(100);
    }
    EXPECT_TRUE(ok) << QString::fromUtf8(p.readAll()).toStdString();
    // Still running: it met no error it could not go past.
    EXPECT_EQ(p.state(), QProcess::Running) << QString::fromUtf8(p.readAll()).toStdString();
    p.kill();
    p.waitForFinished();
    if (l.program == QStringLiteral("Kinquick")) {
      EXPECT_EQ(ReadAll(data + QStringLiteral("Kinqik1.db")), ReadAll(programDir + QStringLiteral("/Kinqik1.db")));
    }
    EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/.config/Kinfolio/registry.ini")));
  }
}

// `cpack -G DEB` makes kinfolio_<version>_<arch>.deb: the install's layout under /usr, owned by root,
// its dependencies read from the programs' libraries, its desktop entries starting /usr/bin's
// launchers; lintian finds no error in it.
TEST(Package, TheDebianPackageInstallsUnderUsrAndLintianFindsNoError) {
  ASSERT_TRUE(QFileInfo(QStringLiteral(KF_CPACK_COMMAND)).isExecutable()) << "cpack is missing: install cmake";
  ASSERT_TRUE(QFileInfo(QStringLiteral(KF_DPKG_DEB)).isExecutable()) << "dpkg-deb is missing";
  ASSERT_TRUE(QFileInfo(QStringLiteral(KF_LINTIAN)).isExecutable()) << "lintian is missing: install lintian (scripts/setup)";
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  const RunResult made = RunProgram(QStringLiteral(KF_CPACK_COMMAND),
                                    {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"), tmp.path(),
                                     QStringLiteral("--config"), QStringLiteral(KF_BINARY_DIR "/CPackConfig.cmake")},
                                    env, QStringLiteral(KF_BINARY_DIR));
  ASSERT_EQ(made.exitCode, 0) << made.output.toStdString();
  const RunResult arch = RunProgram(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")}, env);
  ASSERT_EQ(arch.exitCode, 0);
  const QString deb = tmp.path() + QStringLiteral("/kinfolio_" KF_PROJECT_VERSION "-1_") + arch.output.trimmed() + QStringLiteral(".deb");
  ASSERT_TRUE(QFileInfo::exists(deb)) << QDir(tmp.path()).entryList().join(' ').toStdString();

  // The file list: the install's files under /usr and nothing else, the launchers as links.
  const RunResult list = RunProgram(QStringLiteral(KF_DPKG_DEB), {QStringLiteral("-c"), deb}, env);
  ASSERT_EQ(list.exitCode, 0) << list.output.toStdString();
  QSet<QString> files;
  QMap<QString, QString> links;
  for (const QString& line : list.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    const QStringList f = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    ASSERT_GE(f.size(), 6) << line.toStdString();
    EXPECT_EQ(f[1], QStringLiteral("root/root")) << line.toStdString();
    ASSERT_TRUE(f[5].startsWith(QStringLiteral("./usr/"))) << line.toStdString();
    const QString rel = f[5].mid(6);
    if (f[0].startsWith(QLatin1Char('d'))) continue;
    files << rel;
    if (f[0].startsWith(QLatin1Char('l'))) {
      ASSERT_EQ(f.size(), 8) << line.toStdString();
      links[rel] = f[7];
    } else if (f[0].startsWith(QLatin1Char('-')) && ExpectedProgramFolder().programs.contains(QFileInfo(rel).fileName())) {
      EXPECT_EQ(f[0], QStringLiteral("-rwxr-xr-x")) << line.toStdString();
    }
  }
  EXPECT_EQ(files, ExpectedInstall());
  for (const Launcher& l : Launchers())
    EXPECT_EQ(links.value(QStringLiteral("bin/") + l.launcher), QStringLiteral("../") + kProgramDirIn + l.program);

  // The dependencies: the libraries' packages, as dpkg-shlibdeps finds them, and the fonts.
  const RunResult depends = RunProgram(QStringLiteral(KF_DPKG_DEB), {QStringLiteral("-f"), deb, QStringLiteral("Depends")}, env);
  ASSERT_EQ(depends.exitCode, 0) << depends.output.toStdString();
  for (const char* p : {"libqt6widgets6", "libqt6printsupport6", "libsqlite3-0", "libzip4", "libc6", "fonts-dejavu-core",
                        "fonts-liberation2"})
    EXPECT_TRUE(depends.output.contains(QString::fromLatin1(p))) << p << ": " << depends.output.toStdString();

  // The desktop entries start the launchers of /usr/bin.
  const QString unpacked = tmp.path() + QStringLiteral("/unpacked");
  const RunResult x = RunProgram(QStringLiteral(KF_DPKG_DEB), {QStringLiteral("-x"), deb, unpacked}, env);
  ASSERT_EQ(x.exitCode, 0) << x.output.toStdString();
  for (const Launcher& l : Launchers()) {
    const QMap<QString, QString> keys = DesktopEntryKeys(ReadAll(unpacked + QStringLiteral("/usr/share/applications/") + l.entry));
    EXPECT_EQ(ExecArguments(keys.value(QStringLiteral("Exec"))).value(0), QStringLiteral("/usr/bin/") + l.launcher);
  }
  // The changelog is the package's version's, compressed without a time stamp.
  const QByteArray changelog = ReadAll(unpacked + QStringLiteral("/usr/share/doc/kinfolio/changelog.Debian.gz"));
  ASSERT_GE(changelog.size(), 10);
  EXPECT_EQ(changelog.mid(4, 4), QByteArray(4, '\0'));  // gzip's MTIME

  // lintian: no error (its warnings are a packager's choices: no manual pages, no bug closed).
  const RunResult lint = RunProgram(QStringLiteral(KF_LINTIAN), {QStringLiteral("--tag-display-limit"), QStringLiteral("0"), deb}, env);
  QStringList errors;
  for (const QString& line : lint.output.split(QLatin1Char('\n')))
    if (line.startsWith(QStringLiteral("E: "))) errors << line;
  EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
  EXPECT_EQ(lint.exitCode, 0) << lint.output.toStdString();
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
