// The descendant chart's reads of the open database.
#pragma once
#include "kinfolio/charts/DescendantChart.h"

namespace kf::db {
class Query;
}

namespace kf {

// The descendant chart's reads through the data module's queries: the other parent on the person
// look-up (PersonLookup()), the grandchildren on the general query (GeneralQuery()).
class DescendantDatabase : public DescendantLookups {
 public:
  DescendantDatabase(db::Query& personLookup, db::Query& general);
  std::pair<QString, QString> PersonName(int personId) override;
  QVector<GrandchildRecord> Grandchildren(int childId, int limit, int* total) override;

 private:
  db::Query& person_;
  db::Query& general_;
};

}  // namespace kf
