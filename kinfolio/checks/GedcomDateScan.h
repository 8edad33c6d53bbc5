// The lenient date scanner of the checks: splits a stored date text into day, month and year, flags
// the texts that break its rules, and finds a year in most texts, also in many that it flags.
#pragma once
#include <QString>

#include <optional>

namespace kf {

struct DecomposedDate {
  QString day;    // the digits at the start: 0, 1 or 2 of them
  QString month;  // the month word as written
  QString year;   // 0 to 4 digits
  bool invalid = false;
  QString rest;   // the text without its calendar escape and qualifier
};

// The scan of a date text: calendar escapes and one qualifier are dropped, leading blanks skipped,
// then day, month word and year are gathered. Invalid: a day without month, a day outside 1 to 31,
// a month word that is no GEDCOM month code.
DecomposedDate DecomposeGedcomDate(const QString& text);

// The scan with the year rules of the event date check: also invalid when the year is below 1 or
// above `currentYear`, or when a day or month stands without a year.
DecomposedDate ScanEventDate(const QString& text, int currentYear);

// The scan with the year rules of the timeline: invalid when the year is below 1 or a day or month
// stands without a year; no upper limit.
DecomposedDate ScanLifeDate(const QString& text);

// A year text as a whole number: 0 when it is empty or no number.
int YearNumber(const QString& yearText);

// What the scan finds in a stored date, without making texts: for the checks that scan every row.
// The input is the date's UTF-8 bytes; the findings equal those of DecomposeGedcomDate on its text.
struct DateFacts {
  int restFrom = 0, restSize = 0;  // the rest as a range of the input's bytes, unless restText is set
  std::optional<QString> restText;  // the rest of a text the byte scan leaves to DecomposeGedcomDate
  char yearDigits[4] = {};
  int yearSize = 0;
  int year = 0;  // the year's digits as a number; 0 without year
  bool hasDay = false, hasMonth = false;
  bool invalid = false;

  QString Rest(const char* utf8) const { return restText ? *restText : QString::fromUtf8(utf8 + restFrom, restSize); }
  QString YearText() const { return QString::fromLatin1(yearDigits, yearSize); }
  // The year rules of ScanLifeDate and ScanEventDate (capped at currentYear when capped).
  bool BreaksYearRules(bool capped, int currentYear) const {
    if (yearSize > 0) return year < 1 || (capped && year > currentYear);
    return hasDay || hasMonth;
  }
};
DateFacts ScanDateFacts(const char* utf8, int size);

}  // namespace kf
