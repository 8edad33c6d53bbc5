// The strict check of a date text against the GEDCOM date forms the program accepts: an optional
// calendar escape, an optional qualifier, then a year, a month and year, or a day, month and year.
// The check itself (ValidateGedcomDate) is the persons subsystem's; the event editor's date fields
// reach it through one installed function, which the main window installs.
#pragma once
#include <QString>
#include <QStringList>

#include <functional>

namespace kf {

// The 39 month codes, in the order they are compared: JAN..DEC, the French republican months
// VEND..COMP, the Hebrew months TSH..ELL, and AND.
const QStringList& GedcomMonthCodes();

// What a date check returns: whether the text fits one of the forms, and the parts it cut.
struct GedcomDateVerdict {
  bool valid = false;
  QString day, month, year;  // the parts cut by position (empty when the form has none)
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
