/*
 * Splits a stored date text into day, month word and year in one pass over its characters, and
 * flags texts that break the date rules. DecomposeGedcomDate works on a QString; ScanDateFacts
 * repeats the same steps on UTF-8 bytes without making texts, so a change to one must be made in
 * the other. ScanEventDate and ScanLifeDate add the year rules on top of the QString scan.
 */
#include "kinfolio/checks/GedcomDateScan.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cstring>

#include "platform/system/AsciiCase.h"

namespace kf {

namespace {

// This limit applies only to what is left after a prefix was dropped; a text without escape or
// qualifier is scanned whole.
constexpr int kMaxScanLength = 255;

const char* const kEscapes[] = {"@#DGREGORIAN@ ", "@#DJULIAN@ ", "@#DHEBREW@ ",
                                "@#DFRENCH R@ ",  "@#DROMAN@ ",  "@#DUNKNOWN@ "};
// Each entry is three letters and a blank, which the quick test in ScanDateFacts relies on.
const char* const kQualifiers[] = {"ABT ", "AFT ", "BEF ", "BET ", "EST ", "CAL ", "INT "};

bool IsDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }
// Codes 58 to 122: the ASCII letters and the punctuation between and around them.
bool IsMonthChar(QChar c) { return c.unicode() >= 58 && c.unicode() <= 122; }

// The month codes, in capitals.
constexpr const char* kMonthCodes[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT",
                                       "NOV", "DEC", "VEND", "BRUM", "FRIM", "NIVO", "PLUV", "VENT", "GERM", "FLOR",
                                       "PRAI", "MESS", "THER", "FRUC", "COMP", "TSH", "CSH", "KSL", "TVT", "SHV",
                                       "ADR", "ADS", "NSN", "IYR", "SVN", "TMZ", "AAV", "ELL", "AND"};

// The word with its letters a to z in capitals is a month code.
bool IsMonthCodeAnyCase(const QChar* word, qsizetype size) {
  if (size < 3 || size > 4) return false;
  char upper[4];
  for (qsizetype i = 0; i < size; ++i) {
    const char16_t u = AsciiUpper(word[i].unicode());
    if (u > 127) return false;
    upper[i] = char(u);
  }
  // The lengths must be equal too, so "MARC" does not pass as "MAR".
  for (const char* code : kMonthCodes)
    if (qsizetype(std::strlen(code)) == size && std::memcmp(code, upper, size_t(size)) == 0) return true;
  return false;
}

}  // namespace

// With "12 JAN 1850" the first blank ends the day "12", the blank after JAN changes nothing, and
// the 1 ends the month and is already the first digit of the year.
DecomposedDate DecomposeGedcomDate(const QString& text) {
  DecomposedDate r;
  QString w = text;
  // Each escape is tested once, in the table's order, against what the earlier tests left.
  for (const char* e : kEscapes) {
    const QLatin1String escape(e);
    if (w.startsWith(escape)) w = w.mid(escape.size()).left(kMaxScanLength);
  }
  for (const char* q : kQualifiers) {
    const QLatin1String qualifier(q);
    // One qualifier at most is dropped: "BET ABT 1700" leaves "ABT 1700", where ABT is gathered as
    // the month and flagged, though the year 1700 is still found.
    if (w.startsWith(qualifier)) {
      w = w.mid(qualifier.size()).left(kMaxScanLength);
      break;
    }
  }
  // Taken before the leading blanks are skipped, so the rest keeps them.
  r.rest = w;

  // The three parts are gathered character by character (the month and the year need not be one
  // run of the text), then made texts once.
  QVarLengthArray<QChar, 48> day, month, year;
  // Leading blanks would end the day at once and run the day's digits into the year.
  qsizetype i = 0;
  while (i < w.size() && w.at(i) == u' ') ++i;
  bool dayEnded = false, monthEnded = false;
  for (; i < w.size(); ++i) {
    const QChar c = w.at(i);
    if (IsDigit(c) && !dayEnded) {
      day.append(c);
    } else {
      dayEnded = true;
    }
    if (IsMonthChar(c) && dayEnded && !monthEnded) {
      month.append(c);
    } else {
      // The month must be closed before the year test below, or the digit that closes it would be
      // lost to the year. A blank does not close it, so "MA Y" gives MAY.
      if (c != u' ' && dayEnded && !monthEnded) monthEnded = true;
      if (IsDigit(c) && dayEnded && monthEnded) year.append(c);
    }
  }
  // More than two leading digits are a year and replace one found later. "BET 1700 AND 1710" gives
  // the year 1700 with AND as its month word, which passes because AND is among the codes.
  if (day.size() > 2) {
    year = day;
    day.clear();
  }
  // Digits of a second date run on behind the first: "12 JAN 1700 AND 14 FEB 1710" gathers
  // 1700141710 and keeps 1700.
  if (year.size() > 4) year.resize(4);
  r.day = QString(day.constData(), day.size());
  r.month = QString(month.constData(), month.size());
  r.year = QString(year.constData(), year.size());
  if (!day.isEmpty() && month.isEmpty()) r.invalid = true;
  if (!day.isEmpty()) {
    int d = 0;
    for (QChar c : day) d = d * 10 + (c.unicode() - '0');
    if (d < 1 || d > 31) r.invalid = true;
  }
  if (!month.isEmpty() && !IsMonthCodeAnyCase(month.constData(), month.size())) r.invalid = true;
  return r;
}

DateFacts ScanDateFacts(const char* utf8, int size) {
  DateFacts r;
  size = std::max(size, 0);
  // The cut at 255 characters counts UTF-16 units: the byte scan takes the texts where bytes and
  // units agree or where no cut can happen.
  if (size > kMaxScanLength) {
    // One byte outside ASCII is enough to hand a long text to the QString scan; restText then
    // carries the rest, and the byte range stays unset.
    for (int k = 0; k < size; ++k)
      if (static_cast<unsigned char>(utf8[k]) >= 0x80) {
        const DecomposedDate d = DecomposeGedcomDate(QString::fromUtf8(utf8, size));
        r.restText = d.rest;
        r.yearSize = int(d.year.size());
        for (int i = 0; i < r.yearSize; ++i) r.yearDigits[i] = char(d.year.at(i).unicode());
        r.year = YearNumber(d.year);
        r.hasDay = !d.day.isEmpty();
        r.hasMonth = !d.month.isEmpty();
        r.invalid = d.invalid;
        return r;
      }
  }
  int from = 0, n = size;
  auto startsWith = [&](const char* prefix) {
    const int len = int(std::strlen(prefix));
    return n >= len && std::memcmp(utf8 + from, prefix, size_t(len)) == 0;
  };
  // Moves the start past the prefix and applies the same cut as the QString scan.
  auto drop = [&](const char* prefix) {
    const int len = int(std::strlen(prefix));
    from += len;
    n = std::min(n - len, kMaxScanLength);
  };
  // Every escape starts with "@", every qualifier has its blank fourth: most dates test none.
  for (const char* e : kEscapes)
    if (n > 0 && utf8[from] == '@' && startsWith(e)) drop(e);
  if (n >= 4 && utf8[from + 3] == ' ')
    for (const char* q : kQualifiers)
      if (startsWith(q)) {
        drop(q);
        break;
      }
  r.restFrom = from;
  r.restSize = n;

  const char* w = utf8 + from;
  // The arrays keep the first four characters while the sizes count on, so that overlong parts are
  // still noticed below.
  char day[4] = {}, month[4] = {};
  int daySize = 0, monthSize = 0, yearSize = 0, dayValue = 0;
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  auto monthChar = [](char c) { return c >= 58 && c <= 122; };
  int i = 0;
  while (i < n && w[i] == ' ') ++i;
  bool dayEnded = false, monthEnded = false;
  for (; i < n; ++i) {
    const char c = w[i];
    if (digit(c) && !dayEnded) {
      if (daySize < 4) day[daySize] = c;
      ++daySize;
      // Only two digits enter the value, so a long run of digits cannot overflow it.
      if (daySize <= 2) dayValue = dayValue * 10 + (c - '0');
    } else {
      dayEnded = true;
    }
    if (monthChar(c) && dayEnded && !monthEnded) {
      if (monthSize < 4) month[monthSize] = c;
      ++monthSize;
    } else {
      if (c != ' ' && dayEnded && !monthEnded) monthEnded = true;
      if (digit(c) && dayEnded && monthEnded) {
        if (yearSize < 4) r.yearDigits[yearSize] = c;
        ++yearSize;
      }
    }
  }
  if (daySize > 2) {
    yearSize = daySize;
    // With three digits the fourth byte copied is zero and is not read, since the size stays 3.
    std::memcpy(r.yearDigits, day, 4);
    daySize = 0;
  }
  r.yearSize = std::min(yearSize, 4);
  for (int k = 0; k < r.yearSize; ++k) r.year = r.year * 10 + (r.yearDigits[k] - '0');
  r.hasDay = daySize > 0;
  r.hasMonth = monthSize > 0;
  if (r.hasDay && !r.hasMonth) r.invalid = true;
  if (r.hasDay && (dayValue < 1 || dayValue > 31)) r.invalid = true;
  if (r.hasMonth) {
    QChar word[4];
    for (int k = 0; k < std::min(monthSize, 4); ++k) word[k] = QLatin1Char(month[k]);
    // The length is tested first because the word holds four characters at most.
    if (monthSize > 4 || !IsMonthCodeAnyCase(word, monthSize)) r.invalid = true;
  }
  return r;
}

namespace {

// A text in which nothing was found, such as an empty one, is not flagged; "12 JAN" is, for want
// of a year. The year has at most four ASCII digits, so its conversion cannot fail.
DecomposedDate WithYearRules(const QString& text, bool capped, int currentYear) {
  DecomposedDate r = DecomposeGedcomDate(text);
  if (!r.year.isEmpty()) {
    const int y = r.year.toInt();
    if (y < 1 || (capped && y > currentYear)) r.invalid = true;
  } else if (!r.day.isEmpty() || !r.month.isEmpty()) {
    r.invalid = true;
  }
  return r;
}

}  // namespace

DecomposedDate ScanEventDate(const QString& text, int currentYear) { return WithYearRules(text, true, currentYear); }

// The 0 is not compared with anything, since the cap is off.
DecomposedDate ScanLifeDate(const QString& text) { return WithYearRules(text, false, 0); }

int YearNumber(const QString& yearText) {
  bool ok = false;
  const int y = yearText.toInt(&ok);
  return ok ? y : 0;
}

}  // namespace kf
