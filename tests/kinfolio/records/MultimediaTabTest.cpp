// The MULTIMEDIA tab: the owner header and filter, new rows and their owner, the file choice, the
// row picture, deletion, and the opening of a row's file.
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>

#include "kinfolio/app/common/StorableText.h"
#include "kinfolio/records/MultimediaOpening.h"
#include "kinfolio/records/MultimediaTab.h"
#include "platform/image/Picture.h"
#include "RecordsFixture.h"

namespace kf::test {
namespace {

// Drives the tab through its own click and show handlers against a small database, then checks the
// widgets, the rows of DM->Multimedia() and what the fakes recorded. A test opens the data,
// selects a person and shows the tab, in that order, because the header and the filter are built
// from the current person. Answers for message boxes and file dialogs are queued before the click
// that asks for them.
class MultimediaTabTest : public RecordsTest {
 protected:
  void SetUp() override {
    // The base set-up runs first, since the tab is taken from Form1. The pointer is borrowed and
    // the fixture does not delete it.
    RecordsTest::SetUp();
    tab = Form1->_multimedia;
  }
  void TearDown() override {
    // ShowTab leaves this tab in front, so the first page is put back before the base fixture
    // tears down.
    Form1->PageControl1->setCurrentIndex(0);
    RecordsTest::TearDown();
  }
  // The main window is never shown here: the page control does not send the tab its show event.
  void ShowTab() {
    Form1->PageControl1->setCurrentWidget(tab);
    tab->_multimediaShow();
  }
  // Person 1 owns rows A and C, person 2 owns B, person 3 owns none, and the last row has owner 0,
  // which is no person. The surname "Blanc)=x" holds the same ")" and "=" that the header writes
  // around the id, so an owner id parsed out of the header text would come out wrong. Row C has
  // neither form nor file name.
  void OpenFamily() {
    Open("Media",
         {.persons = {{{"Person_id", 1}, {"Surname", "de la Tour"}, {"Given", "Jean-Émile"}, {"Sex", "M"}},
                      {{"Person_id", 2}, {"Surname", "Blanc)=x"}, {"Given", "Ann=e"}, {"Sex", "F"}},
                      {{"Person_id", 3}, {"Surname", "Zed"}, {"Given", "Noone"}}},
          .media = {{{"Person_id", 1}, {"Form", "jpg"}, {"File_name", "/nowhere/a.jpg"}, {"Title", "A"}},
                    {{"Person_id", 2}, {"Form", "txt"}, {"File_name", "/nowhere/b.txt"}, {"Title", "B"}},
                    {{"Person_id", 1}, {"Title", "C"}},
                    {{"Person_id", 0}, {"Title", "Nobody's"}}}});
  }
  // The colour is looked for as text in the header's style sheet, in the form QColor::name()
  // gives: QColor(192, 255, 255) is searched as "background-color: #c0ffff".
  bool TitleColour(const QColor& c) {
    return tab->DBGrid3->horizontalHeader()->styleSheet().contains(QStringLiteral("background-color: ") + c.name());
  }
  // The titles follow the filter in force: A and C under person 1, all four rows once the filter
  // is lifted.
  QStringList Titles() { return Values_(DM->Multimedia(), "Title"); }
  // Goes through a whole creation: BitBtn15 opens the editor, the title is typed, BitBtn27
  // validates. BitBtn28 in place of BitBtn27 would cancel.
  void Create(const QString& title) {
    tab->BitBtn15Click();
    tab->Edit_title->setText(title);
    tab->BitBtn27Click();
  }

  MultimediaTab* tab = nullptr;
};

TEST_F(MultimediaTabTest, TheTabListsTheCurrentPersonsRowsUnderTheOwnerHeader) {
  OpenFamily();
  SelectPerson(1);
  // The choice is set to 1 beforehand so that the index 0 expected below proves that showing the
  // tab resets it to the owner's rows.
  tab->RadioGroup2->setItemIndex(1);
  ShowTab();
  EXPECT_EQ(tab->RadioGroup2->itemIndex(), 0);
  EXPECT_EQ(Titles(), (QStringList{"A", "C"}));
  // The surname is put in capitals and the given name in small letters, but the accented capital
  // stays as it is: "Jean-Émile" gives "jean-Émile".
  EXPECT_EQ(tab->Label111->text(), "DE LA TOUR   jean-Émile       (Person id = 1)");
  EXPECT_EQ(tab->Label76->text(), "DE LA TOUR   jean-Émile");
  EXPECT_TRUE(TitleColour(QColor(192, 255, 255)));
  EXPECT_FALSE(tab->DBText6->isHidden());
  EXPECT_TRUE(tab->DBEdit1->isHidden());
  EXPECT_TRUE(tab->BitBtn27->isHidden());

  // Index 1 lists the rows of all owners, including the one with owner 0, and the name in Label76
  // is hidden because the list no longer belongs to one person.
  tab->RadioGroup2->setItemIndex(1);
  tab->RadioGroup2Click();
  EXPECT_EQ(Titles(), (QStringList{"A", "B", "C", "Nobody's"}));
  EXPECT_TRUE(tab->Label76->isHidden());

  // A person without rows is still named in the header.
  SelectPerson(3);
  ShowTab();
  EXPECT_TRUE(Titles().isEmpty());
  EXPECT_EQ(tab->Label111->text(), "ZED   noone       (Person id = 3)");
  // The title colour differs when the person has no rows: #a0f0a0 here, against #c0ffff for person
  // 1 above.
  EXPECT_TRUE(TitleColour(QColor(160, 240, 160)));
}

TEST_F(MultimediaTabTest, ANewRowBelongsToThePersonTheHeaderNamesWhateverTheName) {
  OpenFamily();
  SelectPerson(2);
  ShowTab();
  ASSERT_EQ(tab->HeaderOwnerId(), 2);
  EXPECT_EQ(tab->Label111->text(), "BLANC)=X   ann=e       (Person id = 2)");
  // The current person of the program changed meanwhile: the row is still the header's person's.
  PS.pedigree.CurrentPersonId = 1;
  Create("New");
  EXPECT_EQ(tab->CurrentEditMode(), EditMode::Modify);
  // All rows are listed before the search, so the new row is found whichever owner it received,
  // and a wrong owner shows up as a wrong Person_id.
  tab->RadioGroup2->setItemIndex(1);
  tab->RadioGroup2Click();
  ASSERT_TRUE(DM->Multimedia().Locate(QStringLiteral("Title"), QStringLiteral("New"), false));
  EXPECT_EQ(DM->Multimedia().FieldByName(QStringLiteral("Person_id")).AsInteger(), 2);
  EXPECT_TRUE(DM->Multimedia().FieldByName(QStringLiteral("Form")).AsString().isEmpty());
  EXPECT_TRUE(tab->Edit_title->isHidden());

  // A cancelled creation writes nothing.
  const int rows = DM->Multimedia().RecordCount();
  tab->BitBtn15Click();
  tab->Edit_title->setText("Dropped");
  tab->BitBtn28Click();
  EXPECT_EQ(DM->Multimedia().RecordCount(), rows);
}

TEST_F(MultimediaTabTest, WithNobodyInTheHeaderNothingIsCreated) {
  OpenFamily();
  SelectPerson(1);
  ShowTab();
  // The grid's current row names a person that is no longer in the database.
  DM->Multimedia().SetFiltered(false);
  DM->Multimedia().Append();
  DM->Multimedia().FieldByName(QStringLiteral("Person_id")).SetAsInteger(44);
  DM->Multimedia().Post();
  ASSERT_TRUE(DM->Multimedia().Locate(QStringLiteral("Person_id"), 44, false));
  // The header is rebuilt from the current row. Its owner 44 matches no person, so the header text
  // becomes empty and there is no owner to give to a new row.
  tab->FilterMultimediaList();
  EXPECT_TRUE(tab->Label111->text().isEmpty());
  const int rows = DM->Multimedia().RecordCount();
  fake().messageAnswers.push_back(0);
  Create("Orphan");
  EXPECT_EQ(DM->Multimedia().RecordCount(), rows);
  EXPECT_EQ(LastMessage(), "No person is named at the top of the tab: the multimedia is not created.");
}

TEST_F(MultimediaTabTest, AChosenFileOfAHundredCharactersAtMostIsTakenAndWrittenAtOnceInModifyState) {
  OpenFamily();
  SelectPerson(1);
  ShowTab();
  // One slash, 95 letters and the four characters of ".jpg" make exactly 100, the longest name
  // accepted. Two more characters in front give 102, which is refused.
  const QString hundred = QStringLiteral("/") + QString(95, QLatin1Char('p')) + QStringLiteral(".jpg");
  ASSERT_EQ(hundred.size(), 100);
  const QString longer = QStringLiteral("/q") + hundred;
  ASSERT_TRUE(DM->Multimedia().Locate(QStringLiteral("Title"), QStringLiteral("A"), false));
  tab->BitBtn13Click();
  EXPECT_FALSE(tab->DBEdit2->isHidden());
  // The cancel button is hidden while a row is modified, unlike during a creation.
  EXPECT_TRUE(tab->BitBtn28->isHidden());
  fake().fileAnswers = {longer};
  fake().messageAnswers.push_back(0);
  tab->BitBtn29Click();
  EXPECT_EQ(fake().files.last().title, "Choose the multimedia file");
  EXPECT_EQ(fake().files.last().initialDir, PS.settings.DatabasesDir);
  EXPECT_EQ(LastMessage(), QStringLiteral("The file name \n%1\nis more than 100 characters in length.\n\nPlease use a "
                                          "shorter name.")
                               .arg(longer));
  // A refused name leaves the field with its former value.
  EXPECT_EQ(DM->Multimedia().FieldByName(QStringLiteral("File_name")).AsString(), "/nowhere/a.jpg");
  fake().fileAnswers = {hundred};
  // BitBtn27 is not clicked after this. Closing and reopening the table then shows that the choice
  // alone reached the file.
  tab->BitBtn29Click();
  // Written before any validation, in the file too.
  DM->Multimedia().Close();
  DM->Multimedia().Open();
  DM->Multimedia().SetFiltered(false);
  EXPECT_TRUE(Values_(DM->Multimedia(), "File_name").contains(hundred));
}

TEST_F(MultimediaTabTest, ALetterTheTablesCannotHoldGetsTheEditorsMessageAndNothingIsWritten) {
  OpenFamily();
  SelectPerson(1);
  ShowTab();
  // The title typed below is "Łódź", yet the expected message names the field and the single
  // letter "Ł", not the whole text.
  const QString letter = QString::fromUtf8("Ł");
  // A new row: its title typed.
  tab->BitBtn15Click();
  tab->Edit_title->setText(letter + "ódź");
  fake().messageAnswers = {0};
  tab->BitBtn27Click();
  ASSERT_EQ(fake().messages.size(), 1);
  EXPECT_EQ(fake().messages[0].text, UnstorableTextMessage({"Title", letter}, false));
  EXPECT_EQ(fake().messages[0].icon, MsgIcon::Error);
  EXPECT_FALSE(tab->BitBtn27->isHidden());  // the editor stays, with the typed title
  EXPECT_EQ(tab->Edit_title->text(), letter + "ódź");
  EXPECT_EQ(Titles(), (QStringList{"A", "C"}));
  tab->BitBtn28Click();

  // A row modified through its bound edits, in French.
  PS.settings.LanguageCode = 'F';
  ASSERT_TRUE(DM->Multimedia().Locate(QStringLiteral("Title"), QStringLiteral("A"), false));
  tab->BitBtn13Click();
  tab->DBEdit3->setText("A " + letter);
  // QLineEdit sends textEdited when the user types but not on setText, so the signal is emitted by
  // hand to make the change count as typing.
  emit tab->DBEdit3->textEdited(tab->DBEdit3->text());
  fake().messageAnswers = {0};
  tab->BitBtn27Click();
  ASSERT_EQ(fake().messages.size(), 2);
  EXPECT_EQ(fake().messages[1].text, UnstorableTextMessage({"Title", letter}, true));
  EXPECT_FALSE(fake().messages[1].text.contains("_M.db"));
  EXPECT_EQ(tab->DBEdit3->text(), "A " + letter);
  // A chosen file whose name holds such a letter is refused as well, before anything is written.
  fake().fileAnswers = {"/nowhere/" + letter + ".jpg"};
  fake().messageAnswers = {0};
  tab->BitBtn29Click();
  ASSERT_EQ(fake().messages.size(), 3);
  // The title edit still holds its refused text at this point, but the message names File_name:
  // the chosen file is checked on its own account.
  EXPECT_EQ(fake().messages[2].text, UnstorableTextMessage({"File_name", letter}, true));
  tab->DBEdit3->setText("A2");
  emit tab->DBEdit3->textEdited(tab->DBEdit3->text());
  tab->BitBtn27Click();
  // The count stays at three, so the corrected title passed without a message. The reopened table
  // must then hold "A2" and still the old file name.
  EXPECT_EQ(fake().messages.size(), 3);
  DM->Multimedia().Close();
  DM->Multimedia().Open();
  DM->Multimedia().SetFiltered(false);
  EXPECT_TRUE(Values_(DM->Multimedia(), "Title").contains("A2"));
  EXPECT_TRUE(Values_(DM->Multimedia(), "File_name").contains("/nowhere/a.jpg"));
  PS.settings.LanguageCode = 'E';
}

TEST_F(MultimediaTabTest, DeletionAsksFirstAndOnlyYesRemovesTheRow) {
  OpenFamily();
  SelectPerson(1);
  ShowTab();
  // Answers are positions among the buttons: 1 declines and leaves both rows, 0 is the yes that
  // deletes row A.
  fake().messageAnswers = {1};
  tab->BitBtn14Click();
  EXPECT_EQ(Titles(), (QStringList{"A", "C"}));
  EXPECT_EQ(fake().messages.last().title, "WARNING    !!!");
  fake().messageAnswers = {0};
  tab->BitBtn14Click();
  EXPECT_EQ(Titles(), QStringList{"C"});
  EXPECT_EQ(tab->CurrentEditMode(), EditMode::Delete);
}

TEST_F(MultimediaTabTest, AClickOnARowMakesItsOwnerCurrentExceptForAnOwnerOfNone) {
  OpenFamily();
  SelectPerson(1);
  ShowTab();
  // The rows of all owners are listed so that a row of someone other than the current person can
  // be clicked.
  tab->RadioGroup2->setItemIndex(1);
  tab->RadioGroup2Click();
  ASSERT_TRUE(DM->Multimedia().Locate(QStringLiteral("Title"), QStringLiteral("B"), false));
  tab->DBGrid3MouseUp();
  EXPECT_EQ(PS.pedigree.CurrentPersonId, 2);
  ASSERT_TRUE(DM->Multimedia().Locate(QStringLiteral("Title"), QStringLiteral("Nobody's"), false));
  // Owner 0 is no person, so the click changes neither the current person nor the header, which
  // still names person 2.
  tab->DBGrid3MouseUp();
  EXPECT_EQ(PS.pedigree.CurrentPersonId, 2);
  EXPECT_EQ(tab->Label111->text(), "BLANC)=X   ann=e       (Person id = 2)");
}

TEST_F(MultimediaTabTest, OnlyFilesEndingExactlyInJpgOrBmpShowAPicture) {
  // File names are appended to this path without a separator, so it has to end with one.
  const QString dir = home->sub(QStringLiteral("pictures"));
  QImage image(8, 6, QImage::Format_RGB32);
  image.fill(Qt::red);
  // The same image is saved under three names, so a picture that fails to show is down to the
  // ending and not to the content. "photo.jpg" and "PHOTO.JPG" are two files only where the file
  // system distinguishes case.
  for (const char* name : {"photo.jpg", "PHOTO.JPG", "photo.jpeg"}) ASSERT_TRUE(SaveJpegFile(image, dir + name, 90));
  ASSERT_TRUE(image.save(dir + "photo.bmp", "BMP"));
  Open("Pictures", {.persons = {{{"Person_id", 1}, {"Surname", "P"}}},
                    .media = {{{"Person_id", 1}, {"File_name", dir + "photo.jpg"}, {"Title", "jpg"}},
                              {{"Person_id", 1}, {"File_name", dir + "PHOTO.JPG"}, {"Title", "JPG"}},
                              {{"Person_id", 1}, {"File_name", dir + "photo.bmp"}, {"Title", "bmp"}},
                              {{"Person_id", 1}, {"File_name", dir + "photo.jpeg"}, {"Title", "jpeg"}},
                              {{"Person_id", 1}, {"File_name", dir + "gone.jpg"}, {"Title", "gone"}}}});
  SelectPerson(1);
  ShowTab();
  const struct {
    const char* title;
    bool shown;
  } cases[] = {{"jpg", true}, {"JPG", false}, {"bmp", true}, {"jpeg", false}, {"gone", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    ASSERT_TRUE(DM->Multimedia().Locate(QStringLiteral("Title"), QLatin1String(c.title), false));
    tab->DBGrid3MouseUp();
    EXPECT_EQ(!tab->Image4->pixmap().isNull(), c.shown);
  }
  // The open button hands the current row's file to the desktop.
  ASSERT_TRUE(DM->Multimedia().Locate(QStringLiteral("Title"), QStringLiteral("bmp"), false));
  tab->BitBtn44->click();
  EXPECT_EQ(shell.opened, QStringList{dir + "photo.bmp"});
}

// Needs nothing beyond the base fixture, because the functions tested here are called directly and
// not through the tab.
class MultimediaOpeningTest : public RecordsTest {};

TEST_F(MultimediaOpeningTest, DocumentsGoToTheDesktopAndProgramsAreRefused) {
  const QString dir = home->sub(QStringLiteral("opening"));
  // Creates a file in the test folder and returns its full path. The permissions are replaced
  // after closing, so the owner's execute bit is set only when asked for. EXPECT is used because
  // the ASSERT macros cannot be used in a function that returns a value.
  auto write = [&](const QString& name, const QByteArray& bytes, bool executable = false) {
    QFile f(dir + name);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    QFile::Permissions p = QFile::ReadOwner | QFile::WriteOwner;
    if (executable) p |= QFile::ExeOwner;
    f.setPermissions(p);
    return dir + name;
  };
  QDir().mkpath(dir + "a folder");
  // The space and both kinds of quotes check that the name reaches the desktop unaltered.
  const QString photo = write("my \"best\" photo's.jpg", "\xFF\xD8\xFF\xE0 not much of a picture");
  const QString note = write("note.txt", "plain words");
  // The first line "#!" makes this a program in spite of its .txt ending.
  const QString script = write("run.txt", "#!/bin/sh\necho hi\n");
  // The literal is split because a hexadecimal escape takes in every hex digit that follows:
  // written in one piece, the E of ELF would join "\x7F".
  const QString binary = write("tool", "\x7F" "ELF\x02\x01\x01", true);
  // It begins with the same three bytes as the photo and has a picture's ending. The execute bit
  // alone turns it into a program.
  const QString plainExec = write("data.jpg", "\xFF\xD8\xFF", true);
  const QString entry = write("launch.desktop", "[Desktop Entry]\nExec=xterm\n");
  // The conversion to QByteArray stops at the first zero byte, so the file receives three bytes.
  const QString winProgram = write("setup.exe", "MZ\x90\x00");
  // Missing and MissingFolder differ by the parent: "missing.jpg" lies in a folder that exists,
  // "no such folder/x.jpg" does not.
  const struct {
    QString path;
    MultimediaFileKind kind;
  } cases[] = {
      {"", MultimediaFileKind::Empty},
      {photo, MultimediaFileKind::Document},
      {note, MultimediaFileKind::Document},
      {dir + "missing.jpg", MultimediaFileKind::Missing},
      {dir + "no such folder/x.jpg", MultimediaFileKind::MissingFolder},
      {dir + "a folder", MultimediaFileKind::Folder},
      {script, MultimediaFileKind::Program},
      {binary, MultimediaFileKind::Program},
      {plainExec, MultimediaFileKind::Program},
      {entry, MultimediaFileKind::Program},
      {winProgram, MultimediaFileKind::Program},
      {"note.txt", MultimediaFileKind::Document},  // relative: inside the base folder
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    EXPECT_EQ(ClassifyMultimediaFile(c.path, dir), c.kind);
  }

  // Kept for the last check: a relative name is resolved against the database folder without
  // changing the working directory.
  const QString cwd = QDir::currentPath();
  PS.database.OpenDatabaseDir = dir;
  OpenMultimediaFile(photo);
  EXPECT_EQ(shell.opened, QStringList{photo});
  // An empty name opens nothing and shows no message. The two calls together leave two beeps on
  // record.
  OpenMultimediaFile(QString());
  EXPECT_EQ(shell.beeps.size(), 2);
  EXPECT_TRUE(fake().messages.isEmpty());

  const struct {
    QString path;
    QString message;
  } refused[] = {
      {script, QStringLiteral("File %1  is a program or a script.\n\nFor safety, Kinfolio does not start programs named "
                              "by the data.")
                   .arg(script)},
      {entry, QStringLiteral("File %1  is a program or a script.\n\nFor safety, Kinfolio does not start programs named "
                             "by the data.")
                  .arg(entry)},
      {dir + "missing.jpg",
       QStringLiteral("Sorry, but the following object :\n\n %1 \n\n cannot be opened with the current configuration.")
           .arg(dir + "missing.jpg")},
      {dir + "x/y.jpg", QStringLiteral("Unknown path")},
      {dir + "a folder", QStringLiteral("%1\n\nis a folder, not a file: it is not opened.").arg(dir + "a folder")},
  };
  // A refusal shows its message and stops there: after the loop the list of opened files still
  // holds the photo alone.
  for (const auto& r : refused) {
    SCOPED_TRACE(r.path.toStdString());
    fake().messageAnswers.push_back(0);
    OpenMultimediaFile(r.path);
    EXPECT_EQ(LastMessage(), r.message);
  }
  EXPECT_EQ(shell.opened, QStringList{photo});

  // The desktop has no program for the file; a relative name is the database folder's file. The
  // message sends the user to the desktop's settings, in the program's language.
  shell.openResult = false;
  // The %1 is left in these texts and filled in the loop with the full path, although the call
  // passes just "note.txt": the message must name the resolved file.
  const struct {
    char language;
    QString message;
  } unopened[] = {
      {'E', QStringLiteral("File %1  cannot be opened: no application is set for this type of file.\n\nChoose one "
                           "in the desktop's settings (default applications).")},
      {'F', QString::fromUtf8("Le fichier %1  ne peut pas être ouvert : aucune application n'est choisie pour ce "
                              "type de fichier.\n\nChoisissez-en une dans les paramètres du bureau (applications par "
                              "défaut).")},
  };
  for (const auto& u : unopened) {
    SCOPED_TRACE(u.language);
    PS.settings.LanguageCode = u.language;
    fake().messageAnswers.push_back(0);
    OpenMultimediaFile("note.txt");
    EXPECT_EQ(shell.opened.last(), note);
    EXPECT_EQ(LastMessage(), u.message.arg(note));
    EXPECT_FALSE(LastMessage().contains(QStringLiteral("Windows")));
  }
  PS.settings.LanguageCode = 'E';
  EXPECT_EQ(QDir::currentPath(), cwd);
}

}  // namespace
}  // namespace kf::test
