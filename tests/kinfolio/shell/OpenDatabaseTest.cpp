/*
 * Checks what opening a database, failing to open one and resetting leave in the program state,
 * the main window and the data module. The fixture cases write a small database into the fixture's
 * folder, pass its descriptor path to Open or give it as the answer of a file dialog, then read
 * PS, the widgets of Form1 and the tables of DM. Dialog answers are queued in fake() before the
 * click that asks for them, and the fake keeps the requests for later checks. The first case needs
 * no window and tests only how names are derived from a path.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "support/kinfolio/WindowFixture.h"
#include "kinfolio/persons/PedigreeTab.h"
#include "kinfolio/persons/PersonsTab.h"
#include "kinfolio/persons/SeekTab.h"
#include "kinfolio/records/EventsTab.h"
#include "kinfolio/records/RepositoriesTab.h"
#include "kinfolio/app/DataModule.h"
#include "kinfolio/shell/DatabaseCommandFlows.h"
#include "kinfolio/shell/MainWindow.h"
#include "kinfolio/shell/OpenDatabase.h"
#include "kinfolio/app/common/DatabaseFiles.h"
#include "kinfolio/app/common/TableLayouts.h"
#include "platform/db/TableFile.h"
#include "platform/system/Shell.h"

namespace kf::test {
namespace {

// The expected values fit a rule that cuts four characters off the file name, whatever they are:
// "notes.txt" gives "notes", and "a.kf", just four long, gives an empty base name. The folder
// keeps its final slash and is empty for a bare file name. Underscores turn into spaces in the
// display name only.
TEST(DatabaseNames, DerivedFromTheDescriptorPath) {
  struct Case {
    const char* path;
    const char* folder;
    const char* base;
    const char* display;
  } cases[] = {
      {"/home/ann/My_Family.kfo", "/home/ann/", "My_Family", "My Family"},
      {"My_Family.kfo", "", "My_Family", "My Family"},
      {"/d/notes.txt", "/d/", "notes", "notes"},
      {"/d/O'Brien and co.kfo", "/d/", "O'Brien and co", "O'Brien and co"},
      {"/d/a.kf", "/d/", "", ""},
  };
  for (const Case& c : cases) {
    const OpenDatabaseNames n = DeriveDatabaseNames(QString::fromUtf8(c.path));
    EXPECT_EQ(n.folder, QString::fromUtf8(c.folder)) << c.path;
    EXPECT_EQ(n.baseName, QString::fromUtf8(c.base)) << c.path;
    EXPECT_EQ(n.displayName, QString::fromUtf8(c.display)) << c.path;
    // Stops here on a wrong count, because the next lines index the first and the last table. An
    // empty base name still gives table names, "_P" and "_R".
    ASSERT_EQ(n.tables.size(), 6);
    EXPECT_EQ(n.tables[0], QString::fromUtf8(c.base) + "_P");
    EXPECT_EQ(n.tables[5], QString::fromUtf8(c.base) + "_R");
  }
}

class OpenDatabase : public DatabaseWindowsTest {
 protected:
  // A database with persons (id, surname, given) and families of the given ids.
  QString MakeDatabase(const QString& name, const QVector<std::tuple<int, QString, QString>>& persons,
                       const QVector<int>& families = {}) {
    const QString path = CreateDatabase(name);
    QVector<db::Row> personRows, familyRows;
    for (const auto& [id, surname, given] : persons) personRows << PersonRow(id, surname, given);
    for (int id : families) {
      // The row is as wide as the table's layout, with only the id in column 0 filled; the id is
      // all that the family checks need.
      db::Row row(TableLayout(LogicalTable::Families).fields.size());
      row[0] = qint64(id);
      familyRows << row;
    }
    AddRows(name, LogicalTable::Persons, personRows);
    AddRows(name, LogicalTable::Families, familyRows);
    return path;
  }

  void Open(const QString& path) { OpenDescriptor(path); }
};

// The four persons are out of order by id and by surname, and differ in case and accent, so that
// the largest id, the sort and the letter buttons cannot come out right by accident.
TEST_F(OpenDatabase, OpensMyFamilyWithItsNamesIdsAndStates) {
  const QString path = MakeDatabase("My_Family", {{3, "Dupont", "Jean"}, {12, "dupont", "Marie"},
                                                  {7, QString::fromUtf8("Émile"), "Paul"}, {9, "Martin", "Luc"}},
                                    {2, 5});
  Open(path);
  ASSERT_TRUE(PS.database.DatabaseOpen);
  EXPECT_TRUE(PS.settings.CommandLineDatabase.isEmpty());
  EXPECT_EQ(PS.database.OpenDatabaseDir, folder);
  EXPECT_EQ(PS.database.OpenDatabaseFileName, "My_Family.kfo");
  EXPECT_EQ(PS.database.OpenDatabaseBaseName, "My_Family");
  EXPECT_EQ(PS.database.PersonsTableName, "My_Family_P");
  EXPECT_EQ(PS.database.RepositoriesTableName, "My_Family_R");
  EXPECT_EQ(PS.database.DatabaseDisplayName, "My Family");
  EXPECT_EQ(Form1->windowTitle(), "My Family");
  // The largest id counts, not that of the last row added, which is 9. The families 2 and 5 give
  // 5, and tables without rows give 0.
  EXPECT_EQ(PS.ids.LastPersonId, 12);
  EXPECT_EQ(PS.ids.LastFamilyId, 5);
  EXPECT_EQ(PS.ids.LastSourceId, 0);
  EXPECT_EQ(PS.ids.LastRepositoryId, 0);
  EXPECT_EQ(Form1->_pedigree->Label15->text(), "DATABASE LOADED   (4 persons)");
  EXPECT_EQ(Form1->_pedigree->Label160->text(), "4");
  EXPECT_EQ(Form1->_seek->Label72->text(), "Records found : ");
  EXPECT_EQ(shell.beeps, QVector<BeepKind>{BeepKind::Exclamation});
  // The person list is sorted by surname then given name, accents and case aside.
  db::Query& q4 = DM->PersonList();
  QStringList order;
  for (q4.First(); !q4.Eof(); q4.Next()) order << q4.FieldByName("Given").AsString();
  // The surnames in this order are Dupont, dupont, Émile, Martin. A plain comparison of character
  // codes would put both dupont and Émile after Martin.
  EXPECT_EQ(order, (QStringList{"Jean", "Marie", QString("Paul"), "Luc"}));
  EXPECT_EQ(Form1->_pedigree->DBGrid4->model()->rowCount(), 4);

  ExpectToolbarForDatabase(true);
  EXPECT_FALSE(Form1->_pedigree->BitBtn45->isEnabled());
  EXPECT_TRUE(Form1->_persons->tabVisible());
  EXPECT_TRUE(Form1->_repositories->tabVisible());

  // Letter buttons: only D (upper and lower case alike), E and M; "É" is no E.
  const QVector<QPushButton*> letters = Form1->LetterButtons();
  QString shown;
  // isHidden reads the button's own flag, so the result does not depend on the main window being
  // on screen.
  for (int i = 0; i < 26; ++i)
    if (!letters[i]->isHidden()) shown += QChar('A' + i);
  // Dupont and dupont share D, and Martin gives M. Émile lights no button, although the sort above
  // places it as if it began with a plain E.
  EXPECT_EQ(shown, "DM");
}

// The pixels of a label's text as drawn, counted by colour.
struct TextColours {
  int red = 0, green = 0;
};
// Grabbing renders the label off screen. A pixel counts only when one channel clearly dominates:
// (255, 0, 0) is red and (0, 128, 0) is green, while white, black and grey fall in neither count.
TextColours DrawnColours(QLabel* label) {
  const QImage image = label->grab().toImage();
  TextColours c;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor p = image.pixelColor(x, y);
      if (p.red() > 150 && p.green() < 90 && p.blue() < 90) ++c.red;
      if (p.green() > 70 && p.red() < 70 && p.blue() < 70) ++c.green;
    }
  return c;
}

TEST_F(OpenDatabase, TheStatusLineIsDrawnRedWhileLoadingAndGreenOnceLoaded) {
  QLabel* status = Form1->_pedigree->Label15;
  for (const char language : {'E', 'F'}) {
    PS.settings.LanguageCode = language;
    // The Open kind of reset leaves the loading text in the status line, so the red stage can be
    // examined without stopping an open halfway.
    Form1->ResetToNoDatabase(TForm1::ResetKind::Open);
    ASSERT_FALSE(status->text().isEmpty());
    TextColours drawn = DrawnColours(status);
    // More than 20 pixels shows that text was really drawn in the colour, and a count of zero for
    // the other colour rules out a mixed line.
    EXPECT_GT(drawn.red, 20) << language;
    EXPECT_EQ(drawn.green, 0) << language;
    // The language letter is part of the name, so the two passes create separate databases, GreenE
    // and GreenF.
    Open(MakeDatabase(QStringLiteral("Green%1").arg(language), {{1, "Roux", "Paul"}}));
    ASSERT_TRUE(PS.database.DatabaseOpen);
    ASSERT_FALSE(status->text().isEmpty());
    drawn = DrawnColours(status);
    EXPECT_GT(drawn.green, 20) << language;
    EXPECT_EQ(drawn.red, 0) << language;
  }
}

// With no persons there is no current person, so its id is 0, and no surname begins with any
// letter, so the whole row of letter buttons is hidden.
TEST_F(OpenDatabase, FrenchStatusAndAnEmptyDatabase) {
  PS.settings.LanguageCode = 'F';
  Open(MakeDatabase("Vide", {}));
  ASSERT_TRUE(PS.database.DatabaseOpen);
  EXPECT_EQ(Form1->_pedigree->Label15->text(), QString::fromUtf8("BASE CHARGÉE    (0 personnes)"));
  EXPECT_EQ(Form1->_seek->Label72->text(), "Enregistrements : ");
  EXPECT_EQ(PS.pedigree.CurrentPersonId, 0);
  for (QPushButton* b : Form1->LetterButtons()) EXPECT_TRUE(b->isHidden());
}

TEST_F(OpenDatabase, CancelledOrMissingFileChangesNothing) {
  const QString path = MakeDatabase("Kept", {{1, "Abel", "Ann"}});
  Open(path);
  ASSERT_TRUE(PS.database.DatabaseOpen);
  // An empty answer stands for a cancelled file dialog.
  fake().fileAnswers.push_back(std::nullopt);
  Form1->ToolButton2Click();
  EXPECT_TRUE(PS.database.DatabaseOpen);
  EXPECT_EQ(PS.database.OpenDatabasePath, path);
  // This path has no file behind it. The database opened before must survive that, just as it
  // survives the cancel.
  Open(folder + "Nothing.kfo");
  EXPECT_TRUE(PS.database.DatabaseOpen);
  EXPECT_EQ(Form1->windowTitle(), "Kept");
  // Opening the same database again reads it afresh.
  fake().fileAnswers.push_back(path);
  Form1->ToolButton2Click();
  EXPECT_TRUE(PS.database.DatabaseOpen);
  EXPECT_EQ(PS.ids.LastPersonId, 1);
  // Only the two button clicks ask for a file; the calls of Open pass their path directly and
  // leave no request.
  ASSERT_EQ(fake().files.size(), 2);
  EXPECT_EQ(fake().files[0].title, "Choose the Kinfolio database to be loaded");
  EXPECT_EQ(fake().files[0].initialDir, folder);
}

// The dialogs that choose a database (open, rename, destroy) name its files in the program's language.
TEST_F(OpenDatabase, TheDatabaseDialogsFilterFollowsTheLanguage) {
  // French comes back as the third case to show that the filter follows the current language at
  // each request and is not fixed by the first one.
  const struct {
    char language;
    const char* filter;
  } cases[] = {{'F', "Bases de données Kinfolio (*.kfo);;*.* (*)"}, {'E', "Kinfolio databases (*.kfo);;*.* (*)"},
               {'F', "Bases de données Kinfolio (*.kfo);;*.* (*)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    PS.settings.LanguageCode = c.language;
    fake().files.clear();
    // One cancel for each of the three clicks below, so no command goes on to touch a database.
    fake().fileAnswers = {std::nullopt, std::nullopt, std::nullopt};
    Form1->ToolButton2Click();
    Form1->ToolButton12Click();
    Form1->ToolButton9Click();
    ASSERT_EQ(fake().files.size(), 3);
    for (const FileRequest& r : fake().files) EXPECT_EQ(r.filter, QString::fromUtf8(c.filter)) << r.title.toStdString();
  }
  // The program state is not local to this case, so the language is put back to English.
  PS.settings.LanguageCode = 'E';
}

TEST_F(OpenDatabase, AMissingTableLeavesNoHalfOpenDatabase) {
  const QString path = MakeDatabase("Broken", {{1, "Abel", "Ann"}});
  // The descriptor and the other tables stay in place, so the open gets under way and fails on
  // this one table.
  ASSERT_TRUE(QFile::remove(folder + "Broken_M.db"));
  fake().messageAnswers.push_back(0);
  Open(path);
  EXPECT_FALSE(PS.database.DatabaseOpen);
  ASSERT_EQ(fake().messages.size(), 1);
  EXPECT_EQ(fake().messages[0].icon, MsgIcon::Error);
  EXPECT_TRUE(fake().messages[0].text.contains("Broken_M")) << fake().messages[0].text.toStdString();
  // Tables that did open before the failure have to be closed again too.
  for (db::Table* t : DM->AllTables())
    EXPECT_FALSE(t->Active());
  EXPECT_EQ(Form1->windowTitle(), MainCaption());
  EXPECT_TRUE(Form1->_pedigree->Label15->text().isEmpty());
  EXPECT_TRUE(Form1->ToolButton14->isEnabled());
  EXPECT_FALSE(Form1->ToolButton20->isEnabled());
  EXPECT_FALSE(Form1->_persons->tabVisible());
}

TEST_F(OpenDatabase, ResetReturnsToTheNoDatabaseState) {
  Open(MakeDatabase("Reset_Me", {{4, "Zola", "Emile"}}));
  ASSERT_TRUE(PS.database.DatabaseOpen);
  // Fills the event grid as if a person with three events were shown: a title row plus three rows.
  // The first argument of setCell is the column, so "1850" goes into the last row.
  PS.pedigree.EventGridRows = 3;
  Form1->_pedigree->SG1->setRowCount(4);
  Form1->_pedigree->SG1->setCell(2, 3, "1850");
  Form1->ResetToNoDatabase(TForm1::ResetKind::Close);
  EXPECT_FALSE(PS.database.DatabaseOpen);
  EXPECT_EQ(PS.pedigree.CurrentPersonId, 0);
  EXPECT_EQ(Form1->windowTitle(), MainCaption());
  EXPECT_EQ(Form1->_seek->Label72->text(), "No database opened");
  EXPECT_EQ(Form1->_pedigree->SG1->rowCount(), 2);
  EXPECT_TRUE(Form1->_pedigree->SG1->cell(2, 1).isEmpty());
  EXPECT_EQ(Form1->_pedigree->Label160->text(), "0");
  EXPECT_FALSE(Form1->_pedigree->BitBtn79->isEnabled());
  EXPECT_FALSE(DM->Persons().Active());
  EXPECT_FALSE(DM->PersonList().Active());
  // Without a database all letters show, unlike an open database without persons, where all are
  // hidden.
  for (QPushButton* b : Form1->LetterButtons()) EXPECT_FALSE(b->isHidden());
  EXPECT_FALSE(Form1->_events->tabVisible());
  EXPECT_TRUE(Form1->ToolButton17->isEnabled());
}

}  // namespace
}  // namespace kf::test
