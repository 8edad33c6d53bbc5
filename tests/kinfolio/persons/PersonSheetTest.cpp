// The person sheet as the pedigree page's name shows it: parents, families, the multimedia rows and
// the pictures of the first ten, and the source popup of its source number.
#include <QImage>
#include <QTemporaryDir>

#include "kinfolio/persons/PersonSheet.h"
#include "kinfolio/persons/SourceDetailsWindow.h"
#include "kinfolio/persons/PedigreeTab.h"
#include "PersonsFixture.h"

namespace kf::test {
namespace {

// Each test gets its own folder with two pictures that can be shown, two whose endings are not
// accepted (c.png and d.JPG), and bad.jpg, which has a good ending but no picture in it.
class PersonSheet : public PersonsDatabaseTest {
 protected:
  void SetUp() override {
    PersonsDatabaseTest::SetUp();
    ASSERT_TRUE(pics.isValid());
    Picture("a.jpg", "JPG", Qt::red);
    Picture("b.bmp", "BMP", Qt::green);
    Picture("c.png", "PNG", Qt::blue);
    Picture("d.JPG", "JPG", Qt::yellow);
    // The file object goes out of scope at the end of SetUp, which closes it and so flushes the
    // text before a test reads it.
    QFile bad(pics.filePath("bad.jpg"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
  }
  void TearDown() override {
    // A test may end with the name still held down, as the one about the failing picture does, so
    // the sheet is hidden here.
    Form4->hide();
    PersonsDatabaseTest::TearDown();
  }
  void Picture(const QString& name, const char* format, Qt::GlobalColor colour) {
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(colour);
    ASSERT_TRUE(img.save(pics.filePath(name), format));
  }
  // Form is "jpg" in every row, also for b.bmp and c.png, so what the sheet shows has to follow
  // from the file name's ending.
  db::Row Media(int person, const QString& file, const QString& title) {
    return db::test::MakeRow(TableLayout(LogicalTable::Multimedia),
                             {{"Person_id", person}, {"Form", "jpg"}, {"File_name", file}, {"Title", title}});
  }
  // Presses the name and leaves it pressed; the sheet stays open until the test calls
  // Label43MouseUp. A failing ASSERT in a helper leaves only the helper, not the test.
  void HoldName() {
    Form1->_pedigree->Label43MouseDown();
    ASSERT_TRUE(Form4->isVisible());
  }
  QStringList Hints() {
    QStringList hints;
    for (QLabel* l : Form4->Pictures()) hints << l->toolTip();
    return hints;
  }
  QString Shown() {  // one letter per slot: x a picture, - none
    QString s;
    for (QLabel* l : Form4->Pictures()) s += l->pixmap().isNull() ? u'-' : u'x';
    return s;
  }

  QTemporaryDir pics;
};

// Twelve rows meet ten slots: T11 and T12 appear in the grid only. A and B are shown; C and D have
// endings that are not accepted, E's file is missing and F names none, so these four slots have
// neither picture nor hint. G fails to decode, yet its slot still gets the title as hint.
TEST_F(PersonSheet, ShowsParentsFamiliesAndTheFirstTenPictures) {
  QVector<db::Row> media = {Media(1, pics.filePath("a.jpg"), "A"),   Media(1, pics.filePath("b.bmp"), "B"),
                            Media(1, pics.filePath("c.png"), "C"),   Media(1, pics.filePath("d.JPG"), "D"),
                            Media(1, pics.filePath("gone.jpg"), "E"), Media(1, "", "F"),
                            Media(1, pics.filePath("bad.jpg"), "G")};
  for (int i = 8; i <= 12; ++i) media << Media(1, pics.filePath("a.jpg"), QStringLiteral("T%1").arg(i));
  Open("Sheet",
       {{{"Person_id", 1}, {"Given", "Paul"}, {"Surname", "Roux"}, {"Birth_place", "Lyon"}, {"Father_id", 2},
         {"Mother_id", 9}, {"Famc", 3}, {"Source", "7"}},
        {{"Person_id", 2}, {"Given", "Jean"}, {"Surname", "Roux"}, {"Famc", 12}},
        {{"Person_id", 4}, {"Given", "Solo"}}},
       {{{"Family_id", 3}, {"Husband_id", 2}, {"Wife_id", 9}}}, media, {{{"Source_id", 7}, {"Title", "Book"}}});
  Select(1);
  HoldName();
  EXPECT_EQ(Form4->windowTitle(), "  Paul   Roux");
  EXPECT_EQ(Form4->DBText8->text(), "Lyon");
  EXPECT_EQ(Form4->DBEdit24->text(), "2");
  EXPECT_EQ(Form4->Label32->text(), "ROUX   jean       (Person id = 2)");
  EXPECT_EQ(Form4->Label33->text(), "");  // the mother's id names nobody
  // This is the father's own Famc, 12, not the 3 of the person shown. A parent without a record
  // gives "0", as the mother does here.
  EXPECT_EQ(Form4->RichEdit1->text(), "12");
  EXPECT_EQ(Form4->RichEdit2->text(), "0");
  EXPECT_EQ(Form4->DBGrid1->model()->rowCount(), 12);
  EXPECT_EQ(Shown(), "xx-----xxx");
  EXPECT_EQ(Hints(), (QStringList{"A", "B", "", "", "", "", "G", "T8", "T9", "T10"}));
  EXPECT_EQ(shell.beeps.count(BeepKind::Default), 1);  // the file that does not decode
  Form1->_pedigree->Label43MouseUp();
  EXPECT_FALSE(Form4->isVisible());

  // Another person: the slots the person does not fill are emptied.
  Select(4);
  HoldName();
  EXPECT_EQ(Form4->DBGrid1->model()->rowCount(), 0);
  EXPECT_EQ(Shown(), "----------");
  EXPECT_EQ(Form4->Label32->text(), "");
  EXPECT_EQ(Form4->RichEdit1->text(), "0");
}

// Both persons use the first slot. When the second one's file fails to decode, the slot is left as
// it was, even though the sheet was closed in between; a slot without a row is emptied instead.
// The x tells only that some picture is there, not whose.
TEST_F(PersonSheet, APictureThatFailsKeepsWhatItsPlaceShowed) {
  Open("Keep", {{{"Person_id", 1}, {"Given", "A"}}, {{"Person_id", 2}, {"Given", "B"}}}, {},
       {Media(1, pics.filePath("a.jpg"), "first"), Media(2, pics.filePath("bad.jpg"), "broken")});
  Select(1);
  HoldName();
  EXPECT_EQ(Shown(), "x---------");
  Form1->_pedigree->Label43MouseUp();
  Select(2);
  HoldName();
  EXPECT_EQ(Shown(), "x---------");
  EXPECT_EQ(shell.beeps.count(BeepKind::Default), 1);
}

TEST_F(PersonSheet, SourceNumberShowsTheSourcePopupWithTheTextAsAValue) {
  // The second source text would select sources 7 and 1 if it were pasted between quotes into a
  // condition. No record found shows that it is compared as one value.
  Open("Src", {{{"Person_id", 1}, {"Given", "A"}, {"Source", "7"}}, {{"Person_id", 2}, {"Given", "B"}, {"Source", "7' or '1"}},
               {{"Person_id", 3}, {"Given", "C"}}},
       {}, {}, {{{"Source_id", 7}, {"Title", "Book"}}, {{"Source_id", 1}, {"Title", "Other"}}});
  Select(1);
  HoldName();
  Form4->DBText21MouseDown();
  ASSERT_TRUE(Form5->isVisible());
  EXPECT_EQ(Form5->windowTitle(), "  Source 7");
  EXPECT_EQ(DM->Sources().RecordCount(), 1);
  Form4->DBText21MouseUp();
  EXPECT_FALSE(Form5->isVisible());
  EXPECT_TRUE(DM->Sources().Filtered());  // until the sources tab is shown

  // The sheet is still held open, so its source number has to follow the newly selected person.
  // The new press also replaces the filter left by the first one.
  Select(2);
  Form4->DBText21MouseDown();
  EXPECT_EQ(Form5->windowTitle(), "  Source 7' or '1");
  EXPECT_EQ(DM->Sources().RecordCount(), 0);
  Form4->DBText21MouseUp();

  Select(3);  // no source: nothing
  Form4->DBText21MouseDown();
  EXPECT_FALSE(Form5->isVisible());
}

// The last column of the label's text (a dark pixel on its light face) in its grab; -1 when none.
int LastTextColumn(QLabel* label) {
  // The grab holds the label as painted, cut off at its edges, so it shows what is really visible
  // and not just what the font metrics promise.
  const QImage image = label->grab().toImage();
  for (int x = image.width() - 1; x >= 0; --x)
    for (int y = 0; y < image.height(); ++y)
      if (qGray(image.pixel(x, y)) < 140) return x;
  return -1;
}

// Only the name part is shortened, with an ellipsis; the id after it must survive whole in both
// languages. The short mother's name checks that text which fits is left alone.
TEST_F(PersonSheet, ALongParentsNameGivesWayAndTheIdShowsWhole) {
  Open("Long", {{{"Person_id", 1}, {"Given", "Paul"}, {"Surname", "Roux"}, {"Father_id", 2345}, {"Mother_id", 2346}},
                {{"Person_id", 2345}, {"Given", "Maximilian Alexander Ferdinand"}, {"Surname", "Von Hohenzollern-Sigmaringen"}},
                {{"Person_id", 2346}, {"Given", "Ann"}, {"Surname", "Short"}}});
  const struct {
    char language;
    const char* father;  // how the cut text ends
    const char* mother;
  } cases[] = {{'E', "\u2026       (Person id = 2345)", "SHORT   ann       (Person id = 2346)"},
               {'F', "\u2026       (Id personne = 2345)", "SHORT   ann       (Id personne = 2346)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    PS.settings.LanguageCode = c.language;
    Select(1);
    HoldName();
    const QString father = Form4->Label32->text();
    EXPECT_TRUE(father.startsWith("VON HOHENZOLLERN")) << father.toStdString();
    EXPECT_TRUE(father.endsWith(QString::fromUtf8(c.father))) << father.toStdString();
    EXPECT_EQ(Form4->Label33->text(), QString::fromUtf8(c.mother));
    for (QLabel* label : {Form4->Label32, Form4->Label33}) {
      // The text ends inside its label, and the label inside the sheet, with room to spare.
      EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text()), label->contentsRect().width());
      const int last = LastTextColumn(label);
      // Without this, a label with no dark pixel would give -1 and pass the next check.
      ASSERT_GE(last, 0);
      // Text running over the edge would leave dark pixels up to the last column. At least two
      // light columns must remain: in a label 300 wide, the text may end at column 297 at most.
      EXPECT_LT(last, label->width() - 2) << label->objectName().toStdString();
      EXPECT_LT(label->geometry().right(), Form4->width() - 2);
    }
    // Closing the sheet lets the next round open it afresh, with the labels written in the other
    // language.
    Form1->_pedigree->Label43MouseUp();
  }
  PS.settings.LanguageCode = 'E';
}

}  // namespace
}  // namespace kf::test
