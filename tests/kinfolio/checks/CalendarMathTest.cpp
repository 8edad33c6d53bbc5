// The calendar's arithmetic: month layouts, weekdays and the Julian Day conversions.
#include <gtest/gtest.h>

#include "kinfolio/checks/CalendarMath.h"

namespace kf {
namespace {

TEST(LayoutOfMonth, WeekRowsFirstWeekdayAndLength) {
  struct Case {
    qint64 year;
    int month, firstWeekday, length, weekRows;
  };
  // Weekdays run from 0 for Sunday to 6 for Saturday. The week rows are the blanks before the
  // first day plus the length, divided by 7 and rounded up: October 2004 gives 5 + 31 = 36 cells,
  // hence 6 rows.
  const Case cases[] = {
      {2009, 2, 0, 28, 4},   // a common February beginning on a Sunday
      {2004, 2, 0, 29, 5},
      {2004, 10, 5, 31, 6},  // begins on a Friday
      {2004, 4, 4, 30, 5},
      {1582, 1, 5, 31, 6},
      {1582, 10, 5, 31, 6},
      {2000, 1, 6, 31, 6},
      {1900, 2, 4, 28, 5},   // 1900 is no leap year
      {2000, 2, 2, 29, 5},
      {9999, 12, 3, 31, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1-%2").arg(c.year).arg(c.month).toStdString());
    const MonthLayout l = LayoutOfMonth(c.year, c.month);
    EXPECT_EQ(l.firstWeekday, c.firstWeekday);
    // October 1582 must come out with its full 31 days, since the Gregorian rules are carried back
    // without a gap.
    EXPECT_EQ(l.length, c.length);
    EXPECT_EQ(l.weekRows, c.weekRows);
  }
}

TEST(LayoutOfMonth, AgreesWithTheDayNumbersForEveryMonthFrom1582) {
  // Because 7 shares no factor with 400, the 1203 years sampled still meet each position of the
  // 400-year leap cycle.
  for (qint64 y = 1582; y <= 9999; y += 7)
    for (int m = 1; m <= 12; ++m)
      ASSERT_EQ(LayoutOfMonth(y, m).firstWeekday, WeekdayOf({y, m, 1})) << y << "-" << m;
}

TEST(JulianDayNumber, KnownDatesAndBack) {
  struct Case {
    CivilDate date;
    qint64 jdn;
    int weekday;
  };
  const Case cases[] = {
      {{2000, 1, 1}, 2451545, 6}, {{1728, 8, 25}, 2352436, 3}, {{1712, 8, 28}, 2346595, 0},
      {{1, 1, 1}, 1721426, 1},    {{9999, 12, 31}, 5373484, 5}, {{1582, 10, 15}, 2299161, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(FormatCivilDate(c.date).toStdString());
    EXPECT_EQ(JulianDayNumber(c.date), c.jdn);
    EXPECT_EQ(WeekdayOf(c.date), c.weekday);
    // The inverse is checked on the same pairs, so both directions must agree on each date.
    EXPECT_EQ(DateOfJulianDayNumber(c.jdn), c.date);
  }
}

TEST(DateOfJulianDate, HalfDaysAndRange) {
  EXPECT_EQ(DateOfJulianDate(2451545), (CivilDate{2000, 1, 1}));
  // A Julian day begins at noon, so midnight falls on the half: 2451544.5 already belongs to 1
  // January, 2451544.4 still to 31 December.
  EXPECT_EQ(DateOfJulianDate(2451544.5), (CivilDate{2000, 1, 1}));
  EXPECT_EQ(DateOfJulianDate(2451544.4), (CivilDate{1999, 12, 31}));
  EXPECT_FALSE(DateOfJulianDate(1e20));
  EXPECT_FALSE(DateOfJulianDate(0));
  EXPECT_FALSE(DateOfJulianDate(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_FALSE(DateOfJulianDate(5373485));  // the first day of the year 10000
}

TEST(ParseCivilDate, DayMonthYearWithSlashesOnly) {
  EXPECT_EQ(ParseCivilDate(QStringLiteral("25/08/1728")), (CivilDate{1728, 8, 25}));
  EXPECT_EQ(ParseCivilDate(QStringLiteral("1/1/2000")), (CivilDate{2000, 1, 1}));
  EXPECT_EQ(ParseCivilDate(QStringLiteral("29/02/2000")), (CivilDate{2000, 2, 29}));
  for (const char* bad : {"31/02/2000", "29/02/1900", "00/01/2000", "12/13/2000", "12-01-2000", "janvier", "",
                          "01/01/10000", "01/01/0000", "1/1"})
    EXPECT_FALSE(ParseCivilDate(QLatin1String(bad))) << bad;
  // Writing pads to two and four digits, although reading also takes 1/1/2000.
  EXPECT_EQ(FormatCivilDate({5, 3, 7}), QStringLiteral("07/03/0005"));
}

}  // namespace
}  // namespace kf
