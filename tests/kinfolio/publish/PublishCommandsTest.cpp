// The web-site and PDF commands of the main window on databases of a temporary folder, with scripted
// dialogs, checked against the files they write and the peers that read them.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include "support/kinfolio/WindowFixture.h"
#include "kinfolio/app/DataModule.h"
#include "kinfolio/app/ConfirmationWindow.h"
#include "kinfolio/checks/StatsTab.h"
#include "kinfolio/persons/PedigreeTab.h"
#include "kinfolio/persons/PersonsTab.h"
#include "kinfolio/publish/PublishCommands.h"
#include "kinfolio/shell/MainWindow.h"
#include "platform/dbaware/TabSheet.h"
#include "platform/image/Picture.h"
#include "platform/system/Cp1252.h"
#include "platform/system/FileOps.h"

// Readable failure messages.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
static void PrintTo(const QByteArray& b, std::ostream* os) { *os << '"' << b.toStdString() << '"'; }

namespace kf::test {
namespace {

QByteArray RunTool(const QString& program, const QStringList& args, int* exitCode = nullptr) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(120000);
  if (exitCode) *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  return p.readAllStandardOutput() + p.readAllStandardError();
}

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

  static db::Row P(int id, const QString& surname, const QString& given = QStringLiteral("x")) {
    return PersonRow(id, surname, given);
  }
  void OpenWith(const QVector<db::Row>& persons, const QString& name = QStringLiteral("Family"),
                const QVector<db::Row>& families = {}) {
    // The database comes from the templates of the build's program folder.
    const QString program = PS.ProgramDir;
    PS.ProgramDir = BuildProgramDir();
    const QString descriptor = CreateDatabase(name);
    PS.ProgramDir = program;
    if (!persons.isEmpty()) AddRows(name, LogicalTable::Persons, persons);
    if (!families.isEmpty()) AddRows(name, LogicalTable::Families, families);
    OpenDescriptor(descriptor);
    ASSERT_TRUE(PS.DatabaseOpen);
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
                               "html\\\n\n\n11  distinct surnames found,\nbeginning with :\n\nA\t=\t3\nB\t=\t0\nC\t=\t0"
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
  EXPECT_TRUE(Read(html + "tesk99.htm").contains(">13</th></tr><tr><th><font size=3 color=#996600>Families</th><th>"
                                                 "<font size=2 color=#0000F0>1</th>"));
  const QByteArray dupre = Read(html + QString::fromUtf8("Dupré.htm"));
  EXPECT_EQ(dupre.count("<TR><TD><FONT COLOR='#CC9933'><H5>Dupr\xE9"), 2);
  EXPECT_TRUE(dupre.contains("<H5>M <br>"));
  EXPECT_FALSE(Read(html + "script.htm").contains("<script>"));
  EXPECT_TRUE(Read(html + "Letterd.htm").contains("HREF='Dupr&#233;.htm'>"));

  // The stored names come back from the Windows-1252 bytes.
  const QByteArray decoded = RunTool("iconv", {"-f", "WINDOWS-1252", "-t", "UTF-8", html + "Letterd.htm"});
  EXPECT_TRUE(QString::fromUtf8(decoded).contains(QString::fromUtf8("Dupré"))) << decoded.constData();
  EXPECT_TRUE(Read(html + "Othersd.htm") == "<missing>");
  if (HaveCommand("linkchecker")) {
    // Run as root, linkchecker reads as "nobody": the folders on the way must be readable.
    for (const QString& f : {home->path(), folder, html}) ::chmod(QFile::encodeName(f).constData(), 0755);
    int rc = -1;
    const QByteArray report = RunTool("linkchecker", {"--no-status", "--ignore-url=^mailto:", "file://" + html + "index.htm"}, &rc);
    EXPECT_EQ(rc, 0) << report.constData();
  } else {
    ADD_FAILURE() << "linkchecker missing (scripts/setup installs it)";
  }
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
  EXPECT_EQ(Form18->Label_02->text(), folder + "html");
  EXPECT_EQ(Form18->Label_03->text(), "already exists.");
  EXPECT_EQ(Form18->Label_05->text(), "Do you want to delete the html files existing in this directory?");
  EXPECT_EQ(Form18->BitBtn_01->text(), "Delete html files");
  EXPECT_TRUE(fake().messages.isEmpty());
  EXPECT_TRUE(PS.WebSiteCancelled);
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
  EXPECT_EQ(after.value("index.htm"), Read(PS.ProgramDir + "index.htm"));
  EXPECT_TRUE(LastMessage().startsWith("Html files written with success"));
}

TEST_F(PublishCommands, FrenchRunCopiesTheFrenchTemplatesAndWritesFrenchPages) {
  PS.LanguageCode = 'F';
  OpenWith({P(1, "Martin")});
  WebSite();
  EXPECT_EQ(Read(html + "tesk97.htm"), Read(PS.ProgramDir + "tesk97F.htm"));
  EXPECT_EQ(Read(html + "About.htm"), Read(PS.ProgramDir + "AboutF.htm"));
  EXPECT_NE(Read(html + "About.htm"), Read(PS.ProgramDir + "About.htm"));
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

class PdfCommand : public PublishCommands {
 protected:
  void SetUp() override {
    PublishCommands::SetUp();
    program = home->sub(QStringLiteral("prog%1").arg(serial));
    ASSERT_TRUE(QFile::copy(BuildProgramDir() + "Logo_Pdf.jpg", program + "Logo_Pdf.jpg"));
    PS.ProgramDir = program;
    pdf = program + "Family.pdf";
  }
  void Export() {
    fake().messageAnswers.push_back(0);
    Form1->ToolButton23Click();
  }
  QString program, pdf;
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

TEST_F(PdfCommand, FrenchClosingTextCountsTheEntries) {
  PS.LanguageCode = 'F';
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
  EXPECT_EQ(Form18->Label_02->text(), pdf);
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

TEST_F(PdfCommand, AProgramFolderThatTakesNoFileIsReportedBeforeAnyPage) {
  OpenWith({P(1, "A")});
  ASSERT_TRUE(home->writeFile("notafolder", "x"));
  PS.ProgramDir = home->path() + "notafolder/";
  Export();
  ASSERT_EQ(fake().messages.size(), 1);
  EXPECT_EQ(fake().messages[0].icon, MsgIcon::Error);
  EXPECT_TRUE(LastMessage().startsWith("The file " + home->path() + "notafolder/Family.pdf\ncannot be created:"))
      << LastMessage().toStdString();
  EXPECT_EQ(Read(home->path() + "notafolder"), "x");
}

}  // namespace
}  // namespace kf::test
