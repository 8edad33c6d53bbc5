// The person search without windows: the WHERE text of the criteria, the orders of the seek grid's
// titles, and the orders of the persons tab's titles.
#include <gtest/gtest.h>

#include "kinfolio/persons/PersonsTabColumns.h"
#include "kinfolio/persons/PersonSearch.h"
#include "kinfolio/persons/SeekTabColumns.h"

namespace kf {
namespace {

// Builds a search state from criteria numbered from 1, as in the parameter names: {2, "abc%"}
// lands in criteria[1] and comes out as :param2. The number is not checked, so 0 would write
// before the first element.
PersonSearchState With(std::initializer_list<std::pair<int, const char*>> criteria, bool ids = true,
                       bool families = true) {
  PersonSearchState s;
  // A single bound of -1 is enough to switch a range off: the upper one for the ids here, the
  // lower one for the families below.
  if (!ids) s.idTo = -1;
  if (!families) s.familyFrom = -1;
  for (const auto& [n, text] : criteria) s.criteria[n - 1] = QString::fromUtf8(text);
  return s;
}

// Clauses follow their fixed places, not the order in which criteria are given: 16 before 15 still
// yields 15, the family range, then 16. The range's :param16_a and :param16_b are separate names
// from criterion 16's :param16. With coalesce a person whose famc is null counts as family 0; a
// plain between would never match a null.
TEST(PersonSearch, WhereTextTakesTheUsedClausesInTheirFixedOrder) {
  const struct {
    PersonSearchState state;
    const char* where;
  } cases[] = {
      {With({}), "where Person_id between :param0_a and :param0_b and coalesce(famc, 0) between :param16_a and "
                 ":param16_b "},
      {With({{2, "abc%"}}), "where Person_id between :param0_a and :param0_b and upper(surname) like :param2 and "
                            "coalesce(famc, 0) between :param16_a and :param16_b "},
      // The family range stands between criteria 15 and 16.
      {With({{16, "x"}, {15, "y"}}, false),
       "where upper(reference) like :param15 and coalesce(famc, 0) between :param16_a and :param16_b and "
       "upper(change_date) like :param16 "},
      {With({{16, "x"}}, false, false), "where upper(change_date) like :param16 "},
      // The last criterion ends without a blank.
      {With({{22, "%.jpg"}}, false, false), "where upper(file_objet) like :param22"},
      {With({{1, "a"}, {22, "b"}}, false, false), "where upper(given) like :param1 and upper(file_objet) like :param22"},
      {With({{6, " "}}, false, false), "where upper(sex) like :param6 "},  // blanks are a criterion
      {With({}, false, false), ""},
      {With({}, true, false), "where Person_id between :param0_a and :param0_b "},
  };
  for (const auto& c : cases) EXPECT_EQ(SearchWhereText(c.state), QString::fromUtf8(c.where)) << c.where;
}

// Text that is no number becomes bound 0, and so does an empty field, which therefore does not
// switch a range off; only -1 does that here.
TEST(PersonSearch, BoundsAndTheStatementsLines) {
  EXPECT_EQ(SearchBound("12"), 12);
  EXPECT_EQ(SearchBound("abc"), 0);
  EXPECT_EQ(SearchBound("-1"), -1);
  EXPECT_EQ(SearchBound(""), 0);
  PersonSearchState s = With({{2, "abc%"}});
  // The id range drops out while the family range stays, so the where text below starts directly
  // with the surname criterion.
  s.idTo = SearchBound("-1");
  EXPECT_FALSE(s.idRangeUsed());
  EXPECT_TRUE(s.familyRangeUsed());
  // With nothing to search for, the where line stays in the list as an empty string, while a
  // missing order adds no line at all: two entries here, three below.
  EXPECT_EQ(SearchStatement("PERSONS", With({}, false, false), std::nullopt), (QStringList{"select * from PERSONS", ""}));
  EXPECT_EQ(SearchStatement("PERSONS", s, QString("order by Surname, Given")),
            (QStringList{"select * from PERSONS",
                         "where upper(surname) like :param2 and coalesce(famc, 0) between :param16_a and :param16_b ",
                         "order by Surname, Given"}));
}

// The numbers are field positions counted from 1, so column n sorts by n + 1: column 6 gives 7.
// Columns 1 and 2 are crossed, giving 3 and 2, and each takes the other as its second key. A
// column that does not sort gives an empty optional instead of a line.
TEST(PersonListOrder, TitlesOfTheSeekGridSortTheResult) {
  // Every title sorts ascending, by its field and then by surname and given name, but the id alone.
  const struct {
    int column;
    const char* line;
  } cases[] = {{0, "order by 1"},          {1, "order by 3, 2"},         {2, "order by 2, 3"},
               {3, "order by 4, 2, 3"},    {6, "order by 7, 2, 3"},      {7, "order by 8, 2, 3"},
               {16, "order by 17, 2, 3"},  {20, "order by 21, 2, 3"},    {23, "order by 24, 2, 3"},
               {24, "order by 25, 2, 3"},  {25, "order by 26, 2, 3"},    {26, "order by 27, 2, 3"}};
  for (const auto& c : cases) EXPECT_EQ(seek_columns::SeekTabOrderLine(c.column), QString(c.line)) << c.column;
  // The note and the parents' ids, hidden, do not sort; nor does a column past the grid.
  for (int none : {-1, 22, 27, 28, 29}) EXPECT_FALSE(seek_columns::SeekTabOrderLine(none)) << none;
}

// The two grids share one field list. The upper grid uses n + 1, with columns 1 and 2 crossed as
// in the seek grid. The lower one starts at field 14, and its distance grows where fields are left
// out: column 2 gives 16, column 3 gives 18, column 8 gives 24. Fields 14 and 15 sort without
// surname and given name behind them.
TEST(PersonListOrder, TitlesOfThePersonsTabSortTheList) {
  using G = PersonsTabGrid;
  const struct {
    G grid;
    int column;
    const char *left, *other;
  } cases[] = {{G::Upper, 1, "order by 3, 2", "order by 3 DESC, 2"},
               {G::Upper, 2, "order by 2, 3", "order by 2 DESC, 3"},
               {G::Upper, 6, "order by 7, 2, 3", "order by 7 DESC, 2, 3"},
               {G::Upper, 7, "order by 8, 2, 3", "order by 8 DESC, 2, 3"},
               {G::Upper, 12, "order by 13, 2, 3", "order by 13 DESC, 2, 3"},
               {G::Lower, 0, "order by 14", "order by 14 DESC"},
               {G::Lower, 1, "order by 15", "order by 15 DESC"},
               {G::Lower, 2, "order by 16, 2, 3", "order by 16 DESC, 2, 3"},
               {G::Lower, 3, "order by 18, 2, 3", "order by 18 DESC, 2, 3"},
               {G::Lower, 8, "order by 24, 2, 3", "order by 24 DESC, 2, 3"},
               {G::Lower, 11, "order by 27, 2, 3", "order by 27 DESC, 2, 3"}};
  // The flag true gives the ascending line and false the descending one. DESC belongs to the first
  // key only, so equal values keep their names in ascending order either way.
  for (const auto& c : cases) {
    EXPECT_EQ(PersonsTabOrderLine(c.grid, c.column, true), QString(c.left)) << c.column;
    EXPECT_EQ(PersonsTabOrderLine(c.grid, c.column, false), QString(c.other)) << c.column;
  }
  for (int hidden : {-1, 0, 3, 4, 5, 13}) EXPECT_FALSE(PersonsTabOrderLine(G::Upper, hidden, true)) << hidden;
  EXPECT_FALSE(PersonsTabOrderLine(G::Lower, 12, true));
}

}  // namespace
}  // namespace kf
