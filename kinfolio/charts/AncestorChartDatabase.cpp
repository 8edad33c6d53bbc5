/*
 * Fetches the chart's rows: families and persons by id through two borrowed queries, and the root
 * and children from datasets handed in. Each look-up reopens its query and so replaces the row of
 * the call before; the fields are copied out before returning. The object holds only references,
 * so both queries must outlive it.
 */
#include "kinfolio/charts/AncestorChartDatabase.h"

#include "platform/db/DataSet.h"
#include "platform/db/Query.h"

namespace kf {

using db::FieldInteger;
using db::FieldText;

AncestorChartDatabase::AncestorChartDatabase(db::Query& personLookup, db::Query& familyLookup)
    : person_(personLookup), family_(familyLookup) {}

std::pair<int, int> AncestorChartDatabase::Family(int familyId) {
  family_.Reopen({QStringLiteral("select * from FAMILIES"), QStringLiteral("where Family_id=:param1")}, familyId);
  // An unknown family gives two zero ids instead of an error, as an unknown person gives an empty
  // record.
  if (family_.IsEmpty()) return {0, 0};
  family_.First();
  return {FieldInteger(family_, "Husband_id"), FieldInteger(family_, "Wife_id")};
}

AncestorPersonRecord AncestorChartDatabase::Person(int personId) {
  person_.Reopen({QStringLiteral("select * from PERSONS"), QStringLiteral("where Person_id=:param1")}, personId);
  if (person_.IsEmpty()) return {};
  person_.First();
  AncestorPersonRecord r;
  r.Surname = FieldText(person_, "Surname");
  r.Given = FieldText(person_, "Given");
  r.Birth_date = FieldText(person_, "Birth_date");
  r.Birth_place = FieldText(person_, "Birth_place");
  r.Death_date = FieldText(person_, "Death_date");
  r.Death_place = FieldText(person_, "Death_place");
  r.Famc = FieldInteger(person_, "Famc");
  r.File_objet = FieldText(person_, "File_objet");
  r.Person_id = FieldInteger(person_, "Person_id");
  return r;
}

AncestorChartFrame ReadChartFrame(db::DataSet& personList, db::DataSet& children, const QString& rootSex, int count) {
  AncestorChartFrame f;
  f.rootSex = rootSex;
  if (personList.Active() && !personList.IsEmpty()) {
    f.rootSurname = FieldText(personList, "Surname");
    f.rootGiven = FieldText(personList, "Given");
    f.rootBirthDate = FieldText(personList, "Birth_date");
  }
  // The person list is read where its cursor stands, but this dataset is rewound and its cursor
  // moved along.
  if (!children.Active()) return f;
  children.First();
  // The smaller bound wins: count 5 on a query of 3 rows gives 3 children.
  for (int i = 0; i < count && !children.Eof(); ++i) {
    f.children.push_back({FieldText(children, "Given"), FieldText(children, "Sex"), FieldText(children, "Birth_date"),
                          FieldInteger(children, "Person_id")});
    children.Next();
  }
  return f;
}

}  // namespace kf
