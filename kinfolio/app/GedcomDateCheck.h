// The strict check of a date text against the GEDCOM date forms the program accepts: an optional
// calendar escape, an optional qualifier, then a year, a month and year, or a day, month and year.
// The check itself (ValidateGedcomDate) is the persons subsystem's; the event editor's date fields
// reach it through one installed function, which the main window installs.
#pragma once
#include <QString>
#include <QStringList>

#include <functional>

namespace kf {

// A check judges the text and sets PS.DateInvalid (true: not valid).
using GedcomDateValidator = std::function<void(const QString& text)>;

// Installs the check (an empty function removes it).
void SetGedcomDateValidator(GedcomDateValidator validator);

// Runs the installed check on the text and returns PS.DateInvalid; with no check installed every
// text passes.
bool GedcomDateInvalid(const QString& text);

// The 39 month codes, in the order they are compared: JAN..DEC, the French republican months
// VEND..COMP, the Hebrew months TSH..ELL, and AND.
const QStringList& GedcomMonthCodes();

struct GedcomDateVerdict {
  bool valid = false;
  QString day, month, year;  // the parts cut by position (empty when the form has none)
};

// Judges one date text; `latestYear` is the highest year accepted.
GedcomDateVerdict CheckGedcomDate(const QString& text, int latestYear);

// Judges the text with the current year as the highest one, and keeps the verdict and the cut parts
// in the program state (DateInvalid, DateDayText, DateMonthText, DateYearText).
void ValidateGedcomDate(QString text);

}  // namespace kf
