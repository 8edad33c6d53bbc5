// Sort keys for GEDCOM date texts, and the display order of the pedigree page's events grid.
#pragma once
#include <QString>

#include <vector>

namespace kf {

// The sort key of a GEDCOM date text: the year left-padded with zeros to four digits, then the
// month ("01" to "12", "00" when missing or not an English month code) and the day ("00" when
// missing), e.g. "12 JAN 1850" -> "18500112", "5 MAY 850" -> "08500505". Empty when the text holds
// no year. A calendar escape and one qualifier (ABT, AFT, BEF, BET, EST, CAL, INT) at the start are
// skipped; every text gets a key, valid GEDCOM or not. The key only orders rows for display.
QString GedcomDateSortKey(const QString& date);

// What an events-grid row is ordered by.
struct EventSortFields {
  QString key;     // GedcomDateSortKey of the date text
  QString label;   // display label of the event type
  QString spouse;  // partner's name for a couple event
  QString date;    // date text as stored
  QString place;
};

// The row's sort string: key, label, spouse, date text and place joined without separator.
QString EventSortString(const EventSortFields& row);

// Indices of rows in display order: dated rows first by their sort strings, then the undated rows
// by theirs. Strings are compared case-insensitively in the user's locale; rows with equal strings
// keep their table order.
std::vector<int> EventDisplayOrder(const std::vector<EventSortFields>& rows);

}  // namespace kf
