// The strict check of an edited date text against the GEDCOM date forms the program accepts: an
// optional calendar escape, an optional qualifier, then a year, a month and year, or a day, month and
// year. The person editor's neighbours (the event editor's date fields) call it; it only judges.
#pragma once
#include <QString>
#include <QStringList>

namespace kf {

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
