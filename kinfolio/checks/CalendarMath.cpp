/*
 * Calendar arithmetic on whole numbers, with no state kept between calls. Month layouts count on
 * from the weekday of 1 January, while WeekdayOf and the conversions go through the day number,
 * which carries the Gregorian rules back before 1582.
 */
#include "kinfolio/checks/CalendarMath.h"

#include <QRegularExpression>

#include <cmath>

namespace kf {

bool IsLeapYear(qint64 y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int MonthLength(qint64 year, int month) {
  static const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : lengths[month - 1];
}

int WeekdayOfJanuaryFirst(qint64 y) {
  // For 2003: 2003 + 105 - 5 + 2 - 1577 = 528, and 528 % 7 = 3, a Wednesday.
  return int((y + (y - 1581) / 4 - (y - 1501) / 100 + (y - 1201) / 400 - 1577) % 7);
}

MonthLayout LayoutOfMonth(qint64 year, int month) {
  MonthLayout l;
  int days = 0;
  for (int m = 1; m < month; ++m) days += MonthLength(year, m);
  l.firstWeekday = (WeekdayOfJanuaryFirst(year) + days) % 7;
  l.length = MonthLength(year, month);
  // Four rows need 28 days starting on a Sunday, as in February 2015. Otherwise 35 cells decide: a
  // 31-day month starting on Friday needs 5 + 31 = 36, so six rows.
  if (month == 2 && l.firstWeekday == 0 && !IsLeapYear(year))
    l.weekRows = 4;
  else
    l.weekRows = l.firstWeekday + l.length <= 35 ? 5 : 6;
  return l;
}

qint64 JulianDayNumber(const CivilDate& d) {
  // Division truncates toward zero, so this is -1 for January and February and 0 from March on:
  // the first two months count with the year before, which puts the leap day last.
  const qint64 a = (d.month - 14) / 12;
  return (1461 * (d.year + 4800 + a)) / 4 + (367 * (d.month - 2 - 12 * a)) / 12 -
         (3 * ((d.year + 4900 + a) / 100)) / 4 + d.day - 32075;
}

CivilDate DateOfJulianDayNumber(qint64 jdn) {
  qint64 l = jdn + 68569;
  const qint64 n = (4 * l) / 146097;
  l = l - (146097 * n + 3) / 4;
  const qint64 i = (4000 * (l + 1)) / 1461001;
  l = l - (1461 * i) / 4 + 31;
  const qint64 j = (80 * l) / 2447;
  const qint64 day = l - (2447 * j) / 80;
  l = j / 11;
  const qint64 month = j + 2 - 12 * l;
  const qint64 year = 100 * (n - 49) + i + l;
  return {year, int(month), int(day)};
}

// 1 January 2000 has day number 2451545, and 2451546 % 7 = 6, a Saturday.
int WeekdayOf(const CivilDate& date) { return int((JulianDayNumber(date) + 1) % 7); }

std::optional<CivilDate> ParseCivilDate(const QString& text) {
  static const QRegularExpression form(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{1,4})$"));
  const QRegularExpressionMatch m = form.match(text.trimmed());
  if (!m.hasMatch()) return std::nullopt;
  CivilDate d{m.captured(3).toLongLong(), m.captured(2).toInt(), m.captured(1).toInt()};
  if (d.year < 1 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > MonthLength(d.year, d.month))
    return std::nullopt;
  return d;
}

QString FormatCivilDate(const CivilDate& d) {
  return QStringLiteral("%1/%2/%3")
      .arg(d.day, 2, 10, QLatin1Char('0'))
      .arg(d.month, 2, 10, QLatin1Char('0'))
      .arg(d.year, 4, 10, QLatin1Char('0'));
}

std::optional<CivilDate> DateOfJulianDate(double x) {
  if (!std::isfinite(x)) return std::nullopt;
  // The day numbers of 1 January 1 and 31 December 9999 bound the answer before any conversion.
  const double first = double(JulianDayNumber({1, 1, 1})), last = double(JulianDayNumber({kLastYear, 12, 31}));
  const double day = std::floor(x + 0.5);
  // Tested while still a double, because converting a value too large for qint64 is undefined.
  if (day < first || day > last) return std::nullopt;
  return DateOfJulianDayNumber(qint64(day));
}

}  // namespace kf
