// The strict check of a date text against the GEDCOM 5.5 date grammar: a date (an optional calendar
// escape, then a year, a month and year, or a day, month and year, the months of that calendar),
// ABT/CAL/EST/BEF/AFT/TO before a date, BET..AND and FROM..TO between two, INT before a date and its
// phrase, a phrase in parentheses, dual years ("1700/01") and "B.C."; years up to the highest one.
// The check itself (ValidateGedcomDate) is the persons subsystem's; the event editor's date fields
// reach it through one installed function, which the main window installs.
#pragma once
#include <QString>
#include <QStringList>

#include <functional>

namespace kf {

// The 39 codes: the Gregorian and Julian months JAN..DEC, the French republican months VEND..COMP,
// the Hebrew months TSH..ELL, and AND (the keyword of a range, no month).
const QStringList& GedcomMonthCodes();

// What a date check returns: whether the text fits one of the forms, and the parts of its first date.
struct GedcomDateVerdict {
  bool valid = false;
  QString day, month, year;  // as written (empty when the date has none, or the text is not valid)
};

// A check judges the text and returns its verdict.
using GedcomDateValidator = std::function<GedcomDateVerdict(const QString& text)>;

// Installs the check (an empty function removes it).
void SetGedcomDateValidator(GedcomDateValidator validator);

// Runs the installed check on the text and returns its verdict; with no check installed every text
// passes (valid, no parts).
GedcomDateVerdict CheckDateWithInstalled(const QString& text);

// Judges one date text; `latestYear` is the highest year accepted.
GedcomDateVerdict CheckGedcomDate(const QString& text, int latestYear);

// Judges the text with the current year as the highest one.
GedcomDateVerdict ValidateGedcomDate(const QString& text);

}  // namespace kf
