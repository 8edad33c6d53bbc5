// The strict date check over the forms of the GEDCOM 5.5 date grammar, with a fixed highest year so
// that the table does not age, and once with the current year.
#include <gtest/gtest.h>

#include <QDate>

#include "kinfolio/app/GedcomDateCheck.h"

namespace kf {
namespace {

// One row of the table: a UTF-8 date text and whether the strict check must accept it. Blanks in
// the text count, since the check does not trim: "1945" passes and "1945 " fails.
struct DateCase {
  const char* text;
  bool valid;
};

// Each row runs as a test of its own, so one wrong verdict is reported without hiding the rows
// after it.
class DateForms : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateForms, VerdictAtHighestYear2020) {
  const DateCase c = GetParam();
  // The struct has no printer, so the message carries the text itself; the quotes make leading and
  // trailing blanks visible in a failure.
  EXPECT_EQ(CheckGedcomDate(QString::fromUtf8(c.text), 2020).valid, c.valid) << '"' << c.text << '"';
}

// Several rows come in pairs on both sides of a limit. The day is held to the calendar's longest
// month and not to the named one: "31 FEB 1850" passes, "32 JAN 1850" fails, and the French
// calendar stops at 30. A dual year is measured by its first part, so at 2020 "2020/21" passes and
// "2021/22" fails, and exactly two digits must follow the slash. In a range both ends must hold:
// "BET 1700 AND 2021" fails by its second year alone.
const DateCase kCases[] = {
    // Year alone: one to four digits, from 1 to the highest year.
    {"1", true}, {"9", true}, {"0", false}, {"10", true}, {"99", true}, {"100", true}, {"999", true},
    {"0999", true}, {"1000", true}, {"1945", true}, {"2020", true}, {"2021", false}, {"10000", false},
    {"", false}, {"   ", false}, {" 85", false}, {"12a", false}, {"1945 ", false}, {"19 45", false},
    // Month and year: the Gregorian months, in any case.
    {"AUG 2005", true}, {"jan 1850", true}, {"Jan 1850", true}, {"JAN 5", true}, {"JAN 0", false},
    {"JAN 85", true}, {"JAN 850", true}, {"JAN 0850", true}, {"JAN 2021", false}, {"XYZ 1850", false},
    {"JAN-1850", false}, {"JAN 1850 ", false}, {"JAN  1850", false}, {"AND 1850", false},
    {"TSH 1850", false}, {"VEND 1850", false},
    // Day, month and year.
    {"3 MAY 1923", true}, {"5 JAN 1850", true}, {"05 JAN 1850", true}, {"0 JAN 1850", false},
    {"10 JAN 1850", true}, {"31 FEB 1850", true}, {"32 JAN 1850", false}, {"1 JAN 0850", true},
    {"1 JAN 0000", false}, {"1 JAN 2020", true}, {"1 JAN 2021", false}, {"1 jan 1850", true},
    {"1-JAN 1850", false}, {"1 JAN-1850", false}, {"1 VEND 1850", false}, {"x JAN 1850", false},
    {"1 JAN   85", false}, {"31 DEC 10000", false}, {"1 JAN 1850 ", false}, {"123 JAN 1850", false},
    {"1 1850", false}, {"JAN 1 1850", false},
    // Dual years and B.C.: the Gregorian calendar's; the mark lifts the highest year.
    {"1700/01", true}, {"12 FEB 1700/01", true}, {"MAR 1699/00", true}, {"1700/1", false},
    {"1700/011", false}, {"1700/", false}, {"2020/21", true}, {"2021/22", false},
    {"@#DJULIAN@ 1700/01", false}, {"44 B.C.", true}, {"44B.C.", true}, {"15 MAR 44 B.C.", true},
    {"3000 B.C.", true}, {"@#DJULIAN@ 44 B.C.", true}, {"44 BC", false}, {"44 B.C", false},
    {"44 B.C. ", false}, {"@#DHEBREW@ 44 B.C.", false},
    // Approximated dates and one-sided ranges and periods: upper-case keywords.
    {"AFT 22 JAN 1850", true}, {"ABT 1850", true}, {"abt 1850", false}, {"EST 1850", true},
    {"CAL JAN 1850", true}, {"BEF 1850", true}, {"TO 1710", true}, {"FROM 1700", true},
    {"ABT ABT 1850", false}, {"ABT ", false}, {"ABT", false}, {"ABT  1850", false},
    {"ABT 2021", false}, {"ABOUT 1850", false},
    // Ranges and periods between two dates.
    {"BET 1700 AND 1710", true}, {"BET 1 JAN 1700 AND FEB 1710", true}, {"FROM 1700 TO 1710", true},
    {"FROM 12 MAR 1700 TO 1 APR 1710", true}, {"BET 1850", false}, {"BET 1850 AND", false},
    {"BET 1850 AND ", false}, {"BET AND 1850", false}, {"BET 1850 TO 1860", false},
    {"FROM 1700 AND 1710", false}, {"FROM 1700 TO", false}, {"FROM TO 1710", false},
    {"BET 1700 AND 2021", false}, {"ABT 1700 AND 1710", false}, {"1700 TO 1710", false},
    // Interpreted dates and phrases.
    {"INT 1850 (about the time of the flood)", true}, {"INT 3 MAY 1923 (spring)", true},
    {"(about the time of the flood)", true}, {"(x)", true}, {"INT 1850", false}, {"INT 1850 ()", false},
    {"INT 1850 (spring", false}, {"INT 1850(spring)", false}, {"()", false}, {"(spring", false},
    {"1850 (spring)", false}, {"INT (spring)", false},
    // Calendar escapes: one before a date, with that calendar's months; or once before the keyword.
    {"@#DJULIAN@ 1 JAN 1850", true}, {"@#DJULIAN@ ABT 1850", true}, {"ABT @#DJULIAN@ 1850", true},
    {"@#DGREGORIAN@ ", false}, {"@#DGREGORIAN@ 1850", true}, {"@#DHEBREW@ TSH 1850", true},
    // The Hebrew year runs 3761 years ahead: at most 5781 in 2020.
    {"@#DHEBREW@ 1 NSN 5781", true}, {"@#DHEBREW@ 5782", false}, {"@#DHEBREW@ JAN 5780", false},
    {"@#DHEBREW@ 30 ELL 5600", true},
    {"@#DFRENCH R@ 12 VEND 3", true}, {"@#DFRENCH R@ COMP 12", true}, {"@#DFRENCH R@ 1 JAN 3", false},
    {"@#DFRENCH R@ 31 VEND 3", false}, {"@#DFRENCH R@ 1850", true}, {"@#DROMAN@ 1850", true},
    {"@#DUNKNOWN@ 1850", true}, {"@#DGREGORIAN@ @#DJULIAN@ 1850", false},
    {"@#DJULIAN@ @#DGREGORIAN@ 1850", false}, {"@#DJULIAN@ @#DJULIAN@ 1850", false},
    {"@#djulian@ 1850", false}, {"@#DJULIAN@1850", false}, {"@#DFRENCH@ 1850", false},
    {"BET @#DJULIAN@ 1700 AND @#DGREGORIAN@ 1710", true}, {"@#DJULIAN@ BET 1700 AND 1710", true},
    {"@#DJULIAN@ BET @#DJULIAN@ 1700 AND 1710", false}, {"FROM @#DFRENCH R@ 1 VEND 3 TO 1800", true},
    {"@#DJULIAN@ (phrase)", false},
    // Forty characters and more of digits: no form.
    {"1234567890123456789012345678901234567890", false},
};
// The generated test names end in the row's index, counted from 0, so a row put in the middle
// renumbers those after it; a filter that picks a case by number then runs another one.
INSTANTIATE_TEST_SUITE_P(Grammar, DateForms, ::testing::ValuesIn(kCases));

// Checks the parts alone, not the verdict. They are given as written, without folding case or
// dropping zeros: "jan" stays lower case and "05" keeps its zero.
TEST(DateCheck, GivesThePartsOfTheFirstDate) {
  struct Parts {
    const char* text;
    const char *day, *month, *year;
  };
  // A part the first date lacks is empty and is not filled from the second: "BET 1700 AND 3 MAY
  // 1710" gives the year 1700 with no day or month. Keywords and calendar escapes belong to no
  // part, a dual year stays whole as "1700/01", and a text of eleven digits gives no parts at all.
  const Parts cases[] = {{"12 jan 1850", "12", "jan", "1850"},
                         {"ABT 5 MAY 1923", "5", "MAY", "1923"},
                         {"AUG 05", "", "AUG", "05"},
                         {"1945", "", "", "1945"},
                         {"BET 1700 AND 3 MAY 1710", "", "", "1700"},
                         {"@#DFRENCH R@ 12 VEND 3", "12", "VEND", "3"},
                         {"1 FEB 1700/01", "1", "FEB", "1700/01"},
                         {"12345678901", "", "", ""},
                         {"", "", "", ""}};
  for (const Parts& p : cases) {
    const GedcomDateVerdict v = CheckGedcomDate(QString::fromUtf8(p.text), 2020);
    // A null and an empty QString compare equal, so a part never set passes as "" too.
    EXPECT_EQ(v.day, QString::fromUtf8(p.day)) << p.text;
    EXPECT_EQ(v.month, QString::fromUtf8(p.month)) << p.text;
    EXPECT_EQ(v.year, QString::fromUtf8(p.year)) << p.text;
  }
}

TEST(DateCheck, ReturnsTheVerdictWithTheCurrentYearAsHighest) {
  // This entry point takes no highest year, so the test builds its texts around today's. Were it
  // 2020, "1 JAN 2020" would sit on the limit and pass, and "2021" would be one past it and fail.
  const int year = QDate::currentDate().year();
  GedcomDateVerdict v = ValidateGedcomDate(QStringLiteral("1 JAN %1").arg(year));
  EXPECT_TRUE(v.valid);
  EXPECT_EQ(v.day, "1");
  EXPECT_EQ(v.month, "JAN");
  EXPECT_EQ(v.year, QString::number(year));
  v = ValidateGedcomDate(QString::number(year + 1));
  EXPECT_FALSE(v.valid);
  // The refused text names no month, so the JAN of the earlier verdict must be gone from the
  // reused variable.
  EXPECT_EQ(v.month, "");
  // Kept in a variable so that it can be compared after the call: the check must leave its
  // argument as it was.
  const QString text = QStringLiteral("JAN 1850");
  EXPECT_TRUE(ValidateGedcomDate(text).valid);
  EXPECT_EQ(text, "JAN 1850");
  // Adding or removing a month code changes this size, so the number has to move together with the
  // list.
  EXPECT_EQ(GedcomMonthCodes().size(), 39);
}

// The installed check is state shared by the whole process, so this test sets it before each part
// and clears it at the end.
TEST(DateCheck, TheInstalledCheckIsRunAndEveryTextPassesWithoutOne) {
  // An empty function means no check: even "FOO", which is no date in any form, counts as valid.
  SetGedcomDateValidator({});
  EXPECT_TRUE(CheckDateWithInstalled(QStringLiteral("FOO")).valid);
  SetGedcomDateValidator([](const QString& text) { return ValidateGedcomDate(text); });
  // The same text is now refused, which shows that the verdict comes from the installed function.
  EXPECT_FALSE(CheckDateWithInstalled(QStringLiteral("FOO")).valid);
  // The parts must come through as well as the verdict, so a wrapper that passed on only the yes
  // or no would fail here.
  const GedcomDateVerdict v = CheckDateWithInstalled(QStringLiteral("3 MAY 1923"));
  EXPECT_TRUE(v.valid);
  EXPECT_EQ(v.day, "3");
  EXPECT_EQ(v.month, "MAY");
  EXPECT_EQ(v.year, "1923");
  // Only EXPECT checks stand above, and they do not leave the test when they fail, so this line is
  // still reached. An ASSERT there could return early and leave the check installed for later
  // tests.
  SetGedcomDateValidator({});
}

}  // namespace
}  // namespace kf
