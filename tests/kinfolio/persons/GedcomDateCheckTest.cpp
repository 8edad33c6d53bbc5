// The strict date check over the forms of its grammar, with a fixed highest year so that the table
// does not age, and once with the current year.
#include <gtest/gtest.h>

#include <QDate>

#include "kinfolio/app/GedcomDateCheck.h"

namespace kf {
namespace {

struct DateCase {
  const char* text;
  bool valid;
};

class DateForms : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateForms, VerdictAtHighestYear2020) {
  const DateCase c = GetParam();
  EXPECT_EQ(CheckGedcomDate(QString::fromUtf8(c.text), 2020).valid, c.valid) << '"' << c.text << '"';
}

const DateCase kCases[] = {
    // Year alone: the width decides the range, so no leading zeros.
    {"1", true}, {"9", true}, {"0", false}, {"10", true}, {"99", true}, {"100", true}, {"999", true},
    {"0999", false}, {"1000", true}, {"1945", true}, {"2020", true}, {"2021", false}, {"10000", false},
    {"", false}, {"   ", false}, {" 85", false}, {"12a", false},
    // Month and year.
    {"AUG 2005", true}, {"jan 1850", true}, {"Jan 1850", true}, {"JAN 5", true}, {"JAN 0", false},
    {"JAN 85", true}, {"JAN 850", true}, {"JAN 0850", false}, {"JAN 2021", false}, {"XYZ 1850", false},
    {"JAN-1850", false}, {"JAN 1850 ", false}, {"AND 1850", true}, {"TSH 1850", true}, {"ELL 5", true},
    {"VEND 1850", false},
    // Day, month and year: the day by its width, any year up to the highest one in four characters.
    {"3 MAY 1923", true}, {"5 JAN 1850", true}, {"05 JAN 1850", false}, {"0 JAN 1850", false},
    {"10 JAN 1850", true}, {"31 FEB 1850", true}, {"32 JAN 1850", false}, {"1 JAN 0850", true},
    {"1 JAN 0000", false}, {"1 JAN 2020", true}, {"1 JAN 2021", false}, {"1 jan 1850", true},
    {"1-JAN 1850", false}, {"1 JAN-1850", false}, {"1 VEND 1850", false}, {"x JAN 1850", false},
    {"1 JAN   85", true}, {"31 DEC 10000", false}, {"1 JAN 1850 ", false},
    // Qualifiers: one, upper case, before the date.
    {"AFT 22 JAN 1850", true}, {"ABT 1850", true}, {"abt 1850", false}, {"BET 1850", true},
    {"BET 1850 AND", false}, {"BET 1850 AND 1860", false}, {"EST 1850", true}, {"CAL JAN 1850", true},
    {"INT 1850", true}, {"ABT ABT 1850", false}, {"ABT ", false}, {"ABT", false},
    // Calendar escapes: each once, in the table's order, before the qualifier.
    {"@#DJULIAN@ 1 JAN 1850", true}, {"@#DJULIAN@ ABT 1850", true}, {"ABT @#DJULIAN@ 1850", false},
    {"@#DGREGORIAN@ ", false}, {"@#DGREGORIAN@ 1850", true}, {"@#DHEBREW@ TSH 1850", true},
    {"@#DFRENCH R@ 1850", true}, {"@#DROMAN@ 1850", true}, {"@#DUNKNOWN@ 1850", true},
    {"@#DGREGORIAN@ @#DJULIAN@ 1850", true}, {"@#DJULIAN@ @#DGREGORIAN@ 1850", false},
    {"@#DJULIAN@ @#DJULIAN@ 1850", false}, {"@#djulian@ 1850", false}, {"@#DJULIAN@1850", false},
    // Forty characters and more: no form.
    {"1234567890123456789012345678901234567890", false},
};
INSTANTIATE_TEST_SUITE_P(Grammar, DateForms, ::testing::ValuesIn(kCases));

TEST(DateCheck, CutsThePartsByPosition) {
  struct Parts {
    const char* text;
    const char *day, *month, *year;
  };
  const Parts cases[] = {{"12 jan 1850", "12", "jan", "1850"}, {"ABT 5 MAY 1923", "5", "MAY", "1923"},
                         {"AUG 05", "", "AUG", "05"},          {"1945", "", "", ""},
                         {"12345678901", "12", "456", "8901"}, {"", "", "", ""}};
  for (const Parts& p : cases) {
    const GedcomDateVerdict v = CheckGedcomDate(QString::fromUtf8(p.text), 2020);
    EXPECT_EQ(v.day, QString::fromUtf8(p.day)) << p.text;
    EXPECT_EQ(v.month, QString::fromUtf8(p.month)) << p.text;
    EXPECT_EQ(v.year, QString::fromUtf8(p.year)) << p.text;
  }
}

TEST(DateCheck, ReturnsTheVerdictWithTheCurrentYearAsHighest) {
  const int year = QDate::currentDate().year();
  GedcomDateVerdict v = ValidateGedcomDate(QStringLiteral("1 JAN %1").arg(year));
  EXPECT_TRUE(v.valid);
  EXPECT_EQ(v.day, "1");
  EXPECT_EQ(v.month, "JAN");
  EXPECT_EQ(v.year, QString::number(year));
  v = ValidateGedcomDate(QString::number(year + 1));
  EXPECT_FALSE(v.valid);
  EXPECT_EQ(v.month, "");
  const QString text = QStringLiteral("JAN 1850");
  EXPECT_TRUE(ValidateGedcomDate(text).valid);
  EXPECT_EQ(text, "JAN 1850");
  EXPECT_EQ(GedcomMonthCodes().size(), 39);
}

TEST(DateCheck, TheInstalledCheckIsRunAndEveryTextPassesWithoutOne) {
  SetGedcomDateValidator({});
  EXPECT_TRUE(CheckDateWithInstalled(QStringLiteral("FOO")).valid);
  SetGedcomDateValidator([](const QString& text) { return ValidateGedcomDate(text); });
  EXPECT_FALSE(CheckDateWithInstalled(QStringLiteral("FOO")).valid);
  const GedcomDateVerdict v = CheckDateWithInstalled(QStringLiteral("3 MAY 1923"));
  EXPECT_TRUE(v.valid);
  EXPECT_EQ(v.day, "3");
  EXPECT_EQ(v.month, "MAY");
  EXPECT_EQ(v.year, "1923");
  SetGedcomDateValidator({});
}

}  // namespace
}  // namespace kf
