// GEDCOM import: character sets, continuation lines, levels, ids and bad input.
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include "GedcomTestUtil.h"
#include "kinfolio/gedcom/format/GedcomCharset.h"
#include "platform/system/Cp1252.h"

namespace kf::gedcom {
namespace {

using test::FindRow;
using test::Import;
using test::ImportResult;
using test::Ged;

// An absent person gives a marker text instead of a null dereference. The marker differs from an
// empty field, so a check that expects an empty text still fails when the person has no row at
// all.
QString PersonText(const ImportResult& r, qint64 id, int field) {
  const db::Row* row = FindRow(r.tables.persons, id);
  return row ? RowText(*row, field) : QStringLiteral("<no person>");
}

// The 48 pairs of the reader's ANSEL conversion, each prefix with its letters and the Windows-1252
// bytes they become.
TEST(GedcomAnsel, TheFortyEightPairsGiveTheirLetters) {
  struct Row {
    unsigned char prefix;
    const char* letters;
    // Must hold one byte for each entry of letters, in the same order, because the loop below
    // stops at the end of letters alone.
    const char* bytes;
  };
  const Row table[] = {
      {0x7E, "Nn", "\xD1\xF1"},
      {0xE1, "AEIOUaeiou", "\xC0\xC8\xCC\xD2\xD9\xE0\xE8\xEC\xF2\xF9"},
      {0xE2, "AEIOUYaeiouy", "\xC1\xC9\xCD\xD3\xDA\xDD\xE1\xE9\xED\xF3\xFA\xFD"},
      {0xE3, "AEIOUaeiou", "\xC2\xCA\xCE\xD4\xDB\xE2\xEA\xEE\xF4\xFB"},
      {0xF0, "Cc", "\xC7\xE7"},
      {0xE8, "AEIOUYaeiouy", "\xC4\xCB\xCF\xD6\xDC\x9F\xE4\xEB\xEF\xF6\xFC\xFF"},
  };
  // Counted over the whole table, so that a letter lost from a row fails the test even though each
  // remaining pair still passes: 2 + 10 + 12 + 10 + 2 + 12 = 48.
  int pairs = 0;
  for (const Row& r : table) {
    for (int i = 0; r.letters[i]; ++i, ++pairs) {
      // ANSEL writes the mark before its letter, so the input is the prefix and then the letter.
      // The bytes E1 41, a grave and an A, must decode to the same text as the single Windows-1252
      // byte C0, which is À.
      const QByteArray in = QByteArray(1, char(r.prefix)) + r.letters[i];
      EXPECT_EQ(DecodeAnsel(in), DecodeCp1252(QByteArray(1, r.bytes[i]))) << std::hex << int(r.prefix) << r.letters[i];
    }
  }
  EXPECT_EQ(pairs, 48);
}

TEST(GedcomAnsel, RestOfTheTable) {
  // Some inputs are split into two literals because a C++ hex escape takes every hex digit that
  // follows it: "\xE4a" would be one escape, E4A, not the byte E4 and an a. Letters such as n and
  // u are no hex digits and end the escape by themselves.
  const struct {
    QByteArray in;
    // Where two marks precede one letter, the first is composed with it and the second follows as
    // a combining character: E2 E8 u gives ú and then U+0308.
    QString out;
  } cases[] = {
      {"~a", QStringLiteral("~a")},                    // only ~N and ~n are pairs
      {"\xE4n\xE4" "a", QStringLiteral("ñã")},          // E4 is the ANSEL tilde
      {"\xE9" "c", QStringLiteral("č")},                // caron
      {"\xEA" "a", QStringLiteral("å")},                // ring
      {"\xE2\xE8u", QStringLiteral("ú\u0308")},        // two marks on one letter, in their order
      {"\xA5\xB2\xB5\xC7\xA6", QStringLiteral("ÆøæßŒ")},  // special letters
      {"\xA1\xB1\xC3\xB9", QStringLiteral("Łł©£")},
      {"a\xE1", QStringLiteral("a \u0300")},            // a mark without its letter stands on a blank
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeAnsel(c.in), c.out) << c.in.toHex().toStdString();
}

// Accented names through the whole import, in every character set the reader knows.
TEST(GedcomCharsets, AccentedNamesComeOutRight) {
  // Stops right after the NAME tag, so that each case can append the name in the bytes of its own
  // character set. The names written with plain accents rely on narrow literals being UTF-8.
  const QByteArray body = "0 @I1@ INDI\n1 NAME ";
  const struct {
    const char* what;
    QByteArray file;
    // The set the reader must report. Where the header has no CHAR line it has to come from the
    // bytes: valid UTF-8 gives Utf8, while a lone C9 before an m cannot be UTF-8 and gives Cp1252.
    Charset charset;
  } cases[] = {
      {"ANSEL", "0 HEAD\n1 CHAR ANSEL\n" + body + "\xE2" "Emile /Lef\xE1" "evre/\n0 TRLR\n", Charset::Ansel},
      {"ANSI", "0 HEAD\n1 CHAR ANSI\n" + body + "\xC9mile /Lef\xE8vre/\n0 TRLR\n", Charset::Cp1252},
      {"UTF-8", "0 HEAD\n1 CHAR UTF-8\n" + body + "Émile /Lefèvre/\n0 TRLR\n", Charset::Utf8},
      {"UTF-8 mark", "\xEF\xBB\xBF" "0 HEAD\n" + body + "Émile /Lefèvre/\n0 TRLR\n", Charset::Utf8},
      {"no CHAR, UTF-8 bytes", "0 HEAD\n" + body + "Émile /Lefèvre/\n0 TRLR\n", Charset::Utf8},
      {"no CHAR, ANSI bytes", "0 HEAD\n" + body + "\xC9mile /Lef\xE8vre/\n0 TRLR\n", Charset::Cp1252},
      // Letters followed by their combining marks, as macOS writes UTF-8.
      {"UTF-8 decomposed", "0 HEAD\n1 CHAR UTF-8\n" + body + "E\xCC\x81mile /Lefe\xCC\x80vre/\n0 TRLR\n", Charset::Utf8},
  };
  // All seven files spell the same name, so one pair of expected texts serves them all. A count of
  // 0 replaced characters also shows that the decomposed letters were composed before they were
  // fitted to Windows-1252, since a bare combining mark has no place there.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ImportResult r = Import(c.file);
    ASSERT_TRUE(r.report.ok);
    EXPECT_EQ(r.report.charset, c.charset);
    EXPECT_EQ(PersonText(r, 1, pf::Given), QStringLiteral("Émile"));
    EXPECT_EQ(PersonText(r, 1, pf::Surname), QStringLiteral("Lefèvre"));
    EXPECT_EQ(r.report.charsReplaced, 0);
  }
  // UTF-16 is built apart from the table because every character takes two bytes, including those
  // of the tags and line ends.
  const QString text = QStringLiteral("0 HEAD\n1 CHAR UNICODE\n0 @I1@ INDI\n1 NAME Émile /Lefèvre/\n0 TRLR\n");
  for (bool le : {true, false}) {
    // The byte order mark comes first and tells the two orders apart: FF FE for the low byte
    // first, FE FF for the high byte first.
    QByteArray bytes = le ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    for (QChar ch : text) {
      // É is U+00C9, so lo is C9 and hi is 00. The file holds C9 00 in the little-endian round and
      // 00 C9 in the big-endian one.
      const char lo = char(ch.unicode() & 0xFF), hi = char(ch.unicode() >> 8);
      bytes.append(le ? lo : hi).append(le ? hi : lo);
    }
    const ImportResult r = Import(bytes);
    ASSERT_TRUE(r.report.ok);
    EXPECT_EQ(PersonText(r, 1, pf::Surname), QStringLiteral("Lefèvre")) << (le ? "UTF-16LE" : "UTF-16BE");
  }
}

TEST(GedcomCharsets, CharactersOutsideWindows1252AreReplacedAndCounted) {
  // ANSEL grave on y, Polish L, Greek and Chinese letters: none is in Windows-1252.
  const ImportResult ansel = Import("0 HEAD\n1 CHAR ANSEL\n0 @I1@ INDI\n1 NAME \xE1y /\xA1" "odz/\n0 TRLR\n");
  // The grave and the y decode to one letter, ỳ, which falls back to y. With the Ł of the surname,
  // which falls back to L, that makes the two replacements counted below.
  EXPECT_EQ(PersonText(ansel, 1, pf::Given), QStringLiteral("y"));
  EXPECT_EQ(PersonText(ansel, 1, pf::Surname), QStringLiteral("Lodz"));
  EXPECT_EQ(ansel.report.charsReplaced, 2);
  // Ō keeps its base letter, while Ω and the two Chinese characters have none to fall back on and
  // become question marks: 1 + 1 + 2 = 4. The euro sign is in Windows-1252, so it stays and is not
  // counted.
  const ImportResult utf8 = Import(Ged({"0 @I1@ INDI", "1 NAME Ōta Ω /中村/", "1 NOTE €"}));
  EXPECT_EQ(PersonText(utf8, 1, pf::Given), QStringLiteral("Ota ?"));
  EXPECT_EQ(PersonText(utf8, 1, pf::Surname), QStringLiteral("??"));
  EXPECT_EQ(PersonText(utf8, 1, pf::Note), QStringLiteral("€"));
  EXPECT_EQ(utf8.report.charsReplaced, 4);
  EXPECT_TRUE(ImportSummaryText(utf8.report, "/x/a.ged", "a", false)
                  .contains(QLatin1String("- 4 characters that the database cannot hold were replaced.")));
}

// A mark on a letter that has no composed form keeps the letter and drops the mark alone, in every
// character set; UTF-16 text is composed as UTF-8 is.
TEST(GedcomCharsets, MarksWithoutAComposedLetterAreDroppedAlone) {
  const QString decomposed = QStringLiteral("0 HEAD\n1 CHAR UNICODE\n0 @I1@ INDI\n1 NAME Ame\u0301lie /Lefe\u0300vre/\n0 TRLR\n");
  QByteArray utf16("\xFF\xFE");
  // Low byte first, to match the FF FE mark above. The combining marks become characters of their
  // own in the file, so the reader has to join them to the e before them.
  for (QChar ch : decomposed) utf16.append(char(ch.unicode() & 0xFF)).append(char(ch.unicode() >> 8));
  const ImportResult u16 = Import(utf16);
  EXPECT_EQ(PersonText(u16, 1, pf::Given), QStringLiteral("Amélie"));
  EXPECT_EQ(PersonText(u16, 1, pf::Surname), QStringLiteral("Lefèvre"));
  EXPECT_EQ(u16.report.charsReplaced, 0);

  const struct {
    const char* what;
    QByteArray file;
  } cases[] = {
      {"ANSEL", "0 HEAD\n1 CHAR ANSEL\n0 @I1@ INDI\n1 NAME \xE4q /X/\n0 TRLR\n"},    // tilde on q
      {"UTF-8", Ged({"0 @I1@ INDI", QStringLiteral("1 NAME q\u0303 /X/")})},
  };
  // Unicode has no single character for q with a tilde, so composing leaves the mark alone behind
  // its letter. The q must survive and the mark count as one replacement; a question mark in its
  // place would fail the first check.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ImportResult r = Import(c.file);
    EXPECT_EQ(PersonText(r, 1, pf::Given), QStringLiteral("q"));
    EXPECT_EQ(r.report.charsReplaced, 1);
  }
}

// What real files carry: several names, notes, parent families and objects in one record.
TEST(GedcomFidelity, TheFirstNameWithATextIsThePersons) {
  // The first NAME with a text wins, not the first NAME: in the third case "1 NAME" and "1 NAME
  // //" are passed over for Ann Roe, whose NICK is kept while Nan's is not. An empty NAME after a
  // full one clears nothing. An NSFX line beats the suffix after the surname, so III replaces Jr.
  // With no text anywhere, the nickname of the empty name is still kept.
  const struct {
    QStringList lines;
    const char *given, *surname, *suffix, *nickname;
  } cases[] = {
      {{"1 NAME Gerald Rudolph /Ford/ Jr", "1 NAME Gerald R /Jr/", "2 TYPE aka"}, "Gerald Rudolph", "Ford", "Jr", ""},
      {{QStringLiteral("1 NAME Agnès ou Havoïse /de CORNOUAILLES/"), "1 NAME"}, "Agnès ou Havoïse", "de CORNOUAILLES", "", ""},
      {{"1 NAME", "1 NAME //", "1 NAME Ann /Roe/", "2 NICK Annie", "1 NAME Nan", "2 NICK Nan"}, "Ann", "Roe", "", "Annie"},
      {{"1 NAME John /Smith/ Jr", "2 NSFX III"}, "John", "Smith", "III", ""},
      {{"1 NAME //", "2 NICK Only"}, "", "", "", "Only"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines.join(" | ").toStdString());
    const ImportResult r = Import(Ged(QStringList{"0 @I1@ INDI"} + c.lines));
    // An empty expected text matches a field that was never set, because Qt compares null and
    // empty strings as equal.
    EXPECT_EQ(PersonText(r, 1, pf::Given), QString::fromUtf8(c.given));
    EXPECT_EQ(PersonText(r, 1, pf::Surname), QString::fromUtf8(c.surname));
    EXPECT_EQ(PersonText(r, 1, pf::Suffix), QString::fromUtf8(c.suffix));
    EXPECT_EQ(PersonText(r, 1, pf::Nickname), QString::fromUtf8(c.nickname));
  }
}

TEST(GedcomFidelity, AllNotesAreKeptInTheirOrder) {
  // The pointed note's own CONT line and the empty NOTE line are there to tell the two separators
  // apart. A blank line stands between notes, a single line break stands inside one, and a NOTE
  // without text adds neither text nor separator.
  const ImportResult r = Import(Ged({
      "0 @N1@ NOTE pointed", "1 CONT note", "0 @I1@ INDI", "1 NOTE first", "1 NOTE @N1@", "1 NOTE", "1 NOTE third",
      "1 BIRT", "2 NOTE a", "2 NOTE @N1@", "0 @F1@ FAM", "1 NOTE f1", "1 NOTE f2", "0 @S1@ SOUR", "1 NOTE s1",
      "1 NOTE @N1@", "0 @I2@ INDI", "1 OBJE", "2 FILE a.jpg", "2 NOTE o1", "2 NOTE o2",
  }));
  ASSERT_TRUE(r.report.ok);
  EXPECT_EQ(PersonText(r, 1, pf::Note), QStringLiteral("first\n\npointed\nnote\n\nthird"));
  // The same pointed note is used by a person, an event and a source, so each kind of record has
  // to resolve the pointer and join in the same way.
  EXPECT_EQ(RowText(r.tables.events[0], ef::Note), QStringLiteral("a\n\npointed\nnote"));
  EXPECT_EQ(RowText(*FindRow(r.tables.families, 1), ff::Note), QStringLiteral("f1\n\nf2"));
  EXPECT_EQ(RowText(*FindRow(r.tables.sources, 1), sf::Note), QStringLiteral("s1\n\npointed\nnote"));
  EXPECT_EQ(RowText(r.tables.multimedia[0], mf::Note), QStringLiteral("o1\n\no2"));
}

TEST(GedcomFidelity, TheBirthFamilyIsTheParentFamily) {
  // Each family is known by its father: F1 gives 8, F2 gives 9, and F3 has no husband. The
  // families point at persons who stand after them, so the links cannot be settled in one pass
  // down the lines.
  const QStringList families = {"0 @F1@ FAM", "1 HUSB @I8@", "0 @F2@ FAM", "1 HUSB @I9@", "0 @F3@ FAM",
                                "0 @I8@ INDI", "0 @I9@ INDI"};
  const struct {
    QStringList lines;
    // A link without PEDI counts as one of birth, and the first birth link wins. In the first case
    // F1 is therefore taken before F3, though F3 says "birth" outright. The value is read without
    // regard to case, as "Birth" in the second case shows.
    qint64 famc, father;
    // Counts the links to held families that are not the birth family. With no birth link, the
    // family chosen as parent family is counted too, so one foster link gives 1. A link to F99,
    // which the file does not hold, is neither chosen nor counted here.
    int others;
  } cases[] = {
      {{"1 FAMC @F2@", "2 PEDI adopted", "1 FAMC @F1@", "1 FAMC @F3@", "2 PEDI birth"}, 1, 8, 2},
      {{"1 FAMC @F2@", "2 PEDI Birth", "1 FAMC @F1@"}, 2, 9, 1},
      {{"1 FAMC @F2@"}, 2, 9, 0},
      // No family of birth: the first adoptive or foster family is the parent family, still counted.
      {{"1 FAMC @F2@", "2 PEDI foster"}, 2, 9, 1},
      {{"1 FAMC @F1@", "2 PEDI adopted", "1 FAMC @F2@", "2 PEDI sealing"}, 1, 8, 2},
      {{"1 FAMC @F99@", "2 PEDI adopted", "1 FAMC @F2@", "2 PEDI adopted"}, 2, 9, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines.join(" | ").toStdString());
    const ImportResult r = Import(Ged(families + QStringList{"0 @I1@ INDI"} + c.lines));
    const db::Row& p = *FindRow(r.tables.persons, 1);
    EXPECT_EQ(RowNumber(p, pf::Famc), c.famc);
    EXPECT_EQ(RowNumber(p, pf::Father_id), c.father);
    EXPECT_EQ(r.report.otherParentFamilies, c.others);
    // The two sides are compared as booleans, so the remark must be present when there are such
    // links and absent when there are none. The singular wording is looked for at exactly 1.
    EXPECT_EQ(ImportSummaryText(r.report, "/x/a.ged", "a", false)
                  .contains(c.others == 1 ? QStringLiteral("- 1 link to a family other than the birth family")
                                          : QStringLiteral("- %1 links to a family other than the birth family").arg(c.others)),
              c.others > 0);
  }
}

// A pointer to a record that the file does not hold is counted wherever it stands, once per line,
// and the summary says so in both languages.
TEST(GedcomFidelity, EveryPointerToAMissingRecordIsCounted) {
  // One record or more of each kind that a pointer can name, with no broken pointer among them, so
  // that every count below comes from the case's own lines.
  const QStringList held = {"0 @I1@ INDI", "0 @I2@ INDI", "0 @F1@ FAM", "1 HUSB @I1@", "1 WIFE @I2@",
                            "0 @S1@ SOUR", "0 @R1@ REPO", "0 @N1@ NOTE text", "0 @O1@ OBJE", "1 FILE a.jpg"};
  const struct {
    QStringList lines;
    // Held targets are mixed in to show that they are not counted. In the first case I77 and I78
    // are missing and I2 is held, which gives 2. A second HUSB counts like the first. Lines after
    // the trailer are not read, so the pointer to I99 there gives 0.
    int missing;
  } cases[] = {
      {{"0 @F2@ FAM", "1 HUSB @I1@", "1 CHIL @I77@", "1 CHIL @I78@", "1 CHIL @I2@"}, 2},
      {{"0 @F2@ FAM", "1 HUSB @I70@", "1 WIFE @I71@", "1 HUSB @I72@"}, 3},
      {{"0 @I3@ INDI", "1 FAMC @F9@", "1 FAMS @F8@", "1 FAMS @F1@", "1 SOUR @S9@", "1 BIRT", "2 SOUR @S8@"}, 4},
      {{"0 @I3@ INDI", "1 NOTE @N9@", "1 OBJE @O9@", "1 NOTE @N1@", "1 OBJE @O1@", "0 @S2@ SOUR", "1 REPO @R9@"}, 3},
      {{"0 @I3@ INDI", "1 FAMC @F1@", "1 SOUR @S1@", "0 TRLR", "0 @F4@ FAM", "1 CHIL @I99@"}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines.join(" | ").toStdString());
    const ImportResult r = Import(Ged(held + c.lines));
    ASSERT_TRUE(r.report.ok);
    EXPECT_EQ(r.report.missingPointers, c.missing);
    const QString en = ImportSummaryText(r.report, "/x/a.ged", "a", false);
    const QString fr = ImportSummaryText(r.report, "/x/a.ged", "a", true);
    // The plural line must appear with the exact count and must not appear for 0 or 1, hence the
    // comparison with missing > 1.
    EXPECT_EQ(en.contains(QStringLiteral("- %1 pointers to records missing from the file were left empty.").arg(c.missing)),
              c.missing > 1);
    EXPECT_EQ(fr.contains(QStringLiteral("- %1 renvois à des enregistrements absents du fichier ont été laissés vides.")
                              .arg(c.missing)),
              c.missing > 1);
    // The bare word is looked for as well, so that without a missing pointer the summary does not
    // mention pointers in any wording.
    EXPECT_EQ(en.contains(QStringLiteral("pointer")), c.missing > 0);
    EXPECT_EQ(fr.contains(QStringLiteral("renvoi")), c.missing > 0);
  }
  // The children that a family names and the file holds keep their parents; the others are only counted.
  const ImportResult r = Import(Ged(held + QStringList{"0 @F2@ FAM", "1 HUSB @I1@", "1 CHIL @I77@", "1 CHIL @I2@"}));
  // I2 has no FAMC line of its own: the CHIL line of F2 alone gives the link. The pointer to I77
  // creates no person, so the size stays at 2.
  EXPECT_EQ(RowNumber(*FindRow(r.tables.persons, 2), pf::Famc), 2);
  EXPECT_EQ(r.tables.persons.size(), 2);
}

TEST(GedcomFidelity, DivorceFiledStaysDivorceFiled) {
  // DIVORCE is a long form stored as DIV, while DIVF, a divorce that was only filed, must not be
  // folded into it. The two divorces of the one family are both kept, without merging.
  const ImportResult r = Import(Ged({"0 @I1@ INDI", "0 @I2@ INDI", "0 @F1@ FAM", "1 HUSB @I1@", "1 WIFE @I2@",
                                         "1 DIVF", "2 DATE 1910", "1 DIV", "1 DIVORCE"}));
  QStringList tags;
  for (const db::Row& e : r.tables.events) tags << RowText(e, ef::Event);
  EXPECT_EQ(tags, QStringList({"DIVF", "DIV", "DIV"}));
}

// A note pointed at by many persons is joined and fitted once; past the stated cap of stored text
// the file is refused, in both languages, before its rows pile up.
TEST(GedcomFidelity, PointedNotesAreSharedAndTheStoredTextIsCapped) {
  // The ü is added through a CONC line, so the shared text has to be joined and then fitted to
  // Windows-1252 before the persons receive it: 200 letters and one accented one in each of the 50
  // rows.
  QStringList lines = {"0 @N1@ NOTE " + QString(200, QLatin1Char('n')), "1 CONC " + QStringLiteral("ü")};
  for (int i = 1; i <= 50; ++i) lines << QStringLiteral("0 @I%1@ INDI").arg(i) << "1 NOTE @N1@";
  const ImportResult small = Import(Ged(lines));
  ASSERT_TRUE(small.report.ok);
  for (const db::Row& p : small.tables.persons) EXPECT_EQ(RowText(p, pf::Note), QString(200, QLatin1Char('n')) + u'ü');

  // 150 KB of note for each of 2,000 persons: 300 MB of text.
  QByteArray big = "0 HEAD\n1 CHAR UTF-8\n0 @N1@ NOTE x\n";
  // The file stays small while the text it asks for is huge. 640 pieces of 240 letters and the
  // leading x make 153,601 characters, and 2,000 persons pointing at them need 307,202,000, above
  // 256 MB (268,435,456), from a file of less than a quarter of a megabyte.
  const QByteArray piece = "1 CONC " + QByteArray(240, 'y') + "\n";
  for (int i = 0; i < 640; ++i) big += piece;
  for (int i = 1; i <= 2000; ++i) big += "0 @I" + QByteArray::number(i) + "@ INDI\n1 NOTE @N1@\n";
  big += "0 TRLR\n";
  const ImportResult refused = Import(big);
  EXPECT_FALSE(refused.report.ok);
  // A refused import hands back no persons, not the ones it had reached before the cap.
  EXPECT_TRUE(refused.tables.persons.isEmpty());
  EXPECT_TRUE(refused.report.errorEn.contains(QLatin1String("more than 256 MB"))) << refused.report.errorEn.toStdString();
  EXPECT_TRUE(refused.report.errorFr.contains(QLatin1String("plus de 256 Mo"))) << refused.report.errorFr.toStdString();
}

TEST(GedcomContinuation, ConcJoinsWithoutBlankContBreaksNotesAndBlanksFields) {
  // The blanks in these lines matter. One blank separates the tag from its value, so "2 CONT
  // indented" keeps a leading blank, and the two blanks after the comma of the title are part of
  // the text. A CONT without a value gives an empty line in a note.
  const ImportResult r = Import(Ged({
      "0 @I1@ INDI", "1 NOTE abc", "2 CONC def", "2 CONT ghi", "2 CONT", "2 CONT  indented",
      "1 BIRT", "2 NOTE first", "3 CONC second", "2 SOUR @S4@", "3 CONT page 12",
      "0 @F1@ FAM", "1 NOTE fam", "2 CONT ily",
      "0 @S4@ SOUR", "1 TITL Parish register", "2 CONT of Lyon", "2 CONC ,  1850", "1 NOTE src", "2 CONC note",
      "0 @R1@ REPO", "1 NAME Archives", "1 ADDR 1 rue Haute", "2 CONT Paris", "1 PHON 0102",
  }));
  ASSERT_TRUE(r.report.ok);
  EXPECT_EQ(PersonText(r, 1, pf::Note), QStringLiteral("abcdef\nghi\n\n indented"));
  ASSERT_EQ(r.tables.events.size(), 1);
  EXPECT_EQ(RowText(r.tables.events[0], ef::Note), QStringLiteral("firstsecond"));
  // The CONT under the SOUR line must not run into the pointer: the event stores the source's id,
  // 4, and nothing of "page 12". The source itself stands further down the file.
  EXPECT_EQ(RowText(r.tables.events[0], ef::Source), QStringLiteral("4"));
  EXPECT_EQ(RowText(*FindRow(r.tables.families, 1), ff::Note), QStringLiteral("fam\nily"));
  const db::Row& s = *FindRow(r.tables.sources, 4);
  // A title is a one-line field, so its CONT becomes a blank where a note would get a line break.
  // CONC still joins with nothing between: "Lyon" and ",  1850".
  EXPECT_EQ(RowText(s, sf::Title), QStringLiteral("Parish register of Lyon,  1850"));
  EXPECT_EQ(RowText(s, sf::Note), QStringLiteral("srcnote"));
  const db::Row& repo = *FindRow(r.tables.repositories, 1);
  EXPECT_EQ(RowText(repo, rf::Address), QStringLiteral("1 rue Haute Paris"));
  EXPECT_EQ(RowText(repo, rf::Phone), QStringLiteral("0102"));
}

TEST(GedcomLevels, DetailsBelongToTheLineDirectlyAbove) {
  // Several details stand where a reader that looked only at tags would misplace them: a DATE
  // under NAME, a DATE under PLAC, a PLAC under CHAN. The date of the family's CHAN comes last,
  // where it could overwrite that of the divorce.
  const ImportResult r = Import(Ged({
      "0 @I1@ INDI", "1 NAME John /Smith/", "2 DATE 1800", "2 NPFX Dr", "1 BIRT", "2 DATE 12 jan 1850",
      "2 PLAC Lyon", "3 DATE 1999", "1 CHAN", "2 DATE 1 JAN 2000", "2 PLAC nowhere", "1 OCCU Farmer",
      "1 EVEN", "2 TYPE Military service", "2 TYPE Other", "1 CHRA", "2 DATE 1900", "1 CHR", "2 DATE 1901",
      "0 @I2@ INDI", "1 NAME Ann /Roe/",
      "0 @F1@ FAM", "1 HUSB @I1@", "1 WIFE @I2@", "1 NOTE family", "1 MARR", "2 DATE 1 MAY 1900",
      "2 NOTE at the church", "1 DIV", "2 DATE 1910", "1 CHAN", "2 DATE 5 JUN 2001",
  }));
  ASSERT_TRUE(r.report.ok);
  // The person's field keeps the date as typed, while the event row further down holds the same
  // date in capitals, 12 JAN 1850. The 1999 below PLAC reaches neither.
  EXPECT_EQ(PersonText(r, 1, pf::Birth_date), QStringLiteral("12 jan 1850"));  // as read
  EXPECT_EQ(PersonText(r, 1, pf::Birth_place), QStringLiteral("Lyon"));
  EXPECT_EQ(PersonText(r, 1, pf::Prefix), QStringLiteral("Dr"));
  EXPECT_EQ(PersonText(r, 1, pf::Change_date), QStringLiteral("1 JAN 2000"));
  EXPECT_EQ(RowText(*FindRow(r.tables.families, 1), ff::Note), QStringLiteral("family"));

  QStringList events;
  // The brackets make empty fields visible in a failed comparison. The texts are passed together
  // in one call to arg, which fills their places at once, so a percent sign inside one text is not
  // taken for the place of the next.
  for (const db::Row& e : r.tables.events)
    events << QStringLiteral("%1 %2 [%3] [%4] %5 [%6] [%7]")
                  .arg(RowNumber(e, ef::Person_id)).arg(RowText(e, ef::Event), RowText(e, ef::Date_ev),
                       RowText(e, ef::Place)).arg(RowNumber(e, ef::Spouse))
                  .arg(RowText(e, ef::Libelle), RowText(e, ef::Note));
  // Events of persons come first and those of families after them. A marriage is stored under the
  // husband with the wife as spouse, 1 and 2 here. An occupation puts its value in the label, and
  // of the two TYPE lines of the EVEN the first is kept.
  EXPECT_EQ(events, QStringList({
                        "1 BIRT [12 JAN 1850] [Lyon] 0 [] []",
                        "1 OCCU [] [] 0 [Farmer] []",
                        "1 EVEN [] [] 0 [Military service] []",
                        "1 CHRA [1900] [] 0 [] []",
                        "1 CHR [1901] [] 0 [] []",
                        "1 MARR [1 MAY 1900] [] 2 [] [at the church]",
                        "1 DIV [1910] [] 2 [] []",
                    }));
}

TEST(GedcomPersons, NamesSexParentsAndObjects) {
  // Kept in a variable because it is read twice: through the import here, and through ReaderRows
  // at the end of the test.
  const QByteArray file = Ged({
      "0 @F3@ FAM", "1 HUSB @I5@", "1 WIFE @I6@", "0 @I5@ INDI", "0 @I6@ INDI",
      "0 @I1@ INDI", "1 NAME John /Smith/", "1 SEX U", "1 FAMC @F3@",
      "0 @I2@ INDI", "1 NAME John", "1 SEX MALE", "1 OBJE", "2 FORM jpg", "2 FILE a.jpg", "1 OBJE", "2 FILE b.jpg",
      "3 FORM png", "3 TITL Bee",
      "0 @I3@ INDI", "1 NAME /Smith/", "1 OBJE", "2 FILE c.jpg", "1 CHAN", "2 DATE 1 JAN 2000",
      "0 @I4@ INDI", "1 NAME John /Smith", "1 FAMC @F99@",
  });
  const ImportResult r = Import(file);
  ASSERT_TRUE(r.report.ok);
  EXPECT_EQ(PersonText(r, 1, pf::Given), QStringLiteral("John"));
  EXPECT_EQ(PersonText(r, 1, pf::Surname), QStringLiteral("Smith"));
  EXPECT_EQ(PersonText(r, 2, pf::Given), QStringLiteral("John"));
  EXPECT_EQ(PersonText(r, 2, pf::Surname), QString());
  EXPECT_EQ(PersonText(r, 3, pf::Given), QString());
  EXPECT_EQ(PersonText(r, 4, pf::Surname), QStringLiteral("Smith"));
  // Both an unknown letter (U) and a missing SEX line give a question mark. "MALE" is cut to its
  // first letter, which happens to be the right one, and the cut is counted further down.
  EXPECT_EQ(PersonText(r, 1, pf::Sex), QStringLiteral("?"));
  EXPECT_EQ(PersonText(r, 2, pf::Sex), QStringLiteral("M"));
  EXPECT_EQ(PersonText(r, 3, pf::Sex), QStringLiteral("?"));
  EXPECT_EQ(RowNumber(*FindRow(r.tables.persons, 1), pf::Famc), 3);
  // No CHIL line of F3 names person 1, so the parents follow from the child's own FAMC line.
  EXPECT_EQ(RowNumber(*FindRow(r.tables.persons, 1), pf::Father_id), 5);
  EXPECT_EQ(RowNumber(*FindRow(r.tables.persons, 1), pf::Mother_id), 6);
  EXPECT_EQ(RowNumber(*FindRow(r.tables.persons, 4), pf::Famc), 0);  // F99 is not in the file
  EXPECT_EQ(r.report.missingPointers, 1);
  EXPECT_EQ(r.report.textsCut, 1);  // "MALE" in the one-character field

  // Every object gives a row; the person's own fields hold the record's last object, wherever it
  // stands.
  ASSERT_EQ(r.tables.multimedia.size(), 3);
  // This object has its FORM and TITL one level deeper, under FILE, and they must be read there as
  // well as directly under OBJE.
  EXPECT_EQ(RowText(r.tables.multimedia[1], mf::Form), QStringLiteral("png"));
  EXPECT_EQ(RowText(r.tables.multimedia[1], mf::Title), QStringLiteral("Bee"));
  EXPECT_EQ(RowNumber(r.tables.multimedia[2], mf::Person_id), 3);
  EXPECT_EQ(PersonText(r, 2, pf::File_objet), QStringLiteral("b.jpg"));
  EXPECT_EQ(PersonText(r, 2, pf::Form_objet), QStringLiteral("png"));
  EXPECT_EQ(PersonText(r, 3, pf::File_objet), QStringLiteral("c.jpg"));

  // The reader gives the empty family last, with id 0.
  const ImportResult given = test::ReaderRows(file);
  ASSERT_EQ(given.tables.families.size(), 2);
  EXPECT_EQ(RowNumber(given.tables.families.last(), ff::Family_id), 0);
  EXPECT_EQ(r.tables.families.size(), 2);
  EXPECT_EQ(r.report.families, 1);  // the file's family; the empty one is no family of the file
}

TEST(GedcomIds, CrossReferencesWithoutNumberOrRepeatedGetNewIdsAndLinksFollow) {
  // The id comes from the number in the cross-reference while that is free. I1 takes 1, P1 would
  // take 1 again and gets 2, and IND has no number and gets 3. The HUSB and WIFE pointers must
  // follow the new ids, which makes the parents 2 and 3.
  const ImportResult r = Import(Ged({
      "0 @I1@ INDI", "1 NAME First /One/", "1 FAMC @F1@",
      "0 @P1@ INDI", "1 NAME Second /One/",
      "0 @IND@ INDI", "1 NAME Third /Nobody/",
      "0 @F1@ FAM", "1 HUSB @P1@", "1 WIFE @IND@", "1 CHIL @I1@",
  }));
  ASSERT_TRUE(r.report.ok);
  ASSERT_EQ(r.tables.persons.size(), 3);
  EXPECT_EQ(PersonText(r, 1, pf::Given), QStringLiteral("First"));
  EXPECT_EQ(PersonText(r, 2, pf::Given), QStringLiteral("Second"));
  EXPECT_EQ(PersonText(r, 3, pf::Given), QStringLiteral("Third"));
  EXPECT_EQ(r.report.recordsRenumbered, 2);
  const db::Row& child = *FindRow(r.tables.persons, 1);
  EXPECT_EQ(RowNumber(child, pf::Father_id), 2);
  EXPECT_EQ(RowNumber(child, pf::Mother_id), 3);
}

// Long cross-references, alike but for their last characters, each name their own record; one that
// names no record is counted as missing.
TEST(GedcomIds, LongCrossReferencesAlikeButForTheirEndAreToldApart) {
  const ImportResult r = Import(Ged({
      "0 @PERSON_OF_THE_TREE_A@ INDI", "1 NAME Husband /Long/", "1 FAMS @FAMILY_OF_THE_TREE_A@",
      "0 @PERSON_OF_THE_TREE_B@ INDI", "1 NAME Wife /Long/",
      "0 @PERSON_OF_THE_TREE_C@ INDI", "1 NAME Child /Long/", "1 FAMC @FAMILY_OF_THE_TREE_A@",
      "0 @FAMILY_OF_THE_TREE_A@ FAM", "1 HUSB @PERSON_OF_THE_TREE_A@", "1 WIFE @PERSON_OF_THE_TREE_B@",
      "1 CHIL @PERSON_OF_THE_TREE_C@", "1 CHIL @PERSON_OF_THE_TREE_D@",
  }));
  ASSERT_TRUE(r.report.ok);
  ASSERT_EQ(r.tables.persons.size(), 3);
  // None of these cross-references has a number, so the three persons and the family all get new
  // ids, in the order of the file. Only PERSON_OF_THE_TREE_D names no record.
  EXPECT_EQ(r.report.recordsRenumbered, 4);
  EXPECT_EQ(r.report.missingPointers, 1);
  EXPECT_EQ(PersonText(r, 1, pf::Given), QStringLiteral("Husband"));
  EXPECT_EQ(PersonText(r, 2, pf::Given), QStringLiteral("Wife"));
  const db::Row& child = *FindRow(r.tables.persons, 3);
  EXPECT_EQ(RowText(child, pf::Given), QStringLiteral("Child"));
  EXPECT_EQ(RowNumber(child, pf::Famc), 1);
  EXPECT_EQ(RowNumber(child, pf::Father_id), 1);
  EXPECT_EQ(RowNumber(child, pf::Mother_id), 2);
}

// A file large enough to be read on several threads, with the cases of the two tests above spread
// through it: repeated and long cross-references, families before and after their persons, pointers
// to records the file does not hold, objects of families, records after the trailer. Every person's
// id, name and parents, and every family object's holder, are those of a model built with the file.
TEST(GedcomIds, ALargeFileKeepsEveryLinkWhereverItsRecordsStand) {
  // Must be a multiple of 300, so that the last run of persons is followed by its families, and of
  // 3, since each family takes three persons: 20,000 families in all.
  constexpr int kPersons = 60000;
  QByteArray file = "0 HEAD\n1 CHAR UTF-8\n";
  QHash<qint64, QString> given;                          // id -> given name
  QHash<qint64, std::pair<qint64, qint64>> parents;      // child id -> father, mother
  QHash<QString, qint64> familyHolder;                   // object file -> holder
  // New ids continue after the highest number in use, in the order of the file, so the model
  // counts up from there: the repeated I7919 becomes 60001, and the long husband and child after
  // I10007 become 60002 and 60003.
  qint64 nextPerson = kPersons, nextFamily = kPersons / 3;  // ids of the renumbered records
  int renumbered = 0, missing = 0;
  // Letters only: a long cross-reference without digits is always renumbered.
  const auto letters = [](int n) {
    // Writes n in base 26 with the lowest digit first, so different numbers give different tags:
    // 10007 leaves 23, 20 and 14 and becomes XUO.
    QByteArray s;
    for (; n > 0; n /= 26) s += char('A' + n % 26);
    return s;
  };
  const auto family = [&](int f) {
    // Family f takes the persons 3f-2, 3f-1 and 3f, so family 2 joins 4 and 5 as the parents of 6.
    // The person loop derives the same links from the child's number, and the two must agree.
    const int husband = 3 * f - 2, wife = 3 * f - 1, child = 3 * f;
    file += "0 @F" + QByteArray::number(f) + "@ FAM\n1 HUSB @I" + QByteArray::number(husband) + "@\n1 WIFE @I" +
            QByteArray::number(wife) + "@\n1 CHIL @I" + QByteArray::number(child) + "@\n";
    // The numbers start at 125000, far beyond the persons written, so these children surely do not
    // exist. Families 5000, 10000, 15000 and 20000 give four missing pointers.
    if (f % 5000 == 0) {
      file += "1 CHIL @I" + QByteArray::number(2 * kPersons + f) + "@\n";
      ++missing;
    }
    // An object of a family is held by the husband in the tables. The file name carries the
    // family's number, which makes it a unique key for the check at the end.
    if (f % 4000 == 1) {
      const QString name = QStringLiteral("fam%1.jpg").arg(f);
      file += "1 OBJE\n2 FILE " + name.toUtf8() + "\n";
      familyHolder.insert(name, husband);
    }
  };
  for (int i = 1; i <= kPersons; ++i) {
    // The first families stand before their persons, the others after each run of 300 persons.
    if (i == 1)
      for (int f = 1; f <= 50; ++f) family(f);
    // Everyone is given the sex M, wives included, so the mothers expected below can only come
    // from the WIFE lines.
    file += "0 @I" + QByteArray::number(i) + "@ INDI\n1 NAME G" + QByteArray::number(i) + " /S/\n1 SEX M\n";
    given.insert(i, QStringLiteral("G%1").arg(i));
    if (i % 3 == 0) {
      file += "1 FAMC @F" + QByteArray::number(i / 3) + "@\n";
      parents.insert(i, {i - 2, i - 1});
    }
    // Written straight after the first record of that number. The repeat has a name of its own and
    // no parents in the model, so a pointer that went to it instead of the first record would show
    // in the checks.
    if (i % 7919 == 0) {  // the same cross-reference again: pointers name the first
      file += "0 @I" + QByteArray::number(i) + "@ INDI\n1 NAME Again" + QByteArray::number(i) + "\n";
      given.insert(++nextPerson, QStringLiteral("Again%1").arg(i));
      ++renumbered;
    }
    if (i % 10007 == 0) {  // a couple and a child of long cross-references
      const QByteArray tag = letters(i);
      const QByteArray husband = "@PERSON_OF_THE_LONG_TREE_" + tag + "@";
      const QByteArray child = "@PERSON_OF_THE_LONG_TREE_" + tag + "_CHILD@";
      const QByteArray fam = "@FAMILY_OF_THE_LONG_TREE_" + tag + "@";
      file += "0 " + husband + " INDI\n1 NAME Long" + tag + "\n";
      const qint64 husbandId = ++nextPerson;
      given.insert(husbandId, QString::fromLatin1("Long" + tag));
      // The child names its family before that family's record appears, and its cross-reference
      // begins with the whole of the husband's tag, so a comparison cut short would confuse the
      // two.
      file += "0 " + child + " INDI\n1 NAME Child" + tag + "\n1 FAMC " + fam + "\n";
      const qint64 childId = ++nextPerson;
      given.insert(childId, QString::fromLatin1("Child" + tag));
      file += "0 " + fam + " FAM\n1 HUSB " + husband + "\n1 WIFE @I" + QByteArray::number(i) + "@\n1 CHIL " + child + "\n";
      ++nextFamily;
      parents.insert(childId, {husbandId, i});
      renumbered += 3;
    }
    // At person 300 this writes the families 51 to 100, at 600 those from 101 to 200, and so on to
    // 20,000. The lower bound of 51 keeps the 50 families written at the start from being
    // repeated.
    if (i % 300 == 0)
      for (int f = std::max(51, (i - 300) / 3 + 1); f <= i / 3; ++f) family(f);
  }
  // A record after the trailer must leave no trace: no row, and no effect on the new ids, which
  // would start above 65000 if its number were taken into account.
  file += "0 TRLR\n0 @I" + QByteArray::number(kPersons + 5000) + "@ INDI\n1 NAME Beyond\n";

  const ImportResult r = test::ReaderRows(file);
  ASSERT_TRUE(r.report.ok);
  EXPECT_TRUE(r.report.trailerSeen);
  EXPECT_EQ(r.report.recordsRenumbered, renumbered);
  EXPECT_EQ(r.report.missingPointers, missing);
  EXPECT_EQ(r.report.families, int(nextFamily));
  // The size is checked first and stops the test when it differs. Together with the lookup of each
  // id below, it shows that no record was lost or added.
  ASSERT_EQ(r.tables.persons.size(), given.size());
  int checkedParents = 0;
  for (const db::Row& row : r.tables.persons) {
    const qint64 id = RowNumber(row, pf::Person_id);
    ASSERT_TRUE(given.contains(id)) << id;
    EXPECT_EQ(RowText(row, pf::Given), given.value(id)) << id;
    // A person outside the model's links must hold 0 for both parents, so a link given to the
    // wrong person fails here too.
    const auto p = parents.value(id, {0, 0});
    EXPECT_EQ(RowNumber(row, pf::Father_id), p.first) << id;
    EXPECT_EQ(RowNumber(row, pf::Mother_id), p.second) << id;
    if (p.first) ++checkedParents;
  }
  // Counts the rows that have a father, so a child of the model that never came up with its
  // parents is noticed.
  EXPECT_EQ(checkedParents, parents.size());
  QHash<QString, qint64> holders;
  for (const db::Row& row : r.tables.multimedia) holders.insert(RowText(row, mf::File_name), RowNumber(row, mf::Person_id));
  // Comparing the whole maps catches a lost object, an extra one and a wrong holder in one check.
  EXPECT_EQ(holders, familyHolder);
}

TEST(GedcomBadInput, EndsCleanly) {
  QByteArray binary(4096, '\0');
  // The seed is fixed, so the same bytes are tried at each run and a failure can be repeated.
  QRandomGenerator gen(7);
  for (char& c : binary) c = char(gen.bounded(256));
  // Set after the random fill, so that the input holds a zero byte whatever the generator gave.
  binary[1] = '\0';
  for (const auto& [what, bytes] : std::initializer_list<std::pair<const char*, QByteArray>>{
           {"empty", QByteArray()}, {"blank", QByteArray(" \r\n\n")}, {"binary", binary},
           {"text", QByteArray("Dear all,\nhere is my family tree.\n")}}) {
    const ImportResult r = Import(bytes);
    EXPECT_FALSE(r.report.ok) << what;
    EXPECT_FALSE(r.report.errorEn.isEmpty()) << what;
    EXPECT_FALSE(r.report.errorFr.isEmpty()) << what;
    EXPECT_TRUE(r.tables.persons.isEmpty()) << what;
  }
}

// Lines below level 0 before the first record belong to no record: they are passed over and the
// records after them are read.
TEST(GedcomBadInput, LinesBeforeTheFirstRecordBelongToNoRecord) {
  // The stray lines stand ahead of the header itself. They imitate a name, a note and a citation,
  // which would need a current record to be stored in.
  const QByteArray bytes = "1 NAME Stray /Line/\n2 NOTE below nothing\n2 SOUR @S1@\n" +
                           Ged({"0 @I1@ INDI", "1 NAME Ann /Vert/", "1 BIRT", "2 PLAC Lyon"});
  const ImportResult r = Import(bytes);
  ASSERT_TRUE(r.report.ok) << r.report.errorEn.toStdString();
  ASSERT_EQ(r.tables.persons.size(), 1);
  EXPECT_EQ(PersonText(r, 1, pf::Surname), QStringLiteral("Vert"));
  EXPECT_EQ(PersonText(r, 1, pf::Birth_place), QStringLiteral("Lyon"));
}

TEST(GedcomBadInput, LineEndsTrailerLevelsAndLongLines) {
  const QStringList body = {"0 @I1@ INDI", "1 NAME Ann /Roe/", "1 BIRT", "2 DATE 1900", "1 OBJE", "2 FILE a.jpg",
                            "0 @F1@ FAM", "1 WIFE @I1@", "1 MARR", "2 PLAC Lyon"};
  // Built once with plain line feeds. The variants below are made from these bytes, so they differ
  // from it in their line ends alone.
  const QByteArray lf = Ged(body);
  const ImportResult base = Import(lf);
  ASSERT_TRUE(base.report.ok);
  QByteArray crlf = lf, cr = lf;
  crlf.replace("\n", "\r\n");
  cr.replace('\n', '\r');
  QByteArray noEnd = lf;
  noEnd.chop(1);
  for (const QByteArray& variant : {crlf, cr, noEnd}) {
    const ImportResult r = Import(variant);
    // Every table is compared with that of the plain file, so a stray carriage return left in any
    // field shows up.
    for (LogicalTable t : kAllTables) EXPECT_EQ(r.tables.of(t), base.tables.of(t)) << LogicalTableName(t).toStdString();
  }

  // No trailer: everything is read, the last pending object included, and the summary says so.
  const ImportResult open = Import(Ged(body, "UTF-8", false));
  EXPECT_FALSE(open.report.trailerSeen);
  EXPECT_EQ(open.tables.multimedia, base.tables.multimedia);
  EXPECT_EQ(open.tables.events, base.tables.events);
  EXPECT_TRUE(ImportSummaryText(open.report, "/x/a.ged", "a", false).contains(QLatin1String("no trailer line")));

  // Levels that jump, lines without a level, and lines of 10,000 characters.
  const QString huge(10000, QLatin1Char('x'));
  // "3 DATE", "5 BIRT" and "99 X" have a level, if an odd one, and are passed over without being
  // counted. "not a line" has none and is the one unreadable line. The name is cut to its field's
  // 50 characters and counted, while the note keeps all 10,000.
  const ImportResult odd = Import(Ged({"0 @I1@ INDI", "1 NAME " + huge + " /Roe/", "3 DATE 1900", "1 NOTE " + huge,
                                           "not a line", "5 BIRT", "0 @I2@ INDI", "99 X", "1 NAME Bob"}));
  ASSERT_TRUE(odd.report.ok);
  EXPECT_EQ(odd.tables.persons.size(), 2);
  EXPECT_EQ(PersonText(odd, 1, pf::Given).size(), 50);
  EXPECT_EQ(PersonText(odd, 1, pf::Note).size(), 10000);
  EXPECT_EQ(odd.report.textsCut, 1);
  EXPECT_EQ(odd.report.unreadableLines, 1);
  EXPECT_EQ(PersonText(odd, 2, pf::Given), QStringLiteral("Bob"));
}

TEST(GedcomReader, ProgressAndSummary) {
  kf::test::RecordingUser user;
  const ImportResult r =
      Import(Ged({"0 @I1@ INDI", "0 @I2@ INDI", "0 @F1@ FAM", "0 @F2@ FAM", "0 @S1@ SOUR", "0 @R1@ REPO"}), &user);
  // Each pass's status and its counter at 0, then the counter after every row; a poll every 64 rows.
  // The families' counter ends where the summary's count is: the empty family is not counted.
  QStringList seen;
  using Said = kf::test::RecordingUser::Said;
  // Only status texts and counter values are kept, as one list, so the order between them is
  // tested as well. "1:2" stands for counter 1 at the value 2.
  for (const Said& s : user.said()) {
    if (s.kind == Said::Status) seen << s.text;
    if (s.kind == Said::Count) seen << QStringLiteral("%1:%2").arg(s.counter).arg(s.value);
  }
  // The passes are compared with the program's own status text for a database named Test; the
  // wording itself is checked at the end of this test.
  const auto status = [](ImportPass pass) { return ImportPassStatusText(pass, false, QStringLiteral("Test")); };
  // The events pass still announces itself and sets its counter to 0, though the file has no
  // events to count.
  EXPECT_EQ(seen, QStringList({status(ImportPass::Families), "0:0", "0:1", "0:2", status(ImportPass::Persons), "1:0", "1:1", "1:2",
                               status(ImportPass::Events), "2:0", status(ImportPass::Sources), "3:0", "3:1",
                               status(ImportPass::Repositories), "4:0", "4:1"}));
  // None of the five passes comes near 64 rows, so the polls stay at five in all.
  EXPECT_EQ(user.polls(), 5);
  ASSERT_EQ(r.tables.families.size(), 3);  // the empty family is written all the same
  // The comparison is exact, down to the blanks before line breaks and the two blanks before the
  // database's name. One source and one repository take the singular, and zero events the plural.
  EXPECT_EQ(ImportSummaryText(r.report, QStringLiteral("/home/a/My tree-2006.ged"), QStringLiteral("My tree-2006"), false),
            QStringLiteral("The Gedcom file\n\"/home/a/My tree-2006.ged\" \nhas been imported.\n\nIt made reference to : \n- "
                           "2 persons,\n- 2 families,\n- 0 events,\n- 1 source,\n- 1 repository. \n\n"
                           "You can now open the database  \"My tree-2006.kfo\""));
  EXPECT_EQ(ImportPassStatusText(ImportPass::Families, false, QStringLiteral("Tree")),
            QStringLiteral("Importing families from \"Tree.ged\""));
  EXPECT_EQ(ImportPassStatusText(ImportPass::Events, true, QStringLiteral("Tree")),
            QStringLiteral("Importation événements du fichier  \"Tree.ged\""));
}

}  // namespace
}  // namespace kf::gedcom
