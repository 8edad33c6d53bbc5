// The eight-level chart without windows: the walk over a scripted database, pixels of the drawing,
// the hit test, the pictures, the text printout in PDF and the image files.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "kinfolio/charts/AncestorChart.h"
#include "kinfolio/charts/AncestorChartOutput.h"
#include "platform/image/Picture.h"
#include "platform/print/Print.h"
#include "support/TestSupport.h"

namespace kf {
namespace {

// A database of families and persons in memory that records every look-up.
class ScriptedLookups : public AncestorLookups {
 public:
  // The pair is father id, then mother id. An id missing here makes Family answer {0, 0}, the same
  // as a family with no parents, so a test need not enter the families that do not exist.
  QHash<int, std::pair<int, int>> families;
  QHash<int, AncestorPersonRecord> persons;
  QStringList log;

  std::pair<int, int> Family(int id) override {
    log << QStringLiteral("F%1").arg(id);
    return families.value(id, {0, 0});
  }
  // An unknown id gives a default-constructed record, not an error. The walk has to cope with
  // that, since it also asks for person 0.
  AncestorPersonRecord Person(int id) override {
    log << QStringLiteral("P%1").arg(id);
    return persons.value(id);
  }
  // The given name and birth date are derived from the id, so a slot can be checked without
  // storing more data: person 5 becomes "G5", born 1900 - 5 = 1895. Famc is the family the person
  // is a child of, the key for the next step up.
  void Add(int id, const QString& surname, int famc) {
    AncestorPersonRecord r;
    r.Surname = surname;
    r.Given = QStringLiteral("G%1").arg(id);
    r.Birth_date = QStringLiteral("%1").arg(1900 - id);
    r.Famc = famc;
    r.Person_id = id;
    persons.insert(id, r);
  }
};

// The parents of Sosa n stand at 2n and 2n + 1. The walk visits Sosa 1 to 63 in order, asking for
// the family, then the father, then the mother, and so fills slots 2 to 127. The order matters
// because a slot's Famc must be loaded before its own turn comes.
TEST(LoadAncestors, WalksFamiliesThenFatherThenMotherInSosaOrder) {
  ScriptedLookups db;
  db.families = {{10, {2, 3}}, {20, {4, 5}}};
  db.Add(2, "Father", 20);
  db.Add(3, "Mother", 0);
  db.Add(4, "Grandfather", 0);
  db.Add(5, "Grandmother", 99);  // a family that does not exist
  AncestorChartState state;
  // A leftover from an earlier chart, deep in a branch where nobody is known. It proves that
  // unknown ancestors are written as blanks too, not skipped.
  state.ancestors[40].Surname = "stale";
  LoadAncestors(db, 10, state);

  // 63 families with two persons each give 63 x 3 = 189 look-ups, however few ancestors are known.
  ASSERT_EQ(db.log.size(), 189);
  // Three groups of three, for Sosa 1, 2 and 3. The mother has Famc 0, yet family 0 and person 0
  // twice are still asked for.
  EXPECT_EQ(db.log.mid(0, 9), (QStringList{"F10", "P2", "P3", "F20", "P4", "P5", "F0", "P0", "P0"}));
  // The group of Sosa n starts at index 3 x (n - 1), so Sosa 4 is at 9 and Sosa 5 at 12.
  EXPECT_EQ(db.log[9], "F0");     // Sosa 4's family: his own Famc 0
  EXPECT_EQ(db.log[12], "F99");  // Sosa 5's family
  EXPECT_EQ(db.log.filter(QRegularExpression("^F")).size(), 63);
  EXPECT_EQ(state.ancestors[2].Surname, "Father");
  EXPECT_EQ(state.ancestors[3].Given, "G3");
  EXPECT_EQ(state.ancestors[4].Person_id, 4);
  EXPECT_EQ(state.ancestors[5].Birth_date, "1895");
  // RequestedId keeps the id the family named, apart from Person_id, which comes from the record
  // found.
  EXPECT_EQ(state.ancestors[5].RequestedId, 5);
  // Sosa 10 is the father of Sosa 5, whose family 99 is unknown and so names nobody.
  EXPECT_EQ(state.ancestors[10].Person_id, 0);
  EXPECT_TRUE(state.ancestors[40].Surname.isEmpty());  // every slot is overwritten
}

TEST(LoadAncestors, NoFamilyNobodyAndAFatherNamingNobody) {
  ScriptedLookups db;
  db.families = {{7, {500, 0}}};  // the father's id names no person, no mother
  AncestorChartState state;
  LoadAncestors(db, 7, state);
  EXPECT_EQ(db.log.size(), 189);
  // The two ids differ when a family points to a missing person: 500 was asked for, but the record
  // came back blank with Person_id 0. Person_id is therefore the one that tells whether somebody
  // is there.
  EXPECT_EQ(state.ancestors[2].RequestedId, 500);
  EXPECT_EQ(state.ancestors[2].Person_id, 0);
  EXPECT_TRUE(state.ancestors[2].Surname.isEmpty());
  for (int s = 3; s <= 127; ++s) EXPECT_EQ(state.ancestors[s].Person_id, 0) << s;

  ScriptedLookups empty;
  AncestorChartState none;
  // Root family 0 takes the same path and the same number of look-ups as a real one; there is no
  // early return.
  LoadAncestors(empty, 0, none);
  EXPECT_EQ(empty.log.size(), 189);
  for (int s = 2; s <= 127; ++s) EXPECT_EQ(none.ancestors[s].Person_id, 0);
}

TEST(LoadAncestors, ACycleRepeatsThePersonsAndEnds) {
  ScriptedLookups db;
  db.families = {{1, {2, 3}}};
  db.Add(2, "Loop", 1);  // the father is a child of his own family
  db.Add(3, "Wife", 0);
  AncestorChartState state;
  LoadAncestors(db, 1, state);
  EXPECT_EQ(db.log.size(), 189);
  for (int s : {2, 4, 8, 16, 32, 64}) EXPECT_EQ(state.ancestors[s].Surname, "Loop") << s;
  // Sosa 65 is 2 x 32 + 1, the mother of the repeated father at Sosa 32.
  EXPECT_EQ(state.ancestors[65].Surname, "Wife");
}

// ---- drawing ----

AncestorChartState FilledState() {
  // Fills the 126 ancestor slots with values that reveal their number: Sosa 64 is "S64" with id
  // 1064. The root person has no slot here; the name and sex come from the frame, and only the id
  // is in the state.
  AncestorChartState state;
  for (int s = 2; s <= 127; ++s) {
    state.ancestors[s].Surname = QStringLiteral("S%1").arg(s);
    state.ancestors[s].Person_id = 1000 + s;
  }
  state.ChartRootId = 1;
  return state;
}

QColor At(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

TEST(DrawAncestorChart, FramesConnectorsFillsAndLabelsAtTwoScrollPositions) {
  AncestorChartState state = FilledState();
  state.ancestors[7] = AncestorSlot();  // an empty box: frame only
  AncestorChartFrame frame;
  frame.rootSurname = "Root";
  frame.rootSex = "F";
  ChartPictureCache pictures;
  const QColor yellow(255, 255, 0), red(255, 0, 0);

  // The arguments after the frame are the scroll position, the image size and the dark background.
  // A chart point x lands at image column x minus the scroll position, so at scroll 0 the two are
  // equal.
  const QImage at0 = RenderAncestorChart(state, frame, 0, {1920, 800}, true, pictures);
  EXPECT_EQ(At(at0, 0, 0), QColor(Qt::black));
  EXPECT_EQ(At(at0, 1919, 799), QColor(Qt::black));  // the whole client, not 2000 x 2000 only
  EXPECT_EQ(At(at0, 10, 10), yellow);                 // Sosa 64's frame corner
  // The box covers x 10 to 179 and y 10 to 49, both ends included, which makes it 170 x 40.
  EXPECT_EQ(At(at0, 179, 49), yellow);                // its far corner
  EXPECT_EQ(At(at0, 180, 30), QColor(Qt::black));     // past the frame
  EXPECT_EQ(At(at0, 140, 30), yellow);                // separator at x + 130
  // Column 190 is the middle of Sosa 32's box, which lies between the boxes of its two parents.
  for (int y = 65; y <= 79; ++y) EXPECT_EQ(At(at0, 190, y), yellow) << y;  // the drop to Sosa 32
  EXPECT_EQ(At(at0, 190, 64), QColor(Qt::black));
  EXPECT_EQ(At(at0, 95, 55), yellow);                 // the father's leg of the bracket
  // Fills by parity: Sosa 64 a father, Sosa 65 a mother; an empty box shows the background.
  EXPECT_EQ(At(at0, 100, 45), QColor(223, 239, 253));
  // The same offset inside the next box as in the check before, 100 - 10 = 280 - 190 = 90, so the
  // only difference is father or mother.
  EXPECT_EQ(At(at0, 280, 45), QColor(254, 204, 204));
  const QRect empty = ChartBoxRect(7);
  // The strip is 11530 pixels wide. The box must lie inside it, as it is scrolled into view
  // further down.
  ASSERT_LT(empty.left(), 11530);
  // Sosa 16's number under its box, in brick red somewhere in its cell.
  bool numberSeen = false;
  for (int x = 285 + 158; x < 285 + 180; ++x)
    for (int y = 190; y < 202; ++y) {
      const QColor c = At(at0, x, y);  // brick red, however the glyph edges blend it with black
      // Blending with black darkens the channels together, so their order is tested and not an
      // exact colour. The strict red > green also rules out the yellow of frames and connectors,
      // where the two are equal.
      numberSeen |= c.red() > 60 && c.red() > c.green() && c.green() + 10 >= c.blue();
    }
  EXPECT_TRUE(numberSeen);

  const QImage at5000 = RenderAncestorChart(state, frame, 5000, {1920, 800}, true, pictures);
  EXPECT_EQ(At(at5000, 685, 430), red);               // the root box at 5685 - 5000
  EXPECT_EQ(At(at5000, 800, 440), QColor(254, 204, 204));  // a woman's root box
  bool sosa1 = false;
  // Red text is searched for in a small area, because the exact glyph pixels depend on the font.
  // The limits on green and blue keep out the yellow lines and the pink fill.
  for (int x = 860; x < 900; ++x)
    for (int y = 458; y < 470; ++y) {
      const QColor c = At(at5000, x, y);
      sosa1 |= c.red() > 100 && c.green() < 30 && c.blue() < 30;
    }
  EXPECT_TRUE(sosa1) << "the Sosa 1 label right of the root box";
  // Scrolling to 10 pixels before the box puts its left edge at column 10. The inside must then be
  // plain background while the corner is still framed.
  const QImage emptyBox = RenderAncestorChart(state, frame, empty.left() - 10, {400, 500}, true, pictures);
  EXPECT_EQ(At(emptyBox, 10 + 60, 290 + 20), QColor(Qt::black));
  EXPECT_EQ(At(emptyBox, 10, 290), yellow);

  // White background for prints: cells keep their colours.
  const QImage white = RenderAncestorChart(state, frame, 0, {400, 100}, false, pictures);
  EXPECT_EQ(At(white, 5, 5), QColor(Qt::white));
  // The light background changes only what lies around the boxes; this is the same point and fill
  // as in the dark drawing.
  EXPECT_EQ(At(white, 100, 45), QColor(223, 239, 253));
}

// Sex is compared exactly: a lower-case "f" gets the same green as "?". Root and children have
// different shades for M and F but share the green.
TEST(DrawAncestorChart, RootAndChildFillsBySexAndTheFirstTwentyIds) {
  const AncestorChartState state = FilledState();
  ChartPictureCache pictures;
  struct Case {
    QString sex;
    QColor root, child;
  } cases[] = {{"M", QColor(223, 239, 253), QColor(236, 246, 254)},
               {"F", QColor(254, 204, 204), QColor(253, 233, 233)},
               {"?", QColor(160, 240, 160), QColor(160, 240, 160)},
               {"f", QColor(160, 240, 160), QColor(160, 240, 160)}};
  for (const Case& c : cases) {
    AncestorChartFrame frame;
    frame.rootSex = c.sex;
    // 25 children with ids 100 to 124, more than the 20 ids that the drawing returns. The limit
    // applies to the ids, not to the rows drawn.
    for (int i = 0; i < 25; ++i) frame.children.push_back({QStringLiteral("Child %1").arg(i), c.sex, "1900", 100 + i});
    QImage image(1000, 900, QImage::Format_RGB32);
    QPainter p(&image);
    // DrawAncestorChart returns the children's ids in row order. The hit test needs them later to
    // turn a click on a row into a person.
    const auto ids = DrawAncestorChart(p, state, frame, 5000, image.rect(), true, pictures);
    p.end();
    SCOPED_TRACE(c.sex.toStdString());
    EXPECT_EQ(At(image, 5686 - 5000 + 120, 431 + 35 - 5), c.root);
    // Child rows start at y 476 and repeat every 14 pixels: 13 filled lines, 476 to 488, then one
    // line of background at 489.
    EXPECT_EQ(At(image, 5636 - 5000 + 110, 476 + 10), c.child);   // row 0
    EXPECT_EQ(At(image, 5636 - 5000 + 110, 489), QColor(Qt::black));  // the gap under it
    // Row 24 starts at 476 + 14 x 24 = 812, which is why the image is 900 high. The column lies in
    // the date cell, which starts at chart x 5756.
    EXPECT_EQ(At(image, 5756 - 5000 + 140, 476 + 14 * 24 + 5), c.child);  // the 25th row is drawn
    for (int i = 0; i < 20; ++i) EXPECT_EQ(ids[i], 100 + i);
  }
  // Fewer children: the remaining ids are 0.
  AncestorChartFrame three;
  for (int i = 0; i < 3; ++i) three.children.push_back({"c", "M", "", 7 + i});
  QImage image(100, 100, QImage::Format_RGB32);
  QPainter p(&image);
  // At scroll 0 this small image shows chart x 0 to 99, far from the child rows near 5636. The ids
  // are returned all the same, so they do not depend on what is visible.
  const auto ids = DrawAncestorChart(p, state, three, 0, image.rect(), true, pictures);
  EXPECT_EQ(ids[2], 9);
  for (int i = 3; i < 20; ++i) EXPECT_EQ(ids[i], 0);
}

// A child's name too long for its cell is cut so that it ends a few pixels before its date: the
// columns between the two hold the row's fill only. A short name is drawn whole as before.
TEST(DrawAncestorChart, AChildsCutNameEndsBeforeItsDate) {
  const AncestorChartState state = FilledState();
  ChartPictureCache pictures;
  const QColor fill(253, 233, 233);
  // Collects the chart columns in which at least one pixel of the first child row differs from the
  // fill, that is, where text is. The range is in chart coordinates; subtracting the scroll
  // position of 5000 gives the image column.
  const auto textColumns = [&](const QImage& image, int from, int to) {
    QVector<int> columns;
    for (int x = from; x <= to; ++x)
      for (int y = 476; y <= 488; ++y)
        if (At(image, x - 5000, y) != fill) {
          columns << x;
          break;
        }
    return columns;
  };
  for (const char* given : {"Mary Adelaide \"Fat Mary\" Louisa Wilhelmina", "Ann"}) {
    SCOPED_TRACE(given);
    AncestorChartFrame frame;
    frame.children.push_back({QString::fromUtf8(given), "F", "1833", 40});
    QImage image(1000, 900, QImage::Format_RGB32);
    QPainter p(&image);
    DrawAncestorChart(p, state, frame, 5000, image.rect(), true, pictures);
    p.end();
    // The row has two cells, the name in 5636 to 5755 and the date in 5756 to 5903.
    const QVector<int> name = textColumns(image, 5636, 5755);
    const QVector<int> date = textColumns(image, 5756, 5903);
    ASSERT_FALSE(name.isEmpty());
    ASSERT_FALSE(date.isEmpty());
    // A difference of 4 leaves at least three columns of pure fill between the last name pixel and
    // the first date pixel.
    EXPECT_GE(date.first() - name.last(), 4) << "name ends at " << name.last() << ", date starts at " << date.first();
    // Only the long name must reach the last 24 columns of its cell, so it may not be cut much
    // shorter than needed. "Ann" ends well before that.
    if (QString::fromUtf8(given).size() > 10) {
      EXPECT_GT(name.last(), 5755 - 24) << "the cut name fills its cell";
    }
  }
}

TEST(ChartPictureCache, OnlyReadableBmpFilesGivePhotos) {
  test::TempHome home;
  const QString dir = home.path();
  QImage blue(50, 20, QImage::Format_RGB32);
  blue.fill(Qt::blue);
  ASSERT_TRUE(blue.save(dir + "good.bmp", "BMP"));
  // A valid picture with the extension in capitals. It is refused further down, so the extension
  // check respects case.
  ASSERT_TRUE(blue.save(dir + "CAPS.BMP", "BMP"));
  ASSERT_TRUE(blue.save(dir + "photo.jpg", "JPEG"));
  home.writeFile("text.bmp", "this is not a picture");
  QDir(dir).mkdir("folder.bmp");
  // A header that claims 30000 x 30000 pixels.
  QByteArray huge(54, '\0');
  // A well-formed header of 14 + 40 = 54 bytes for a 24-bit picture, with no pixel data behind it.
  // At the claimed size the pixels would take about 2.7 GB, so the size must be judged before
  // memory is reserved for them.
  huge[0] = 'B';
  huge[1] = 'M';
  huge[10] = 54;
  huge[14] = 40;
  const qint32 side = 30000;
  memcpy(huge.data() + 18, &side, 4);
  memcpy(huge.data() + 22, &side, 4);
  huge[26] = 1;
  huge[28] = 24;
  home.writeFile("huge.bmp", huge);
  // Opening a named pipe for reading normally waits until somebody writes to it, and nobody does
  // here. A cache that simply opened the path would hang the paint.
  ASSERT_EQ(mkfifo((dir + "fifo.bmp").toLocal8Bit().constData(), 0600), 0);

  ChartPictureCache cache;
  // The source is 50 x 20, but the photo comes back as a 36 x 36 square, the size of the photo
  // field in a box.
  EXPECT_EQ(cache.Photo(dir + "good.bmp").size(), QSize(36, 36));
  EXPECT_EQ(cache.Photo(dir + "good.bmp").pixelColor(18, 18), QColor(Qt::blue));
  // The last entry is empty, so the path is then the folder itself. Bad input gives a null image,
  // which the drawing can skip.
  for (const char* bad : {"missing.bmp", "folder.bmp", "CAPS.BMP", "photo.jpg", "text.bmp", "huge.bmp", "fifo.bmp", ""})
    EXPECT_TRUE(cache.Photo(dir + bad).isNull()) << bad;

  // The paint goes on past a bad picture: the box after it still gets its photo.
  AncestorChartState state;
  state.ancestors[64].File_objet = dir + "fifo.bmp";
  state.ancestors[65].File_objet = dir + "good.bmp";
  const QImage image = RenderAncestorChart(state, {}, 0, {400, 100}, true, cache);
  // The photo starts 132 pixels into the box, just past the separator at 130, and 18 more is its
  // middle. These slots have no Person_id; the file name alone is enough for a photo.
  EXPECT_EQ(At(image, 10 + 132 + 18, 10 + 20), QColor(Qt::black));
  EXPECT_EQ(At(image, 190 + 132 + 18, 10 + 20), QColor(Qt::blue));
}

TEST(AncestorChartHit, BandsEdgesGapsAndChildRows) {
  AncestorChartState state = FilledState();
  for (int i = 0; i < 20; ++i) state.ChartChildIds[i] = 500 + i;
  // x and y are window coordinates, to which the hit test adds the scroll position: 700 at scroll
  // 5000 is chart x 5700, the root. An id of 0 means nothing was hit. The top row has no dead
  // gaps, so 0 and 185 both belong to Sosa 64, while Sosa 32 answers from 106 on and no longer at
  // 275. The 20th child row ends at 476 + 14 x 19 + 12 = 754.
  struct Case {
    int x, y, scroll, id;
  } cases[] = {
      {0, 30, 0, 1064},     {9, 30, 0, 1064},      {185, 30, 0, 1064},  {190, 30, 0, 1065},
      {11529 - 5000, 30, 5000, 1127},  {-5, 30, 0, 0},  {11600, 30, 0, 0},  // outside the strip
      {106, 100, 0, 1032},  {105, 100, 0, 0},      {275, 100, 0, 0},    {200, 80, 0, 0},  {200, 120, 0, 0},
      {300, 100, 0, 0},     // the gap after Sosa 32
      {5700, 450, 0, 1},    {5685, 450, 0, 0},     {700, 450, 5000, 1},
      {5700, 476, 0, 500},  {5700, 488, 0, 500},   {5700, 489, 0, 0},   {5700, 490, 0, 501},
      {5700, 754, 0, 519},  {5700, 755, 0, 0},     {5635, 480, 0, 0},   {5905, 480, 0, 0},
      {2900, 380, 0, 1002}, {8600, 380, 0, 1003},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AncestorChartHit(c.x, c.y, c.scroll, state), c.id) << c.x << "," << c.y << " at " << c.scroll;
  state.ChartChildIds[4] = 0;
  // Row 4 lies on the click, but its id is 0 because no child was drawn there, so the answer is
  // the same as for a gap.
  EXPECT_EQ(AncestorChartHit(5700, 476 + 14 * 4 + 3, 0, state), 0);
}

// ---- the text printout ----

QString Tool(const QString& program, const QStringList& args) {
  // Gives back standard output only. A program that fails to start or prints nothing yields an
  // empty string, which then fails the checks on the text.
  QProcess p;
  p.start(program, args);
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Without a "Pages:" line the answer is -1, so an unreadable PDF cannot be mistaken for one with
// some number of pages.
int Pages(const QString& pdf) {
  const auto m = QRegularExpression(R"(Pages:\s+(\d+))").match(Tool("pdfinfo", {pdf}));
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

TEST(PrintAncestorText, ThreePagesFourWithSeventyChildrenOnTheWholePage) {
  if (!test::HaveCommand("pdfinfo") || !test::HaveCommand("pdftotext")) GTEST_SKIP() << "poppler-utils";
  test::TempHome home;
  // While this object lives, print jobs go to PDF files in the temporary folder, one file for each
  // job.
  print::ScopedPrintTarget<print::PdfFileTarget> pdf(home.path());
  AncestorChartState state = FilledState();
  state.ancestors[127].Surname = "Lastone";
  AncestorChartFrame frame;
  frame.rootSurname = "Rootname";
  frame.rootSex = "?";
  QString error;
  // The first job runs before the children are added, so the same frame serves both the short and
  // the long printout.
  ASSERT_TRUE(PrintAncestorText(state, frame, QString::fromUtf8("ma base é"), &error)) << error.toStdString();
  for (int i = 0; i < 70; ++i) frame.children.push_back({QStringLiteral("Kid%1").arg(i), "M", "1950", i + 1});
  ASSERT_TRUE(PrintAncestorText(state, frame, "b", &error));
  ASSERT_EQ(pdf.target.Files().size(), 2);
  EXPECT_EQ(Pages(pdf.target.Files()[0]), 3);
  EXPECT_EQ(Pages(pdf.target.Files()[1]), 4);

  // The layout option keeps the cells of a table row on one text line, which the pattern for
  // generation, surname and sex relies on.
  const QString text = Tool("pdftotext", {"-layout", pdf.target.Files()[0], "-"});
  EXPECT_TRUE(text.contains("CHILDREN"));
  EXPECT_TRUE(text.contains("Rootname"));
  EXPECT_TRUE(text.contains("S63"));
  EXPECT_TRUE(text.contains("Lastone"));  // Sosa 127, the page's last row, is on the page
  EXPECT_TRUE(text.contains(QRegularExpression("\\b7\\s+S64\\s+M\\b"))) << "generation 7 on Sosa 64's row";
  // The database name is printed in capitals, but only the plain ASCII letters change: the
  // accented letter stays small.
  EXPECT_TRUE(text.contains(QRegularExpression(QString::fromUtf8("Kinfolio database :\\s+MA BASE é"))))
      << text.toStdString();
  // Page 4 alone is extracted. Counting from Kid0, page 3 ends with Kid62, its 63rd row, and the
  // remaining seven children, Kid63 to Kid69, come here.
  const QString kids = Tool("pdftotext", {"-f", "4", "-l", "4", pdf.target.Files()[1], "-"});
  EXPECT_TRUE(kids.contains("Kid69"));
  EXPECT_TRUE(kids.contains("Given"));  // the headings repeated
  EXPECT_TRUE(kids.contains(QRegularExpression("Kinfolio database :\\s+B")));
  EXPECT_FALSE(kids.contains("Kid62"));  // 63 rows on page 3
}

TEST(PrintAncestorText, AFailedJobIsReportedAndAborted) {
  print::ScopedPrintTarget<print::RecordingPrintTarget> rec;
  // Makes the start of the job fail, before a page exists. The caller must get both false and a
  // text to show.
  rec.target.failBegin = true;
  QString error;
  EXPECT_FALSE(PrintAncestorText(FilledState(), {}, "x", &error));
  EXPECT_FALSE(error.isEmpty());
  rec.target.failBegin = false;
  EXPECT_TRUE(PrintAncestorText(FilledState(), {}, "x", &error));
  // Only the second job counts as printed; the failed one leaves nothing behind and does not block
  // the next.
  ASSERT_EQ(rec.target.Printed().size(), 1);
  EXPECT_EQ(rec.target.Printed()[0].pages.size(), 3);
  EXPECT_EQ(rec.target.Printed()[0].options.orientation, print::Orientation::Portrait);
}

// ---- image files ----

TEST(BmpSeriesNames, StripsOnlyAnExtension) {
  // Only one ".bmp" at the end is taken off, in either case, and then the number and a small
  // ".bmp" are added. Other endings stay, a dot in a folder name does not count, and a name that
  // is nothing but ".bmp" is kept whole.
  struct Case {
    const char* chosen;
    const char* first;
    const char* last;
  } cases[] = {{"/t/tree.bmp", "/t/tree0.bmp", "/t/tree11.bmp"},
               {"/t/TREE.BMP", "/t/TREE0.bmp", "/t/TREE11.bmp"},
               {"/t/tree.jpeg", "/t/tree.jpeg0.bmp", "/t/tree.jpeg11.bmp"},
               {"/home/u/ab", "/home/u/ab0.bmp", "/home/u/ab11.bmp"},
               {"/t.d/tree", "/t.d/tree0.bmp", "/t.d/tree11.bmp"},
               {"/t/a.jpg", "/t/a.jpg0.bmp", "/t/a.jpg11.bmp"},
               {"/t/ab.c", "/t/ab.c0.bmp", "/t/ab.c11.bmp"},
               {"/t/tree.gz", "/t/tree.gz0.bmp", "/t/tree.gz11.bmp"},
               {"/t/x.bmp.bmp", "/t/x.bmp0.bmp", "/t/x.bmp11.bmp"},
               {"/t/.bmp", "/t/.bmp0.bmp", "/t/.bmp11.bmp"}};
  for (const Case& c : cases) {
    const QStringList names = BmpSeriesNames(c.chosen);
    ASSERT_EQ(names.size(), 12);
    EXPECT_EQ(names.first(), c.first);
    EXPECT_EQ(names.last(), c.last);
  }
  // The slices are 1017 columns apart. A twelfth at 11187 would run past the strip, so the last
  // one is moved back to 11530 - 1017 = 10513 and overlaps the one before it.
  EXPECT_EQ(WholeTreeSlicePositions(),
            (QVector<int>{0, 1017, 2034, 3051, 4068, 5085, 6102, 7119, 8136, 9153, 10170, 10513}));
}

TEST(WriteBmpFile, TwentyFourBitsWhiteBeyondTheColumnsAndNoFileOnFailure) {
  test::TempHome home;
  ChartPictureCache pictures;
  const QImage strip = RenderChartStrip(FilledState(), {}, pictures);
  ASSERT_EQ(strip.size(), QSize(11530, 724));
  const QString path = home.path() + "tree0.bmp";
  QString error;
  // The second argument is how many columns of the strip are kept, here 0 to 1016. The file still
  // has the full strip size.
  ASSERT_TRUE(WriteBmpFile(strip, 1017, path, &error)) << error.toStdString();
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray head = f.read(30);
  EXPECT_EQ(head.left(2), "BM");
  // Byte 28 of a BMP header holds the bits per pixel.
  EXPECT_EQ(quint8(head[28]), 24);
  QImage back;
  ASSERT_TRUE(LoadPictureFile(path, back, &error, "BMP")) << error.toStdString();
  ASSERT_EQ(back.size(), QSize(11530, 724));
  EXPECT_EQ(back.pixelColor(10, 10), strip.pixelColor(10, 10));
  EXPECT_EQ(back.pixelColor(500, 700), QColor(Qt::black));
  // The edge exactly: column 1016 is the last one copied and 1017 the first white one.
  EXPECT_EQ(back.pixelColor(1016, 5), QColor(Qt::black));
  EXPECT_EQ(back.pixelColor(1017, 5), QColor(Qt::white));
  EXPECT_EQ(back.pixelColor(11529, 723), QColor(Qt::white));

  EXPECT_FALSE(WriteBmpFile(strip, 1017, home.path() + "no/folder/x.bmp", &error));
  // The name is 304 bytes long, beyond the 255 that common file systems allow, so creating the
  // file fails although the folder exists.
  EXPECT_FALSE(WriteBmpFile(strip, 1017, home.path() + QString(300, 'n') + ".bmp", &error));
  EXPECT_EQ(QDir(home.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{"tree0.bmp"});
}

}  // namespace
}  // namespace kf
