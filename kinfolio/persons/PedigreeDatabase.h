// The pedigree page's reads of the open database, through the data module's datasets: the one-row
// person and family lookups, the person's events under a filter of the events table, the children
// query that the children grid shows, and the probes of the initial-letter bar.
#pragma once
#include <array>
#include <vector>

#include "kinfolio/persons/PedigreeBuilder.h"
#include "platform/db/Filter.h"

namespace kf::db {
class DataSet;
class Query;
}  // namespace kf::db

namespace kf {

class PedigreeDatabase : public PedigreeLookups {
 public:
  // personLookup and familyLookup are the shared one-row queries (PersonLookup(), FamilyLookup()), children the
  // query bound to the children grid (Children()), events the events table (Events()).
  PedigreeDatabase(db::Query& personLookup, db::Query& familyLookup, db::Query& children, db::DataSet& events);

  FamilyCouple Family(int familyId) override;
  RelativeRecord Person(int personId) override;
  std::optional<RelativeRecord> PersonName(int personId) override;
  std::vector<PedigreeEventRecord> PersonEvents(int personId, bool keepFiltered) override;
  std::vector<PedigreeChildRecord> Children(int personId, bool byMother) override;

  // Puts the rows of the children query in the given order of ids (the display order), so that the
  // grid and every reader of the query see the children in that order.
  void ArrangeChildren(int personId, bool byMother, const std::vector<int>& orderedIds);

 private:
  void OpenChildren(int personId, bool byMother, const QString& order);
  db::Query& person_;
  db::Query& family_;
  db::Query& children_;
  db::DataSet& events_;
  std::vector<int> childArrival_;
};

// A field of the current row as text.
QString Text(db::DataSet& ds, const char* field);
// The name, dates, places and Famc of the current PERSONS row.
void ReadRelative(db::DataSet& persons, RelativeRecord& record);
// The current row of a PERSONS dataset; an empty record when it has none.
PedigreePersonRow ReadPersonRow(db::DataSet& persons);

// The events of a person, as owner or as spouse: the filter of the events table.
db::Filter PersonEventsPredicate(int personId);

// The letters of the initial-letter bar, A to Z.
inline constexpr int kLetterCount = 26;
// Surnames beginning with the capital or the small letter (index 0 is A). Accented initials, digits
// and anything else outside A-Z and a-z are under no letter.
db::Filter SurnameLetterFilter(int letterIndex);
// Which letters begin at least one surname of the persons table, read with the given query, which is
// closed again afterwards.
std::array<bool, kLetterCount> ProbeSurnameLetters(db::Query& probe);
// The letter (0 for A .. 25 for Z) a surname's button stands for, by its first character in either
// case; -1 for a surname that no button shows (empty, or another initial).
int SurnameLetter(const QString& surname);
// The same, read from the person list's rows (also those its filter hides) while they are the whole
// persons table as it stands; from the table with the probe query otherwise.
std::array<bool, kLetterCount> ProbeSurnameLetters(db::Query& probe, db::Query& personList);

}  // namespace kf
