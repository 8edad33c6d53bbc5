#include "kinfolio/charts/AncestorChartDatabase.h"

#include "platform/db/DataSet.h"
#include "platform/db/Query.h"

namespace kf {

namespace {

QString Text(db::DataSet& ds, const char* field) { return ds.FieldByName(QLatin1String(field)).AsString(); }
int Integer(db::DataSet& ds, const char* field) { return ds.FieldByName(QLatin1String(field)).AsInteger(); }

}  // namespace

AncestorChartDatabase::AncestorChartDatabase(db::Query& personLookup, db::Query& familyLookup)
    : person_(personLookup), family_(familyLookup) {}

std::pair<int, int> AncestorChartDatabase::Family(int familyId) {
  family_.Reopen({QStringLiteral("select * from FAMILIES"), QStringLiteral("where Family_id=:param1")}, familyId);
  if (family_.IsEmpty()) return {0, 0};
  family_.First();
  return {Integer(family_, "Husband_id"), Integer(family_, "Wife_id")};
}

AncestorPersonRecord AncestorChartDatabase::Person(int personId) {
  person_.Reopen({QStringLiteral("select * from PERSONS"), QStringLiteral("where Person_id=:param1")}, personId);
  if (person_.IsEmpty()) return {};
  person_.First();
  AncestorPersonRecord r;
  r.Surname = Text(person_, "Surname");
  r.Given = Text(person_, "Given");
  r.Birth_date = Text(person_, "Birth_date");
  r.Birth_place = Text(person_, "Birth_place");
  r.Death_date = Text(person_, "Death_date");
  r.Death_place = Text(person_, "Death_place");
  r.Famc = Integer(person_, "Famc");
  r.File_objet = Text(person_, "File_objet");
  r.Person_id = Integer(person_, "Person_id");
  return r;
}

AncestorChartFrame ReadChartFrame(db::DataSet& personList, db::DataSet& children, const QString& rootSex, int count) {
  AncestorChartFrame f;
  f.rootSex = rootSex;
  if (personList.Active() && !personList.IsEmpty()) {
    f.rootSurname = Text(personList, "Surname");
    f.rootGiven = Text(personList, "Given");
    f.rootBirthDate = Text(personList, "Birth_date");
  }
  if (!children.Active()) return f;
  children.First();
  for (int i = 0; i < count && !children.Eof(); ++i) {
    f.children.push_back({Text(children, "Given"), Text(children, "Sex"), Text(children, "Birth_date"),
                          Integer(children, "Person_id")});
    children.Next();
  }
  return f;
}

}  // namespace kf
