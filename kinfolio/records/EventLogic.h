// What the events tab computes without its widgets: the display labels of the event tags, the person
// texts of the detail panel, the filters of the event list, the couple's order in an event row and in
// its family, and the copy of a birth, death or burial into the owner's person row.
#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>

#include "platform/db/Filter.h"
#include "platform/system/AsciiCase.h"

namespace kf::db {
class Query;
class Table;
}  // namespace kf::db

namespace kf {

class TDM;

// The detail panel's label of a tag (its own wording); empty for a tag outside the 40, compared exactly.
QString EventDisplayLabel(const QString& tag, bool french);

// SURNAME, three blanks, given, seven blanks, "(Person id = N)" (French "(Id personne = N)").
QString PersonPickText(const QString& surname, const QString& given, int id, bool french);
// The spouse line and the validation's text for a spouse that is nobody.
QString UnknownSpouseText(bool french);
// The last item of the spouse list (four blanks before the parenthesis in French too).
QString UnknownSpouseItem(bool french);

// The events of a person: those it owns and those where it is the spouse.
db::Filter EventsOfPersonFilter(int personId);
// The same as the filter text of the program state.
QString EventsOfPersonFilterText(int personId);

// The 29 type boxes of the view of all events, in order: caption, tags they let through, religious.
struct EventTypeBox {
  const char* caption;
  QStringList tags;
  bool religious;
};
inline constexpr int kEventTypeBoxCount = 29;
const std::array<EventTypeBox, kEventTypeBoxCount>& EventTypeBoxes();
// The tags of the ticked boxes, in box order.
QStringList TickedEventTags(const std::array<bool, kEventTypeBoxCount>& ticked);
// The rows whose Event is one of the tags; no tag: no row at all.
db::Filter EventTypeFilterFor(const QStringList& tags);
// "Event = 'zzz'" followed by " OR Event = '<tag>'" per tag: the filter as the program state keeps it.
QString EventTypeFilterText(const QStringList& tags);

// A marriage or divorce: the two ids of the event row and of the family, by the owner's sex. A woman
// is the wife (the row's Spouse); anyone else is the husband (the row's Person_id).
struct Couple {
  int husband = 0, wife = 0;
};
Couple CoupleOf(int ownerId, const QString& ownerSex, int spouseId);
bool IsCoupleEventTag(const QString& tag);  // MARR or DIV

// Finds the family of the couple (Query `families` on the FAMILIES table); creates it with the next
// family id when there is none. Returns true when a family was created.
bool EnsureCoupleFamily(db::Query& lookup, db::Table& families, const Couple& couple, int& lastFamilyId);

// The person fields a tag's date and place go to: Birth_*, Death_*, Burial_*; empty for other tags.
struct PersonDateFields {
  QString date, place;
  bool empty() const { return date.isEmpty(); }
};
PersonDateFields PersonDateFieldsOf(const QString& tag);

enum class CopyResult { NothingToCopy, Copied, PersonNotFound };
// Which values of the event the person takes: those that are not empty (a new event), or all of
// them, empty ones included (the modify of an event: the user has said what that event holds).
enum class CopyValues { NonEmpty, All };
// Writes the date and place of a birth, death or burial into the person row of `ownerId` through the
// person list of `dm` (its modify statement), the values that `values` names. The list keeps its
// filter and its current row.
CopyResult CopyEventToPerson(TDM& dm, int ownerId, const QString& tag, const QString& date,
                             const QString& place, CopyValues values = CopyValues::NonEmpty);

}  // namespace kf
