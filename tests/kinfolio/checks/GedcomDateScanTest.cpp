// The lenient date scanner of the checks and its two variants with year rules.
#include <gtest/gtest.h>

#include <QDate>

#include "kinfolio/checks/GedcomDateScan.h"

namespace kf {
namespace {

struct ScanCase {
  const char* input;
  const char* day;
  const char* month;
  const char* year;
  bool invalid;
};

void ExpectScan(const DecomposedDate& d, const ScanCase& c) {
  EXPECT_EQ(d.day, QString::fromUtf8(c.day));
  EXPECT_EQ(d.month, QString::fromUtf8(c.month));
  EXPECT_EQ(d.year, QString::fromUtf8(c.year));
  EXPECT_EQ(d.invalid, c.invalid);
}

TEST(DecomposeGedcomDate, ScannerTable) {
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
    SCOPED_TRACE(c.input);
    ExpectScan(DecomposeGedcomDate(QString::fromUtf8(c.input)), c);
  }
}

TEST(DecomposeGedcomDate, RestLosesEscapeAndQualifierOnly) {
  EXPECT_EQ(DecomposeGedcomDate(QStringLiteral("@#DJULIAN@ ABT 32 JAN 1850")).rest, QStringLiteral("32 JAN 1850"));
  EXPECT_EQ(DecomposeGedcomDate(QStringLiteral("ABT ABT 1850")).rest, QStringLiteral("ABT 1850"));
  EXPECT_EQ(DecomposeGedcomDate(QStringLiteral("12 JAN 1850")).rest, QStringLiteral("12 JAN 1850"));
}

TEST(DecomposeGedcomDate, AnyTextGivesAResult) {
  const QString longText = QString(255, u'7') + QStringLiteral(" JAN");
  const DecomposedDate d = DecomposeGedcomDate(longText);
  EXPECT_EQ(d.year, QStringLiteral("7777"));
  EXPECT_TRUE(d.day.isEmpty());
  const QString noise = QStringLiteral("@#DFRENCH R@ ") + QString(300, QChar(0xE9)) + QString(10, u'\t');
  const DecomposedDate n = DecomposeGedcomDate(noise);
  EXPECT_TRUE(n.year.isEmpty());
  EXPECT_LE(n.rest.size(), 255);
}

TEST(ScanEventDate, YearRulesOfTheDateCheck) {
  const int y = QDate::currentDate().year();
  struct Case {
    QString input;
    bool invalid;
  };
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

TEST(ScanLifeDate, NoUpperLimitButAYearAboveZero) {
  EXPECT_FALSE(ScanLifeDate(QStringLiteral("9999")).invalid);
  EXPECT_FALSE(ScanLifeDate(QStringLiteral("ABT 1850")).invalid);
  EXPECT_TRUE(ScanLifeDate(QStringLiteral("JAN 0")).invalid);
  EXPECT_TRUE(ScanLifeDate(QStringLiteral("12 JAN")).invalid);
  EXPECT_TRUE(ScanLifeDate(QStringLiteral("JAN")).invalid);
  EXPECT_EQ(YearNumber(QString()), 0);
  EXPECT_EQ(YearNumber(QStringLiteral("0850")), 850);
}

}  // namespace
}  // namespace kf
