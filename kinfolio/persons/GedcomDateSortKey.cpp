/*
 * Turns date texts into eight-digit keys and works out the display order of event rows from them.
 * GedcomDateSortKey strips the prefixes, walks the text once to collect day, month and year, and
 * joins them with the year first. EventSortString puts that key in front of the row's other texts,
 * and EventDisplayOrder sorts indices by the result, so the rows themselves stay where they are.
 */
#include "kinfolio/persons/GedcomDateSortKey.h"

#include <QCollator>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <numeric>

#include "platform/system/AsciiCase.h"

namespace kf {

namespace {

// Calendar escapes, each tested once in this order.
const char* const kCalendarEscapes[] = {"@#DGREGORIAN@ ", "@#DJULIAN@ ", "@#DHEBREW@ ",
                                        "@#DFRENCH R@ ", "@#DROMAN@ ",  "@#DUNKNOWN@ "};
// Each entry is four characters long, space included, because GedcomDateSortKey removes exactly
// four.
const char* const kQualifiers[] = {"ABT ", "AFT ", "BEF ", "BET ", "EST ", "CAL ", "INT "};
const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                               "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

bool IsDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

QString MonthNumber(const QString& month) {
  // Only a to z are upper-cased; anything else stays and makes the month unknown.
  const QString upper = AsciiUpper(month);
  for (int i = 0; i < 12; ++i)
    if (upper == QLatin1String(kMonths[i])) return QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
  return QStringLiteral("00");
}

}  // namespace

QString GedcomDateSortKey(const QString& date) {
  QString d = date;
  for (const char* escape : kCalendarEscapes)
    if (d.startsWith(QLatin1String(escape))) d.remove(0, int(qstrlen(escape)));
  for (const char* qualifier : kQualifiers)
    if (d.startsWith(QLatin1String(qualifier))) {
      d.remove(0, 4);
      break;
    }

  QString day, month, year;
  bool pastDay = false, pastMonth = false;
  // In "12 JAN 1850" the first space ends the day, JAN goes to the month, and the digit 1 both
  // ends the month and starts the year.
  for (const QChar c : d) {
    const char16_t code = c.unicode();  // codes above 127 are neither digits nor letters
    if (IsDigit(c) && !pastDay)
      day += c;
    else
      pastDay = true;
    if (code >= 58 && code <= 122 && pastDay && !pastMonth) {
      month += c;
      continue;
    }
    if (c != QLatin1Char(' ') && pastDay && !pastMonth) pastMonth = true;
    if (IsDigit(c) && pastDay && pastMonth) year += c;
  }
  // "BET 1850 AND 1860" arrives with day 1850 and year 1860; the first year wins and the key is
  // 18500000.
  if (day.size() > 2) {
    // A lone year, or the first year of a range, stands where the day would.
    year = day;
    day.clear();
  }
  if (year.isEmpty()) return {};
  // Later digits were collected too: "BET 12 JAN 1850 AND 5 MAY 1860" gives 185051860, cut back
  // here to 1850.
  year.truncate(4);
  // Padding makes the key's text order the chronological one (850 before 1850).
  QString key = year.rightJustified(4, QLatin1Char('0'));
  key += MonthNumber(month);
  key += QStringLiteral("%1").arg(day.isEmpty() ? 0 : day.toInt(), 2, 10, QLatin1Char('0'));
  return key;
}

QString EventSortString(const EventSortFields& row) {
  return row.key + row.label + row.spouse + row.date + row.place;
}

std::vector<int> EventDisplayOrder(const std::vector<EventSortFields>& rows) {
  QCollator collator{QLocale()};
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  QStringList strings;
  strings.reserve(qsizetype(rows.size()));
  for (const auto& row : rows) strings.append(EventSortString(row));

  std::vector<int> order(rows.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const bool undatedA = rows[size_t(a)].key.isEmpty(), undatedB = rows[size_t(b)].key.isEmpty();
    // Just one of the two is undated and goes last; without a key its string would begin with the
    // label.
    if (undatedA != undatedB) return undatedB;
    return collator.compare(strings[a], strings[b]) < 0;
  });
  return order;
}

}  // namespace kf
