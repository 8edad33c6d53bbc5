// The Jotbook window: loading the pages with their backups, the close question, the page actions,
// saving, the captions, and one copy per program folder.
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QScreen>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QTest>
#include <QLabel>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <memory>

#include "support/TestSupport.h"
#include "jotbook/JotbookWindow.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/richtext/RichTextDocument.h"
#include "platform/system/Registry.h"

namespace kf::jotbook {
namespace {

// Checks the notepad window from outside, by preparing page and settings files in a temporary
// home, starting the window and then comparing its widgets, the files and the recorded messages. A
// settings image carries the language at byte 40 and the skin flag at byte 945, and has to be
// written before the start that is to use it. Starting the window loads the pages; the tests then
// edit the documents directly and call the click handlers as the buttons would. Dialog answers are
// queued before the action that asks, and a restart drops the old window first so that the next
// one loads from disk.
QByteArray Settings(char language, char skin = 'N') {
  QByteArray b(955, '\0');
  b[40] = language;
  b[945] = skin;
  return b;
}

// The window is held by pointer so that one test can close and reopen it over the same files. The
// scripted dialogs last for the whole test, so messages pile up over restarts unless a test clears
// them.
class JotbookTest : public ::testing::Test {
 protected:
  // Leaves a valid program folder and English settings but no page files; a test that wants pages
  // writes them before Start.
  void SetUp() override {
    home = std::make_unique<test::TempHome>();
    programDir = home->sub(QStringLiteral("program"));
    // The pages are the user's: in the data folder, never in the program folder.
    pagesDir = home->dataDir();
    ASSERT_TRUE(QDir().mkpath(pagesDir));
    ASSERT_TRUE(WriteRegistryPathValue(programDir));
    WriteSettings(Settings('E'));
  }
  // The window goes before the folder, so that it is destroyed while its files still exist.
  void TearDown() override {
    form.reset();
    home.reset();
  }
  void WriteSettings(const QByteArray& bytes) { ASSERT_TRUE(home->writeSettings(bytes)); }
  // The tab counts from 0 and picks the file name from kPageFileNames: tab 0 is Jotbook_P.rtf, tab
  // 1 is Jotbook_E.rtf.
  void WritePage(int tab, const QByteArray& bytes) {
    ASSERT_TRUE(home->writeFile(QStringLiteral("data/Kinfolio/") + kPageFileNames[size_t(tab)].page, bytes));
  }
  QByteArray ReadPageFile(const char* name) { return home->readFile(QStringLiteral("data/Kinfolio/") + name); }
  // The text counts from 1 while the tab counts from 0, so Editor(1) is expected to show "page 2".
  void WriteAllPages() {
    for (int t = 0; t < kPageCount; ++t) WritePage(t, "{\\rtf1\\ansi page " + QByteArray::number(t + 1) + "}");
  }
  // Creates and shows the window as the program does, with the dialogs scripted.
  void Start() {
    // The assignment builds the new window before it destroys a previous one. A test that restarts
    // therefore calls form.reset() first, or two windows would exist at once.
    form = std::make_unique<TForm1>();
    form->FormCreate();
    form->show();
    form->Show_FP();
  }
  QTextEdit* Editor(int tab) { return form->pages[size_t(tab)].editor; }
  // Inserts through a cursor on the document, not through key events, so it changes the text of a
  // read-only editor as well.
  void Type(int tab, const QString& text) {
    QTextCursor c(Editor(tab)->document());
    c.movePosition(QTextCursor::End);
    c.insertText(text);
  }
  QStringList MessageTexts() {
    QStringList out;
    for (const MessageRequest& m : dialogs.fake.messages) out << m.text;
    return out;
  }

  std::unique_ptr<test::TempHome> home;
  QString programDir, pagesDir;
  ScopedFakeDialogs dialogs;
  std::unique_ptr<TForm1> form;
};

TEST_F(JotbookTest, PagesNeverSavedOpenEmptyWithoutAWord) {
  Start();
  EXPECT_TRUE(MessageTexts().isEmpty()) << MessageTexts().join('|').toStdString();
  for (int t = 0; t < kPageCount; ++t) {
    // Loading must not count as an edit, otherwise closing an untouched window would ask about it.
    EXPECT_EQ(form->PageModified[size_t(t)], 0) << t;
    EXPECT_FALSE(form->pages[size_t(t)].save->isEnabled()) << t;
    EXPECT_FALSE(Editor(t)->isReadOnly()) << t;
    EXPECT_TRUE(Editor(t)->toPlainText().isEmpty());
  }
  EXPECT_TRUE(QDir(pagesDir).entryList({QStringLiteral("*.bak")}, QDir::Files).isEmpty());
  // Save makes the page file.
  Type(3, QStringLiteral("families"));
  EXPECT_TRUE(form->pages[3].save->isEnabled());
  form->click_save(3);
  // The saved file is parsed and its text compared, so the test does not depend on the exact RTF
  // that the writer produces.
  EXPECT_TRUE(rtf::ReadRtf(ReadPageFile("Jotbook_F.rtf")).document.plainText() == QStringLiteral("families"));
  EXPECT_FALSE(form->pages[3].save->isEnabled());
  // Cancel stays available after a save because it works as an undo, and the typed text can still
  // be taken back.
  EXPECT_TRUE(form->pages[3].cancel->isEnabled());
  EXPECT_EQ(form->PageModified[3], 0);
  // The next start reads the saved page and says nothing of the five others.
  form.reset();
  Start();
  EXPECT_TRUE(MessageTexts().isEmpty()) << MessageTexts().join('|').toStdString();
  EXPECT_EQ(Editor(3)->toPlainText(), QStringLiteral("families"));
}

// A page whose file exists but cannot be read still says so, and nothing writes over that file.
TEST_F(JotbookTest, APageThatCannotBeReadSaysSoAndIsNeverWrittenOver) {
  WriteAllPages();
  const QString page = pagesDir + kPageFileNames[2].page;
  ASSERT_TRUE(QFile::remove(page));
  // Opening a folder as a file fails whatever rights the test runs with, which removing read
  // permission would not ensure for root.
  ASSERT_TRUE(QDir().mkpath(page + "/inside"));  // a folder where the page file should be
  Start();
  EXPECT_EQ(MessageTexts(), QStringList{QStringLiteral("Cannot load %1 file").arg(page)});
  EXPECT_TRUE(Editor(2)->isReadOnly());
  EXPECT_FALSE(form->pages[2].save->isEnabled());
  EXPECT_FALSE(form->pages[2].date->isEnabled());
  // The handlers are called directly and so get past the disabled buttons: they must themselves
  // refuse a page that was not loaded.
  form->click_date(2);
  form->click_save(2);
  EXPECT_TRUE(QFileInfo(page + "/inside").isDir());
  // Still only the message from loading: the refused date and save add none of their own.
  EXPECT_EQ(MessageTexts().size(), 1);
  EXPECT_EQ(form->PageModified[2], 0);
  EXPECT_EQ(Editor(1)->toPlainText(), QStringLiteral("page 2"));
  EXPECT_FALSE(Editor(1)->isReadOnly());
}

TEST_F(JotbookTest, OpensInTheMiddleOfTheScreen) {
  WriteAllPages();
  Start();
  const QScreen* screen = form->screen();
  ASSERT_NE(screen, nullptr);
  const QPoint middle = screen->availableGeometry().center();
  const QRect frame = form->frameGeometry();
  // One pixel of tolerance, since the centre of an even width or height is rounded to a whole
  // pixel.
  EXPECT_LE(std::abs(frame.center().x() - middle.x()), 1) << frame.x() << "," << frame.y();
  EXPECT_LE(std::abs(frame.center().y() - middle.y()), 1) << frame.x() << "," << frame.y();
  EXPECT_GT(frame.top(), screen->availableGeometry().top());
}

TEST_F(JotbookTest, EachPageIsCopiedToItsBackupBeforeItIsRead) {
  WriteAllPages();
  const QByteArray damaged = "{\\rtf1\\ansi {\\b kept\\'zz text";  // unbalanced, a bad escape
  WritePage(0, damaged);
  QByteArray binary;
  // Multiplying by 7 and cutting to a byte runs through all 256 values (i = 37 gives 259, stored
  // as 3), so zero bytes, braces and backslashes all occur.
  for (int i = 0; i < 5000; ++i) binary += char(i * 7);
  WritePage(5, binary);
  Start();
  EXPECT_TRUE(MessageTexts().isEmpty()) << MessageTexts().join('|').toStdString();
  // The backup has to match the file byte for byte, damage included, so it cannot be made from the
  // parsed page.
  EXPECT_EQ(ReadPageFile("Jotbook_P.rtf.bak"), damaged);
  EXPECT_EQ(ReadPageFile("JotbookR.rtf.bak"), binary);  // tab 6's backup has no underscore
  EXPECT_FALSE(QFile::exists(pagesDir + "Jotbook_R.rtf.bak"));
  EXPECT_EQ(ReadPageFile("Jotbook_E.rtf.bak"), QByteArray("{\\rtf1\\ansi page 2}"));
  // The pages show what was read.
  EXPECT_EQ(Editor(0)->toPlainText(), QStringLiteral("keptzz text"));
  EXPECT_EQ(Editor(1)->toPlainText(), QStringLiteral("page 2"));
  EXPECT_FALSE(Editor(5)->toPlainText().isEmpty());
  for (int t = 0; t < kPageCount; ++t) {
    EXPECT_FALSE(form->pages[size_t(t)].save->isEnabled());
    EXPECT_EQ(form->PageModified[size_t(t)], 0);
    // If loading were an undo step, the first Cancel would empty the page.
    EXPECT_FALSE(Editor(t)->document()->isUndoAvailable());
  }
  // A backup that cannot be written is named in a message of its own.
  form.reset();
  dialogs.fake.messages.clear();
  QFile::remove(pagesDir + "Jotbook_S.rtf.bak");
  // A folder in the backup's place makes the copy fail, and the entry inside keeps it from being
  // removed as an empty folder.
  ASSERT_TRUE(QDir().mkpath(pagesDir + "Jotbook_S.rtf.bak/x"));
  Start();
  ASSERT_EQ(MessageTexts().size(), 1);
  EXPECT_TRUE(MessageTexts()[0].startsWith(QStringLiteral("Cannot write the backup file ") + pagesDir +
                                           "Jotbook_S.rtf.bak"));
  // A failed backup is only reported; the page itself is still loaded.
  EXPECT_EQ(Editor(4)->toPlainText(), QStringLiteral("page 5"));
}

// A page file that the notepad cannot show within seconds is refused: by its size (a \bin of a
// gigabyte) before any of it is read, or by what the reader meets (paragraphs, characters, cells). The message says so, the page stays empty and
// read-only, its file and its backup keep their bytes, and the other pages load.
TEST_F(JotbookTest, APageTooLargeForTheNotepadIsRefusedAndItsFileKept) {
  WriteAllPages();
  // Differs from every page written below, so a backup refreshed from the refused file would show
  // at once.
  ASSERT_TRUE(home->writeFile(QStringLiteral("data/Kinfolio/Jotbook_E.rtf.bak"), "{\\rtf1 good copy}"));
  const QString huge = pagesDir + kPageFileNames[1].page;
  // One of each limit passed: paragraphs, a paragraph's characters, table cells.
  QByteArray manyParagraphs = "{\\rtf1\\ansi ", longParagraph = manyParagraphs, manyCells = manyParagraphs;
  // The loop stops at the limit itself: n marks end n paragraphs and leave one more begun after
  // the last. The cells need one round more, hence the <= in their loop.
  for (qsizetype i = 0; i < rtf::kNotepadLimits.paragraphs; ++i) manyParagraphs += "\\par ";
  longParagraph += QByteArray(rtf::kNotepadLimits.paragraphCharacters + 1, 'x');
  for (qsizetype i = 0; i <= rtf::kNotepadLimits.cells; ++i) manyCells += "\\intbl a\\cell ";
  // The closing brace is added last, so each page is well-formed and is refused for its amount of
  // content alone.
  for (QByteArray* b : {&manyParagraphs, &longParagraph, &manyCells}) *b += "}";
  // The first two rows are refused by file size, one byte over the maximum and then 1073741824
  // bytes; the others by their content. The content messages spell out 100000, 1000000 and 10000,
  // so a change to kNotepadLimits needs these texts changed with it.
  struct Case {
    qint64 sparseSize;  // 0: the bytes below
    QByteArray bytes;
    char language;
    QString message;
  } cases[] = {
      {rtf::kMaxPageFileBytes + 1, {}, 'E',
       QStringLiteral("The page %1 is too large for the notepad: %2 bytes, a page holds at most %3.")
           .arg(huge).arg(rtf::kMaxPageFileBytes + 1).arg(rtf::kMaxPageFileBytes)},
      {qint64(1) << 30, {}, 'F',
       QString::fromUtf8("La page %1 est trop grande pour le bloc-notes : %2 octets, une page en contient au plus %3.")
           .arg(huge).arg(qint64(1) << 30).arg(rtf::kMaxPageFileBytes)},
      {0, manyParagraphs, 'E',
       QStringLiteral("The page %1 is too large for the notepad: it holds more than 100000 paragraphs.").arg(huge)},
      {0, longParagraph, 'F',
       QString::fromUtf8("La page %1 est trop grande pour le bloc-notes : elle contient plus de 1000000 caractères "
                         "dans un paragraphe.").arg(huge)},
      {0, manyCells, 'E',
       QStringLiteral("The page %1 is too large for the notepad: it holds more than 10000 table cells.").arg(huge)},
  };
  for (const Case& c : cases) {
    {
      // The block closes the file before its time is read below, so that buffered bytes are on
      // disk by then.
      QFile f(huge);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      if (c.sparseSize > 0) {
        // The header announces 1073741800 raw bytes, which a reader that trusted it would try to
        // take in.
        f.write("{\\rtf1\\ansi \\bin1073741800 ");
        ASSERT_TRUE(f.resize(c.sparseSize));  // sparse: the test does not write the gigabyte
      } else {
        f.write(c.bytes);
      }
    }
    // Taken before the window starts, so a write at loading, at the date action or at the save
    // would all show. For the sparse files, size and time stand in for comparing the content.
    const QDateTime written = QFileInfo(huge).lastModified();
    form.reset();
    dialogs.fake.messages.clear();
    // The language is picked up at the next start, so that each row can expect its message in
    // English or French.
    WriteSettings(Settings(c.language));
    Start();
    EXPECT_EQ(MessageTexts(), QStringList{c.message});
    EXPECT_TRUE(Editor(1)->toPlainText().isEmpty());
    EXPECT_TRUE(Editor(1)->isReadOnly());
    EXPECT_EQ(ReadPageFile("Jotbook_E.rtf.bak"), QByteArray("{\\rtf1 good copy}"));
    EXPECT_EQ(Editor(0)->toPlainText(), QStringLiteral("page 1"));
    // Nothing the page offers writes its file.
    form->click_date(1);
    // The text gets into the read-only editor this way, yet the page must not become modified, or
    // closing would ask about a page that cannot be saved.
    Type(1, QStringLiteral("typed"));
    form->click_save(1);
    EXPECT_EQ(form->PageModified[1], 0);
    EXPECT_EQ(QFileInfo(huge).size(), c.sparseSize > 0 ? c.sparseSize : c.bytes.size());
    EXPECT_EQ(QFileInfo(huge).lastModified(), written);
    if (c.sparseSize == 0) {
      QFile f(huge);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      EXPECT_EQ(f.readAll(), c.bytes);
    }
  }
}

// A page written by LibreOffice with a table: the editor shows the table, and a save after a word
// typed keeps the cells apart and the paragraph after the table.
TEST_F(JotbookTest, ATableOfAPageWrittenElsewhereStaysATable) {
  WriteAllPages();
  QFile fixture(QStringLiteral(KF_SOURCE_DIR "/tests/data/richtext/libreoffice-table.rtf"));
  ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
  WritePage(0, fixture.readAll());
  Start();
  EXPECT_TRUE(MessageTexts().isEmpty());
  const QString shown = Editor(0)->toPlainText();
  // "NomLieu" would be two neighbouring cells run together, and "ZürichFin" the last cell run into
  // the paragraph after the table.
  EXPECT_FALSE(shown.contains(QStringLiteral("NomLieu"))) << shown.toStdString();
  EXPECT_FALSE(shown.contains(QString::fromUtf8("ZürichFin"))) << shown.toStdString();
  EXPECT_TRUE(shown.contains(QStringLiteral("Fin de la page."))) << shown.toStdString();
  Type(0, QStringLiteral("mot"));
  form->click_save(0);
  const rtf::RtfReadResult saved = rtf::ReadRtf(ReadPageFile("Jotbook_P.rtf"));
  // The plain text puts a tab between the cells of a row and a line break after each row. "mot"
  // has a line to itself because the loaded page ends in an empty paragraph.
  EXPECT_EQ(saved.document.plainText(),
            QString::fromUtf8("Nom\tLieu\nHélène\tBesançon\nFrançois\tZürich\nFin de la page.\nmot"));
  ASSERT_EQ(saved.document.tables.size(), 1);
  int cells = 0;
  for (const rtf::Paragraph& p : saved.document.paragraphs) cells += p.inTable() ? 1 : 0;
  // Three rows of two cells with one paragraph each; the two paragraphs after the table must not
  // count as cells.
  EXPECT_EQ(cells, 6);
}

TEST_F(JotbookTest, ClosingAsksAboutEachPageNotSaved) {
  WriteAllPages();
  Start();
  Type(0, QStringLiteral("x"));
  Type(1, QStringLiteral("y"));
  EXPECT_EQ(form->PageModified[0], 1);
  EXPECT_TRUE(form->pages[0].save->isEnabled());
  // An answer is the index of the button: 0 is Yes, which gives up the changes, and 1 is No, which
  // keeps the page as modified.
  dialogs.fake.messageAnswers = {0, 1};  // tab 1 Yes, tab 2 No
  form->Close_Click();
  EXPECT_EQ(MessageTexts(), (QStringList{QStringLiteral("Page 1 has not been saved\nCancel modifications of PERSONS ?"),
                                         QStringLiteral("Page 2 has not been saved\nCancel modifications of EVENTS ?")}));
  // A single No is enough to keep the window open, even though the other page was answered with
  // Yes.
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->PageModified[0], 0);
  EXPECT_FALSE(form->pages[0].save->isEnabled());
  EXPECT_FALSE(form->pages[0].cancel->isEnabled());
  EXPECT_EQ(Editor(0)->toPlainText(), QStringLiteral("page 1x"));  // kept, not saved
  EXPECT_EQ(form->PageModified[1], 1);
  // A close by the window manager (Alt+F4) asks the same, only about tab 2 now.
  dialogs.fake.messages.clear();
  dialogs.fake.messageAnswers = {1};
  QCloseEvent byWindowManager;
  // The event is sent directly, so whether it comes back accepted tells whether the window agreed
  // to close.
  QApplication::sendEvent(form.get(), &byWindowManager);
  EXPECT_FALSE(byWindowManager.isAccepted());
  EXPECT_EQ(MessageTexts(), QStringList{QStringLiteral("Page 2 has not been saved\nCancel modifications of EVENTS ?")});
  dialogs.fake.messageAnswers = {0};
  QCloseEvent again;
  QApplication::sendEvent(form.get(), &again);
  EXPECT_TRUE(again.isAccepted());
  // Neither answer saves: the file still holds the text from before the typing.
  EXPECT_EQ(ReadPageFile("Jotbook_P.rtf"), QByteArray("{\\rtf1\\ansi page 1}"));
}

TEST_F(JotbookTest, TheDateLineComesLastInTheNormalFormat) {
  WriteAllPages();
  Start();
  QTextEdit* e = Editor(2);
  // The line break starts a second block, so the date line has to be the third, as the block count
  // below checks.
  Type(2, QStringLiteral("\nsecond line"));
  // The user's selection, in red, keeps its format.
  QTextCursor sel(e->document());
  sel.setPosition(0);
  // Positions 0 to 4 cover "page" of "page 3", a selection far from where the date line goes.
  sel.setPosition(4, QTextCursor::KeepAnchor);
  e->setTextCursor(sel);
  form->click_format(2, PageFormat::Red);
  form->click_date(2);
  const QTextBlock last = e->document()->lastBlock();
  EXPECT_TRUE(last.text().startsWith(QStringLiteral("- ") + TForm1::DateText(QDateTime::currentDateTime()) + " "))
      << last.text().toStdString();
  EXPECT_TRUE(last.text().endsWith(QStringLiteral(" -> ")));
  EXPECT_FALSE(last.text().contains(QStringLiteral("1899")));
  EXPECT_EQ(e->document()->blockCount(), 3);
  // Read from the first fragment of the last block, so red leaking over from the selection would
  // show here.
  const QTextCharFormat lineFormat = last.begin().fragment().charFormat();
  EXPECT_EQ(lineFormat.fontPointSize(), 10);
  EXPECT_EQ(lineFormat.foreground().color(), QColor(0, 0, 0));
  EXPECT_FALSE(lineFormat.fontWeight() > QFont::Normal);
  // The colour change splits the text at the end of the selection, so the first fragment is
  // exactly the selected word.
  const QTextCharFormat selected = e->document()->begin().begin().fragment().charFormat();
  EXPECT_EQ(selected.foreground().color(), QColor(255, 0, 0));
  EXPECT_EQ(form->PageModified[2], 1);
}

TEST_F(JotbookTest, FormatActionsSetTheSelection) {
  WriteAllPages();
  Start();
  // Each row starts from the same word, 14 points, italic and not bold. Bold sets the weight and
  // does not toggle, so two clicks still give bold. Underline replaces the style: after Bold it
  // leaves neither bold nor italic. Red and Blue keep size and style, and Normal resets to 10
  // points, black and plain. An invalid QColor means the colour is not checked.
  struct Case {
    std::vector<PageFormat> actions;
    double size;
    QColor colour;
    bool bold, italic, underline;
  } cases[] = {
      {{PageFormat::Bold}, 14, QColor(), true, true, false},
      {{PageFormat::Bold, PageFormat::Bold}, 14, QColor(), true, true, false},
      {{PageFormat::Red}, 14, QColor(255, 0, 0), false, true, false},
      {{PageFormat::Blue}, 14, QColor(0, 0, 255), false, true, false},
      {{PageFormat::Bold, PageFormat::Underline}, 14, QColor(), false, false, true},
      {{PageFormat::Bold, PageFormat::Red, PageFormat::Normal}, 10, QColor(0, 0, 0), false, false, false},
  };
  for (const Case& c : cases) {
    QTextEdit* e = Editor(4);
    // Removes the previous row's word, so that no formatting carries over into the next row.
    e->clear();
    // A word in Arial, 14 points, italic.
    QTextCharFormat start;
    start.setFontFamilies({QStringLiteral("Arial")});
    start.setFontPointSize(14);
    start.setFontItalic(true);
    QTextCursor cur(e->document());
    cur.insertText(QStringLiteral("word"), start);
    cur.setPosition(0);
    cur.setPosition(4, QTextCursor::KeepAnchor);
    // The format actions work on the editor's own selection, so the cursor has to be handed to it
    // before the clicks.
    e->setTextCursor(cur);
    for (PageFormat a : c.actions) form->click_format(4, a);
    const QTextCharFormat f = e->document()->begin().begin().fragment().charFormat();
    EXPECT_EQ(f.fontPointSize(), c.size);
    EXPECT_EQ(f.fontFamilies().toStringList().value(0), QStringLiteral("Arial"));  // no action changes the font
    EXPECT_EQ(f.fontWeight() >= QFont::Bold, c.bold);
    EXPECT_EQ(f.fontItalic(), c.italic);
    EXPECT_EQ(f.fontUnderline(), c.underline);
    EXPECT_FALSE(f.fontStrikeOut());
    if (c.colour.isValid()) {
      EXPECT_EQ(f.foreground().color(), c.colour);
    }
    EXPECT_EQ(form->PageModified[4], 1);
  }
}

TEST_F(JotbookTest, ASavedPageLoadsAgainAsItWas) {
  WriteAllPages();
  Start();
  QTextEdit* e = Editor(5);
  e->clear();
  QTextCursor c(e->document());
  QTextCharFormat f;
  f.setFontFamilies({QStringLiteral("Verdana")});
  f.setFontPointSize(10);
  c.insertText(QStringLiteral("plain "), f);
  // The same format object is changed step by step: after "bold " the weight goes back to normal,
  // while the blue and the 14 points set next also apply to "second".
  f.setFontWeight(QFont::Bold);
  c.insertText(QStringLiteral("bold "), f);
  f.setFontWeight(QFont::Normal);
  f.setForeground(QColor(0, 0, 255));
  f.setFontPointSize(14);
  // The last character, U+0141, is not in code page 1252, so this run is lost unless the writer
  // has another way to store it than one byte per character.
  c.insertText(QString::fromUtf8("bleu \xc3\xa9t\xc3\xa9 \xe2\x82\xac \xc5\x81"), f);
  c.insertBlock();
  f.setFontUnderline(true);
  c.insertText(QStringLiteral("second"), f);
  // Taken before the save, so that two page models are compared and not two files; the way the RTF
  // is written may change freely.
  const rtf::RtfPage before = rtf::PageFromDocument(*e->document());
  form->click_save(5);
  form.reset();
  Start();
  const rtf::RtfPage after = rtf::PageFromDocument(*Editor(5)->document());
  ASSERT_EQ(after.paragraphs.size(), before.paragraphs.size());
  for (qsizetype p = 0; p < before.paragraphs.size(); ++p) {
    // The number of runs must match too: neighbouring runs merged or split by the round trip would
    // fail here even with the text intact.
    ASSERT_EQ(after.paragraphs[p].runs.size(), before.paragraphs[p].runs.size());
    for (qsizetype r = 0; r < before.paragraphs[p].runs.size(); ++r) {
      EXPECT_EQ(after.paragraphs[p].runs[r].text, before.paragraphs[p].runs[r].text);
      EXPECT_TRUE(after.paragraphs[p].runs[r].format == before.paragraphs[p].runs[r].format) << p << ":" << r;
    }
  }
  // Save then Cancel: the undo changes the page again.
  Type(5, QStringLiteral("!"));
  form->click_save(5);
  form->click_cancel(5);
  // Cancel takes back the "!" that the file already holds, so the page differs from its file again
  // and can be saved.
  EXPECT_EQ(form->PageModified[5], 1);
  EXPECT_TRUE(form->pages[5].save->isEnabled());
}

TEST_F(JotbookTest, TextTypedAtTheEndOfAPageWrittenElsewhereTakesThePagesFontAndSize) {
  WriteAllPages();
  // As a word processor writes a page: the text's font and size set once, a paragraph mark at the end.
  const QByteArray pages[] = {
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\\viewkind4\\uc1"
      "\\pard\\f0\\fs28 Hello world\\par\r\n}\r\n",
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs28 One\\par Two\\par\\par}"};
  for (const QByteArray& page : pages) {
    // Written before the window starts, since a page file is read when the window loads.
    WritePage(2, page);
    form.reset();
    Start();
    QTextEdit* e = Editor(2);
    e->setFocus();
    // Real key events are needed here: they use the format the editor has at its cursor, which
    // inserting through Type would not exercise.
    QTest::keyClick(e, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(e, QStringLiteral("typed"));
    QTextCursor c(e->document());
    c.movePosition(QTextCursor::End);
    // Selects back over the 5 letters of "typed", so that the format read is the one the typing
    // produced.
    c.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, 5);
    ASSERT_EQ(c.selectedText(), QStringLiteral("typed"));
    const QTextCharFormat typed = c.charFormat();
    EXPECT_EQ(typed.fontFamilies().toStringList().value(0), QStringLiteral("Arial")) << page.constData();
    // RTF gives font sizes in half-points, so \fs28 is 14 points.
    EXPECT_EQ(typed.fontPointSize(), 14) << page.constData();
    // What the user sees: the typed word as tall as the page's own text.
    QTextCursor first(e->document());
    first.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    EXPECT_EQ(QFontMetrics(typed.font()).height(), QFontMetrics(first.charFormat().font()).height());
  }
}

TEST_F(JotbookTest, ASaveThatFailsKeepsThePageModified) {
  WriteAllPages();
  Start();
  Type(0, QStringLiteral("x"));
  ASSERT_TRUE(QFile::remove(pagesDir + "Jotbook_P.rtf"));
  ASSERT_TRUE(QDir().mkpath(pagesDir + "Jotbook_P.rtf"));  // a folder where the file should go
  form->click_save(0);
  ASSERT_EQ(dialogs.fake.messages.size(), 1);
  EXPECT_TRUE(dialogs.fake.messages[0].text.startsWith(QStringLiteral("Cannot save file ") + pagesDir));
  // Keeping the mark means that closing still asks about the page, and the enabled button lets the
  // user try the save again.
  EXPECT_EQ(form->PageModified[0], 1);
  EXPECT_TRUE(form->pages[0].save->isEnabled());
}

TEST_F(JotbookTest, CaptionsFollowTheLanguageOfTheSettings) {
  WriteAllPages();
  // Replaces the English settings from SetUp; it has to come before Start to have an effect.
  WriteSettings(Settings('F'));
  Start();
  QStringList tabs;
  for (int i = 0; i < kPageCount; ++i) tabs << form->PageControl1->tabText(i);
  EXPECT_EQ(tabs, (QStringList{"Personnes", "Evenements", QString::fromUtf8("Multimédia"), "Familles", "Sources",
                               "Conservatoires"}));
  EXPECT_EQ(form->findChild<QLabel*>("Label6")->text(), QStringLiteral("Heure"));
  // The captions are not uniform: Label4 stays "Time" in French, and the Cancel button of tab 5
  // has a full stop that tab 1's lacks. Each widget is therefore compared by itself.
  EXPECT_EQ(form->findChild<QLabel*>("Label4")->text(), QStringLiteral("Time"));
  EXPECT_EQ(form->pages[0].cancel->text(), QStringLiteral("Annule"));
  EXPECT_EQ(form->pages[4].cancel->text(), QStringLiteral("Annule."));
  EXPECT_EQ(form->findChild<QPushButton*>("Button10")->text(), QStringLiteral("Enreg."));
  EXPECT_EQ(form->findChild<QPushButton*>("Button13")->text(), QStringLiteral("Gras"));
  EXPECT_EQ(form->findChild<QPushButton*>("Button11")->text(), QStringLiteral("Date"));
  // The object names do not follow the tab order: RichEdit1 is the editor of the fourth tab.
  EXPECT_EQ(form->findChild<QTextEdit*>("RichEdit1"), Editor(3));
  // The answer No keeps the window open for the clock checks that follow.
  dialogs.fake.messageAnswers = {1};
  Type(0, QStringLiteral("z"));
  form->Close_Click();
  ASSERT_EQ(dialogs.fake.messages.size(), 1);
  EXPECT_EQ(dialogs.fake.messages[0].text,
            QString::fromUtf8("Page 1 non sauvegardée\nAnnuler les modifications de PERSONNES ?"));
  EXPECT_EQ(dialogs.fake.messages[0].buttons, (QStringList{"Oui", "Non"}));
  // The clock writes every label.
  form->affiche_heure();
  // Compared with the tick that the window stored, not with the current time, so a second passing
  // in between does no harm.
  EXPECT_EQ(form->findChild<QLabel*>("Label6")->text(), TForm1::TimeText(form->LastClockTick));
  EXPECT_EQ(form->findChild<QLabel*>("Label11")->text(), TForm1::DateText(form->LastClockTick));
}

TEST_F(JotbookTest, SettingsFileMissingOrShort) {
  // A byte past the end of the file reads as 0. With 10 bytes neither offset is reached; with 500
  // the language at 40 is there but the skin at 945 is not. A short file still counts as opened, a
  // missing one does not.
  struct Case {
    QByteArray bytes;  // empty: no file
    bool opened;
    char language, skin;
  } cases[] = {{Settings('F', 'Y'), true, 'F', 'Y'}, {QByteArray(10, 'F'), true, 0, 0},
               {QByteArray(500, 'F'), true, 'F', 0}, {QByteArray(), false, 0, 0}};
  for (const Case& c : cases) {
    // Each row starts without a file, and the last row leaves none behind, which the start further
    // down relies on.
    QFile::remove(home->settingsPath());
    if (!c.bytes.isEmpty()) WriteSettings(c.bytes);
    const JotbookSettings s = ReadJotbookSettings(home->settingsPath());
    EXPECT_EQ(s.opened, c.opened);
    EXPECT_EQ(s.LanguageCode, c.language);
    EXPECT_EQ(s.SkinActive, c.skin);
  }
  // A start without a settings file makes the user's first one and uses it.
  dialogs.fake.messages.clear();
  WriteAllPages();
  Start();
  EXPECT_TRUE(MessageTexts().isEmpty()) << MessageTexts().join('|').toStdString();
  const QByteArray made = home->readFile("config/Kinfolio/Kinfolio.conf");
  ASSERT_EQ(made.size(), 955);
  // The new file carries '?' as its language and not one of the letters 'E' or 'F' that the other
  // tests write.
  EXPECT_EQ(made[40], '?');
  EXPECT_EQ(made[945], 'N');
  EXPECT_FALSE(QFile::exists(programDir + "Kinfolio.conf"));
  // One that can be neither read nor made: the message, English, no skin.
  form.reset();
  ASSERT_TRUE(QFile::remove(home->settingsPath()));
  // A folder at the settings path blocks both reading the file and creating a new one.
  ASSERT_TRUE(QDir().mkpath(home->settingsPath()));
  Start();
  ASSERT_EQ(MessageTexts(), QStringList{QStringLiteral("Cannot open file \"Kinfolio.conf\" for reading")});
  EXPECT_EQ(form->pages[0].bold->text(), QStringLiteral("Bold"));
  EXPECT_FALSE(form->SkinData1.active());
}

TEST_F(JotbookTest, ASecondCopyOnTheSameFolderEnds) {
  WriteAllPages();
  Start();
  ASSERT_TRUE(form->TakeInstanceLock());
  // The second window is created normally; the refusal comes from TakeInstanceLock, which the
  // caller has to invoke and whose result it has to heed.
  TForm1 second;
  second.FormCreate();
  EXPECT_FALSE(second.TakeInstanceLock());
  ASSERT_EQ(dialogs.fake.messages.size(), 1);
  EXPECT_EQ(dialogs.fake.messages[0].text, QStringLiteral("Jotbook is already running: its pages can be open only once."));
  // Once the first has gone, a new copy starts.
  form.reset();
  // The same window that was refused may ask again: destroying the first one released the lock.
  EXPECT_TRUE(second.TakeInstanceLock());
}

}  // namespace
}  // namespace kf::jotbook
