// The arithmetic of the perpetual calendar: month layouts of the Gregorian calendar, weekdays, and the
// conversions between a date and the Julian Day count. 64-bit throughout, years 1 to 9999.
#pragma once
#include <QString>

#include <optional>

namespace kf {

inline constexpr int kCalendarFirstYear = 1582;  // the month calendar starts with the Gregorian one
inline constexpr int kLastYear = 9999;

struct CivilDate {
  qint64 year = 0;
  int month = 0;  // 1 to 12
  int day = 0;
  bool operator==(const CivilDate&) const = default;
};

bool IsLeapYear(qint64 year);
int MonthLength(qint64 year, int month);
// 0 Sunday to 6 Saturday, for years from 1582 on.
int WeekdayOfJanuaryFirst(qint64 year);

struct MonthLayout {
  int firstWeekday = 0;  // column of day 1
  int length = 0;
  int weekRows = 0;      // 4, 5 or 6
};
MonthLayout LayoutOfMonth(qint64 year, int month);

// Fliegel and Van Flandern: the Julian Day Number of a date (the Julian Date of its noon).
qint64 JulianDayNumber(const CivilDate& date);
CivilDate DateOfJulianDayNumber(qint64 jdn);
// Weekday of any date (0 Sunday), from its day number.
int WeekdayOf(const CivilDate& date);

// "dd/mm/yyyy" (one or two digits for day and month, one to four for the year), a real date of the
// years 1 to 9999; nothing otherwise.
std::optional<CivilDate> ParseCivilDate(const QString& text);
QString FormatCivilDate(const CivilDate& date);  // dd/mm/yyyy

// The date in which the instant of a Julian Date falls (day number x + 0.5 rounded down); nothing
// when it lies outside the years 1 to 9999 or x is no finite number.
std::optional<CivilDate> DateOfJulianDate(double julianDate);

}  // namespace kf
