#include "kinfolio/charts/DescendantChartDatabase.h"

#include "platform/db/DataSet.h"
#include "platform/db/Query.h"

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
  general_.Reopen({QStringLiteral("select * from PERSONS"), QStringLiteral("where Father_id=:param1 or Mother_id=:param1"),
                   QStringLiteral("order by Person_id")},
                  childId);
  QVector<GrandchildRecord> out;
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
