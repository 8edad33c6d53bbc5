// The GEDCOM import and export commands of the main window, driven with scripted dialogs.
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProgressBar>
#include <QStringEncoder>
#include <QSysInfo>
#include <QTimer>

#include <optional>

#include "support/kinfolio/ImportRefusals.h"
#include "support/kinfolio/WindowFixture.h"
#include "kinfolio/gedcom/SubmitterDialog.h"
#include "kinfolio/persons/PedigreeTab.h"
#include "kinfolio/persons/PersonsTab.h"
#include "kinfolio/records/EventsTab.h"
#include "kinfolio/records/SourcesTab.h"
#include "kinfolio/app/DataModule.h"
#include "kinfolio/shell/MainWindow.h"
#include "kinfolio/app/ConfirmationWindow.h"
#include "kinfolio/app/common/DatabaseFiles.h"
#include "kinfolio/app/common/PersonCapacity.h"
#include "kinfolio/gedcom/GedcomCommands.h"
#include "kinfolio/gedcom/format/GedcomReader.h"
#include "kinfolio/app/DatabaseNamePrompt.h"
#include "kinfolio/app/OpenDatabaseLock.h"
#include "kinfolio/records/FamiliesTab.h"
#include "platform/system/Shell.h"

namespace kf::test {
namespace {

class GedcomCommands : public DatabaseWindowsTest {
 protected:
  void SetUp() override {
    // The commands run on the Brontë sample of the shared data beside the checkout.
    if (!QFile::exists(TestDataDir() + QStringLiteral("gedcom/bronte.ged")))
      GTEST_SKIP() << "no sample file in " << TestDataDir().toStdString();
    DatabaseWindowsTest::SetUp();
    geds = home->sub(QStringLiteral("ged%1").arg(serial));
    sources = home->sub(QStringLiteral("src%1").arg(serial));
    PS.settings.GedcomDir = geds;
    cwd = QDir::currentPath();
  }
  void TearDown() override {
    if (IsSkipped()) return;
    EXPECT_EQ(QDir::currentPath(), cwd);
    EXPECT_TRUE(Form1->ToolBar1->isEnabled());
    DatabaseWindowsTest::TearDown();
  }

  // Copies the Brontë sample (or writes the bytes) into the folder of files to import under `name`.
  QString GedcomFile(const QString& name, const QByteArray* bytes = nullptr) {
    const QString path = sources + name;
    if (bytes) {
      EXPECT_TRUE(home->writeFile(QDir(home->path()).relativeFilePath(path), *bytes));
    } else {
      EXPECT_TRUE(QFile::exists(path) || QFile::copy(TestDataDir() + QStringLiteral("gedcom/bronte.ged"), path));
    }
    return path;
  }

  // Runs the import command on the file; the message boxes are answered with OK.
  void Import(const QString& path) {
    fake().fileAnswers.push_back(path);
    fake().messageAnswers.push_back(0);
    Form1->ToolButton1Click();
  }

  void Open(const QString& descriptor) { OpenDescriptor(descriptor); }

  // Opens a database imported from the Brontë sample; clears what the import and open recorded.
  void OpenBronte() {
    Import(GedcomFile(QStringLiteral("bronte.ged")));
    Open(folder + QStringLiteral("bronte.kfo"));
    ASSERT_TRUE(PS.database.DatabaseOpen);
    fake().messages.clear();
    fake().modals.clear();
    fake().files.clear();
    shell.beeps.clear();
  }

  // Answers the overwrite question with its confirm button (true) or its cancel button.
  void AnswerOverwrite(bool overwrite) {
    fake().modalAnswers.push_back([overwrite](QDialog& d) {
      (overwrite ? Form18->BitBtn_01 : Form18->CancelButton(ConfirmOperation::GedcomOverwrite))->click();
      return d.result();
    });
  }
  // Answers the submitter dialog: the name typed, then export (true) or cancel export.
  void AnswerSubmitter(bool exportIt, const QString& name = QString()) {
    fake().modalAnswers.push_back([exportIt, name](QDialog& d) {
      EXPECT_TRUE(Form8->Edit1->text().isEmpty());
      Form8->Edit1->setText(name);
      (exportIt ? Form8->BitBtn2 : Form8->BitBtn3)->click();
      return d.result();
    });
  }

  QStringList DatabaseFiles() const { return QDir(folder).entryList(QDir::Files); }
  QByteArray Read(const QString& path) const {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }

  QString geds, sources, cwd;
};

TEST_F(GedcomCommands, TheSubmitterDialogShowsNameAddressTownCountryPhoneAndTabsEdit1ToEdit5) {
  Form1->ApplyLanguage();
  Form8->show();
  QCoreApplication::processEvents();
  // Top to bottom as the user reads the dialog; each edit on the line of its label.
  const QLabel* labels[] = {Form8->Label1, Form8->Label2, Form8->Label3, Form8->Label4, Form8->Label5};
  const QLineEdit* edits[] = {Form8->Edit1, Form8->Edit2, Form8->Edit3, Form8->Edit4, Form8->Edit5};
  std::vector<std::pair<int, QString>> lines;
  for (int i = 0; i < 5; ++i) {
    lines.push_back({labels[i]->geometry().center().y(), labels[i]->text()});
    EXPECT_LE(std::abs(edits[i]->geometry().center().y() - labels[i]->geometry().center().y()), 4) << i;
  }
  std::sort(lines.begin(), lines.end());
  QStringList shown;
  for (const auto& l : lines) shown << l.second;
  EXPECT_EQ(shown, (QStringList{"Name", "Address", "Town", "Country", "Phone"}));
  // The keyboard goes from Edit1 to Edit5, then to the buttons.
  QStringList order;
  QWidget* w = Form8->Edit1;
  for (int i = 0; i < 6; ++i) {
    order << w->objectName();
    do w = w->nextInFocusChain();
    while (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(Form8));
  }
  EXPECT_EQ(order, (QStringList{"Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "BitBtn1"}));
  Form8->hide();
}

TEST_F(GedcomCommands, ImportCreatesTheDatabaseThatTheOpenCommandThenLists) {
  const QString path = GedcomFile(QStringLiteral("bronte.ged"));
  Import(path);
  ASSERT_EQ(fake().files.size(), 1);
  EXPECT_EQ(fake().files[0].title, "Gedcom file to import");
  EXPECT_EQ(fake().files[0].initialDir, geds);
  EXPECT_EQ(fake().files[0].filter, DM->OpenDialog1.filter);
  for (const char* f : {"bronte.kfo", "bronte_P.db", "bronte_F.db", "bronte_E.db", "bronte_R.db"})
    EXPECT_TRUE(DatabaseFiles().contains(f)) << f;
  ASSERT_EQ(fake().messages.size(), 1);
  const MessageRequest& summary = fake().messages[0];
  EXPECT_EQ(summary.icon, MsgIcon::Information);
  EXPECT_TRUE(summary.text.startsWith("The Gedcom file\n\"" + path + "\" \nhas been imported.\n\nIt made reference to : \n- 14 persons,\n- "))
      << summary.text.toStdString();
  EXPECT_TRUE(summary.text.contains("You can now open the database  \"bronte.kfo\"")) << summary.text.toStdString();
  EXPECT_EQ(shell.beeps, QVector<BeepKind>{BeepKind::Exclamation});
  // No database is open afterwards, and the window is back in its normal state.
  EXPECT_FALSE(PS.database.DatabaseOpen);
  PedigreeTab& p = *Form1->_pedigree;
  EXPECT_EQ(p.Edit9->text(), "14");
  EXPECT_TRUE(p.Label15->text().isEmpty());
  EXPECT_TRUE(p.Edit9->isHidden());
  EXPECT_TRUE(p.Label7->isHidden());
  EXPECT_FALSE(p.DBGrid4->isHidden());
  EXPECT_FALSE(p.DBMemo1->isHidden());

  Open(folder + "bronte.kfo");
  ASSERT_TRUE(PS.database.DatabaseOpen);
  QStringList given;
  for (DM->PersonList().First(); !DM->PersonList().Eof(); DM->PersonList().Next()) given << DM->PersonList().FieldByName("Given").AsString().trimmed();
  EXPECT_EQ(given.size(), 14);
  EXPECT_TRUE(given.contains("Patrick")) << given.join(',').toStdString();
  EXPECT_EQ(p.DBGrid4->model()->rowCount(), 14);

  // The same file again: the import is refused, and the open database stays open.
  fake().messages.clear();
  Import(path);
  EXPECT_TRUE(PS.database.DatabaseOpen);
  ASSERT_EQ(fake().messages.size(), 1);
  EXPECT_EQ(fake().messages[0].icon, MsgIcon::Error);
  EXPECT_EQ(fake().messages[0].text, "The database \n\n" + folder + "bronte.kfo\n\ncannot be created because a database "
                                     "with the same name\nalready exist.\n\nFirst, delete this pre-existing database, "
                                     "or rename your Gedcom file to be imported.");
  EXPECT_FALSE(p.DBGrid4->isHidden());
}

TEST_F(GedcomCommands, ANameThatDoesNotBeginWithALetterIsAskedFor) {
  const QString path = GedcomFile(QStringLiteral("1850 census-b.ged"));
  // Closing the prompt cancels the import: nothing is created and no message is shown.
  fake().fileAnswers.push_back(path);
  fake().modalAnswers.push_back([](QDialog& d) {
    EXPECT_EQ(Form19->Edit1->text(), "1850 census-b");
    d.reject();
    return d.result();
  });
  Form1->ToolButton1Click();
  EXPECT_EQ(fake().modals, QStringList{"Form19"});
  EXPECT_TRUE(DatabaseFiles().isEmpty());
  EXPECT_TRUE(fake().messages.isEmpty());
  EXPECT_TRUE(shell.beeps.isEmpty());
  EXPECT_FALSE(Form1->_pedigree->DBGrid4->isHidden());

  // A name typed and confirmed names the database; blanks and hyphens become "_" in its files only.
  fake().modalAnswers.push_back([](QDialog& d) {
    Form19->Edit1->setText("Census 1850-b");
    Form19->Edit1KeyUp();
    Form19->BitBtn1->click();
    return d.result();
  });
  Import(path);
  EXPECT_TRUE(DatabaseFiles().contains("Census_1850_b.kfo")) << DatabaseFiles().join(' ').toStdString();
  ASSERT_EQ(fake().messages.size(), 1);
  EXPECT_TRUE(fake().messages[0].text.endsWith("open the database  \"Census 1850-b.kfo\""));

  // A typed name with a folder in it cannot reach outside the databases folder.
  fake().messages.clear();
  fake().modalAnswers.push_back([](QDialog& d) {
    Form19->Edit1->setText("../Escaped");
    Form19->Edit1KeyUp();
    Form19->BitBtn1->click();
    return d.result();
  });
  Import(path);
  EXPECT_FALSE(QFile::exists(home->path() + "Escaped.kfo"));
  EXPECT_TRUE(DatabaseFiles().contains("Escaped.kfo"));
}

TEST_F(GedcomCommands, AFileWithoutGedcomRecordsGivesAMessageAndNoDatabase) {
  QByteArray binary;
  for (int i = 0; i < 4096; ++i) binary.append(char((i * 37 + 11) & 0xFF));
  const struct {
    const char* name;
    QByteArray bytes;
    const char* message;
  } cases[] = {
      {"Empty.ged", QByteArray(), "The file is empty"},
      {"Binary.ged", binary, "not a GEDCOM file"},
      // Refused at a first look, before the file is read whole.
      {"Long.ged", "0 HEAD\n0 @I1@ INDI\n1 NAME " + QByteArray(2 << 20, 'x') + "\n0 TRLR\n",
       "This file is not imported: its line 3 is longer than any field of the database can hold."},
  };
  for (const auto& c : cases) {
    fake().messages.clear();
    Import(GedcomFile(c.name, &c.bytes));
    ASSERT_EQ(fake().messages.size(), 1) << c.name;
    EXPECT_EQ(fake().messages[0].icon, MsgIcon::Error) << c.name;
    EXPECT_TRUE(fake().messages[0].text.contains(c.message)) << fake().messages[0].text.toStdString();
    EXPECT_TRUE(DatabaseFiles().isEmpty()) << c.name;
    EXPECT_TRUE(Form1->_pedigree->Label15->text().isEmpty());
    EXPECT_TRUE(Form1->_pedigree->Edit9->isHidden());
  }
  // Templates missing from the program folder: the message names the template, nothing is created.
  fake().messages.clear();
  PS.settings.ProgramDir = home->sub(QStringLiteral("noprogram%1").arg(serial));
  Import(GedcomFile(QStringLiteral("bronte.ged")));
  ASSERT_EQ(fake().messages.size(), 1);
  EXPECT_EQ(fake().messages[0].icon, MsgIcon::Error);
  EXPECT_TRUE(fake().messages[0].text.contains(PS.settings.ProgramDir)) << fake().messages[0].text.toStdString();
  EXPECT_TRUE(DatabaseFiles().isEmpty());
  EXPECT_FALSE(Form1->_pedigree->DBGrid4->isHidden());
  PS.settings.ProgramDir = BuildProgramDir();

  // A chosen file that cannot be read is named in the message, and the open database stays open.
  OpenBronte();
  Import(sources + "Missing.ged");
  EXPECT_TRUE(PS.database.DatabaseOpen);
  ASSERT_EQ(fake().messages.size(), 1);
  EXPECT_TRUE(fake().messages[0].text.contains(sources + "Missing.ged"));
}

// The engine's message about a table of the database being built out of sight names the table in
// the databases folder, never the hidden folder where it was built: here a damaged template.
TEST_F(GedcomCommands, AFailedImportNamesTheTableInTheDatabasesFolder) {
  const QString program = home->sub(QStringLiteral("damagedprogram%1").arg(serial));
  for (const QString& t : TableTemplates())
    ASSERT_TRUE(QFile::copy(BuildProgramDir() + t, program + t)) << t.toStdString();
  QFile damaged(program + QStringLiteral("PERSONS_DB.ref"));
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
  damaged.write("not a table");
  damaged.close();
  PS.settings.ProgramDir = program;
  Import(GedcomFile(QStringLiteral("dups2.ged")));
  PS.settings.ProgramDir = BuildProgramDir();
  ASSERT_EQ(fake().messages.size(), 1);
  const QString text = fake().messages[0].text;
  EXPECT_EQ(fake().messages[0].icon, MsgIcon::Error);
  EXPECT_TRUE(text.contains(folder + QStringLiteral("dups2_P.db: "))) << text.toStdString() << " in " << folder.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral(".kf-"))) << text.toStdString();
  EXPECT_TRUE(DatabaseFiles().isEmpty());
}

// UTF-16 files over the limits and a file larger than any import reads are refused by the first look,
// before the open database is closed and before the file is read whole.
TEST_F(GedcomCommands, AHostileFileIsRefusedBeforeTheOpenDatabaseCloses) {
  OpenBronte();
  const QStringList before = DatabaseFiles();
  QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
  const struct {
    const char* name;
    QByteArray bytes;
    qint64 sparseSize;  // 0: the file is the bytes
    qint64 capacity;    // 0: the capacity of a database
    QString message;
  } cases[] = {
      {"Wide.ged", utf16.encode(QStringLiteral("0 HEAD\r\n0 @I1@ INDI\r\n1 NAME ") + QString(2 << 20, u'x') +
                                QStringLiteral("\r\n0 TRLR\r\n")),
       0, 0, "This file is not imported: its line 3 is longer than any field of the database can hold."},
      {"Huge.ged", "0 HEAD\n1 CHAR UTF-8\n", gedcom::kLargestGedcomText + 1, 0,
       "This file is not imported: it is larger than the 2048 MB of text that an import reads."},
      {"Crowd.ged", utf16.encode(QStringLiteral("0 HEAD\n0 @I1@ INDI\n0 @I2@ INDI\n0 @I3@ INDI\n0 TRLR\n")), 0, 2,
       "3 persons: a database holds at most 2 (its table of persons is then full).\n\nNothing has been created."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake().messages.clear();
    const QString path = GedcomFile(QString::fromLatin1(c.name), &c.bytes);
    if (c.sparseSize > 0) {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::ReadWrite) && f.resize(c.sparseSize));
    }
    {
      std::optional<ScopedPersonCapacity> limit;
      if (c.capacity > 0) limit.emplace(c.capacity);
      Import(path);
    }
    if (c.sparseSize > 0) QFile::remove(path);
    ASSERT_EQ(fake().messages.size(), 1);
    EXPECT_EQ(fake().messages[0].icon, MsgIcon::Error);
    EXPECT_EQ(fake().messages[0].text, c.message);
    EXPECT_TRUE(PS.database.DatabaseOpen);
    EXPECT_EQ(DatabaseFiles(), before);
  }
}

TEST_F(GedcomCommands, AFileOfMorePersonsThanADatabaseHoldsIsRefusedBeforeAnythingChanges) {
  OpenBronte();
  const QString path = GedcomFile(QStringLiteral("bronte.ged"), nullptr);
  const QString copy = sources + QStringLiteral("Larger.ged");
  ASSERT_TRUE(QFile::exists(copy) || QFile::copy(path, copy));
  const QStringList before = DatabaseFiles();
  {
    ScopedPersonCapacity limit(13);  // the sample holds 14 persons
    Import(copy);
  }
  ASSERT_EQ(fake().messages.size(), 1);
  EXPECT_EQ(fake().messages[0].icon, MsgIcon::Error);
  EXPECT_EQ(fake().messages[0].text,
            "14 persons: a database holds at most 13 (its table of persons is then full).\n\nNothing has been created.");
  EXPECT_EQ(DatabaseFiles(), before);
  EXPECT_TRUE(PS.database.DatabaseOpen);  // the open database was not closed for it

  // At the limit the file is imported.
  fake().messages.clear();
  {
    ScopedPersonCapacity limit(14);
    Import(copy);
  }
  ASSERT_EQ(fake().messages.size(), 1);
  EXPECT_EQ(fake().messages[0].icon, MsgIcon::Information);
  EXPECT_TRUE(DatabaseFiles().contains("Larger.kfo"));
}

// What the main window shows of its open database: caption, person count, the pedigree page's
// names, the families count and the person list.
QStringList WindowShows() {
  PedigreeTab& p = *Form1->_pedigree;
  QStringList shown{Form1->windowTitle(), p.Label160->text(),
                    Form1->_families->Label126->text(), QString::number(p.DBGrid4->model()->rowCount()),
                    p.DBGrid4->isHidden() ? "list hidden" : "list shown"};
  for (QLabel* l : {p.Label25, p.Label26, p.Label27, p.Label28, p.Label29, p.Label30}) shown << l->text();
  return shown;
}

// An import refused before it starts (the name is a database already, another holder has the name,
// the databases folder cannot be written) says why, makes nothing and leaves the open database open
// and shown as it was.
TEST_F(GedcomCommands, AnImportRefusedBeforeItStartsLeavesTheOpenDatabaseOpen) {
  OpenBronte();
  const QStringList shown = WindowShows();
  const QStringList before = DatabaseFiles();
  const QString databases = PS.settings.DatabasesDir;
  // A databases folder whose parent is a file: no user, not even root, can make anything in it.
  ASSERT_TRUE(home->writeFile(QStringLiteral("plainfile%1").arg(serial), "a file, not a folder"));
  const QString unwritable = home->path() + QStringLiteral("plainfile%1/dbs/").arg(serial);
  DatabaseLock elsewhere;
  ASSERT_EQ(elsewhere.Take(folder + QStringLiteral("Held.kfo")), DatabaseLock::Outcome::Taken);
  const LockHolder holder{QCoreApplication::applicationPid(), QSysInfo::machineHostName(), 0, LockRefusal::None, {}, {}};

  const std::vector<ImportRefusal> cases =
      ImportRefusals(QStringLiteral("bronte.ged"), QStringLiteral("Held.ged"), QStringLiteral("Fresh.ged"), databases,
                     folder + QStringLiteral("Held.kfo"), unwritable, holder);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    PS.settings.DatabasesDir = c.databasesDir;
    PS.settings.LanguageCode = c.language;
    fake().messages.clear();
    Import(GedcomFile(c.file));
    PS.settings.DatabasesDir = databases;
    PS.settings.LanguageCode = 'E';
    ASSERT_EQ(fake().messages.size(), 1);
    EXPECT_EQ(fake().messages[0].icon, MsgIcon::Error);
    if (c.message.isEmpty())
      EXPECT_TRUE(fake().messages[0].text.contains(folder + "bronte.kfo")) << fake().messages[0].text.toStdString();
    else
      EXPECT_EQ(fake().messages[0].text.toStdString(), c.message.toStdString());
    EXPECT_FALSE(fake().messages[0].text.contains("already used")) << fake().messages[0].text.toStdString();
    EXPECT_TRUE(PS.database.DatabaseOpen);
    EXPECT_EQ(WindowShows(), shown);
    EXPECT_EQ(DatabaseFiles(), before);
    EXPECT_FALSE(QFileInfo::exists(unwritable));
  }
  // The database open all along is still the one read and written.
  EXPECT_EQ(DM->PersonList().RecordCount(), 14);
}

TEST_F(GedcomCommands, ExportWritesAValidFileAndKeepsTheCurrentPersonsFilters) {
  OpenBronte();
  const bool eventsFiltered = DM->Events().Filtered();
  const int eventsShown = DM->Events().RecordCount();
  const int objectsShown = DM->Multimedia().Active() ? DM->Multimedia().RecordCount() : -1;
  // While the export runs, the toolbar is disabled and neither command starts again.
  fake().modalAnswers.push_back([](QDialog& d) {
    EXPECT_FALSE(Form1->ToolBar1->isEnabled());
    Form1->ToolButton1Click();
    Form1->ToolButton5Click();
    Form8->Edit1->setText("Ann Smith");
    Form8->BitBtn2->click();
    return d.result();
  });
  fake().messageAnswers.push_back(0);
  Form1->ToolButton5Click();
  EXPECT_TRUE(fake().files.isEmpty());

  const QString path = geds + "bronte.ged";
  ASSERT_EQ(fake().modals, QStringList{"Form8"});
  EXPECT_EQ(Form8->windowTitle(), "Export Gedcom  :  bronte.ged");
  ASSERT_EQ(fake().messages.size(), 1);
  EXPECT_EQ(fake().messages[0].icon, MsgIcon::Information);
  EXPECT_EQ(fake().messages[0].text, "File  \n\n" + path + "\n\nsuccessfully created");
  EXPECT_EQ(shell.beeps, QVector<BeepKind>{BeepKind::Exclamation});
  const QByteArray bytes = Read(path);
  EXPECT_TRUE(bytes.contains("\r\n1 NAME Ann Smith\r\n"));
  EXPECT_EQ(bytes.count("@ INDI\r\n"), 14);
  EXPECT_TRUE(bytes.endsWith("0 TRLR\r\n"));
  QProcess lint;
  lint.start(QStringLiteral("perl"), {ToolsDir() + QStringLiteral("gedlint.pl"), path, QStringLiteral("5.5")});
  ASSERT_TRUE(lint.waitForFinished(60000));
  EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardOutput().left(2000).toStdString()
                                << lint.readAllStandardError().left(2000).toStdString();

  // The window is back in its normal state, the filters of the current person as they were.
  PedigreeTab& p = *Form1->_pedigree;
  EXPECT_TRUE(p.ProgressBar1->isHidden());
  EXPECT_TRUE(p.BitBtn34->isHidden());
  EXPECT_TRUE(p.Edit13->isHidden());
  EXPECT_FALSE(p.DBGrid4->isHidden());
  EXPECT_TRUE(p.DBGrid4->isEnabled());
  EXPECT_TRUE(p.SG1->isEnabled());
  EXPECT_TRUE(Form1->_persons->tabVisible());
  EXPECT_EQ(DM->Events().Filtered(), eventsFiltered);
  EXPECT_EQ(DM->Events().RecordCount(), eventsShown);
  EXPECT_EQ(DM->Multimedia().Active() ? DM->Multimedia().RecordCount() : -1, objectsShown);
}

// A birth whose place the events tab set, then cleared, goes out as one birth without a place: the
// person's own fields follow the modify and are no second birth.
TEST_F(GedcomCommands, ABirthPlaceClearedInTheEventsTabIsExportedAsOneBirth) {
  OpenBronte();
  EventsTab& tab = *Form1->_events;
  const auto modifyBirthPlace = [&](const QString& place) {
    ASSERT_TRUE(DM->PersonList().Locate(QStringLiteral("Person_id"), 1, false));
    Form1->ShowPedigree();
    tab._eventsShow();
    db::Table& ev = DM->Events();
    for (ev.First(); !ev.Eof() && ev.FieldByName("Event").AsString() != "BIRT";) ev.Next();
    ASSERT_FALSE(ev.Eof());
    tab.DBGrid9KeyUp();
    tab.BitBtn10Click();
    tab.DBEdit7->setText(place);
    emit tab.DBEdit7->textEdited(place);
    tab.BitBtn25Click();
    tab._eventsHide();
  };
  const auto exportedRecord = [&]() {
    AnswerSubmitter(true);
    fake().messageAnswers.push_back(0);
    Form1->ToolButton5Click();
    const QByteArray bytes = Read(geds + "bronte.ged");
    QFile::remove(geds + "bronte.ged");
    const qsizetype from = bytes.indexOf("0 @I1@ INDI\r\n");
    return bytes.mid(from, bytes.indexOf("\r\n0 ", from) - from);
  };
  modifyBirthPlace(QStringLiteral("Oslo"));
  EXPECT_EQ(DM->PersonList().FieldByName("Birth_place").AsString(), "Oslo");
  QByteArray record = exportedRecord();
  EXPECT_EQ(record.count("1 BIRT"), 1) << record.toStdString();
  EXPECT_TRUE(record.contains("1 BIRT\r\n2 DATE 17 MAR 1777\r\n2 PLAC Oslo\r\n")) << record.toStdString();

  modifyBirthPlace(QString());
  ASSERT_TRUE(DM->PersonList().Locate(QStringLiteral("Person_id"), 1, false));
  EXPECT_EQ(DM->PersonList().FieldByName("Birth_date").AsString(), "17 MAR 1777");
  EXPECT_EQ(DM->PersonList().FieldByName("Birth_place").AsString(), "");
  record = exportedRecord();
  EXPECT_EQ(record.count("1 BIRT"), 1) << record.toStdString();
  EXPECT_TRUE(record.contains("1 BIRT\r\n2 DATE 17 MAR 1777\r\n1 ")) << record.toStdString();
  EXPECT_FALSE(record.contains("Oslo")) << record.toStdString();
  EXPECT_EQ(record.count("1 DEAT"), 1) << record.toStdString();
}

// A letter of the submitter that Windows-1252 lacks is written "?" and counted with the others.
TEST_F(GedcomCommands, TheSubmittersLettersOutsideWindows1252AreReplacedAndCounted) {
  OpenBronte();
  AnswerSubmitter(true, QString::fromUtf8("Zoë Łukasz"));
  fake().messageAnswers.push_back(0);
  Form1->ToolButton5Click();
  const QString path = geds + "bronte.ged";
  EXPECT_TRUE(Read(path).contains("\r\n0 @S0@ SUBM\r\n1 NAME Zo\xEB ?ukasz\r\n"));
  ASSERT_EQ(fake().messages.size(), 1);
  EXPECT_EQ(fake().messages[0].text, "File  \n\n" + path + "\n\nsuccessfully created\n\nRemarks:\n- 1 character "
                                     "outside Windows-1252 was written as \"?\".");
}

TEST_F(GedcomCommands, AnExistingFileIsKeptUnlessTheExportCompletes) {
  OpenBronte();
  const QString path = geds + "bronte.ged";
  ASSERT_TRUE(home->writeFile(QDir(home->path()).relativeFilePath(path), "old"));

  // Cancelled question: the submitter is not asked and the file keeps its content.
  AnswerOverwrite(false);
  Form1->ToolButton5Click();
  EXPECT_EQ(fake().modals, QStringList{"Form18"});
  EXPECT_TRUE(test::ShowsWhole(Form18->Label_02->text(), path)) << Form18->Label_02->text().toStdString();
  EXPECT_EQ(Read(path), "old");
  EXPECT_TRUE(fake().messages.isEmpty());

  // Overwrite, then cancel export: still the old content.
  AnswerOverwrite(true);
  AnswerSubmitter(false);
  Form1->ToolButton5Click();
  EXPECT_EQ(Read(path), "old");
  EXPECT_TRUE(fake().messages.isEmpty());

  // Overwrite, export, then the abort button while the persons are written: no file, no message.
  AnswerOverwrite(true);
  fake().modalAnswers.push_back([](QDialog& d) {
    QTimer::singleShot(0, [] { Form1->_pedigree->BitBtn34->click(); });
    Form8->BitBtn2->click();
    return d.result();
  });
  Form1->ToolButton5Click();
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_TRUE(fake().messages.isEmpty());
  EXPECT_EQ(shell.beeps, (QVector<BeepKind>{BeepKind::Hand, BeepKind::Hand, BeepKind::Hand}));
  EXPECT_TRUE(Form1->_pedigree->BitBtn34->isHidden());
  EXPECT_TRUE(Form1->_persons->tabVisible());
  EXPECT_TRUE(QDir(geds).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(GedcomCommands, AFolderThatCannotHoldTheFileGivesTheErrorAndRestoresTheWindow) {
  OpenBronte();
  PS.settings.GedcomDir = geds + "missing/";
  AnswerSubmitter(true);
  fake().messageAnswers.push_back(0);
  Form1->ToolButton5Click();
  ASSERT_EQ(fake().messages.size(), 1);
  EXPECT_EQ(fake().messages[0].icon, MsgIcon::Error);
  EXPECT_EQ(fake().messages[0].text, "The file " + PS.settings.GedcomDir + "bronte.ged\ncannot be created.");
  EXPECT_TRUE(shell.beeps.isEmpty());
  EXPECT_TRUE(Form1->_pedigree->ProgressBar1->isHidden());
  EXPECT_TRUE(Form1->_pedigree->DBGrid4->isEnabled());
  EXPECT_TRUE(Form1->_sources->tabVisible());
}

}  // namespace
}  // namespace kf::test
