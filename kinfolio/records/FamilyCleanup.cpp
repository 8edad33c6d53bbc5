#include "kinfolio/records/FamilyCleanup.h"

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
  for (q.First(); !q.Eof(); q.Next())
    if (!q.Fields(0).IsNull() && !q.Fields(1).IsNull()) use.AddCouple(q.Fields(0).AsInteger(), q.Fields(1).AsInteger());
  return use;
}

}  // namespace kf
