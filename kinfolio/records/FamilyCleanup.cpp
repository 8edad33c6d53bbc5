/*
 * Finds the families that nothing refers to any more, in two steps. Read loads the child links and
 * the married or divorced couples into sets in memory, and FindUnusedFamilies then tests each
 * given family against them, without a query per family. No row is deleted here: the caller
 * receives the row ids.
 */
#include "kinfolio/records/FamilyCleanup.h"

#include "kinfolio/records/RecordsShared.h"
#include "platform/db/Query.h"

namespace kf {

FamilyUse FamilyUse::Read(const QString& personsTable, const QString& eventsTable, db::Session* session) {
  FamilyUse use;
  db::Query q(nullptr, session);
  // An empty id matches no family and no couple, as it matches no parameter of a query.
  q.Reopen({QStringLiteral("select Famc from ") + personsTable});
  for (q.First(); !q.Eof(); q.Next())
    if (!q.Fields(0).IsNull()) use.AddChildFamily(q.Fields(0).AsInteger());
  q.SetSql({QStringLiteral("select Person_id, Spouse from ") + eventsTable,
            QStringLiteral("where Event=:param1 or Event=:param2")});
  q.ParamByName(QStringLiteral("param1")).SetAsString(QStringLiteral("MARR"));
  q.ParamByName(QStringLiteral("param2")).SetAsString(QStringLiteral("DIV"));
  q.Open();
  // The order within a couple counts: an event with Person_id 12 and Spouse 15 keeps the family
  // (12, 15), but not (15, 12).
  for (q.First(); !q.Eof(); q.Next())
    if (!q.Fields(0).IsNull() && !q.Fields(1).IsNull()) use.AddCouple(q.Fields(0).AsInteger(), q.Fields(1).AsInteger());
  return use;
}

UnusedFamilies FindUnusedFamilies(const std::vector<qint64>& order,
                                  const std::unordered_map<qint64, std::array<int, 3>>& couples, const FamilyUse& use,
                                  CommandUser& user) {
  UnusedFamilies out;
  // The counters are written when the window is about to be repainted, and once at the end.
  const auto showCounters = [&] {
    user.SetCount(0, out.examined);
    user.SetCount(1, int(out.unused.size()));
  };
  records::ThrottledPoll poll([&] {
    showCounters();
    user.Poll();
  });
  const int count = int(order.size());
  for (int i = 1; i <= count; ++i) {
    const qint64 rowId = order[size_t(i - 1)];
    const auto it = couples.find(rowId);
    const std::array<int, 3> f = it != couples.end() ? it->second : std::array<int, 3>{};
    if (!use.Used(f[0], f[1], f[2])) out.unused.push_back(rowId);
    out.examined = i;
    if (user.AbortPending()) break;
    poll();
  }
  // The throttled poll may have skipped the last families, so the final figures are written here.
  // With an empty order the counters stay untouched.
  if (out.examined > 0) showCounters();
  return out;
}

}  // namespace kf
