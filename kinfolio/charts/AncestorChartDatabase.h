// The ancestor chart's reads of the open database: the walk through the data module's shared one-row
// look-up queries, and what every paint reads of the main window's person list and children query.
#pragma once
#include "kinfolio/charts/AncestorChart.h"

namespace kf::db {
class DataSet;
class Query;
}  // namespace kf::db

namespace kf {

class AncestorChartDatabase : public AncestorLookups {
 public:
  // personLookup and familyLookup: the shared look-up queries (PersonLookup(), FamilyLookup()).
  AncestorChartDatabase(db::Query& personLookup, db::Query& familyLookup);
  std::pair<int, int> Family(int familyId) override;
  AncestorPersonRecord Person(int personId) override;

 private:
  db::Query& person_;
  db::Query& family_;
};

// The root's texts from the person list's current row, its sex from the program state, the children
// from the children query: at most `count` rows and never past the query's end; none when the
// query is closed.
AncestorChartFrame ReadChartFrame(db::DataSet& personList, db::DataSet& children, const QString& rootSex, int count);

}  // namespace kf
