// The five-level chart, the descendant chart and the photo tree without windows: walks, pixels,
// click and hover tables, the descendant model and the photo tree's slot rule.
#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "kinfolio/charts/DescendantChart.h"
#include "kinfolio/charts/FiveLevelChart.h"
#include "kinfolio/charts/PhotoTree.h"
#include "support/TestSupport.h"

namespace kf {
namespace {

// Answers the ancestor walk from memory and logs each request, F for a family and P for a person,
// so that a test can check the order as well as the count. Ids it does not know get a pair of
// zeros or a default record.
class CountingLookups : public AncestorLookups {
 public:
  QStringList log;
  std::pair<int, int> Family(int id) override {
    log << QStringLiteral("F%1").arg(id);
    return id == 10 ? std::pair{2, 0} : std::pair{0, 0};  // a father, no wife
  }
  AncestorPersonRecord Person(int id) override {
    log << QStringLiteral("P%1").arg(id);
    AncestorPersonRecord r;
    if (id == 2) {
      r.Surname = "Dad";
      r.Person_id = 2;
      r.Death_place = "Lyon";
    }
    return r;
  }
};

// Each place walked costs three look-ups: its family, then the two parents. A limit of 7 gives 7 *
// 3 = 21 and a limit of 15 gives 15 * 3 = 45. Unknown people are not skipped: the absent wife is
// still asked for as P0, and the father without a family as F0 with two more P0.
TEST(FiveLevelWalk, TwentyOneAndFortyFiveLookUpsInOrder) {
  CountingLookups db;
  AncestorSlots places;
  LoadAncestors(db, 10, places, 7);
  ASSERT_EQ(db.log.size(), 21);
  EXPECT_EQ(db.log.mid(0, 6), (QStringList{"F10", "P2", "P0", "F0", "P0", "P0"}));
  EXPECT_EQ(places[2].Death_place, "Lyon");
  EXPECT_EQ(places[3].Person_id, 0);  // no wife
  CountingLookups tree;
  LoadAncestors(tree, 10, places, 15);
  EXPECT_EQ(tree.log.size(), 45);
}

// Checks the drawing by single pixels. Each fill is read at offset (150, 40), inside the 170 by 50
// box and near its lower right corner. Even Sosa numbers take the blue male fill and odd ones the
// pink, while the root goes by the frame's sex.
TEST(FiveLevelChart, BoxesFillsAndTheTwelfthChild) {
  AncestorSlots places;
  places[3].Birth_date = "1900";  // drawn: a birth date alone is enough
  places[5].Death_date = "1950";  // not drawn: only the three first texts count
  places[6].Given = "Jo";
  FiveLevelFrame frame;
  frame.sex = "M";
  // Odd indexes are girls, so the twelfth child (i = 11) is an F with id 111. Rows are 14 pixels
  // apart from y = 400, which puts its row at 400 + 11 * 14 = 554.
  for (int i = 0; i < 12; ++i) frame.children.push_back({"kid", i % 2 ? "F" : "M", "", 100 + i});
  QImage image(800, 600, QImage::Format_RGB32);
  QPainter p(&image);
  const auto ids = DrawFiveLevelChart(p, places, frame, image.rect(), true);
  p.end();
  EXPECT_EQ(FiveLevelBox(3), QRect(505, 250, 170, 50));
  EXPECT_EQ(image.pixelColor(505, 250), QColor(0, 255, 255));          // Sosa 3's aqua frame
  EXPECT_EQ(image.pixelColor(505 + 150, 250 + 40), QColor(255, 231, 231));  // mother fill
  // Had this box been drawn it would be pink; black is the background chosen by the last argument
  // of the draw call.
  EXPECT_EQ(image.pixelColor(220 + 150, 160 + 40), QColor(Qt::black));  // Sosa 5 stays empty
  EXPECT_EQ(image.pixelColor(410 + 150, 160 + 40), QColor(223, 239, 253));  // Sosa 6 by its given name
  EXPECT_EQ(image.pixelColor(315 + 150, 340 + 40), QColor(223, 239, 253));  // a male root
  EXPECT_EQ(image.pixelColor(500, 554 + 5), QColor(253, 233, 233));     // the 12th child below the frame
  EXPECT_EQ(ids[11], 111);
  // Places after the last child hold 0, so a click there finds nobody.
  EXPECT_EQ(ids[12], 0);
}

// The click and the hand cursor follow separate areas and need not agree. At (100, 68) a click
// finds Sosa 9 without a hand; at (300, 414), on the line between two child rows, the hand shows
// but the click finds nobody.
TEST(FiveLevelChart, ClickAndHoverTables) {
  AncestorSlots places;
  // The id tells the box: 109 in the table is Sosa 9.
  for (int s = 2; s <= 15; ++s) places[s].Person_id = 100 + s;
  std::array<int, kChartChildSlots> children{};
  children[0] = 500;
  children[1] = 501;
  struct Case {
    int x, y, id;
    bool hand;
  } cases[] = {{100, 20, 109, true},  {100, 68, 109, false}, {100, 71, 108, false}, {100, 72, 108, true},
               {300, 100, 110, true}, {700, 200, 107, true}, {200, 100, 0, false},  {130, 260, 102, true},
               {600, 260, 103, true}, {400, 360, 0, false},  // the root's box
               {300, 401, 500, true}, {300, 413, 500, true}, {300, 414, 0, true},   {300, 415, 501, true},
               {300, 560, 0, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(FiveLevelHit(c.x, c.y, places, children), c.id) << c.x << "," << c.y;
    EXPECT_EQ(FiveLevelHover(c.x, c.y), c.hand) << c.x << "," << c.y;
  }
}

// Gives every child the same number of grandchildren and a name to person 77 alone. The log of
// requests lets a test prove that a look-up was not made.
class FakeDescendants : public DescendantLookups {
 public:
  int grandchildren = 0;
  QStringList asked;
  std::pair<QString, QString> PersonName(int id) override {
    asked << QStringLiteral("N%1").arg(id);
    return id == 77 ? std::pair<QString, QString>{"Martin", "Paul"} : std::pair<QString, QString>{};
  }
  // The rows returned stop at the limit, but the total is the full count, so the caller can tell
  // when some were left out. Ids start at 1000 again for each child.
  QVector<GrandchildRecord> Grandchildren(int childId, int limit, int* total) override {
    asked << QStringLiteral("G%1").arg(childId);
    QVector<GrandchildRecord> out;
    for (int i = 0; i < std::min(limit, grandchildren); ++i) out.push_back({"g", "", "here", "F", 1000 + i});
    *total = grandchildren;
    return out;
  }
};

// Child ids start at 10. The last two values are the father and the mother: a woman's chart names
// 77 as the other parent, a man's asks for person 1, who has no name here.
QVector<DescendantChildRow> Kids(int n) {
  QVector<DescendantChildRow> out;
  for (int i = 0; i < n; ++i) out.push_back({"k", "M", "", 10 + i, 77, 1});
  return out;
}

// Ten children is the most the model keeps: 10 gives ten rows and no flag, 11 gives ten rows and
// the flag.
TEST(DescendantModel, BandsLimitsFlagsAndTheOtherParent) {
  for (int n : {0, 3, 5, 6, 10, 11}) {
    FakeDescendants db;
    DescendantRoot root;
    root.sex = "F";
    const DescendantModel m = BuildDescendantModel(root, 1, Kids(n), false, db);
    EXPECT_EQ(m.children.size(), std::min(n, 10)) << n;
    EXPECT_EQ(m.moreThanTen, n > 10) << n;
  }
  FakeDescendants db;
  // Eight is the first count that sets the flag; the end of this test checks that 7 does not.
  db.grandchildren = 8;
  DescendantRoot woman;
  woman.sex = "F";
  DescendantModel m = BuildDescendantModel(woman, 1, Kids(1), false, db);
  EXPECT_TRUE(m.children[0].eightOrMore);
  EXPECT_EQ(m.children[0].grandchildren.size(), 8);
  EXPECT_EQ(m.children[0].grandchildren[0].text, "g    here");  // no birth date: four blanks
  EXPECT_EQ(m.children[0].otherParentLine, "Father : Martin Paul");
  // The fourth argument switches the label to French.
  EXPECT_EQ(BuildDescendantModel(woman, 1, Kids(1), true, db).children[0].otherParentLine, QString::fromUtf8("Père : Martin Paul"));
  DescendantRoot man;
  man.sex = "M";
  EXPECT_EQ(BuildDescendantModel(man, 1, Kids(1), false, db).children[0].otherParentLine, "Mother :  ");
  DescendantRoot unknown;
  unknown.sex = "?";
  // The builds above have already logged their requests. Without this clear, the exact comparison
  // below would fail.
  db.asked.clear();
  EXPECT_FALSE(BuildDescendantModel(unknown, 1, Kids(1), true, db).children[0].hasOtherParentLine);
  // With a sex that is neither M nor F there is no other parent to choose, so no name may be asked
  // for, only the grandchildren.
  EXPECT_EQ(db.asked, QStringList{"G10"});
  db.grandchildren = 7;
  EXPECT_FALSE(BuildDescendantModel(woman, 1, Kids(1), false, db).children[0].eightOrMore);
}

// The hover takes no model, so the hand also shows over empty boxes and the gaps between rows,
// where a click gives 0.
TEST(DescendantChart, ClickAndHoverAreas) {
  FakeDescendants db;
  db.grandchildren = 8;
  DescendantRoot root;
  root.sex = "M";
  root.fatherId = 5;
  // Seven children fill the upper band of five and two boxes of the lower one. The seventh, id 16,
  // is therefore second in the lower band, at (300, 430).
  DescendantModel m = BuildDescendantModel(root, 1, Kids(7), false, db);
  struct Case {
    int x, y, id;
    bool hand;
  } cases[] = {{90, 5, 5, true},     {108, 17, 5, true},   {125, 10, 0, true},  {144, 10, 0, false},
               {100, 120, 10, true}, {30, 120, 0, false},  {100, 150, 10, true}, {100, 182, 1000, true},
               {100, 204, 0, true},  {100, 205, 0, true},  {100, 207, 1001, true}, {100, 180, 0, false},
               {300, 430, 16, true}, {100, 650, 1006, true}, {100, 670, 1007, true}, {100, 665, 0, true},
               {500, 430, 0, true}};  // an empty box in the lower band
  for (const Case& c : cases) {
    EXPECT_EQ(DescendantHit(c.x, c.y, m), c.id) << c.x << "," << c.y;
    EXPECT_EQ(DescendantHover(c.x, c.y), c.hand) << c.x << "," << c.y;
  }
  // Without its picture the arrow area still goes to the father; the drawing goes on.
  ProgramPictures pictures;
  QImage image(990, 742, QImage::Format_RGB32);
  QPainter p(&image);
  DrawDescendantChart(p, m, image.rect(), false, "/no/such/folder/", pictures);
  p.end();
  EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(30, 20), QColor(255, 0, 0));
  EXPECT_EQ(image.pixelColor(100, 190), QColor(253, 233, 233));  // a granddaughter's row
}

// The fallback picture replaces a path that is empty, missing or not a regular file. A file that
// exists but has another ending (case counts) or does not decode leaves the slot without picture
// or hint, and so does a missing fallback.
TEST(PhotoTreeSlot, TheSlotRule) {
  test::TempHome home;
  const QString dir = home.path();
  QImage wide(90, 45, QImage::Format_RGB32);
  wide.fill(Qt::red);
  ASSERT_TRUE(wide.save(dir + "p.jpg", "JPEG"));
  ASSERT_TRUE(wide.save(dir + "p.bmp", "BMP"));
  ASSERT_TRUE(wide.save(dir + "p.JPG", "JPEG"));
  ASSERT_TRUE(wide.save(dir + "p.jpeg", "JPEG"));
  home.writeFile("text.jpg", "no picture");
  // Opening a pipe for reading waits for a writer, and none ever comes here, so a slot that tried
  // to read it would hang the test.
  ASSERT_EQ(mkfifo((dir + "fifo.jpg").toLocal8Bit().constData(), 0600), 0);
  QImage grey(10, 10, QImage::Format_RGB32);
  grey.fill(Qt::gray);
  ASSERT_TRUE(grey.save(dir + "Crypte.bmp", "BMP"));
  const QString fallback = dir + "Crypte.bmp";
  struct Case {
    QString path, fallback;
    bool picture;
    // Left invalid where no picture is expected; it is read only when there is one.
    QColor centre;
  } cases[] = {{dir + "p.jpg", fallback, true, Qt::red},   {dir + "p.bmp", fallback, true, Qt::red},
               {dir + "missing.jpg", fallback, true, Qt::gray}, {"", fallback, true, Qt::gray},
               {dir + "p.JPG", fallback, false, {}},       {dir + "p.jpeg", fallback, false, {}},
               {dir + "text.jpg", fallback, false, {}},    {dir + "fifo.jpg", fallback, true, Qt::gray},
               {"", dir + "no-crypte.bmp", false, {}}};
  for (const Case& c : cases) {
    const PhotoTreeSlot s = FillPhotoTreeSlot(c.path, c.fallback, "Ann", "Roe", "1900");
    EXPECT_EQ(!s.picture.isNull(), c.picture) << c.path.toStdString();
    EXPECT_EQ(s.hint, c.picture ? QString("Ann  Roe\n1900") : QString()) << c.path.toStdString();
    if (c.picture) {
      const QColor got = s.picture.pixelColor(s.picture.width() / 2, s.picture.height() / 2);
      // JPEG changes colours slightly, hence the margin. Red and green suffice to tell the two
      // pictures apart: pure red and Qt::gray differ by 95 + 160 = 255.
      EXPECT_LT(std::abs(got.red() - c.centre.red()) + std::abs(got.green() - c.centre.green()), 40);
    }
  }
  // Slot 2 stretches, slot 4 keeps the proportions from the top-left corner.
  const QImage stretched = PhotoTreeSlotImage(wide, 2), fitted = PhotoTreeSlotImage(wide, 4);
  EXPECT_EQ(stretched.pixelColor(22, 40), QColor(Qt::red));
  EXPECT_EQ(fitted.pixelColor(22, 10).red(), 255);
  // The picture is twice as wide as high, so fitted to the frame's width it ends above this point
  // and leaves it transparent.
  EXPECT_EQ(fitted.pixelColor(22, 40).alpha(), 0);
}

// The frames made side by side are those made one by one; a large picture, decoded reduced, fills its
// frame as its whole decode does, to a few levels; a small one is read whole.
TEST(PhotoTreeSlot, FramesOfReducedPicturesMatchTheWholePictures) {
  test::TempHome home;
  const QString dir = home.path();
  QImage photo(1155, 866, QImage::Format_RGB32);
  // Red grows to the right, green grows downwards and blue alternates in squares of 40 pixels, so
  // a shifted or wrongly scaled decode shows up as a colour difference.
  for (int y = 0; y < photo.height(); ++y)
    for (int x = 0; x < photo.width(); ++x) photo.setPixel(x, y, qRgb(x * 255 / 1155, y * 255 / 866, (x / 40 + y / 40) % 2 ? 200 : 40));
  ASSERT_TRUE(photo.save(dir + "big.jpg", "JPEG", 90));
  QImage small(60, 30, QImage::Format_RGB32);
  small.fill(Qt::blue);
  ASSERT_TRUE(small.save(dir + "small.jpg", "JPEG"));
  ASSERT_TRUE(small.save(dir + "small.bmp", "BMP"));
  home.writeFile("bad.jpg", "no picture");
  QImage grey(10, 10, QImage::Format_RGB32);
  grey.fill(Qt::gray);
  ASSERT_TRUE(grey.save(dir + "Crypte.bmp", "BMP"));
  const QString fallback = dir + "Crypte.bmp";

  std::vector<PhotoTreePerson> persons;
  // Picked by s % 6: slot 1 gets small.jpg, slot 3 the unreadable file, slot 4 the missing one,
  // and slots 5 and 6 both get big.jpg.
  const QString files[] = {"big.jpg", "small.jpg", "small.bmp", "bad.jpg", "missing.jpg", "big.jpg"};
  for (int s = 1; s <= kPhotoTreeSlots; ++s)
    persons.push_back({dir + files[s % 6], QStringLiteral("G%1").arg(s), QStringLiteral("S%1").arg(s), "1900"});
  const std::vector<PhotoTreeFrame> frames = MakePhotoTreeFrames(persons, fallback);
  ASSERT_EQ(frames.size(), size_t(kPhotoTreeSlots));
  for (int s = 1; s <= kPhotoTreeSlots; ++s) {
    // Slots count from 1, the vectors from 0.
    const PhotoTreePerson& p = persons[size_t(s - 1)];
    const PhotoTreeSlot reduced =
        FillPhotoTreeSlot(p.picturePath, fallback, p.given, p.surname, p.birthDate, PhotoTreeDecodeSize());
    const PhotoTreeSlot whole = FillPhotoTreeSlot(p.picturePath, fallback, p.given, p.surname, p.birthDate);
    const PhotoTreeFrame& frame = frames[size_t(s - 1)];
    // Must be equal to the pixel, since both sides decode at the reduced size; only the comparison
    // with the whole decode below allows a tolerance.
    EXPECT_EQ(frame.image, PhotoTreeSlotImage(reduced.picture, s)) << s;
    EXPECT_EQ(frame.hint, whole.hint) << s;
    const QImage full = PhotoTreeSlotImage(whole.picture, s);
    ASSERT_EQ(frame.image.size(), full.size()) << s;
    // The unreadable file gives no image. There are no pixels to compare, and the mean below would
    // divide by zero.
    if (full.isNull()) continue;
    // Proves that the large file really was decoded smaller. Without it the colour comparison
    // would also pass if no reduction took place.
    if (p.picturePath.endsWith("big.jpg")) EXPECT_LT(reduced.picture.width(), 1155) << s;
    else EXPECT_EQ(reduced.picture.size(), whole.picture.size()) << s;
    double distance = 0;
    int worst = 0;
    for (int y = 0; y < full.height(); ++y)
      for (int x = 0; x < full.width(); ++x) {
        const QRgb a = frame.image.pixel(x, y), b = full.pixel(x, y);
        // Sums four channels, alpha included, so that a picture covering a different part of the
        // frame counts as a difference too.
        const int d = std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) +
                      std::abs(qAlpha(a) - qAlpha(b));
        distance += d;
        worst = std::max(worst, d);
      }
    EXPECT_LT(distance / (full.width() * full.height()), 16.0) << s;  // four levels a channel
    // The mean could hide a few badly wrong pixels, such as a shifted edge, so the worst single
    // pixel has its own limit.
    EXPECT_LT(worst, 60) << s;
  }
}

}  // namespace
}  // namespace kf
