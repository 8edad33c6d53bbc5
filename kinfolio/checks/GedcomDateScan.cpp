#include "kinfolio/checks/GedcomDateScan.h"

#include <QSet>

namespace kf {

namespace {

constexpr int kMaxScanLength = 255;

const char* const kEscapes[] = {"@#DGREGORIAN@ ", "@#DJULIAN@ ", "@#DHEBREW@ ",
                                "@#DFRENCH R@ ",  "@#DROMAN@ ",  "@#DUNKNOWN@ "};
const char* const kQualifiers[] = {"ABT ", "AFT ", "BEF ", "BET ", "EST ", "CAL ", "INT "};

bool IsDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }
// Codes 58 to 122: the ASCII letters and the punctuation between and around them.
bool IsMonthChar(QChar c) { return c.unicode() >= 58 && c.unicode() <= 122; }

QString AsciiUpper(const QString& s) {
  QString out = s;
  for (QChar& c : out)
    if (c.unicode() >= 'a' && c.unicode() <= 'z') c = QChar(c.unicode() - 32);
  return out;
}

}  // namespace

bool IsGedcomMonthCode(const QString& word) {
  static const QSet<QString> codes = [] {
    QSet<QString> s;
    for (const char* c : {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC",
                          "VEND", "BRUM", "FRIM", "NIVO", "PLUV", "VENT", "GERM", "FLOR", "PRAI", "MESS", "THER",
                          "FRUC", "COMP", "TSH", "CSH", "KSL", "TVT", "SHV", "ADR", "ADS", "NSN", "IYR", "SVN",
                          "TMZ", "AAV", "ELL", "AND"})
      s.insert(QLatin1String(c));
    return s;
  }();
  return codes.contains(word);
}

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
    if (w.startsWith(qualifier)) {
      w = w.mid(qualifier.size()).left(kMaxScanLength);
      break;
    }
  }
  r.rest = w;

  // Leading blanks would end the day at once and run the day's digits into the year.
  qsizetype i = 0;
  while (i < w.size() && w.at(i) == u' ') ++i;
  bool dayEnded = false, monthEnded = false;
  for (; i < w.size(); ++i) {
    const QChar c = w.at(i);
    if (IsDigit(c) && !dayEnded) {
      r.day += c;
    } else {
      dayEnded = true;
    }
    if (IsMonthChar(c) && dayEnded && !monthEnded) {
      r.month += c;
    } else {
      if (c != u' ' && dayEnded && !monthEnded) monthEnded = true;
      if (IsDigit(c) && dayEnded && monthEnded) r.year += c;
    }
  }
  if (r.day.size() > 2) {
    r.year = r.day;
    r.day.clear();
  }
  if (r.year.size() > 4) r.year.truncate(4);
  if (!r.day.isEmpty() && r.month.isEmpty()) r.invalid = true;
  if (!r.day.isEmpty()) {
    const int d = r.day.toInt();
    if (d < 1 || d > 31) r.invalid = true;
  }
  if (!r.month.isEmpty() && !IsGedcomMonthCode(AsciiUpper(r.month))) r.invalid = true;
  return r;
}

namespace {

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

DecomposedDate ScanLifeDate(const QString& text) { return WithYearRules(text, false, 0); }

int YearNumber(const QString& yearText) {
  bool ok = false;
  const int y = yearText.toInt(&ok);
  return ok ? y : 0;
}

}  // namespace kf
