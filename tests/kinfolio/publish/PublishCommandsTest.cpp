// The web-site and PDF commands of the main window on databases of a temporary folder, with scripted
// dialogs, checked against the files they write and the peers that read them.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

#include <climits>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

#include "support/RecordingUser.h"
#include "support/kinfolio/WindowFixture.h"
#include "tests/platform/db/Fixture.h"
#include "kinfolio/app/common/TableLayouts.h"
#include "kinfolio/app/DataModule.h"
#include "kinfolio/app/ConfirmationWindow.h"
#include "kinfolio/checks/StatsTab.h"
#include "kinfolio/persons/PedigreeTab.h"
#include "kinfolio/persons/PersonsTab.h"
#include "kinfolio/publish/PublishCommands.h"
#include "kinfolio/publish/PublishData.h"
#include "kinfolio/shell/MainWindow.h"
#include "platform/dbaware/TabSheet.h"
#include "platform/image/Picture.h"
#include "platform/system/Cp1252.h"
#include "platform/system/FileOps.h"
#include "platform/system/Threads.h"

// Readable failure messages.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
static void PrintTo(const QByteArray& b, std::ostream* os) { *os << '"' << b.toStdString() << '"'; }

namespace kf::test {
namespace {

using db::test::MakeRow;
using db::test::Values;

QByteArray Read(const QString& path) {
  QByteArray b;
  return ReadWholeFile(path, b) ? b : QByteArray("<missing>");
}

// Every entry of a folder with its kind and content.
QMap<QString, QByteArray> Snapshot(const QString& folder) {
  QMap<QString, QByteArray> out;
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  while (it.hasNext()) {
    it.next();
    const QFileInfo& i = it.fileInfo();
    out[i.fileName()] = i.isSymLink() ? "link:" + i.symLinkTarget().toUtf8() : i.isDir() ? "dir" : Read(i.filePath());
  }
  return out;
}

class PublishCommands : public DatabaseWindowsTest {
 protected:
  void SetUp() override {
    DatabaseWindowsTest::SetUp();
    cwd = QDir::currentPath();
    html = folder + QStringLiteral("html/");
  }
  void TearDown() override {
    EXPECT_EQ(QDir::currentPath(), cwd);
    EXPECT_TRUE(Form1->ToolBar1->isEnabled());
    EXPECT_TRUE(Form1->_pedigree->ProgressBar1->isHidden());
    EXPECT_TRUE(Form1->_pedigree->BitBtn34->isHidden());
    DatabaseWindowsTest::TearDown();
  }

  // A person of each surname, then one of each payload in surname, given name and place.
  static QVector<db::Row> SurnamesAndPayloads();
  static db::Row P(int id, const QString& surname, const QString& given = QStringLiteral("x")) {
    return PersonRow(id, surname, given);
  }
  void OpenWith(const QVector<db::Row>& persons, const QString& name = QStringLiteral("Family"),
                const QVector<db::Row>& families = {}, const QVector<db::Row>& events = {}) {
    // The database comes from the templates of the build's program folder.
    const QString program = PS.settings.ProgramDir;
    PS.settings.ProgramDir = BuildProgramDir();
    const QString descriptor = CreateDatabase(name);
    PS.settings.ProgramDir = program;
    if (!persons.isEmpty()) AddRows(name, LogicalTable::Persons, persons);
    if (!families.isEmpty()) AddRows(name, LogicalTable::Families, families);
    if (!events.isEmpty()) AddRows(name, LogicalTable::Events, events);
    OpenDescriptor(descriptor);
    ASSERT_TRUE(PS.database.DatabaseOpen);
    fake().messages.clear();
    fake().modals.clear();
    shell.beeps.clear();
  }
  // Runs the web-site command; the closing box is answered with OK.
  void WebSite() {
    fake().messageAnswers.push_back(0);
    Form1->ToolButton16Click();
  }
  void Answer(ConfirmOperation op, bool confirm) {
    fake().modalAnswers.push_back([op, confirm](QDialog& d) {
      (confirm ? Form18->BitBtn_01 : Form18->CancelButton(op))->click();
      return d.result();
    });
  }
  QString LastMessage() { return fake().messages.isEmpty() ? QString() : fake().messages.last().text; }

  QString cwd, html;
};

const char* const kSurnames[] = {"Dupré", "d'Albret", "O'Neil", "Abc/Def", "AbcDef", "A&B<", "<script>",
                                 "index", "Lettera", "ZZ", "Zabc"};

// A stop asked for after the letter pages or at one of the surnames' polls (every 256 persons and the
// last) removes the pages the run made; without one every page is there. The progress rises.
TEST_F(PublishCommands, AStopAtAnyPointOfTheSiteRemovesItsPages) {
  QVector<db::Row> persons;
  for (int id = 1; id <= 600; ++id) persons << P(id, QStringLiteral("S%1").arg(id, 3, 10, QLatin1Char('0')));
  OpenWith(persons);
  ASSERT_TRUE(QDir().mkpath(html));
  const QStringList pages = {publish::LetterPageFileName(publish::LetterPageOf(QStringLiteral("S"))), QStringLiteral("tesk99.htm"),
                             publish::SurnameFileName(QStringLiteral("S001")), publish::SurnameFileName(QStringLiteral("S600"))};
  const struct {
    int polls, above;
    bool aborted;
  } cases[] = {{1, INT_MAX, true},   // after the letter pages
               {4, INT_MAX, true},   // at the 257th person
               {6, INT_MAX, true},   // at the last person
               {INT_MAX, 40, true},  // the progress passes 40 at the 257th person
               {INT_MAX, INT_MAX, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.polls << " " << c.above);
    RecordingUser user;
    user.AbortAfterPolls(c.polls).AbortAfterProgress(c.above);
    const publish::WebSiteRun run = publish::WriteWebSite(html, false, user);
    EXPECT_EQ(run.outcome, c.aborted ? publish::WebSiteRun::Aborted : publish::WebSiteRun::Written);
    for (const QString& page : pages) EXPECT_EQ(QFile::exists(html + page), !c.aborted) << page.toStdString();
    EXPECT_TRUE(user.ProgressRises());
    if (!c.aborted) {
      EXPECT_EQ(run.counts.total, 600);
      EXPECT_EQ(user.progress(), (QVector<int>{0, 0, 42, 85, 99}));
      EXPECT_EQ(user.counts(publish::kWebSiteCounter), (QVector<int>{599, 0, 256, 512, 599}));
    }
  }
}

TEST_F(PublishCommands, FirstRunWritesALinkedSiteAndTheExactSummary) {
  QVector<db::Row> persons;
  int id = 0;
  for (const char* s : kSurnames) persons << P(++id, QString::fromUtf8(s));
  persons << P(12, QString()) << P(13, QStringLiteral("Dupr\u00e9"), QStringLiteral("Anne"));
  persons[0][6] = QStringLiteral("M");
  persons[0][7] = QStringLiteral("1 JAN 1850");
  OpenWith(persons, QStringLiteral("Family"), {{qint64(1), qint64(1), qint64(2), QVariant()}});
  WebSite();

  EXPECT_TRUE(fake().modals.isEmpty());  // no old pages: no question
  ASSERT_EQ(fake().messages.size(), 1);
  EXPECT_EQ(fake().messages[0].icon, MsgIcon::Information);
  EXPECT_EQ(LastMessage(), "Html files written with success in directory\n" + folder +
                               "html/\n\n\n11  distinct surnames found,\nbeginning with :\n\nA\t=\t3\nB\t=\t0\nC\t=\t0"
                               "\nD\t=\t1\nE\t=\t0\nF\t=\t0\nG\t=\t0\nH\t=\t0\nI\t=\t0\nJ\t=\t0\nK\t=\t0\nL\t=\t1"
                               "\nM\t=\t0\nN\t=\t0\nO\t=\t1\nP\t=\t0\nQ\t=\t0\nR\t=\t0\nS\t=\t0\nT\t=\t0\nU\t=\t0"
                               "\nV\t=\t0\nW\t=\t0\nX\t=\t0\nY\t=\t0\nZ\t=\t1\nOthers\t=\t4");
  EXPECT_EQ(shell.beeps, QVector<BeepKind>{BeepKind::Exclamation});
  EXPECT_TRUE(Form1->_pedigree->Label15->text().isEmpty());
  EXPECT_EQ(Form1->_pedigree->Label7->text(), "Creating htm files");

  const QStringList files = QDir(html).entryList(QDir::Files);
  for (const publish::WebTemplateFile& t : publish::WebTemplateFiles(false)) EXPECT_TRUE(files.contains(t.target)) << t.target.toStdString();
  for (const char* page : {"Lettera.htm", "Letterz.htm", "Others.htm", "tesk98.htm", "tesk99.htm", "Dupré.htm",
                           "d'Albret.htm", "AbcDef.htm", "AbcDef_2.htm", "A&B.htm", "script.htm", "index_2.htm",
                           "Lettera_2.htm", "ZZ.htm", "Zabc.htm"})
    EXPECT_TRUE(files.contains(QString::fromUtf8(page))) << page;
  EXPECT_FALSE(files.contains(".htm"));
  EXPECT_FALSE(files.contains("_.htm"));
  // The home page counts what the tables hold; the Dupré page lists both Duprés.
  EXPECT_TRUE(Read(html + "tesk99.htm").contains(">13</FONT></TH></TR><TR><TH><FONT SIZE='3' COLOR='#996600'>Families"
                                                 "</FONT></TH><TH><FONT SIZE='2' COLOR='#0000F0'>1</FONT>"));
  const QByteArray dupre = Read(html + QString::fromUtf8("Dupré.htm"));
  EXPECT_EQ(dupre.count("<TR><TD><H5><FONT COLOR='#CC9933'>Dupr\xE9"), 2);
  EXPECT_TRUE(dupre.contains("<FONT COLOR='#804040'>M <BR>"));
  EXPECT_FALSE(Read(html + "script.htm").contains("<script>"));
  EXPECT_TRUE(Read(html + "Letterd.htm").contains("HREF='Dupr%C3%A9.htm'>"));

  // The stored names come back from the Windows-1252 bytes.
  const QByteArray decoded = RunTool("iconv", {"-f", "WINDOWS-1252", "-t", "UTF-8", html + "Letterd.htm"});
  EXPECT_TRUE(QString::fromUtf8(decoded).contains(QString::fromUtf8("Dupré"))) << decoded.constData();
  EXPECT_TRUE(Read(html + "Othersd.htm") == "<missing>");
  if (HaveCommand("linkchecker")) {
    // Run as root, linkchecker reads as "nobody": the folders on the way must be readable.
    for (const QString& f : {home->path(), folder, html}) ::chmod(QFile::encodeName(f).constData(), 0755);
    int rc = -1;
    // linkchecker decodes a link's percent-escapes with the page's character set (Windows-1252)
    // where a browser takes them as the bytes of the path: it would look for "DuprÃ©.htm". The
    // links to names beyond ASCII are followed by the browser test and LinksArePercentEncodedUtf8....
    const QByteArray report = RunTool("linkchecker", {"--no-status", "--ignore-url=^mailto:", "--ignore-url=%[89A-Fa-f][0-9A-Fa-f]",
                                                      "file://" + html + "index.htm"}, &rc);
    EXPECT_EQ(rc, 0) << report.constData();
  } else {
    ADD_FAILURE() << "linkchecker missing (scripts/setup installs it)";
  }
}

// The surname pages are written on a thread of their own while the next rows are read: more pages
// than wait at a time give the same files as a run on which the system refuses that thread.
TEST_F(PublishCommands, PagesWrittenBesideTheWalkAreThoseWrittenWithoutAThread) {
  QVector<db::Row> persons;
  for (int i = 0; i < 120; ++i) {
    persons << P(i + 1, QStringLiteral("Name%1").arg(i % 30, 2, 10, QLatin1Char('0')), QStringLiteral("g%1").arg(i));
    persons.back()[7] = QStringLiteral("%1 JAN 18%2").arg(i % 28 + 1).arg(i % 100, 2, 10, QLatin1Char('0'));
  }
  OpenWith(persons);
  const auto pages = [this] {
    // The stamp's time of day may differ between the runs.
    static const QRegularExpression time("\\d\\d?:\\d\\d:\\d\\d");
    QMap<QString, QByteArray> out = Snapshot(html);
    for (QByteArray& bytes : out) bytes = QString::fromLatin1(bytes).replace(time, "T").toLatin1();
    return out;
  };
  WebSite();
  ASSERT_TRUE(LastMessage().startsWith("Html files written with success")) << LastMessage().toStdString();
  const QMap<QString, QByteArray> threaded = pages();
  EXPECT_EQ(threaded.value("Name07.htm").count("<TR><TD><H5><FONT COLOR='#CC9933'>Name07"), 4);

  ScopedThreadStartLimit none(0);
  Answer(ConfirmOperation::WebSite, true);
  WebSite();
  EXPECT_GT(none.refused(), 0);
  EXPECT_TRUE(LastMessage().startsWith("Html files written with success")) << LastMessage().toStdString();
  const QMap<QString, QByteArray> plain = pages();
  EXPECT_EQ(plain.keys(), threaded.keys());
  for (auto it = threaded.begin(); it != threaded.end(); ++it) EXPECT_EQ(plain.value(it.key()), it.value()) << it.key().toStdString();
}

TEST_F(PublishCommands, OldPagesAreDeletedOnlyAfterTheQuestionAndPicturesStay) {
  OpenWith({P(1, "Martin"), P(2, "Bernard")});
  ASSERT_TRUE(QDir().mkpath(html + "sub.htm"));
  ASSERT_TRUE(home->writeFile(QDir(home->path()).relativeFilePath(html + "mine.htm"), "my own page"));
  ASSERT_TRUE(home->writeFile(QDir(home->path()).relativeFilePath(html + "mine.html"), "kept"));
  ASSERT_TRUE(home->writeFile(QDir(home->path()).relativeFilePath(html + "_www1.gif"), "old picture"));
  ASSERT_TRUE(home->writeFile(QDir(home->path()).relativeFilePath(html + "Mine.HTM"), "upper case"));

  // Cancel: not one entry changes.
  const QMap<QString, QByteArray> before = Snapshot(html);
  Answer(ConfirmOperation::WebSite, false);
  Form1->ToolButton16Click();
  EXPECT_EQ(fake().modals, QStringList{"Form18"});
  EXPECT_EQ(Form18->Label_01->text(), "The directory :");
  EXPECT_TRUE(test::ShowsWhole(Form18->Label_02->text(), folder + "html")) << Form18->Label_02->text().toStdString();
  EXPECT_EQ(Form18->Label_03->text(), "already exists.");
  EXPECT_EQ(Form18->Label_05->text(), "Do you want to delete the html files existing in this directory?");
  EXPECT_EQ(Form18->BitBtn_01->text(), "Delete html files");
  EXPECT_TRUE(fake().messages.isEmpty());
  EXPECT_TRUE(PS.cancel.WebSiteCancelled);
  EXPECT_EQ(Snapshot(html), before);
  EXPECT_EQ(shell.beeps, QVector<BeepKind>{BeepKind::Hand});

  // Closing the window any other way cancels too.
  fake().modalAnswers.push_back([](QDialog& d) { d.reject(); return d.result(); });
  Form1->ToolButton16Click();
  EXPECT_EQ(Snapshot(html), before);

  Answer(ConfirmOperation::WebSite, true);
  WebSite();
  const QMap<QString, QByteArray> after = Snapshot(html);
  EXPECT_FALSE(after.contains("mine.htm"));
  EXPECT_FALSE(after.contains("Mine.HTM"));
  EXPECT_EQ(after.value("mine.html"), "kept");
  EXPECT_EQ(after.value("sub.htm"), "dir");
  EXPECT_EQ(after.value("_www1.gif"), "old picture");
  EXPECT_EQ(after.value("index.htm"), Read(PS.settings.ProgramDir + "index.htm"));
  EXPECT_TRUE(LastMessage().startsWith("Html files written with success"));
}

TEST_F(PublishCommands, FrenchRunCopiesTheFrenchTemplatesAndWritesFrenchPages) {
  PS.settings.LanguageCode = 'F';
  OpenWith({P(1, "Martin")});
  WebSite();
  EXPECT_EQ(Read(html + "tesk97.htm"), Read(PS.settings.ProgramDir + "tesk97F.htm"));
  EXPECT_EQ(Read(html + "About.htm"), Read(PS.settings.ProgramDir + "AboutF.htm"));
  EXPECT_NE(Read(html + "About.htm"), Read(PS.settings.ProgramDir + "About.htm"));
  EXPECT_TRUE(Read(html + "Letterm.htm").contains("CHOISISSEZ UN NOM"));
  EXPECT_TRUE(Read(html + "tesk98.htm").contains("<font size='5' color='#FFFFFF'>FAMILY</font>"));
  EXPECT_TRUE(LastMessage().startsWith(QString::fromUtf8("Fichiers html écrits avec succès dans le repertoire\n")));
  EXPECT_TRUE(LastMessage().endsWith("\nM\t=\t1\nN\t=\t0\nO\t=\t0\nP\t=\t0\nQ\t=\t0\nR\t=\t0\nS\t=\t0\nT\t=\t0\nU\t=\t0"
                                     "\nV\t=\t0\nW\t=\t0\nX\t=\t0\nY\t=\t0\nZ\t=\t0\nAutres\t=\t0"));
  EXPECT_EQ(Form1->_pedigree->Label7->text(), QString::fromUtf8("Création des fichiers html"));
}

TEST_F(PublishCommands, UnusableFoldersAndPagesAreReportedAndNothingOutsideIsWritten) {
  OpenWith({P(1, "Lettera"), P(2, "Other")});
  // A file where the folder should be.
  ASSERT_TRUE(home->writeFile(QDir(home->path()).relativeFilePath(folder + "html"), "a file"));
  fake().messageAnswers.push_back(0);
  Form1->ToolButton16Click();
  ASSERT_EQ(fake().messages.size(), 1);
  EXPECT_EQ(fake().messages[0].icon, MsgIcon::Error);
  EXPECT_EQ(LastMessage(), "Cannot create HTML directory");
  EXPECT_EQ(Read(folder + "html"), "a file");
  ASSERT_TRUE(QFile::remove(folder + "html"));

  // A link planted under a page's name, and a folder under another page's name.
  const QString outside = home->path() + "outside.txt";
  ASSERT_TRUE(home->writeFile("outside.txt", "untouched"));
  ASSERT_TRUE(QDir().mkpath(html + "Others.htm"));
  ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(), QFile::encodeName(html + "Lettera.htm").constData()), 0);
  fake().messages.clear();
  Answer(ConfirmOperation::WebSite, true);
  WebSite();
  EXPECT_EQ(Read(outside), "untouched");
  EXPECT_FALSE(QFileInfo(html + "Lettera.htm").isSymLink());
  EXPECT_TRUE(Read(html + "Letterl.htm").contains("HREF='Lettera_2.htm'"));
  ASSERT_EQ(fake().messages.size(), 1);
  EXPECT_EQ(fake().messages[0].icon, MsgIcon::Error);
  EXPECT_EQ(LastMessage(), "1 html file(s) could not be written in directory\n" + folder +
                               "html\n\nFirst failing file: Others.htm");
}

TEST_F(PublishCommands, ADatabaseWithoutSurnamesEndsWithTheFailureText) {
  OpenWith({P(1, QString()), P(2, QString())});
  WebSite();
  ASSERT_EQ(fake().messages.size(), 1);
  EXPECT_EQ(fake().messages[0].icon, MsgIcon::Error);
  EXPECT_EQ(LastMessage(), "There was a problem while trying produce the html files\n\n\"No surname found.");
  EXPECT_TRUE(QFile::exists(html + "Lettera.htm"));
}

// Surnames that would run as script if a page wrote them unescaped: each sets the page's title.
// Surnames hold 30 characters, given names 50, birth places 80.
const struct {
  const char *surname, *given, *place;
} kPayloads[] = {
    {"<svg onload=document.title=1>", "<script>document.title='PWNED'</script>",
     "<iframe src=javascript:document.title='PWNED'>"},
    {"\"><svg onload=document.title=1", "<img src=x onerror=\"document.title='PWNED'\">",
     "\" onmouseover=\"document.title='PWNED'"},
    {"<script>alert(1)</script>", "'><img src=x onerror=document.title=1>", "</td></tr></table><script>x</script>"},
    {"\xC3\x89mile", "\xC3\x89", "Paris"},
};

QVector<db::Row> PublishCommands::SurnamesAndPayloads() {
  QVector<db::Row> persons;
  int id = 0;
  for (const char* s : kSurnames) persons << P(++id, QString::fromUtf8(s));
  for (const auto& s : kPayloads) {
    persons << P(++id, QString::fromUtf8(s.surname), QString::fromUtf8(s.given));
    persons.last()[8] = QString::fromUtf8(s.place);
  }
  return persons;
}

TEST_F(PublishCommands, EveryPageIsWellFormed) {
  if (!HaveCommand("xmllint")) GTEST_SKIP() << "xmllint missing (scripts/setup installs libxml2-utils)";
  QVector<db::Row> persons = SurnamesAndPayloads();
  persons[0][8] = QStringLiteral("<b>Paris & Lyon</i>");
  OpenWith(persons);
  WebSite();
  ASSERT_EQ(fake().messages.size(), 1);
  ASSERT_EQ(fake().messages[0].icon, MsgIcon::Information) << LastMessage().toStdString();
  const QStringList pages = QDir(html).entryList({"*.htm"}, QDir::Files);
  ASSERT_GE(pages.size(), 27 + 2 + 9 + 11);
  for (const QString& page : pages) {
    int rc = -1;
    const QByteArray report = RunTool("xmllint", {"--html", "--noout", html + page}, &rc);
    EXPECT_EQ(rc, 0) << page.toStdString() << "\n" << report.constData();
    EXPECT_TRUE(report.isEmpty()) << page.toStdString() << "\n" << report.constData();
  }
}

// Every person of a site is on a page reached from its index (persons without a surname through the
// entry of their own on the Others page), and the home page counts the persons the pages hold.
TEST_F(PublishCommands, EveryPersonIsOnAPageReachedFromTheIndex) {
  for (const bool french : {false, true}) {
    SCOPED_TRACE(french ? "French" : "English");
    PS.settings.LanguageCode = french ? 'F' : 'E';
    const char* const surnames[] = {"", "Martin", "", "d'Albret", "NoSurname", "\xC3\x89mile", "", "Zabc", "Martin", ""};
    QVector<db::Row> persons;
    int id = 0;
    for (const char* s : surnames) {
      ++id;
      persons << P(id, QString::fromUtf8(s), QStringLiteral("G%1").arg(id));
    }
    OpenWith(persons, french ? QStringLiteral("Famille") : QStringLiteral("Family"));
    if (QDir(html).exists()) Answer(ConfirmOperation::WebSite, true);  // the first language's pages
    WebSite();
    ASSERT_TRUE(LastMessage().startsWith(french ? QString::fromUtf8("Fichiers html") : QStringLiteral("Html files")));

    // The pages reached from index.htm through frames and links (file names ignore letter case, as
    // the site's own "about.htm" link does).
    QMap<QString, QString> byLowerName;
    for (const QString& f : QDir(html).entryList(QDir::Files)) byLowerName[f.toLower()] = f;
    QStringList queue{QStringLiteral("index.htm")};
    QSet<QString> reached;
    static const QRegularExpression link(QStringLiteral("(?:HREF|SRC)=['\"]([^'\"#?]+\\.htm)['\"]"),
                                         QRegularExpression::CaseInsensitiveOption);
    while (!queue.isEmpty()) {
      const QString name = byLowerName.value(queue.takeFirst().toLower());
      if (name.isEmpty() || reached.contains(name)) continue;
      reached.insert(name);
      for (auto it = link.globalMatch(QString::fromLatin1(Read(html + name))); it.hasNext();)
        queue << QString::fromUtf8(QByteArray::fromPercentEncoding(it.next().captured(1).toLatin1()));
    }
    EXPECT_TRUE(reached.contains(QStringLiteral("NoSurname.htm")));
    EXPECT_TRUE(Read(html + "Others.htm").contains(french ? "(sans nom de famille)" : "(no surname)"));
    int rows = 0;
    QByteArray shown;
    for (const QString& page : reached) {
      const QByteArray bytes = Read(html + page);
      rows += int(bytes.count("<TR><TD><H5><FONT COLOR='#CC9933'>"));
      shown += bytes;
    }
    for (int p = 1; p <= id; ++p)
      EXPECT_TRUE(shown.contains(QStringLiteral("'#804040'>G%1 ").arg(p).toLatin1())) << "person " << p;
    EXPECT_EQ(rows, id);
    EXPECT_TRUE(Read(html + "tesk99.htm").contains(QByteArray(french ? "Individus  " : "Individuals") +
                                                   "</FONT></TH><TH><FONT SIZE='2' COLOR='#0000F0'>" +
                                                   QByteArray::number(rows) + "</FONT>"));
  }
}

TEST_F(PublishCommands, LinksArePercentEncodedUtf8NamesOfTheFilesOnDisk) {
  OpenWith({P(1, QString::fromUtf8("\xC3\x89mile")), P(2, QString::fromUtf8("Dupr\xC3\xA9 & fils")), P(3, "Abc")});
  WebSite();
  const QStringList files = QDir(html).entryList(QDir::Files);
  const struct {
    const char* page;
    const char* link;
    const char* file;
  } links[] = {{"Others.htm", "HREF='%C3%89mile.htm'", "\xC3\x89mile.htm"},
               {"Letterd.htm", "HREF='Dupr%C3%A9%20%26%20fils.htm'", "Dupr\xC3\xA9 & fils.htm"},
               {"Lettera.htm", "HREF='Abc.htm'", "Abc.htm"}};
  for (const auto& l : links) {
    const QByteArray page = Read(html + l.page);
    EXPECT_TRUE(page.contains(l.link)) << l.link << "\n" << page.constData();
    EXPECT_TRUE(files.contains(QString::fromUtf8(l.file))) << l.file;
    // No character reference in a link: the link is the same bytes whatever the page's encoding.
    static const QRegularExpression href("HREF='([^']*)'");
    for (auto it = href.globalMatch(QString::fromLatin1(page)); it.hasNext();) {
      const QString link = it.next().captured(1);
      EXPECT_FALSE(link.contains(u'&')) << link.toStdString();
      const QString target = QString::fromUtf8(QByteArray::fromPercentEncoding(link.toLatin1()));
      EXPECT_TRUE(QFile::exists(html + target)) << target.toStdString();
    }
  }
}

// Every page of the site opened in a real browser (headless chromium) through a local web server:
// a page beside the site loads each page in a frame, then lists its pictures that did not load, its
// links that lead nowhere, and whether any script from the database ran.
TEST_F(PublishCommands, ABrowserShowsEveryPageWithItsPicturesAndRunsNoTextOfTheDatabase) {
  if (!HaveCommand("chromium")) GTEST_SKIP() << "chromium missing (scripts/setup installs it)";
  ASSERT_TRUE(HaveCommand("python3"));
  QVector<db::Row> persons = SurnamesAndPayloads();
  OpenWith(persons);
  WebSite();
  ASSERT_EQ(fake().messages.size(), 1);
  ASSERT_EQ(fake().messages[0].icon, MsgIcon::Information) << LastMessage().toStdString();
  const QStringList pages = QDir(html).entryList({"*.htm"}, QDir::Files);

  // The checking page, beside the site folder so that it shares the server's origin.
  QString list;
  for (const QString& p : pages) list += "'" + QString::fromLatin1(QUrl::toPercentEncoding(p)) + "',";
  const QString checker = QStringLiteral(R"(<!DOCTYPE html><html><head><title>check</title></head><body><pre id=out></pre>
<script>
const pages = [%1];
function exists(url) {
  const r = new XMLHttpRequest();
  r.open('HEAD', url, false);
  try { r.send(); } catch (e) { return false; }
  return r.status == 200;
}
let done = 0;
const lines = [];
for (const p of pages) {
  const f = document.createElement('iframe');
  f.src = 'html/' + p;
  f.onload = () => {
    const d = f.contentDocument;
    const imgs = Array.from(d.images);
    const broken = imgs.filter(i => !i.complete || i.naturalWidth == 0).map(i => i.getAttribute('src'));
    const targets = Array.from(d.querySelectorAll('a[href], frame[src], iframe[src]'))
        .map(a => a.href || a.src).filter(u => !u.startsWith('mailto:'));
    const dead = targets.filter(u => !u.startsWith(location.origin + '/html/') || !exists(u));
    const pwned = ['PWNED', '1'].includes(d.title);
    lines.push('PAGE ' + p + ' imgs=' + imgs.length + ' broken=' + broken.join('|') +
               ' links=' + targets.length + ' dead=' + dead.join('|') + ' pwned=' + pwned +
               ' text=' + encodeURIComponent(d.body ? d.body.innerText : ''));
    if (++done == pages.length) document.getElementById('out').textContent = lines.join('\n') + '\nEND';
  };
  document.body.appendChild(f);
}
</script></body></html>)").arg(list);
  ASSERT_TRUE(home->writeFile(QDir(home->path()).relativeFilePath(folder + "check.html"), checker.toUtf8()));

  QProcess server;
  server.setProcessChannelMode(QProcess::MergedChannels);
  server.start("python3", {"-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", folder});
  ASSERT_TRUE(server.waitForStarted());
  QByteArray banner;
  static const QRegularExpression portOf("port (\\d+)");
  QRegularExpressionMatch port;
  for (int i = 0; i < 100 && !(port = portOf.match(QString::fromLatin1(banner))).hasMatch(); ++i) {
    server.waitForReadyRead(100);
    banner += server.readAll();
  }
  ASSERT_TRUE(port.hasMatch()) << banner.constData();
  const QString profile = home->sub("chromium-profile");
  const QByteArray dom = RunTool("chromium", {"--headless", "--no-sandbox", "--disable-gpu", "--user-data-dir=" + profile,
                                              "--virtual-time-budget=20000", "--dump-dom",
                                              "http://127.0.0.1:" + port.captured(1) + "/check.html"});
  server.kill();
  server.waitForFinished();

  const QString out = QString::fromUtf8(dom);
  ASSERT_TRUE(out.contains("\nEND")) << out.left(3000).toStdString();
  QMap<QString, QString> result;
  QString shown;  // the text the payloads' pages show
  static const QRegularExpression line("PAGE (.*) imgs=(\\d+) broken=(\\S*) links=(\\d+) dead=(\\S*) pwned=(\\w+) text=(\\S*)");
  for (auto it = line.globalMatch(out); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    const QString page = QUrl::fromPercentEncoding(m.captured(1).toLatin1());
    result[page] = m.captured(0);
    EXPECT_TRUE(m.captured(3).isEmpty()) << page.toStdString() << ": pictures not shown: " << m.captured(3).toStdString();
    EXPECT_TRUE(m.captured(5).isEmpty()) << page.toStdString() << ": links to nowhere: " << m.captured(5).toStdString();
    EXPECT_EQ(m.captured(6), "false") << page.toStdString() << ": a text of the database ran as script";
    const QString text = QUrl::fromPercentEncoding(m.captured(7).toLatin1());
    // The pages that show pictures show them all; the letter pages and the surname pages link.
    if (page == "Lettera.htm" || page == "Others.htm" || page == "index3.htm") {
      EXPECT_GT(m.captured(4).toInt(), 2) << page.toStdString();
    }
    if (page == "tesk98.htm") {
      EXPECT_EQ(m.captured(2).toInt(), 3) << page.toStdString();
    }
    if (page == "tesk99.htm") {
      EXPECT_EQ(m.captured(2).toInt(), 1) << page.toStdString();
    }
    if (page.startsWith("svg onload") || page.startsWith("scriptalert") || page == QString::fromUtf8("\xC3\x89mile.htm")) {
      EXPECT_EQ(m.captured(2).toInt(), 1) << page.toStdString();  // the page's own picture, and no other
      shown += text;
    }
  }
  QStringList expected = pages, checked = result.keys();
  expected.sort();
  checked.sort();
  EXPECT_EQ(checked, expected);
  // The payloads' own pages were among those checked.
  for (const char* name : {"svg onload=document.title=1.htm", "svg onload=document.title=1_2.htm", "scriptalert(1)script.htm",
                           "\xC3\x89mile.htm"})
    EXPECT_TRUE(result.contains(QString::fromUtf8(name))) << name;
  // The payloads are shown as the texts they are.
  for (const auto& p : kPayloads)
    for (const char* t : {p.surname, p.given, p.place})
      EXPECT_TRUE(shown.contains(QString::fromUtf8(t))) << t << "\n" << shown.toStdString();
}

// While the PDF export walks the persons, the partners' events and the children are read from rows
// read once: each answer equals the one of the statement it stands for, order included.
TEST_F(PublishCommands, TheWalkAnswersEachLookUpAsItsStatementDoes) {
  const auto person = [](const Values& v) { return MakeRow(TableLayout(LogicalTable::Persons), v); };
  const auto event = [](const Values& v) { return MakeRow(TableLayout(LogicalTable::Events), v); };
  // Children of families 1, 2 and 0 with birth dates in the text order's cases: none, case and
  // accents, the same date twice (the id decides), an empty one.
  const QVector<db::Row> persons = {
      person({{"Person_id", 1}, {"Surname", "Dupont"}, {"Given", "Jean"}}),
      person({{"Person_id", 2}, {"Surname", "Martin"}, {"Given", "Anne"}}),
      person({{"Person_id", 3}, {"Surname", "Roy"}, {"Given", "Luc"}}),
      person({{"Person_id", 10}, {"Surname", "Dupont"}, {"Given", "a"}, {"Famc", 1}, {"Birth_date", "1850"}}),
      person({{"Person_id", 9}, {"Surname", "Dupont"}, {"Given", "b"}, {"Famc", 1}, {"Birth_date", "1850"}}),
      person({{"Person_id", 11}, {"Surname", "Dupont"}, {"Given", "c"}, {"Famc", 1}, {"Birth_date", QString::fromUtf8("été 1849")}}),
      person({{"Person_id", 12}, {"Surname", "Dupont"}, {"Given", "d"}, {"Famc", 1}, {"Birth_date", "ETE 1849"}}),
      person({{"Person_id", 13}, {"Surname", "Dupont"}, {"Given", "e"}, {"Famc", 1}}),
      person({{"Person_id", 14}, {"Surname", "Roy"}, {"Given", "f"}, {"Famc", 2}, {"Birth_date", "abt 1860"},
              {"Sex", "F"}, {"Birth_place", QString::fromUtf8("Liège")}}),
      person({{"Person_id", 15}, {"Surname", "Roy"}, {"Given", "g"}, {"Famc", 2}, {"Birth_date", "ABT 1860"}}),
      person({{"Person_id", 16}, {"Surname", "Roy"}, {"Given", "h"}, {"Famc", 0}, {"Birth_date", ""}}),
      person({{"Person_id", 17}, {"Surname", "Roy"}, {"Given", "i"}, {"Famc", 2}, {"Birth_date", "1849"}}),
  };
  const QVector<db::Row> families = {{qint64(0), QVariant(), QVariant(), QVariant()},
                                     {qint64(1), qint64(1), qint64(2), QVariant()},
                                     {qint64(2), qint64(3), qint64(2), QVariant()},
                                     {qint64(3), qint64(3), qint64(3), QVariant()}};
  // Person 2 is named as the partner before her own rows; a row names person 3 twice; lower-case
  // and other events are no marriages.
  const QVector<db::Row> events = {
      event({{"Person_id", 1}, {"Event", "MARR"}, {"Date_ev", "1848"}, {"Place", "Paris"}, {"Spouse", 2}}),
      event({{"Person_id", 3}, {"Event", "DIV"}, {"Date_ev", "1870"}, {"Spouse", 2}}),
      event({{"Person_id", 2}, {"Event", "MARR"}, {"Date_ev", "1871"}, {"Place", "Lyon"}, {"Spouse", 3}}),
      event({{"Person_id", 2}, {"Event", "marr"}, {"Spouse", 1}}),
      event({{"Person_id", 2}, {"Event", "BIRT"}, {"Spouse", 1}}),
      event({{"Person_id", 3}, {"Event", "MARR"}, {"Spouse", 3}}),
      event({{"Person_id", 1}, {"Event", "DIV"}, {"Date_ev", "1860"}}),
      event({{"Person_id", 99}, {"Event", "MARR"}, {"Spouse", 1}}),
  };
  OpenWith(persons, QStringLiteral("Family"), families, events);

  const auto marriages = [](const std::vector<publish::MarriageEvent>& list) {
    QStringList out;
    for (const auto& e : list)
      out << QStringLiteral("%1 %2 %3 %4 %5").arg(e.personId).arg(e.event, e.date, e.place).arg(e.spouse);
    return out;
  };
  const auto children = [](const std::vector<publish::ChildRow>& list) {
    QStringList out;
    for (const auto& c : list) out << c.given + u'|' + c.sex + u'|' + c.birthDate + u'|' + c.birthPlace;
    return out;
  };
  publish::DatabasePublishData walked, plain;
  int pages = 0;
  walked.PdfPersons([&](int, int, const publish::PdfPersonValues& p) {
    ++pages;
    for (const int id : {p.personId.toInt(), 99, 0}) {
      const QStringList fast = marriages(walked.MarriageEvents(id));
      EXPECT_EQ(fast, marriages(plain.MarriageEvents(id))) << id;
      if (id == 2) {
        EXPECT_EQ(fast.size(), 3);  // as the partner, then her own row, then the partner again
      }
    }
    for (const std::vector<int>& f : std::vector<std::vector<int>>{{1}, {2}, {0}, {1, 2}, {2, 1}, {1, 1}, {3}, {7}, {7, 2}}) {
      const QStringList fast = children(walked.ChildrenOf(f));
      EXPECT_EQ(fast, children(plain.ChildrenOf(f))) << f[0];
      if (f == std::vector<int>{1, 2}) {
        EXPECT_EQ(fast.size(), 8);
      }
    }
    return true;
  });
  EXPECT_EQ(pages, persons.size());
}

class PdfCommand : public PublishCommands {
 protected:
  void SetUp() override {
    PublishCommands::SetUp();
    program = home->sub(QStringLiteral("prog%1").arg(serial));
    ASSERT_TRUE(QFile::copy(BuildProgramDir() + "Logo_Pdf.jpg", program + "Logo_Pdf.jpg"));
    PS.settings.ProgramDir = program;
    // A data folder of the case's own: the export is written there, never in the program folder.
    data.emplace("XDG_DATA_HOME", home->path() + QStringLiteral("data%1").arg(serial));
    pdf = home->path() + QStringLiteral("data%1/Kinfolio/Family.pdf").arg(serial);
    ASSERT_TRUE(QDir().mkpath(home->path() + QStringLiteral("data%1/Kinfolio").arg(serial)));
  }
  void TearDown() override {
    // Only the picture the export reads is in the program folder.
    EXPECT_EQ(QDir(program).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"Logo_Pdf.jpg"});
    data.reset();
    PublishCommands::TearDown();
  }
  void Export() {
    fake().messageAnswers.push_back(0);
    Form1->ToolButton23Click();
  }
  QString program, pdf;
  std::optional<ScopedEnv> data;
};

TEST_F(PdfCommand, OnePageAPersonReadByThePeers) {
  for (const char* tool : {"qpdf", "pdfinfo", "pdffonts", "pdftotext", "pdfimages"})
    if (!HaveCommand(QString::fromLatin1(tool))) GTEST_SKIP() << tool;
  QVector<db::Row> persons = {P(1, QString::fromUtf8("Dupré"), "Jean"), P(2, "Martin", QString::fromUtf8("Zoé")),
                              P(3, "Abel", "Luc")};
  persons[0][8] = QString::fromUtf8("Orléans à 5 € et 12°");
  persons[1][22] = QString(100000, u'n').replace(50, 2, QStringLiteral("\r\n"));
  // Pictures that are no usable JPEG, and one in Windows form that is missing here.
  QDir(folder).mkdir("photos.jpg");
  ::mkfifo(QFile::encodeName(folder + "fifo.jpg").constData(), 0600);
  QImage png(4, 4, QImage::Format_RGB32);
  png.fill(Qt::blue);
  png.save(folder + "png.jpg", "PNG");
  persons[0][25] = QStringLiteral("fifo.jpg");
  persons[1][25] = QStringLiteral("png.jpg");
  persons[2][25] = QStringLiteral("C:\\photos\\a.JPG");
  OpenWith(persons);
  // A tab hidden before the export stays hidden; the person search's query is not touched.
  Form1->_stats->setTabVisible(false);
  const bool query1Active = DM->PersonSearch().Active();

  Export();
  ASSERT_EQ(fake().messages.size(), 1);
  EXPECT_EQ(fake().messages[0].icon, MsgIcon::Information);
  EXPECT_EQ(LastMessage(), "File \n\n" + pdf + " \n\nsuccessfully created.");
  EXPECT_EQ(shell.beeps, QVector<BeepKind>{BeepKind::Exclamation});
  EXPECT_FALSE(Form1->_stats->tabVisible());
  EXPECT_TRUE(Form1->_persons->tabVisible());
  EXPECT_EQ(DM->PersonSearch().Active(), query1Active);
  EXPECT_TRUE(Form1->_pedigree->DBGrid4->isEnabled());
  Form1->_stats->setTabVisible(true);

  int rc = -1;
  const QByteArray check = RunTool("qpdf", {"--check", pdf}, &rc);
  EXPECT_EQ(rc, 0) << check.constData();
  const QString info = QString::fromUtf8(RunTool("pdfinfo", {"-f", "1", "-l", "3", pdf}));
  EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+3\\n"))) << info.toStdString();
  EXPECT_EQ(info.count(QRegularExpression("Page +\\d size:\\s+595 x 842 pts")), 3) << info.toStdString();
  const QString fonts = QString::fromUtf8(RunTool("pdffonts", {pdf}));
  EXPECT_EQ(fonts.count(QRegularExpression("\\nCourier(-Bold|-Oblique|-BoldOblique)? +Type 1 +WinAnsi +no +no")), 4)
      << fonts.toStdString();
  const QString text = QString::fromUtf8(RunTool("pdftotext", {pdf, "-"}));
  const QStringList pages = text.split(u'\f');
  ASSERT_GE(pages.size(), 3);
  // Surname order: Abel, Dupré, Martin.
  EXPECT_TRUE(pages[0].contains(QRegularExpression("^Abel\\s+Luc\\s+3\\s"))) << text.toStdString();
  EXPECT_TRUE(pages[1].contains(QRegularExpression(QString::fromUtf8("^Dupré\\s+Jean\\s+1\\s")))) << text.toStdString();
  EXPECT_TRUE(pages[1].contains(QString::fromUtf8("Orléans à 5 € et 12°")));
  EXPECT_TRUE(pages[1].contains("Birth place"));
  EXPECT_TRUE(pages[1].contains("fifo.jpg"));
  EXPECT_TRUE(pages[2].contains(QString::fromUtf8("Zoé")));
  // The note's line end became two blanks; four lines of 90 characters.
  EXPECT_TRUE(pages[2].contains(QRegularExpression("\\sn{50}\\s+n{38}\\n"))) << pages[2].toStdString();
  EXPECT_TRUE(pages[2].contains(QRegularExpression("\\nn{90}\\n")));
  // The logo is one picture object, placed on every page; the bad pictures are left out.
  const QStringList images = QString::fromUtf8(RunTool("pdfimages", {"-list", pdf})).split(u'\n', Qt::SkipEmptyParts).mid(2);
  ASSERT_EQ(images.size(), 3);
  QSet<QString> objects;
  for (const QString& row : images) objects.insert(row.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts).value(10));
  EXPECT_EQ(objects.size(), 1);
}

// The word boxes of a PDF page as pdftotext measures them, in page units from the bottom left.
struct WordBox {
  double left, right, baseline;
  QString text;
};
std::vector<WordBox> WordBoxes(const QString& pdf, int page) {
  const QString text = QString::fromUtf8(RunTool(
      "pdftotext", {"-bbox", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"}));
  static const QRegularExpression word(
      "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>");
  std::vector<WordBox> out;
  for (auto it = word.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    const double top = m.captured(2).toDouble(), bottom = m.captured(4).toDouble();
    // Courier's descent is about a fifth of the box: the base line lies there, from the bottom.
    out.push_back({m.captured(1).toDouble(), m.captured(3).toDouble(), 842 - (bottom - (bottom - top) * 0.2),
                   m.captured(5)});
  }
  return out;
}

TEST_F(PdfCommand, TheLogoFitsItsFrameAndTheIdShowsWholeOnEveryPage) {
  for (const char* tool : {"pdftotext", "pdftoppm"})
    if (!HaveCommand(QString::fromLatin1(tool))) GTEST_SKIP() << tool;
  OpenWith({P(7, "Abel", "Luc"), P(123456, "Martin", QString::fromUtf8("Zoé"))});
  Export();
  ASSERT_EQ(fake().messages.size(), 1);
  ASSERT_EQ(fake().messages[0].icon, MsgIcon::Information) << LastMessage().toStdString();
  const struct {
    int page;
    const char* id;
  } pages[] = {{1, "7"}, {2, "123456"}};
  for (const auto& page : pages) {
    // The id where pdftotext finds it, then what a reader shows there: one pixel a point.
    const std::vector<WordBox> words = WordBoxes(pdf, page.page);
    const auto id = std::find_if(words.begin(), words.end(), [&](const WordBox& w) {
      return w.text == QLatin1String(page.id) && w.baseline > 780 && w.baseline < 790;
    });
    ASSERT_NE(id, words.end()) << page.id;
    const QString stem = home->path() + QStringLiteral("page%1-%2").arg(page.page).arg(serial);
    RunTool("pdftoppm", {"-r", "72", "-f", QString::number(page.page), "-l", QString::number(page.page), "-singlefile",
                         pdf, stem});
    const QImage shown(stem + ".ppm");
    ASSERT_FALSE(shown.isNull());
    ASSERT_EQ(shown.width(), 595);
    // The id's box, from its base line up to the height of its capitals.
    const QRect box(QPoint(int(id->left), int(842 - id->baseline - 9)), QPoint(int(id->right), int(842 - id->baseline)));
    int red = 0, logo = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
      for (int x = box.left(); x <= box.right(); ++x) {
        const QColor c = shown.pixelColor(x, y);
        if (c.red() > 200 && c.green() < 80 && c.blue() < 80) ++red;
        if (c.blue() > 120 && c.red() < 120) ++logo;
      }
    EXPECT_EQ(logo, 0) << page.id;
    EXPECT_GT(red, 6 * int(qstrlen(page.id))) << page.id;
    // The logo is still drawn, in its place right of the picture, below the id.
    int logoBelow = 0;
    for (int y = 842 - 780; y < 842 - 700; ++y)
      for (int x = 380; x < 583; ++x) {
        const QColor c = shown.pixelColor(x, y);
        if (c.blue() > 120 && c.red() < 120) ++logoBelow;
      }
    EXPECT_GT(logoBelow, 2000) << page.id;
  }
}

TEST_F(PdfCommand, EachTextStaysInItsColumnAndTheTitleNamesTheDatabase) {
  for (const char* tool : {"pdftotext", "pdfinfo"})
    if (!HaveCommand(QString::fromLatin1(tool))) GTEST_SKIP() << tool;
  // Every text as long as its field holds.
  const QString place = QStringLiteral("Saint-Germain-en-Laye-").repeated(4).left(80);
  const QString date = place.left(40);
  const QString surname = QStringLiteral("Montmorency-Laval-").repeated(2).left(30);
  const QString given = QStringLiteral("Montmorency-Laval-").repeated(3).left(50);
  const auto person = [](const Values& v) { return MakeRow(TableLayout(LogicalTable::Persons), v); };
  const QVector<db::Row> persons = {
      person({{"Person_id", 1}, {"Surname", surname}, {"Given", given}, {"Sex", "M"}, {"Birth_date", date},
              {"Birth_place", place}, {"Death_place", place}}),
      person({{"Person_id", 2}, {"Surname", surname}, {"Given", given}, {"Sex", "F"}}),
      person({{"Person_id", 3}, {"Surname", "Enfant"}, {"Given", given}, {"Sex", "M"}, {"Famc", 1},
              {"Birth_date", date}, {"Birth_place", place}, {"Father_id", 1}, {"Mother_id", 99}}),
  };
  OpenWith(persons, QStringLiteral("Family"), {{qint64(1), qint64(1), qint64(2), QVariant()}},
           {MakeRow(TableLayout(LogicalTable::Events), {{"Person_id", 1}, {"Event", "MARR"}, {"Date_ev", date},
                                                        {"Place", place.left(70)}, {"Spouse", 2}})});
  PS.database.DatabaseDisplayName = QString::fromUtf8("Famille Dupr\xC3\xA9");
  Export();
  ASSERT_EQ(fake().messages.size(), 1);
  ASSERT_EQ(fake().messages[0].icon, MsgIcon::Information) << LastMessage().toStdString();

  const QString info = QString::fromUtf8(RunTool("pdfinfo", {pdf}));
  EXPECT_TRUE(info.contains(QRegularExpression(QString::fromUtf8("(^|\\n)Title: +Famille Dupré\\n")))) << info.toStdString();

  // The columns of the page from left to right, per band of base lines: [from, to) for each start.
  const struct Band {
    double low, high;
    std::vector<std::pair<double, double>> columns;
  } bands[] = {
      {796, 804, {{10, 583}}},                                  // the name in its frame
      {325, 620, {{10, 200}, {200, 591}}},                      // identity rows
      {235, 290, {{10, 100}, {100, 200}, {200, 400}, {400, 591}}},  // marriages
      {115, 215, {{10, 150}, {150, 200}, {200, 370}, {370, 591}}},  // children
      {40, 95, {{10, 42}, {42, 591}}},                          // note
  };
  // Person 1 has every long text; the child's page and the spouse's page have long names.
  int cut = 0, checked = 0;
  for (int page = 1; page <= 3; ++page) {
    const std::vector<WordBox> words = WordBoxes(pdf, page);
    ASSERT_FALSE(words.empty()) << page;
    for (const WordBox& w : words) {
      EXPECT_LE(w.right, 595.5) << w.text.toStdString();
      for (const Band& b : bands) {
        if (w.baseline < b.low || w.baseline > b.high) continue;
        const auto column = std::find_if(b.columns.rbegin(), b.columns.rend(), [&](const auto& c) { return c.first <= w.left + 0.5; });
        ASSERT_NE(column, b.columns.rend()) << w.text.toStdString();
        EXPECT_LE(w.right, column->second + 0.5)
            << "page " << page << " \"" << w.text.toStdString() << "\" from " << w.left << " runs past " << column->second;
        ++checked;
        if (w.text.endsWith(QChar(0x2026))) ++cut;
      }
    }
  }
  // The long texts are there, cut with an ellipsis: the two long names in their frames, the places,
  // the marriage (date, place, spouse) and the child (name, date, place) on both partners' pages.
  EXPECT_GE(cut, 17) << "ellipses found: " << cut;
  EXPECT_GT(checked, 50);
  const QString text = QString::fromUtf8(RunTool("pdftotext", {"-layout", pdf, "-"}));
  EXPECT_TRUE(text.contains(QRegularExpression(QString::fromUtf8("(Saint-Germain-en-Laye-){2}Saint-[A-Za-z-]*…"))))
      << text.toStdString();
  // The child's father by his id (the mother's id names nobody: no name); the spouse on each
  // partner's page.
  EXPECT_TRUE(text.contains(QRegularExpression(QString::fromUtf8("\nFather +MONTMORENCY-LAVAL-MONTMORENCY-   montmorency-laval-[a-z-]*…\n"))))
      << text.toStdString();
  EXPECT_EQ(text.count(QRegularExpression("\nMother +\\.\n")), 1) << text.toStdString();
  EXPECT_EQ(text.count(QRegularExpression(QString::fromUtf8("\nMARR .* MONTMORENCY-LAVAL-MONTMORENCY-…\n"))), 2) << text.toStdString();
}

TEST_F(PdfCommand, FrenchClosingTextCountsTheEntries) {
  PS.settings.LanguageCode = 'F';
  OpenWith({P(1, "A"), P(2, "B"), P(3, "C")});
  Export();
  EXPECT_EQ(LastMessage(), QString::fromUtf8("Fichier  ") + pdf + QString::fromUtf8(" créè\n\nIl contient 3 entrées"));
  EXPECT_EQ(Form1->_pedigree->Label15->text(), "");
}

TEST_F(PdfCommand, TheNameReplacesOnlyTheLastExtension) {
  EXPECT_EQ(publish::PdfOutputPath("/p/", "a.b.kfo"), "/p/a.b.pdf");
  EXPECT_EQ(publish::PdfOutputPath("/p/", "a.kf"), "/p/a.pdf");
  EXPECT_EQ(publish::PdfOutputPath("/p/", "Family.kfo"), "/p/Family.pdf");
  EXPECT_EQ(publish::PdfOutputPath("/p/", "plain"), "/p/plain.pdf");
}

TEST_F(PdfCommand, NoPersonsNoFile) {
  OpenWith({});
  Export();
  EXPECT_FALSE(QFile::exists(pdf));
  EXPECT_EQ(LastMessage(), "The database holds no person: no PDF file was created.");
}

TEST_F(PdfCommand, AnExistingFileIsReplacedOnlyWhenTheUserAgrees) {
  OpenWith({P(1, "A")});
  ASSERT_TRUE(home->writeFile(QDir(home->path()).relativeFilePath(pdf), "old"));
  Answer(ConfirmOperation::PdfOverwrite, false);
  Form1->ToolButton23Click();
  EXPECT_EQ(Read(pdf), "old");
  EXPECT_TRUE(fake().messages.isEmpty());
  EXPECT_EQ(Form18->Label_01->text(), "The PDF file :");
  EXPECT_TRUE(test::ShowsWhole(Form18->Label_02->text(), pdf)) << Form18->Label_02->text().toStdString();
  EXPECT_EQ(Form18->Label_05->text(), "Do you want to overwrite the pre-existing file.");
  EXPECT_EQ(Form18->BitBtn_01->text(), "Overwrite this file");
  EXPECT_TRUE(Form1->_persons->tabVisible());

  Answer(ConfirmOperation::PdfOverwrite, true);
  Export();
  EXPECT_TRUE(Read(pdf).startsWith("%PDF-"));
  EXPECT_TRUE(LastMessage().endsWith("successfully created."));
}

TEST_F(PdfCommand, AnAbortLeavesNoFileAndNoMessage) {
  OpenWith({P(1, "A"), P(2, "B"), P(3, "C")});
  ASSERT_TRUE(home->writeFile(QDir(home->path()).relativeFilePath(pdf), "old"));
  Answer(ConfirmOperation::PdfOverwrite, true);
  // The abort button is pressed as soon as it shows, again and again.
  QTimer presser;
  QObject::connect(&presser, &QTimer::timeout, [] {
    if (!Form1->_pedigree->BitBtn34->isHidden()) Form1->_pedigree->BitBtn34->click();
  });
  presser.start(0);
  Form1->ToolButton23Click();
  presser.stop();
  EXPECT_FALSE(QFile::exists(pdf));
  EXPECT_TRUE(fake().messages.isEmpty());
  EXPECT_EQ(shell.beeps, QVector<BeepKind>{BeepKind::Hand});
  EXPECT_TRUE(Form1->_persons->tabVisible());
  EXPECT_TRUE(Form1->_pedigree->DBGrid4->isEnabled());
  EXPECT_EQ(QDir(program).entryList(QDir::Files | QDir::Hidden), QStringList{"Logo_Pdf.jpg"});
}

TEST_F(PdfCommand, ADataFolderThatTakesNoFileIsReportedBeforeAnyPage) {
  OpenWith({P(1, "A")});
  ASSERT_TRUE(home->writeFile("notafolder", "x"));
  data.emplace("XDG_DATA_HOME", home->path() + "notafolder");
  Export();
  ASSERT_EQ(fake().messages.size(), 1);
  EXPECT_EQ(fake().messages[0].icon, MsgIcon::Error);
  EXPECT_TRUE(LastMessage().startsWith("The file " + home->path() + "notafolder/Kinfolio/Family.pdf\ncannot be created:"))
      << LastMessage().toStdString();
  EXPECT_EQ(Read(home->path() + "notafolder"), "x");
}

}  // namespace
}  // namespace kf::test
