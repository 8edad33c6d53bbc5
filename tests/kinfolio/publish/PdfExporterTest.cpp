// The PDF pages drawn from rows, on a canvas that records every call.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <climits>
#include <map>

#include "kinfolio/publish/PdfExporter.h"
#include "platform/image/Picture.h"
#include "support/RecordingUser.h"

// Readable failure messages.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// gtest finds these overloads by argument-dependent lookup. The Qt types live in the global
// namespace, so the functions have to stand there too and not inside kf::publish.
static void PrintTo(const QByteArray& b, std::ostream* os) { *os << '"' << b.toStdString() << '"'; }

namespace kf::publish {
namespace {

using pdf::PdfFont;

// Records the calls as text; images are known by path, with a height given by the test.
class RecordingCanvas : public pdf::PdfCanvas {
 public:
  // Every drawing call becomes one line of text, so a test can compare the order of calls as well
  // as their values.
  void BeginPage(float w, float h) override { Log(QStringLiteral("page %1x%2").arg(w).arg(h)); }
  void EndPage() override { Log(QStringLiteral("end")); }
  void SetFont(PdfFont f, float size) override { Log(QStringLiteral("font %1 %2").arg(int(f)).arg(size)); }
  void SetColor(float r, float g, float b) override {
    // Colours arrive as fractions of 1. Adding 0.5 before the cut to int gives back the whole
    // number: 248/255 reads as 248 even if the float product falls slightly below it.
    Log(QStringLiteral("color %1 %2 %3").arg(int(r * 255 + 0.5f)).arg(int(g * 255 + 0.5f)).arg(int(b * 255 + 0.5f)));
  }
  void ShowXY(const QByteArray& t, float x, float y) override {
    // The coordinates are cut to whole numbers for the key, and a later text at the same point
    // replaces the earlier one.
    texts[{int(x), int(y)}] = t;
    // Latin-1 maps each byte to one character, so the encoded bytes stay visible in the log: byte
    // E9 is compared as QString::fromLatin1("\xE9").
    Log(QStringLiteral("text %1,%2 ").arg(x).arg(y) + QString::fromLatin1(t));
  }
  void Rect(float x, float y, float w, float h) override { Log(QStringLiteral("rect %1 %2 %3 %4").arg(x).arg(y).arg(w).arg(h)); }
  void Stroke() override { Log(QStringLiteral("stroke")); }
  int OpenJpeg(const QString& path) override {
    // The path is noted before the look-up, so an attempt to open an unknown picture is recorded
    // too.
    opened << path;
    const auto it = heights.find(QDir(path).dirName());
    // The handle is the position of the name in the sorted map heights, and -1 means the picture
    // cannot be opened. Handles hold only as long as heights is not changed, so tests fill it
    // before they draw.
    if (it == heights.end()) return -1;
    return int(std::distance(heights.begin(), it));
  }
  // Needs a handle from a successful OpenJpeg; -1 would step in front of the map's first entry.
  float ImageHeight(int image) override { return std::next(heights.begin(), image)->second; }
  // A picture without a width given is square.
  float ImageWidth(int image) override {
    const auto it = std::next(heights.begin(), image);
    return widths.count(it->first) ? widths.at(it->first) : it->second;
  }
  void PlaceImage(int image, float x, float y, float scale) override {
    Log(QStringLiteral("image %1 %2 %3 %4").arg(std::next(heights.begin(), image)->first).arg(x).arg(y).arg(scale));
  }

  void Log(const QString& s) { calls << s; }
  QStringList calls, opened;
  std::map<std::pair<int, int>, QByteArray> texts;  // the last text drawn at each point
  std::map<QString, float> heights;                 // file name -> image height
  std::map<QString, float> widths;                  // file name -> image width, when not square
};

// Data source held in memory. The tests fill its maps directly, and it notes each person look-up
// and each children query, so a test can also prove that a query was not made.
class FakeData : public PublishData {
 public:
  QStringList SurnamesOrdered() override { return {}; }
  void PersonsBySurname(const std::function<bool(int, int, const SurnamePerson&)>&) override {}
  qint64 PersonCount() override { return qint64(persons.size()); }
  qint64 FamilyCount() override { return 0; }
  void PdfPersons(const std::function<bool(int, int, const PdfPersonValues&)>& visit) override {
    // Follows the visitor's contract: index, total and row are passed, and a false result ends the
    // walk.
    for (int i = 0; i < int(persons.size()); ++i)
      if (!visit(i, int(persons.size()), persons[i])) return;
  }
  std::optional<PersonName> Person(int id) override {
    // Noted before the search, so an id without a name counts as a look-up as well.
    lookups.push_back(id);
    const auto it = names.find(id);
    if (it == names.end()) return std::nullopt;
    return it->second;
  }
  // operator[] adds an empty entry for an unknown id, which is then returned as a person without
  // events.
  std::vector<MarriageEvent> MarriageEvents(int id) override { return events[id]; }
  std::vector<int> FamiliesOf(int id) override { return families[id]; }
  std::vector<ChildRow> ChildrenOf(const std::vector<int>& ids) override {
    // The ids are only recorded. The same children come back for any family, so tests check the
    // ids through childQueries.
    childQueries.push_back(ids);
    return children;
  }

  std::vector<PdfPersonValues> persons;
  std::map<int, PersonName> names;
  std::map<int, std::vector<MarriageEvent>> events;
  std::map<int, std::vector<int>> families;
  std::vector<ChildRow> children;
  std::vector<int> lookups;
  std::vector<std::vector<int>> childQueries;
};

// Fills only the id and the names, read as UTF-8; a test sets the other values it needs.
PdfPersonValues Person(int id, const char* surname, const char* given) {
  PdfPersonValues p;
  p.personId = QString::number(id);
  p.surname = QString::fromUtf8(surname);
  p.given = QString::fromUtf8(given);
  return p;
}

// Holds the data, the canvas and a temporary database folder for one test. Draw() can be called
// several times in a test; the canvas goes on collecting, so tests that draw in a loop clear its
// calls themselves.
class PdfPages : public ::testing::Test {
 protected:
  PdfExportOptions Options(bool french = false) {
    PdfExportOptions o;
    o.french = french;
    // Two different roots: the logo is expected under the program folder, the person's picture
    // under the database folder.
    o.programDir = QStringLiteral("/prog/");
    o.databaseFolder = dir.path();
    return o;
  }
  // Draws one page of the person and returns the calls.
  QStringList Draw(const PdfPersonValues& p, bool french = false) {
    PdfExporter e(data, canvas, Options(french));
    // LookUp gathers what the page needs from the data source, and its result is passed on to
    // DrawPage.
    e.DrawPage(p, e.LookUp(p));
    return canvas.calls;
  }
  // A point where nothing was drawn gives an empty value, the same as an empty text. Clearing
  // calls does not clear texts, so after a second page old texts remain wherever the new page
  // draws nothing.
  QByteArray At(int x, int y) { return canvas.texts[{x, y}]; }

  QTemporaryDir dir;
  FakeData data;
  RecordingCanvas canvas;
};

// Checks one full page: the exact calls of the heading, the texts at their points, the frames of
// the blocks, the footer and finally the number of texts.
TEST_F(PdfPages, OnePageDrawsTheHeadingIdentityRowsBlocksAndFooterInOrder) {
  PdfPersonValues p = Person(12, "Dupré", "Jean");
  p.sex = "M";
  p.birthDate = "1 JAN 1850";
  p.birthPlace = QString::fromUtf8("Orléans, 12° rue");
  p.titleObjet = QString::fromUtf8("Prix 5 €");
  p.fatherId = 3;
  p.motherId = 0;
  // Mixed case on purpose: the surname is expected in capitals, the given name in small letters.
  data.names[3] = {QString::fromUtf8("abé"), QString::fromUtf8("Xy-Zé")};
  canvas.heights["Logo_Pdf.jpg"] = 60;
  canvas.widths["Logo_Pdf.jpg"] = 150;
  const QStringList calls = Draw(p);
  ASSERT_GE(calls.size(), 20);
  EXPECT_EQ(calls.first(), "page 595x842");
  EXPECT_EQ(calls.last(), "end");
  EXPECT_EQ(calls.count("page 595x842"), 1);
  const QStringList head = calls.mid(1, 10);
  // The three blanks stand between surname and given name, and the accented letter is already the
  // single byte E9.
  EXPECT_EQ(head, QStringList({"font 1 12", "color 0 0 250", QString::fromLatin1("text 10,800 Dupr\xE9   Jean"),
                               "color 0 0 0", "rect 8 798 575 14", "stroke", "color 255 0 0", "text 10,785 M",
                               "text 545,785 12", "color 0 0 0"}));
  // No picture named: the placeholder; then the logo, small enough for its frame, at its natural size.
  EXPECT_TRUE(calls.contains("rect 10 640 130 130"));
  EXPECT_EQ(At(20, 705), "No identity picture");
  EXPECT_TRUE(calls.contains("image Logo_Pdf.jpg 380 700 1"));
  EXPECT_EQ(canvas.opened.last(), "/prog/Logo_Pdf.jpg");
  // Identity rows: label at x 10, value at x 200, from y 615 down by 15.
  EXPECT_EQ(At(10, 615), "Birth date");
  EXPECT_EQ(At(200, 615), "1 JAN 1850");
  // The literal is split because a hex escape takes in all hex digits that follow: without the
  // break, the "a" of "ans" would become part of \xE9.
  EXPECT_EQ(At(200, 600), "Orl\xE9"
                          "ans, 12\xB0 rue");
  EXPECT_EQ(At(10, 390), "File objet");
  // The euro sign is expected as byte 80, its place in Windows-1252; Latin-1 has no euro sign.
  EXPECT_EQ(At(200, 375), "Prix 5 \x80");
  EXPECT_EQ(At(200, 360), " ");
  EXPECT_EQ(At(10, 345), "Father");
  // Only the plain letters of the surname are raised: "ab" becomes "AB" while the accented letter
  // keeps its byte E9. The given name ends with a full stop.
  EXPECT_EQ(At(200, 345), "AB\xE9   xy-z\xE9.");
  // The mother's id is 0, so her row has a label but an empty value.
  EXPECT_EQ(At(200, 330), "");
  EXPECT_EQ(data.lookups, std::vector<int>{3});  // no look-up for the missing mother
  EXPECT_EQ(At(10, 300), "Marriages/Div.");
  EXPECT_EQ(At(400, 300), "Spouse");
  EXPECT_EQ(At(370, 225), "Birth place");
  EXPECT_EQ(At(10, 90), "Note");
  // The marriages' frame starts at y 236 and is 76 high. The children's frame starts at 118 and
  // ends at 118 + 118 = 236, so the two blocks share an edge.
  EXPECT_TRUE(calls.contains("rect 8 236 583 76"));
  EXPECT_TRUE(calls.contains("rect 8 118 583 118"));
  EXPECT_TRUE(calls.contains("color 248 82 40"));
  EXPECT_TRUE(calls.contains("color 10 10 250"));
  EXPECT_EQ(calls.mid(calls.size() - 4),
            QStringList({"font 3 10", "color 50 200 0", "text 480,15 Kinfolio", "end"}));
  // 1 heading, sex and id, the placeholder, 40 identity texts, 4 + 16 marriages, 4 + 24 children,
  // 1 + 4 note, the footer.
  EXPECT_EQ(calls.filter(QRegularExpression("^text ")).size(), 1 + 2 + 1 + 40 + 20 + 28 + 5 + 1);
}

// The scale is the smallest of 1, 203 / width and 80 / height. For 180 x 110 the height decides
// with 80 / 110, for 406 x 40 the width with 203 / 406 = 0.5. A logo of exactly 203 x 80 stays at
// 1, and a small one is not enlarged.
TEST_F(PdfPages, TheLogoIsDrawnSmallerWhenItIsLargerThanItsFrame) {
  // The frame: 203 wide from x 380, 80 high from y 700 (under the sex and id line).
  const struct {
    float width, height, scale;
  } cases[] = {{150, 60, 1}, {180, 110, 80.0f / 110}, {406, 40, 0.5f}, {203, 80, 1}};
  for (const auto& c : cases) {
    // Without this the logo of the previous case would still be in the log and the count of 1
    // would fail.
    canvas.calls.clear();
    canvas.heights["Logo_Pdf.jpg"] = c.height;
    canvas.widths["Logo_Pdf.jpg"] = c.width;
    const QStringList calls = Draw(Person(12, "Dupont", "Jean"));
    const QStringList logo = calls.filter("image Logo_Pdf.jpg");
    ASSERT_EQ(logo.size(), 1) << c.width;
    EXPECT_EQ(logo[0], QStringLiteral("image Logo_Pdf.jpg 380 700 %1").arg(c.scale)) << c.width;
    // The right edge is 380 + 203 = 583 and the top edge 700 + 80 = 780; the extra 0.01 allows for
    // float rounding.
    EXPECT_LE(380 + c.width * c.scale, 583.01f);
    EXPECT_LE(700 + c.height * c.scale, 780.01f);
  }
}

// The labels change with the language, their points do not: the marriages' heads are again at y
// 300 and the mother at y 330.
TEST_F(PdfPages, FrenchLabelsAndHeads) {
  PdfPersonValues p = Person(1, "A", "b");
  Draw(p, true);
  // Split for the same reason as above: "c" is a hex digit and would be drawn into the escape.
  EXPECT_EQ(At(10, 585), "Date de d\xE9"
                         "c\xE9s");
  EXPECT_EQ(At(10, 525), "N\xB0 Ancestral file");
  EXPECT_EQ(At(10, 480), "Date de mise \xE0 jour");
  EXPECT_EQ(At(10, 330), "M\xE8re");
  EXPECT_EQ(At(20, 705), " Pas de photo");
  EXPECT_EQ(At(10, 300), "Mariages/Div.");
  EXPECT_EQ(At(400, 300), "Epoux");
  EXPECT_EQ(At(150, 225), "Sexe");
  EXPECT_EQ(At(200, 225), "Date naissance");
}

TEST_F(PdfPages, PictureByExtensionAndFile) {
  // Files in the database folder; the recording canvas knows the pictures by their heights.
  QDir(dir.path()).mkdir("photos");
  // The files are empty. Their content does not matter, because the canvas knows a picture by its
  // name and the height given below.
  for (const char* f : {"a.JPG", "b.jpg", "c.jpeg", "photos/d.Jpg", "flat.jpg"}) {
    QFile file(dir.filePath(f));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  // A picture is scaled to a height of 130: 260 gives 0.5, 65 gives 2, 130 gives 1. c.jpeg is
  // listed although a placeholder is expected, which shows that its extension decides and not
  // whether it can be opened.
  canvas.heights = {{"a.JPG", 260}, {"b.jpg", 65}, {"c.jpeg", 100}, {"d.Jpg", 130}, {"flat.jpg", 0.5f}};
  // Three outcomes: a name that does not end in .jpg, in whatever case, gets the placeholder; a
  // .jpg that cannot be used leaves the place blank; the others are drawn. A backslash in the
  // stored path counts as a folder separator, and a dot in a folder's name is no extension.
  const struct {
    const char* stored;
    const char* expect;  // the image placed, "placeholder", or "nothing"
  } cases[] = {
      {"a.JPG", "image a.JPG 10 640 0.5"},
      {"b.jpg", "image b.jpg 10 640 2"},
      {"photos\\d.Jpg", "image d.Jpg 10 640 1"},
      {"c.jpeg", "placeholder"},
      {"", "placeholder"},
      {"C:\\my.pictures\\x", "placeholder"},
      {"portrait.bmp", "placeholder"},
      {"missing.jpg", "nothing"},
      {"flat.jpg", "nothing"},  // less than one pixel high
      {"photos", "placeholder"},
      {"photos/.jpg", "nothing"},
  };
  for (const auto& c : cases) {
    canvas.calls.clear();
    PdfPersonValues p = Person(1, "A", "b");
    p.fileObjet = QString::fromUtf8(c.stored);
    Draw(p);
    const bool placeholder = canvas.calls.contains("rect 10 640 130 130");
    // The point 10, 640 belongs to the person's picture, so an image drawn elsewhere on the page
    // would not be counted.
    const QStringList images = canvas.calls.filter(QRegularExpression("^image .* 10 640 "));
    if (QByteArray(c.expect) == "placeholder") {
      EXPECT_TRUE(placeholder) << c.stored;
      EXPECT_TRUE(images.isEmpty()) << c.stored;
    } else if (QByteArray(c.expect) == "nothing") {
      EXPECT_FALSE(placeholder) << c.stored;
      EXPECT_TRUE(images.isEmpty()) << c.stored;
    } else {
      EXPECT_FALSE(placeholder) << c.stored;
      EXPECT_EQ(images, QStringList{QString::fromLatin1(c.expect)}) << c.stored;
    }
  }
}

// Covers the rows of marriages and children together with their limits: four events, two families
// and six children are used, whatever more the data holds.
TEST_F(PdfPages, PartnerIsTheRowsOtherPersonAndLimitsHold) {
  // Person 10 has a name although she must not appear. If the fifth event were used, her id would
  // show up in the look-ups.
  data.names = {{7, {"Martin", "Anne"}}, {8, {"Durand", "Paul"}}, {9, {"Petit", "Luc"}}, {10, {"Roux", "Eve"}}};
  // Stored with this person as Person_id, with the partner as Person_id, without a partner, with 0,
  // and a fifth row that is left out.
  data.events[5] = {{5, "MARR", "1 MAY 1870", "Lyon", 7},
                    {8, "DIV", "1880", "Paris", 5},
                    {5, "MARR", "1890", "", 0},
                    {9, "MARR", "1895", "", 5},
                    {5, "MARR", "1900", "", 10}};
  data.families[5] = {41, 42, 43};
  for (int i = 0; i < 7; ++i) data.children.push_back({QStringLiteral("c%1").arg(i), "F", QString::number(1871 + i), "X"});
  // The partner must follow from the ids in the row alone, so the same results are expected for
  // each value of sex, including an unknown one.
  for (const char* sex : {"M", "F", "?", "m"}) {
    data.lookups.clear();
    data.childQueries.clear();
    PdfPersonValues p = Person(5, "Moi", "Je");
    p.sex = QString::fromLatin1(sex);
    Draw(p);
    EXPECT_EQ(At(400, 285), "MARTIN   anne.") << sex;
    EXPECT_EQ(At(10, 270), "DIV") << sex;
    EXPECT_EQ(At(400, 270), "DURAND   paul.") << sex;
    EXPECT_EQ(At(100, 285), "1 MAY 1870");
    EXPECT_EQ(At(200, 285), "Lyon");
    EXPECT_EQ(At(400, 255), "") << sex;  // no partner: no look-up
    EXPECT_EQ(At(400, 240), "PETIT   luc.") << sex;
    // Three look-ups for four rows: the row with partner 0 needs none, and the fifth row is not
    // reached.
    EXPECT_EQ(data.lookups, (std::vector<int>{7, 8, 9})) << sex;
    ASSERT_EQ(data.childQueries.size(), 1u);
    // Family 43 is left out: only the first two families are asked for, in a single query.
    EXPECT_EQ(data.childQueries[0], (std::vector<int>{41, 42}));
    EXPECT_EQ(At(10, 210), "c0");
    EXPECT_EQ(At(10, 150), "c4");
    // The first five children are 15 apart, from 210 down to 150; the sixth stands at 120. The
    // seventh is not drawn over it.
    EXPECT_EQ(At(10, 120), "c5");
    EXPECT_EQ(At(370, 120), "X");
  }
  // A person in no family: no children query at all.
  data.childQueries.clear();
  Draw(Person(6, "Seul", "x"));
  EXPECT_TRUE(data.childQueries.empty());
  // The earlier pages left "c0" at this point in the map, so the empty value proves that the new
  // page drew a blank cell there.
  EXPECT_EQ(At(10, 210), "");
}

TEST_F(PdfPages, NoteIsCutIntoFourLinesOfNinetyAndUnmappableCharactersCounted) {
  PdfPersonValues p = Person(1, "A", "b");
  QString note;
  // Running letters instead of one repeated letter, so a cut at the wrong place changes the
  // compared text.
  for (int i = 0; i < 100; ++i) note += QChar(u'a' + i % 26);
  p.note = QStringLiteral("x\r\ny") + note + QString(100000, u'z');
  p.given = QString::fromUtf8("Ωmega 𝄞");
  // Built here rather than through Draw(), because the exporter's count of unmappable characters
  // is read afterwards.
  PdfExporter e(data, canvas, Options());
  e.DrawPage(p, e.LookUp(p));
  // The carriage return and the line feed each become a blank, so "x\r\ny" takes 4 characters and
  // 86 letters complete the line of 90. The second line has the remaining 14 letters and 76 times
  // "z".
  EXPECT_EQ(At(42, 90), ("x  y" + note.left(86)).toLatin1());
  EXPECT_EQ(At(42, 75), (note.mid(86) + QString(76, u'z')).toLatin1());
  EXPECT_EQ(At(42, 45).size(), 90);
  EXPECT_EQ(At(10, 800), "A   ?mega ?");
  // The second character takes two UTF-16 units but is one character: it gives one question mark
  // and is counted once.
  EXPECT_EQ(e.unmappable(), 2);
  // A note is cut to 1000 characters at most, well above the 4 x 90 = 360 that the page shows.
  EXPECT_EQ(PdfNote(QString(1500, u'q')).size(), 1000);
  EXPECT_EQ(PdfNote("a\r\nb\nc\rd"), "a  b c d");
}

// The user is asked for a stop before and after each page (two polls a page) and sees the progress
// before each page; a stop ends the walk there, with the pages drawn so far.
TEST_F(PdfPages, TheWalkStopsBeforeOrAfterAPageWhenAsked) {
  // Eight persons, so the progress goes up in steps of 12.5, cut to whole numbers.
  for (int i = 1; i <= 8; ++i) data.persons.push_back(Person(i, "P", "x"));
  // INT_MAX switches a limit off. Polls 1 and 2 belong to the first page and polls 7 and 8 to the
  // fourth, so the ninth comes before the fifth page and four pages are done.
  const struct {
    int abortAfterPolls;
    int abortAbove;
    int pages;
  } cases[] = {{9, INT_MAX, 4},  // before the fifth page
               {2, INT_MAX, 1},  // after the first page
               {1, INT_MAX, 0},  // before the first page
               {INT_MAX, 50, 5}, // the sixth person's progress (62) passes 50
               {INT_MAX, INT_MAX, 8}};
  for (const auto& c : cases) {
    canvas.calls.clear();
    test::RecordingUser user;
    user.AbortAfterPolls(c.abortAfterPolls).AbortAfterProgress(c.abortAbove);
    const PdfExportRun run = ExportPersons(data, canvas, Options(), user);
    EXPECT_EQ(run.pages, c.pages) << c.abortAfterPolls;
    EXPECT_EQ(run.aborted, c.pages < 8) << c.abortAfterPolls;
    EXPECT_EQ(canvas.calls.count("page 595x842"), c.pages);
    // As many ends as beginnings: a stop must not leave a page open.
    EXPECT_EQ(canvas.calls.count("end"), c.pages);
    EXPECT_TRUE(user.ProgressRises());
    if (c.pages == 8) {
      // The progress is index * 100 / 8, so the sixth person gives 500 / 8 = 62. It starts at 0
      // and does not reach 100, because it is reported before each page.
      EXPECT_EQ(user.progress(), (QVector<int>{0, 12, 25, 37, 50, 62, 75, 87}));
      EXPECT_EQ(user.polls(), 16);
    }
  }
}

}  // namespace
}  // namespace kf::publish
