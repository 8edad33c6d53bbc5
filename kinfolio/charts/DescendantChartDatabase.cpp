/*
 * Answers the chart model's two questions from PERSONS: a person's names, and the children of a
 * given child. Each answer reopens one of the two queries handed in, which replaces the result
 * that query held before. The queries are held by reference and must outlive this object.
 */
#include "kinfolio/charts/DescendantChartDatabase.h"

#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/SqlText.h"

namespace kf {

using db::FieldInteger;
using db::FieldText;

DescendantDatabase::DescendantDatabase(db::Query& personLookup, db::Query& general)
    : person_(personLookup), general_(general) {}

std::pair<QString, QString> DescendantDatabase::PersonName(int personId) {
  person_.Reopen({QStringLiteral("select * from PERSONS"), QStringLiteral("where Person_id=:param1")}, personId);
  if (person_.IsEmpty()) return {};
  person_.First();
  return {FieldText(person_, "Surname"), FieldText(person_, "Given")};
}

QVector<GrandchildRecord> DescendantDatabase::Grandchildren(int childId, int limit, int* total) {
  // The grandchildren are found by their parent's id among the parents' ids the session keeps, then
  // read by their row ids.
  db::Session& session = general_.GetSession();
  const QString persons = QStringLiteral("PERSONS");
  // One search covers both parent columns, because the child may be recorded as father or as
  // mother.
  const std::vector<qint64> rows = session.RowsWhereAnyEquals(
      persons, {{session.FieldIndex(persons, QStringLiteral("Father_id")), childId},
                {session.FieldIndex(persons, QStringLiteral("Mother_id")), childId}});
  general_.Reopen({QStringLiteral("select * from PERSONS"), db::RowIdsWhere(rows), QStringLiteral("order by Person_id")});
  QVector<GrandchildRecord> out;
  // Taken before the loop cuts the list at the limit, so the caller can tell that more rows exist
  // than it receives.
  if (total) *total = general_.RecordCount();
  general_.First();
  for (int i = 0; i < limit && !general_.Eof(); ++i) {
    out.push_back({FieldText(general_, "Given"), FieldText(general_, "Birth_date"), FieldText(general_, "Birth_place"),
                   FieldText(general_, "Sex"), FieldInteger(general_, "Person_id")});
    general_.Next();
  }
  return out;
}

}  // namespace kf
