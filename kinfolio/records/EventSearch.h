// The event search of the FIND Events tab without its widgets: the criteria read from the typed
// texts, the where clause with every value bound as a parameter, the orders of the result, and the
// query run on the events table.
#pragma once
#include <QString>
#include <QVariant>
#include <QVector>

#include <optional>
#include <utility>

namespace kf::db {
class Query;
}

namespace kf {

struct EventSearchCriteria {
  int idFrom = 0, idTo = 9999999;
  QString eventCode;  // a tag, or empty: every type
  QString dateText, placeText, noteText, sourceText, libelleText;  // like patterns, as typed
  int spouseId = 0;   // 0 or less: no spouse criterion
};

// The texts of the tab's fields, as typed; a field not given is empty.
struct EventSearchInput {
  QString idFrom{}, idTo{}, pickerCivil{}, pickerReligious{}, date{}, place{}, note{}, source{}, spouse{}, libelle{};
};

// A whole decimal number (blanks around it allowed), or the fallback.
int WholeNumberOr(const QString& text, int fallback);

// Reads the criteria: a bound that is no number gives 0 and 9999999, the civil picker's text wins over
// the religious one, a text equal to no picker label gives no type, a spouse that is no number none.
EventSearchCriteria ReadEventSearchCriteria(const EventSearchInput& input);

// The where line and its parameters: the id range always, then one clause per criterion that is set.
// Text values are upper-cased (letters a to z only) except the note's, which keeps its case.
struct EventSearchWhere {
  QString clause;
  QVector<std::pair<QString, QVariant>> params;
};
EventSearchWhere BuildEventSearchWhere(const EventSearchCriteria& criteria);

// The result's orders, by the field the user sorts on.
enum class EventSortKey { PersonId, Event, Date, Place, Source, Spouse, Libelle };
QString EventSearchOrderLine(EventSortKey key);
// The sort key of a column title of the result grid (French or English); nothing for another title.
std::optional<EventSortKey> EventSortKeyOfTitle(const QString& title);

// Runs the search on the query over the events table (its logical name); returns the row count.
int RunEventSearch(db::Query& query, const QString& eventsTable, const EventSearchWhere& where,
                   EventSortKey order);

}  // namespace kf
