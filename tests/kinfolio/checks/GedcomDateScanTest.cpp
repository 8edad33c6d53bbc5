// The lenient date scanner of the checks and its two variants with year rules.
#include <gtest/gtest.h>

#include <QDate>
#include <QStringList>

#include "kinfolio/checks/GedcomDateScan.h"

namespace kf {
namespace {

// Holds the lenient date scanner to fixed tables of inputs, to a slow scan written out here as a
// reference, and to the scan that works on UTF-8 bytes. A text loses its calendar escapes and one
// qualifier, then is read once from left to right into day, month and year. The verdict on the
// parts comes last. The event and life variants put their year rules on top of that verdict, so
// their tests look at little more than the invalid flag. The byte scan must agree with the text
// scan on both the parts and the verdicts.
struct ScanCase {
  const char* input;
  const char* day;
  const char* month;
  const char* year;
  bool invalid;
};

// Leaves out rest, the text that remains once the prefixes are off, which has a test of its own
// below.
void ExpectScan(const DecomposedDate& d, const ScanCase& c) {
  EXPECT_EQ(d.day, QString::fromUtf8(c.day));
  EXPECT_EQ(d.month, QString::fromUtf8(c.month));
  EXPECT_EQ(d.year, QString::fromUtf8(c.year));
  EXPECT_EQ(d.invalid, c.invalid);
}

TEST(DecomposeGedcomDate, ScannerTable) {
  // In "12/01/1850" the slash is no month character, so it ends day and month together. The digits
  // 011850 then go to the year, which is cut to 0118, and a day without a month is invalid. In
  // "BET 1800 AND 1850" the run 1800 is too long for a day and replaces the 1850 gathered later.
  const ScanCase cases[] = {
      {"", "", "", "", false},
      {"1850", "", "", "1850", false},
      {"850", "", "", "850", false},
      {"85", "85", "", "", true},  // a day without month
      {"JAN 1850", "", "JAN", "1850", false},
      {"12 JAN 1850", "12", "JAN", "1850", false},
      {"12 jan 1850", "12", "jan", "1850", false},
      {"ABT 25 JUL 1852", "25", "JUL", "1852", false},
      {"@#DJULIAN@ 12 JAN 1850", "12", "JAN", "1850", false},
      {"BET 1800 AND 1850", "", "AND", "1800", false},
      {"FROM 1800 TO 1850", "", "FROM", "1800", true},
      {"abt 1850", "", "abt", "1850", true},
      {"12 JAN 50", "12", "JAN", "50", false},
      {"31 FEB 1850", "31", "FEB", "1850", false},
      {"0 JAN 1850", "0", "JAN", "1850", true},
      {"00 JAN 1850", "00", "JAN", "1850", true},
      {"32 JAN 1850", "32", "JAN", "1850", true},
      {"12 JAN. 1850", "12", "JAN", "1850", false},
      {"12-JAN-1850", "12", "", "1850", true},
      {"12/01/1850", "12", "", "0118", true},
      {"123 JAN 1850", "", "JAN", "123", false},
      {"1850 JAN", "", "JAN", "1850", false},
      {"JAN FEB 1850", "", "JANFEB", "1850", true},
      {"12 févr 1850", "12", "f", "1850", true},
      {"@#DJULIAN@ @#DGREGORIAN@ 1850", "", "@", "1850", true},
      // Leading blanks are skipped: the day stays a day.
      {" 12 JAN 1850", "12", "JAN", "1850", false},
      {"   1850", "", "", "1850", false},
      {"@#DGREGORIAN@ @#DJULIAN@ 1850", "", "", "1850", false},  // two escapes in the table's order
      {"@#DJULIAN@", "", "@", "", true},                           // no blank after it: no escape
      {"BET 1850 AND", "", "AND", "1850", false},
      {"99999", "", "", "9999", false},
      {"12 VEND 1800", "12", "VEND", "1800", false},
      {"12 ELL 5600", "12", "ELL", "5600", false},
      {"12 JANUARY 1850", "12", "JANUARY", "1850", true},
  };
  for (const ScanCase& c : cases) {
    // Names the input in a failure, since the expectations inside ExpectScan share the same lines
    // for the whole table.
    SCOPED_TRACE(c.input);
    ExpectScan(DecomposeGedcomDate(QString::fromUtf8(c.input)), c);
  }
}

// A day out of range makes a date invalid but does not change rest. Of two qualifiers the second
// stays, because one at most is taken off.
TEST(DecomposeGedcomDate, RestLosesEscapeAndQualifierOnly) {
  EXPECT_EQ(DecomposeGedcomDate(QStringLiteral("@#DJULIAN@ ABT 32 JAN 1850")).rest, QStringLiteral("32 JAN 1850"));
  EXPECT_EQ(DecomposeGedcomDate(QStringLiteral("ABT ABT 1850")).rest, QStringLiteral("ABT 1850"));
  EXPECT_EQ(DecomposeGedcomDate(QStringLiteral("12 JAN 1850")).rest, QStringLiteral("12 JAN 1850"));
}

TEST(DecomposeGedcomDate, AnyTextGivesAResult) {
  // The 255 digits are first gathered as a day. Being more than two they move to the year, which
  // keeps four of them and leaves the day empty.
  const QString longText = QString(255, u'7') + QStringLiteral(" JAN");
  const DecomposedDate d = DecomposeGedcomDate(longText);
  EXPECT_EQ(d.year, QStringLiteral("7777"));
  EXPECT_TRUE(d.day.isEmpty());
  const QString noise = QStringLiteral("@#DFRENCH R@ ") + QString(300, QChar(0xE9)) + QString(10, u'\t');
  const DecomposedDate n = DecomposeGedcomDate(noise);
  EXPECT_TRUE(n.year.isEmpty());
  // Taking off the escape leaves 310 characters, and the removal cuts them to 255.
  EXPECT_LE(n.rest.size(), 255);
}

// The scan as first written, one text appended per character and the month looked up in a set of
// texts: the scanner that gathers its parts in buffers must give the same parts and verdicts.
DecomposedDate ReferenceScan(const QString& text) {
  DecomposedDate r;
  QString w = text;
  // Each escape is tried once, in this order, on what the one before left. Gregorian then Julian
  // are both removed, but after Julian then Gregorian the second stays, and its @ is read as a
  // month. The blank belongs to the escape.
  for (const char* e : {"@#DGREGORIAN@ ", "@#DJULIAN@ ", "@#DHEBREW@ ", "@#DFRENCH R@ ", "@#DROMAN@ ", "@#DUNKNOWN@ "})
    if (w.startsWith(QLatin1String(e))) w = w.mid(int(qstrlen(e))).left(255);
  for (const char* q : {"ABT ", "AFT ", "BEF ", "BET ", "EST ", "CAL ", "INT "})
    if (w.startsWith(QLatin1String(q))) {
      // Each qualifier is four characters long with its blank, hence the fixed 4. Stopping at the
      // first match keeps a second qualifier in the text.
      w = w.mid(4).left(255);
      break;
    }
  // Taken before the leading blanks are skipped, so rest still has them.
  r.rest = w;
  // Plain ASCII digits, where QChar::isDigit would also accept those of other scripts.
  auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
  // A leading blank would otherwise end the day before its first digit: " 12 JAN 1850" would put
  // 12 into the year and give 1218.
  qsizetype i = 0;
  while (i < w.size() && w.at(i) == u' ') ++i;
  // The flags are never reset, so the scan moves from day to month to year and does not go back.
  bool dayEnded = false, monthEnded = false;
  for (; i < w.size(); ++i) {
    const QChar c = w.at(i);
    // The character that ends the day is still looked at below, so "12JAN1850" loses no J.
    if (digit(c) && !dayEnded)
      r.day += c;
    else
      dayEnded = true;
    // Codes 58 to 122 run from the colon to z and take in @ and the square brackets. "[JAN]" is
    // therefore gathered whole as a month and later refused as an unknown code.
    if (c.unicode() >= 58 && c.unicode() <= 122 && dayEnded && !monthEnded) {
      r.month += c;
    } else {
      // A blank does not end the month, so "MA R" is joined to MAR. A digit does end it, and is
      // then the first digit of the year on the next line.
      if (c != u' ' && dayEnded && !monthEnded) monthEnded = true;
      // Other characters between the year's digits are passed over, so "18-50" gives 1850.
      if (digit(c) && dayEnded && monthEnded) r.year += c;
    }
  }
  // Three or more digits at the start are a year, and replace one found later: "123 JAN 1850" has
  // the year 123.
  if (r.day.size() > 2) {
    r.year = r.day;
    r.day.clear();
  }
  // Comes after the move above, so a year that began as a day is cut too.
  if (r.year.size() > 4) r.year.truncate(4);
  if (!r.day.isEmpty() && r.month.isEmpty()) r.invalid = true;
  // The day has at most two digits here, so toInt cannot overflow. The month's length is not
  // looked at, and 31 FEB passes.
  if (!r.day.isEmpty() && (r.day.toInt() < 1 || r.day.toInt() > 31)) r.invalid = true;
  // AND is among the codes because a BET range leaves it in the month; without it "BET 1800 AND
  // 1850" would be invalid.
  const QStringList codes = QStringLiteral("JAN FEB MAR APR MAY JUN JUL AUG SEP OCT NOV DEC VEND BRUM FRIM NIVO PLUV "
                                           "VENT GERM FLOR PRAI MESS THER FRUC COMP TSH CSH KSL TVT SHV ADR ADS NSN "
                                           "IYR SVN TMZ AAV ELL AND")
                                .split(u' ');
  QString upper = r.month;
  for (QChar& c : upper)
    if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 32);
  // An empty month passes here, which lets a year stand alone.
  if (!r.month.isEmpty() && !codes.contains(upper)) r.invalid = true;
  return r;
}

TEST(DecomposeGedcomDate, GivesWhatTheCharacterByCharacterScanGave) {
  QStringList texts{"", " ", "0", "00 JAN 1850", "31 dec 1850", "32 JAN 1850", "1 JANV 1850", "1 Jan 1850",
                    "12 MA R 18-50", "ABT 1850", "@#DJULIAN@ BEF 3 VEND 12", "@#DFRENCH R@ 1 vend 0012",
                    "  7 TSH 5770", "1850/1851", "12, JAN, 1850", QString::fromUtf8("12 FÉV 1850"), "JAN 1850",
                    "AND", "and", "BET 1850 AND 1860", "12JAN1850", "123456", "1 [JAN] 1850", "99 ~ 1850",
                    QString(300, u'9'), "EST    12   OCT    1901   "};
  // And texts drawn from the characters that matter: digits, blanks, letters of both cases, the
  // punctuation on either side of the month range, accents, and whole month codes.
  const QStringList pieces{"0", "1", "2", "3", "9", " ", " ", "J", "a", "n", "Z", "z", "{", "|", ":", "@", ",", "-",
                           "/", QString::fromUtf8("é"), QString::fromUtf8("É"), "JAN", "vend", "ABT ", "AND", "\t"};
  // A fixed seed draws the same texts on each run, so a failure can be repeated.
  quint32 seed = 12345;
  // The unsigned product wraps at 32 bits as intended. The upper half is used because the low bits
  // of such a generator repeat after few steps.
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (int k = 0; k < 20000; ++k) {
    QString t;
    const int n = int(next() % 12);
    for (int j = 0; j < n; ++j) t += pieces[int(next() % pieces.size())];
    texts << t;
  }
  for (const QString& t : texts) {
    const DecomposedDate want = ReferenceScan(t), got = DecomposeGedcomDate(t);
    // ASSERT stops at the first text that differs instead of reporting thousands.
    ASSERT_EQ(got.day, want.day) << t.toStdString();
    ASSERT_EQ(got.month, want.month) << t.toStdString();
    ASSERT_EQ(got.year, want.year) << t.toStdString();
    ASSERT_EQ(got.invalid, want.invalid) << t.toStdString();
    ASSERT_EQ(got.rest, want.rest) << t.toStdString();
  }
}

TEST(ScanEventDate, YearRulesOfTheDateCheck) {
  // Read once, so the table and the calls agree even if the year changes during the run.
  const int y = QDate::currentDate().year();
  struct Case {
    QString input;
    bool invalid;
  };
  // An empty text is accepted, but a text with parts needs a year from 1 to the given one. "JAN"
  // has none and "JAN 0" has zero, so both are refused.
  const Case cases[] = {
      {QString(), false},
      {QString::number(y), false},
      {QString::number(y + 1), true},
      {QStringLiteral("JAN 0"), true},
      {QStringLiteral("0000"), true},
      {QStringLiteral("JAN"), true},
      {QStringLiteral("12 JAN"), true},
      {QStringLiteral("BET 1800 AND 1850"), false},
      {QStringLiteral("FROM 1800 TO 1850"), true},
      {QStringLiteral("ABT 32 JAN 1850"), true},
      {QStringLiteral(" 12 JAN 1850"), false},
      {QStringLiteral("99999"), true},  // cut to 9999, after this year
      {QStringLiteral("12 févr 1850"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input.toStdString());
    EXPECT_EQ(ScanEventDate(c.input, y).invalid, c.invalid);
  }
}

// 9999 passes here, while the event check refuses it as later than the current year.
TEST(ScanLifeDate, NoUpperLimitButAYearAboveZero) {
  EXPECT_FALSE(ScanLifeDate(QStringLiteral("9999")).invalid);
  EXPECT_FALSE(ScanLifeDate(QStringLiteral("ABT 1850")).invalid);
  EXPECT_TRUE(ScanLifeDate(QStringLiteral("JAN 0")).invalid);
  EXPECT_TRUE(ScanLifeDate(QStringLiteral("12 JAN")).invalid);
  EXPECT_TRUE(ScanLifeDate(QStringLiteral("JAN")).invalid);
  EXPECT_EQ(YearNumber(QString()), 0);
  // The leading zero does not make the number octal.
  EXPECT_EQ(YearNumber(QStringLiteral("0850")), 850);
}

// The byte scan of the row checks must find what the text scan finds, over dates built from every
// kind of part: escapes and qualifiers (also twice), leading blanks, days in and out of range,
// month words in any case, spaced out or unknown, split years, accents, and long texts.
TEST(ScanDateFacts, FindsWhatTheTextScanFinds) {
  // The four lists combine to 10 * 9 * 10 * 11 = 9900 texts. The day "7" and the month "F" have no
  // blank after them, so they run into the next part.
  const char* const heads[] = {"", "@#DJULIAN@ ", "@#DGREGORIAN@ @#DJULIAN@ ", "ABT ", "BEF ", "BET ", "ABT ABT ",
                               "  ", "@#DFRENCH R@ EST ", "abt "};
  const char* const days[] = {"", "1 ", "01 ", "31 ", "32 ", "0 ", "123 ", "12345 ", "7"};
  const char* const months[] = {"", "JAN ", "jan ", "Vend ", "J A N ", "JANUARY ", "XYZ ", "é ", "AND ", "F"};
  const char* const years[] = {"", "1850", "0", "0000", "18 50", "12345", "2999", "1850 AND 1860", "1850/51",
                               "Ö1850", "- 1850"};
  // Fixed, so that 2999 is a later year whatever the clock says.
  const int currentYear = 2026;
  int compared = 0;
  auto compare = [&](const QString& text) {
    SCOPED_TRACE(text.toStdString());
    // Kept in a variable because Rest is given the same bytes again after the scan.
    const QByteArray utf8 = text.toUtf8();
    const DateFacts f = ScanDateFacts(utf8.constData(), int(utf8.size()));
    const DecomposedDate d = DecomposeGedcomDate(text);
    EXPECT_EQ(f.Rest(utf8.constData()), d.rest);
    EXPECT_EQ(f.YearText(), d.year);
    EXPECT_EQ(f.year, YearNumber(d.year));
    EXPECT_EQ(f.hasDay, !d.day.isEmpty());
    EXPECT_EQ(f.hasMonth, !d.month.isEmpty());
    EXPECT_EQ(f.invalid, d.invalid);
    // BreaksYearRules judges the year alone, so the scan's own verdict is joined to it. False
    // leaves out the upper limit, as for life dates; true compares with the year passed in.
    EXPECT_EQ(f.invalid || f.BreaksYearRules(false, 0), ScanLifeDate(text).invalid);
    EXPECT_EQ(f.invalid || f.BreaksYearRules(true, currentYear), ScanEventDate(text, currentYear).invalid);
    ++compared;
  };
  for (const char* h : heads)
    for (const char* dd : days)
      for (const char* m : months)
        for (const char* y : years) compare(QString::fromUtf8(h) + QString::fromUtf8(dd) + QString::fromUtf8(m) + QString::fromUtf8(y));
  // Beyond 255 characters the scan is cut: in ASCII, and with accents (counted as characters).
  for (const QString& tail : {QString(300, u'x'), QString(300, u'\u00e9'), QString(140, u'\u00e9') + QStringLiteral(" 1850"),
                              QStringLiteral("1850") + QString(260, u' ') + QStringLiteral("1900")})
    for (const char* h : {"", "ABT ", "@#DJULIAN@ BEF "}) {
      compare(QString::fromUtf8(h) + QStringLiteral("12 JAN ") + tail);
      compare(QString::fromUtf8(h) + tail);
    }
  // The loops make 9900 comparisons and the long texts 24 more. This fails if a changed list
  // quietly drops many of them.
  EXPECT_GT(compared, 9000);
}

}  // namespace
}  // namespace kf
