#include "kinfolio/app/GedcomDateCheck.h"

#include <QDate>

#include <optional>

#include "platform/system/AsciiCase.h"

namespace kf {

namespace {

// Calendar escapes and qualifiers, each with its trailing blank, in the order they are tried.
const char* const kEscapes[] = {"@#DGREGORIAN@ ", "@#DJULIAN@ ", "@#DHEBREW@ ",
                                "@#DFRENCH R@ ",  "@#DROMAN@ ",  "@#DUNKNOWN@ "};
const char* const kQualifiers[] = {"ABT ", "AFT ", "BEF ", "BET ", "EST ", "CAL ", "INT "};

// Blanks before the digits are skipped; anything else that is not a digit makes the text no number.
std::optional<int> WholeNumber(const QString& text) {
  int i = 0;
  while (i < text.size() && text[i] == u' ') ++i;
  if (i == text.size()) return std::nullopt;
  qint64 value = 0;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + (c - u'0');
    if (value > 1000000) return std::nullopt;
  }
  return int(value);
}

int YearOf(const QString& text) { return WholeNumber(text).value_or(9999); }
int DayOf(const QString& text) { return WholeNumber(text).value_or(0); }

bool InRange(int value, int low, int high) { return value >= low && value <= high; }

GedcomDateValidator& Installed() {
  static GedcomDateValidator validator;
  return validator;
}

}  // namespace

void SetGedcomDateValidator(GedcomDateValidator validator) { Installed() = std::move(validator); }

GedcomDateVerdict CheckDateWithInstalled(const QString& text) {
  if (Installed()) return Installed()(text);
  GedcomDateVerdict passed;
  passed.valid = true;
  return passed;
}

const QStringList& GedcomMonthCodes() {
  static const QStringList codes = {
      "JAN",  "FEB",  "MAR",  "APR",  "MAY",  "JUN",  "JUL",  "AUG", "SEP", "OCT", "NOV", "DEC", "VEND",
      "BRUM", "FRIM", "NIVO", "PLUV", "VENT", "GERM", "FLOR", "PRAI", "MESS", "THER", "FRUC", "COMP",
      "TSH",  "CSH",  "KSL",  "TVT",  "SHV",  "ADR",  "ADS",  "NSN", "IYR", "SVN", "TMZ", "AAV", "ELL", "AND"};
  return codes;
}

GedcomDateVerdict CheckGedcomDate(const QString& text, int latestYear) {
  GedcomDateVerdict v;
  QString rest = text;
  // Each escape is tried once, in order, on what the previous ones left.
  for (const char* escape : kEscapes)
    if (rest.startsWith(QLatin1String(escape))) rest.remove(0, int(qstrlen(escape)));
  for (const char* qualifier : kQualifiers)
    if (rest.startsWith(QLatin1String(qualifier))) {
      rest.remove(0, 4);
      break;
    }

  const int length = int(rest.size());
  // Lowest year of the year-only and month-year forms by the width of the year.
  static const int kLowest[] = {0, 1, 10, 100, 1000};
  static const int kHighest[] = {0, 9, 99, 999, -1};
  auto widthRange = [&](int width, int year) {
    const int high = width == 4 ? latestYear : kHighest[width];
    return InRange(year, kLowest[width], high);
  };
  auto blankAt = [&](int position) { return rest[position - 1] == u' '; };

  if (length >= 1 && length <= 4) {
    v.valid = widthRange(length, YearOf(rest));
    return v;
  }
  if (length >= 5 && length <= 8) {
    v.month = rest.mid(0, 3);
    v.year = rest.mid(4);
    v.valid = GedcomMonthCodes().contains(AsciiUpper(v.month)) && blankAt(4) &&
              widthRange(length - 4, YearOf(v.year));
    return v;
  }
  if (length == 10 || length == 11) {
    const int dayWidth = length - 9;
    v.day = rest.mid(0, dayWidth);
    v.month = rest.mid(dayWidth + 1, 3);
    v.year = rest.mid(dayWidth + 5, 4);
    const bool dayOk = dayWidth == 1 ? InRange(DayOf(v.day), 1, 9) : InRange(DayOf(v.day), 10, 31);
    v.valid = GedcomMonthCodes().contains(AsciiUpper(v.month)) && blankAt(dayWidth + 1) &&
              blankAt(dayWidth + 5) && dayOk && InRange(YearOf(v.year), 1, latestYear);
    return v;
  }
  return v;  // empty, 9 characters, or 12 and more: no form
}

GedcomDateVerdict ValidateGedcomDate(const QString& text) {
  return CheckGedcomDate(text, QDate::currentDate().year());
}

}  // namespace kf
