/*
 * Turns the typed texts of a search into a query on the events table in three steps.
 * ReadEventSearchCriteria converts the texts to numbers, a tag and patterns; BuildEventSearchWhere
 * makes the where line with its list of parameters; RunEventSearch adds the order line, binds the
 * values and opens the query. Typed values travel only in the parameter list, and the SQL text is
 * put together from fixed pieces.
 */
#include "kinfolio/records/EventSearch.h"

#include "kinfolio/app/common/EventTypes.h"
#include "kinfolio/records/EventLogic.h"
#include "platform/db/Query.h"

namespace kf {

// " 42 " gives 42 and "-5" gives -5; an empty text, "12a" or a number too large for an int gives
// the fallback.
int WholeNumberOr(const QString& text, int fallback) {
  bool ok = false;
  const int n = text.trimmed().toInt(&ok, 10);
  return ok ? n : fallback;
}

EventSearchCriteria ReadEventSearchCriteria(const EventSearchInput& in) {
  EventSearchCriteria c;
  c.idFrom = WholeNumberOr(in.idFrom, 0);
  c.idTo = WholeNumberOr(in.idTo, 9999999);
  c.eventCode = EventTagFromLabel(in.pickerCivil.isEmpty() ? in.pickerReligious : in.pickerCivil);
  c.dateText = in.date;
  c.placeText = in.place;
  c.noteText = in.note;
  c.sourceText = in.source;
  c.libelleText = in.libelle;
  c.spouseId = WholeNumberOr(in.spouse, 0);
  return c;
}

// A clause and its parameter are added together, so no name is bound that the text lacks.
// Parameter numbers are fixed per criterion and may have gaps: a date and spouse 12 give
// :param0_a, :param0_b, :param2 and :param6. Each piece ends with a blank so that the next can
// follow. No wildcard is added to a pattern, and an idFrom above idTo matches no row.
EventSearchWhere BuildEventSearchWhere(const EventSearchCriteria& c) {
  EventSearchWhere w;
  w.clause = QStringLiteral("where Person_id between :param0_a and :param0_b ");
  w.params = {{QStringLiteral("param0_a"), qint64(c.idFrom)}, {QStringLiteral("param0_b"), qint64(c.idTo)}};
  auto text = [&w](const QString& value, const char* clause, const char* param, bool upper) {
    if (value.isEmpty()) return;
    w.clause += QLatin1String(clause);
    // Must agree with upper() in the clause: the note is compared without it, so its value is left
    // as typed.
    w.params.push_back({QLatin1String(param), upper ? AsciiUpper(value) : value});
  };
  text(c.eventCode, "and upper(Event) like :param1 ", "param1", true);
  text(c.dateText, "and upper(Date_ev) like :param2 ", "param2", true);
  text(c.placeText, "and upper(Place) like :param3 ", "param3", true);
  text(c.noteText, "and Note like :param4 ", "param4", false);
  text(c.sourceText, "and upper(Source) like :param5 ", "param5", true);
  if (c.spouseId > 0) {
    w.clause += QStringLiteral("and Spouse = :param6 ");
    w.params.push_back({QStringLiteral("param6"), qint64(c.spouseId)});
  }
  text(c.libelleText, "and upper(Libelle) like :param7 ", "param7", true);
  return w;
}

// Person_id as second key groups equal values by person. The return after the switch serves only a
// value outside the enum.
QString EventSearchOrderLine(EventSortKey key) {
  switch (key) {
    case EventSortKey::PersonId: return QStringLiteral("order by Person_id");
    case EventSortKey::Event: return QStringLiteral("order by Event, Person_id");
    case EventSortKey::Date: return QStringLiteral("order by Date_ev, Person_id");
    case EventSortKey::Place: return QStringLiteral("order by Place, Person_id");
    case EventSortKey::Source: return QStringLiteral("order by Source, Person_id");
    case EventSortKey::Spouse: return QStringLiteral("order by Spouse, Person_id");
    case EventSortKey::Libelle: return QStringLiteral("order by Libelle, Person_id");
  }
  return QStringLiteral("order by Person_id");
}

std::optional<EventSortKey> EventSortKeyOfTitle(const QString& title) {
  struct Title {
    const char* text;
    EventSortKey key;
  };
  // Titles of both languages are in one table, so the caller need not say which is in use; "Date"
  // and "Source" are the same in both. The match is exact, case and accents included.
  static const Title titles[] = {
      {"Person id", EventSortKey::PersonId}, {"Id personne", EventSortKey::PersonId},
      {"Event", EventSortKey::Event},        {"Evénement", EventSortKey::Event},
      {"Date", EventSortKey::Date},          {"Place", EventSortKey::Place},
      {"Lieu", EventSortKey::Place},         {"Source", EventSortKey::Source},
      {"Spouse", EventSortKey::Spouse},      {"Conjoint", EventSortKey::Spouse},
      {"Text", EventSortKey::Libelle},       {"Libellé", EventSortKey::Libelle},
  };
  for (const Title& t : titles)
    if (title == QString::fromUtf8(t.text)) return t.key;
  return std::nullopt;
}

int RunEventSearch(db::Query& query, const QString& eventsTable, const EventSearchWhere& where,
                   EventSortKey order) {
  query.Reopen({QStringLiteral("select * from ") + eventsTable, where.clause, EventSearchOrderLine(order)},
               [&where](db::Query& q) {
                 // Binding goes by name, so the order of the list does not matter.
                 for (const auto& [name, value] : where.params) q.ParamByName(name).SetValue(value);
               });
  return query.RecordCount();
}

}  // namespace kf
