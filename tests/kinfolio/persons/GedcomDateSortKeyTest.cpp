// Date sort keys of GEDCOM date texts and the display order of the events grid.
#include <gtest/gtest.h>

#include <QStringList>

#include "kinfolio/persons/GedcomDateSortKey.h"

namespace kf {
namespace {

TEST(GedcomDateSortKey, KeysOfDateTexts) {
  const struct {
    const char* date;
    const char* key;
  } cases[] = {
      {"12 JAN 1850", "18500112"},
      {"JAN 1850", "18500100"},
      {"1850", "18500000"},
      {"ABT 1850", "18500000"},
      {"EST 1850", "18500000"},
      {"BET 1800 AND 1850", "18000000"},
      {"FROM 1850 TO 1860", "18500000"},   // FROM is not a qualifier; the later digits are cut
      {"@#DJULIAN@ 3 MAR 1700", "17000303"},
      {"@#DFRENCH R@ 3 VEND 1800", "18000003"},  // other calendars' months count as 00
      {"@#DGREGORIAN@ @#DJULIAN@ 1 JAN 1700", "17000101"},
      {"@#DGREGORIAN@ ABT 1 FEB 1700", "17000201"},
      {"ABT BEF 1850", "18500000"},        // one qualifier only; BEF then reads as a month
      {"12 jan 1850", "18500112"},
      {"12 JANUARY 1850", "18500012"},
      {"5 MAY 850", "08500505"},
      {"850", "08500000"},
      {"12345 JAN 1850", "12340100"},      // a long leading number is the year, cut to 4 digits
      {"7 DEC 18", "00181207"},
      {"12 F\u00c9V 1850", "18500012"},   // a non-ASCII letter ends the month
      {"12 JAN", ""},
      {"JAN", ""},
      {"", ""},
      {"@#DJULIAN@ ", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GedcomDateSortKey(QString::fromUtf8(c.date)), QLatin1String(c.key)) << c.date;
}

// Rows from (date, label, spouse, place); returns the dates, labels and places in display order.
QStringList Ordered(const std::vector<std::array<const char*, 4>>& input) {
  std::vector<EventSortFields> rows;
  for (const auto& [date, label, spouse, place] : input)
    rows.push_back({GedcomDateSortKey(date), label, spouse, date, place});
  QStringList out;
  for (const int i : EventDisplayOrder(rows))
    out << rows[size_t(i)].date + "|" + rows[size_t(i)].label + "|" + rows[size_t(i)].spouse + "|" +
               rows[size_t(i)].place;
  return out;
}

TEST(GedcomDateSortKey, EventsAreShownOldestFirstAndUndatedLast) {
  EXPECT_EQ(Ordered({{"12 JAN 1850", "Census", "", ""},
                     {"", "Birth", "", ""},
                     {"JAN 1850", "Census", "", ""},
                     {"1850", "Census", "", ""},
                     {"BET 1800 AND 1850", "Census", "", ""},
                     {"850", "Death", "", ""},
                     {"", "", "", "1 rue Haute"},  // unknown type, no date: still after the dated
                     {"", "Adoption", "", ""}}),
            QStringList({"850|Death||", "BET 1800 AND 1850|Census||", "1850|Census||",
                         "JAN 1850|Census||", "12 JAN 1850|Census||", "|||1 rue Haute",
                         "|Adoption||", "|Birth||"}));
}

TEST(GedcomDateSortKey, EqualKeysOrderByLabelSpouseDateAndPlace) {
  EXPECT_EQ(Ordered({{"ABT 1850", "Marriage", "Banana", ""},
                     {"1850", "Marriage", "apple", "Paris"},
                     {"1850", "Marriage", "apple", "Lyon"},
                     {"1850", "Death", "", ""},
                     {"ABT 1850", "Marriage", "apple", "Lyon"}}),
            QStringList({"1850|Death||", "1850|Marriage|apple|Lyon", "1850|Marriage|apple|Paris",
                         "ABT 1850|Marriage|apple|Lyon", "ABT 1850|Marriage|Banana|"}));

  // Identical rows are all kept, in their table order.
  std::vector<EventSortFields> rows(3, {"18500112", "Census", "", "12 JAN 1850", "Lyon"});
  rows.insert(rows.begin() + 1, {"17000000", "Census", "", "1700", "Lyon"});
  EXPECT_EQ(EventDisplayOrder(rows), (std::vector<int>{1, 0, 2, 3}));
  EXPECT_TRUE(EventDisplayOrder({}).empty());
}

}  // namespace
}  // namespace kf
