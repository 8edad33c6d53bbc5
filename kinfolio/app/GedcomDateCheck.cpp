#include "kinfolio/app/GedcomDateCheck.h"

#include <QDate>

#include <optional>

#include "platform/system/AsciiCase.h"

namespace kf {

namespace {

// The calendars a date can name; a date without an escape is Gregorian.
enum class Calendar { Gregorian, Julian, Hebrew, French, Roman, Unknown };

struct Escape {
  const char* text;
  Calendar calendar;
};
const Escape kEscapes[] = {{"@#DGREGORIAN@", Calendar::Gregorian}, {"@#DJULIAN@", Calendar::Julian},
                           {"@#DHEBREW@", Calendar::Hebrew},       {"@#DFRENCH R@", Calendar::French},
                           {"@#DROMAN@", Calendar::Roman},         {"@#DUNKNOWN@", Calendar::Unknown}};

// The Hebrew year runs 3760 (before its new year) or 3761 years ahead of the Gregorian one.
constexpr int kHebrewYearsAhead = 3761;

GedcomDateValidator& Installed() {
  static GedcomDateValidator validator;
  return validator;
}

// A reader of one date value, from left to right: each step takes what it knows from the front of
// the rest; a date that does not fit gives back what it took. Words are separated by one blank each,
// as GEDCOM writes them.
class DateReader {
 public:
  DateReader(const QString& text, int latestYear) : _text(text), _latestYear(latestYear) {}

  GedcomDateVerdict Read() {
    GedcomDateVerdict v;
    v.valid = Value() && _at == _text.size();
    if (v.valid) {
      v.day = _first.day;
      v.month = _first.month;
      v.year = _first.year;
    }
    return v;
  }

 private:
  struct Parts {
    QString day, month, year;
  };

  // DATE_VALUE: a phrase, an interpreted date, an approximated date, a range, a period or a date.
  // A calendar escape may also stand before the keyword, naming the calendar of the dates after it.
  bool Value() {
    if (Phrase()) return true;
    const int start = _at;
    std::optional<Calendar> outer = EscapeWord();
    if (outer && !Blank()) return Fail(start);
    _outer = outer;
    if (Word("INT")) return Date() && Blank() && Phrase();
    if (Word("ABT") || Word("CAL") || Word("EST") || Word("BEF") || Word("AFT") || Word("TO"))
      return Date();
    if (Word("BET")) return Date() && Blank() && Word("AND") && Date();
    if (Word("FROM")) {
      if (!Date()) return false;
      const int afterFirst = _at;
      if (Blank() && Word("TO")) return Date();
      _at = afterFirst;
      return true;
    }
    // A plain date: an escape read above is its own.
    _outer.reset();
    _at = start;
    return Date();
  }

  // (DATE_PHRASE): any text of at least one character in parentheses, ending the value.
  bool Phrase() {
    if (_at >= _text.size() || _text[_at] != u'(') return false;
    if (!_text.endsWith(u')') || _text.size() - _at < 3) return false;
    _at = int(_text.size());
    return true;
  }

  // A keyword in capitals followed by one blank.
  bool Word(const char* word) {
    const QLatin1String w(word);
    if (!QStringView(_text).mid(_at).startsWith(w)) return false;
    const int after = _at + int(w.size());
    if (after >= _text.size() || _text[after] != u' ') return false;
    _at = after + 1;
    return true;
  }

  bool Blank() {
    if (_at >= _text.size() || _text[_at] != u' ') return false;
    ++_at;
    return true;
  }

  bool Fail(int start) {
    _at = start;
    return false;
  }

  std::optional<Calendar> EscapeWord() {
    for (const Escape& e : kEscapes) {
      const QLatin1String w(e.text);
      if (QStringView(_text).mid(_at).startsWith(w)) {
        _at += int(w.size());
        return e.calendar;
      }
    }
    return std::nullopt;
  }

  // DATE: an optional escape (unless one stood before the keyword), then the calendar's date.
  bool Date() {
    Calendar calendar = _outer.value_or(Calendar::Gregorian);
    const int start = _at;
    if (std::optional<Calendar> own = EscapeWord()) {
      if (_outer || !Blank()) return Fail(start);
      calendar = *own;
    }
    Parts parts;
    if (!CalendarDate(calendar, parts)) return Fail(start);
    if (!_read) {
      _first = parts;
      _read = true;
    }
    return true;
  }

  // [DAY] [MONTH] YEAR, the month a word of the calendar's months.
  bool CalendarDate(Calendar calendar, Parts& parts) {
    const int start = _at;
    const QString first = Token();
    if (first.isEmpty()) return Fail(start);
    if (IsMonth(calendar, first)) {
      parts.month = first;
      return Blank() && Year(calendar, parts) ? true : Fail(start);
    }
    if (IsDay(calendar, first) && Blank()) {
      const int afterDay = _at;
      const QString month = Token();
      if (IsMonth(calendar, month) && Blank()) {
        parts.day = first;
        parts.month = month;
        if (Year(calendar, parts)) return true;
      }
      parts = {};
      _at = afterDay;
    }
    _at = start;
    return Year(calendar, parts) ? true : Fail(start);
  }

  // The letters or digits up to the next blank (or the end), taken from the rest.
  QString Token() {
    int end = _at;
    while (end < _text.size() && _text[end] != u' ') ++end;
    const QString token = _text.mid(_at, end - _at);
    _at = end;
    return token;
  }

  static std::optional<int> Number(QStringView digits, int widest) {
    if (digits.isEmpty() || digits.size() > widest) return std::nullopt;
    int value = 0;
    for (QChar c : digits) {
      if (c < u'0' || c > u'9') return std::nullopt;
      value = value * 10 + (c.unicode() - u'0');
    }
    return value;
  }

  static bool IsDay(Calendar calendar, const QString& token) {
    const int highest = calendar == Calendar::Hebrew || calendar == Calendar::French ? 30 : 31;
    const std::optional<int> day = Number(token, 2);
    return day && *day >= 1 && *day <= highest;
  }

  // Months are compared without regard to case, as the check always did; the 39 codes are the
  // Gregorian (also Julian), French republican and Hebrew months, then AND.
  static bool IsMonth(Calendar calendar, const QString& token) {
    int from = 0, count = 12;
    if (calendar == Calendar::French) from = 12, count = 13;
    if (calendar == Calendar::Hebrew) from = 25, count = 13;
    return GedcomMonthCodes().mid(from, count).contains(AsciiUpper(token));
  }

  // YEAR of one to four digits, at least 1 and at most the highest year; a Gregorian year may carry
  // the next year's last two digits ("1700/01"), a Gregorian or Julian one the "B.C." mark, which
  // lifts the highest year.
  bool Year(Calendar calendar, Parts& parts) {
    const int start = _at;
    int end = _at;
    while (end < _text.size() && _text[end] >= u'0' && _text[end] <= u'9') ++end;
    const std::optional<int> year = Number(QStringView(_text).mid(_at, end - _at), 4);
    if (!year || *year < 1) return Fail(start);
    _at = end;
    const bool westernCalendar = calendar == Calendar::Gregorian || calendar == Calendar::Julian;
    if (westernCalendar && BeforeChrist()) {
      parts.year = _text.mid(start, _at - start);
      return true;
    }
    if (calendar == Calendar::Gregorian && _at < _text.size() && _text[_at] == u'/') {
      if (_at + 3 > _text.size() || !Number(QStringView(_text).mid(_at + 1, 2), 2)) return Fail(start);
      _at += 3;
    }
    if (_at < _text.size() && _text[_at] != u' ') return Fail(start);
    const int highest = calendar == Calendar::Hebrew ? _latestYear + kHebrewYearsAhead : _latestYear;
    if (*year > highest) return Fail(start);
    parts.year = _text.mid(start, _at - start);
    return true;
  }

  // "B.C." right after the year or after one blank, ending the date.
  bool BeforeChrist() {
    for (const char* mark : {"B.C.", " B.C."}) {
      const QLatin1String m(mark);
      const int after = _at + int(m.size());
      if (QStringView(_text).mid(_at).startsWith(m) && (after == _text.size() || _text[after] == u' ')) {
        _at = after;
        return true;
      }
    }
    return false;
  }

  const QString& _text;
  const int _latestYear;
  int _at = 0;
  std::optional<Calendar> _outer;
  Parts _first;
  bool _read = false;
};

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
  return DateReader(text, latestYear).Read();
}

GedcomDateVerdict ValidateGedcomDate(const QString& text) {
  return CheckGedcomDate(text, QDate::currentDate().year());
}

}  // namespace kf
