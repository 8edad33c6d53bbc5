// The event search without its window: the criteria read from the typed texts and the where clause
// with its bound values, on a table of cases; the sort keys of the result's titles; the couple's order.
#include <gtest/gtest.h>

#include "QtPrinters.h"
#include "kinfolio/records/EventLogic.h"
#include "kinfolio/records/EventSearch.h"

namespace kf {
namespace {

// Joins the bound values in their stored order, so the comparison covers names, order and values.
// A number and a text that print alike cannot be told apart here.
QString Params(const EventSearchWhere& w) {
  QStringList out;
  for (const auto& [name, value] : w.params) out << name + u'=' + value.toString();
  return out.join(QStringLiteral("; "));
}

TEST(EventSearchWhere, OneClausePerCriterionWithEveryValueBound) {
  struct Case {
    const char* name;
    // The members are filled by position: the two id bounds, the civil and the religious event,
    // date, place, note, source, spouse id and text. Those a case leaves out are empty and add no
    // condition.
    EventSearchInput input;
    const char* clause;
    const char* params;
  };
  // A bound that is no number falls back to 0 below and 9999999 above, so "12x" does not count as
  // 12. The parameter numbers belong to the criteria and leave gaps: without a spouse, param5 is
  // followed by param7. Capitals are made from a to z alone, so é stays as typed. The percent sign
  // and underscore pass through and act as wildcards of like, while the apostrophe needs no
  // doubling in a bound value.
  const Case cases[] = {
      {"design values", {"0", "999999"}, "where Person_id between :param0_a and :param0_b ",
       "param0_a=0; param0_b=999999"},
      {"bounds that are no numbers", {"abc", "12x"}, "where Person_id between :param0_a and :param0_b ",
       "param0_a=0; param0_b=9999999"},
      {"bounds with blanks", {" 5 ", " 9"}, "where Person_id between :param0_a and :param0_b ",
       "param0_a=5; param0_b=9"},
      {"French label", {"0", "10", "Naissance"}, "where Person_id between :param0_a and :param0_b and upper(Event) like :param1 ",
       "param0_a=0; param0_b=10; param1=BIRT"},
      {"English religious label", {"0", "10", "", "Baptism [CHR]"},
       "where Person_id between :param0_a and :param0_b and upper(Event) like :param1 ",
       "param0_a=0; param0_b=10; param1=CHR"},
      {"the civil picker wins", {"0", "10", "Death", "Baptism [CHR]"},
       "where Person_id between :param0_a and :param0_b and upper(Event) like :param1 ",
       "param0_a=0; param0_b=10; param1=DEAT"},
      {"a tag typed is no label", {"0", "10", "BIRT"}, "where Person_id between :param0_a and :param0_b ",
       "param0_a=0; param0_b=10"},
      {"every text, upper-cased but the note",
       {"1", "2", "", "", "abt 18%", "o'brien_é", "%Baptism%", "s1", "0", "it's 100%"},
       "where Person_id between :param0_a and :param0_b and upper(Date_ev) like :param2 and upper(Place) like :param3 "
       "and Note like :param4 and upper(Source) like :param5 and upper(Libelle) like :param7 ",
       "param0_a=1; param0_b=2; param2=ABT 18%; param3=O'BRIEN_é; param4=%Baptism%; param5=S1; param7=IT'S 100%"},
      {"spouse id", {"0", "10", "", "", "", "", "", "", "42"},
       "where Person_id between :param0_a and :param0_b and Spouse = :param6 ", "param0_a=0; param0_b=10; param6=42"},
      {"spouse 0, negative or text", {"0", "10", "", "", "", "", "", "", "-3"},
       "where Person_id between :param0_a and :param0_b ", "param0_a=0; param0_b=10"},
      {"spouse text", {"0", "10", "", "", "", "", "", "", "x"}, "where Person_id between :param0_a and :param0_b ",
       "param0_a=0; param0_b=10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reading settles defaults, blanks and labels; building just turns the resulting criteria into
    // SQL. A failing case can lie in either step.
    const EventSearchWhere w = BuildEventSearchWhere(ReadEventSearchCriteria(c.input));
    EXPECT_EQ(w.clause, QString::fromUtf8(c.clause));
    EXPECT_EQ(Params(w), QString::fromUtf8(c.params));
  }
}

TEST(EventSearchWhere, TitlesGiveTheirSortKeysInBothLanguages) {
  // Person_id follows as the second key so that rows with equal values keep a fixed order; sorted
  // by Person_id itself, the line needs no second key.
  const std::pair<const char*, const char*> titles[] = {
      {"Person id", "order by Person_id"},          {"Id personne", "order by Person_id"},
      {"Event", "order by Event, Person_id"},       {"Evénement", "order by Event, Person_id"},
      {"Date", "order by Date_ev, Person_id"},      {"Lieu", "order by Place, Person_id"},
      {"Source", "order by Source, Person_id"},     {"Conjoint", "order by Spouse, Person_id"},
      {"Text", "order by Libelle, Person_id"},      {"Libellé", "order by Libelle, Person_id"},
  };
  for (const auto& [title, order] : titles) {
    const auto key = EventSortKeyOfTitle(QString::fromUtf8(title));
    // This has to be an ASSERT, since the next line dereferences the key, which is not allowed
    // when the title gave none.
    ASSERT_TRUE(key) << title;
    EXPECT_EQ(EventSearchOrderLine(*key), QLatin1String(order)) << title;
  }
  // A title must match exactly: "Note" has no sort key, and "date" differs from "Date" in its
  // case.
  EXPECT_FALSE(EventSortKeyOfTitle(QStringLiteral("Note")));
  EXPECT_FALSE(EventSortKeyOfTitle(QStringLiteral("date")));
}

TEST(EventLogic, TypeBoxesLetThroughThirtyNineTagsAndNeverSealingOfSpouses) {
  std::array<bool, kEventTypeBoxCount> all;
  all.fill(true);
  const QStringList tags = TickedEventTags(all);
  // There are more tags than boxes, because one box can stand for several: box 1 gives BAPM, CHR,
  // CHRA and BAPL, and box 21 gives PROB and WILL.
  EXPECT_EQ(tags.size(), 39);
  EXPECT_FALSE(tags.contains(QStringLiteral("SLGS")));
  // A set drops repeats, so an equal size proves that no tag comes from two boxes.
  EXPECT_EQ(QSet<QString>(tags.begin(), tags.end()).size(), 39);
  std::array<bool, kEventTypeBoxCount> some{};
  some[1] = some[21] = true;  // BAPM and WILL
  // The leading 'zzz' term is there whether or not a box is ticked, so each tag can be added with
  // OR and the text is still a complete condition when none is.
  EXPECT_EQ(EventTypeFilterText(TickedEventTags(some)),
            "Event = 'zzz' OR Event = 'BAPM' OR Event = 'CHR' OR Event = 'CHRA' OR Event = 'BAPL' OR Event = 'PROB' "
            "OR Event = 'WILL'");
  EXPECT_EQ(EventTypeFilterText({}), "Event = 'zzz'");
}

TEST(EventLogic, TheWifeIsTheWomanWhoeverEntersTheCouple) {
  EXPECT_EQ(CoupleOf(2, "F", 1).husband, 1);
  EXPECT_EQ(CoupleOf(2, "F", 1).wife, 2);
  EXPECT_EQ(CoupleOf(1, "M", 2).husband, 1);
  EXPECT_EQ(CoupleOf(1, "M", 2).wife, 2);
  // A sex other than "F" puts the person in the husband's place, "?" included. A partner of 0 is
  // carried over as 0, as the next check shows for a woman.
  EXPECT_EQ(CoupleOf(3, "?", 0).husband, 3);
  EXPECT_EQ(CoupleOf(2, "F", 0).husband, 0);
}

TEST(EventLogic, PersonTextsAndLabels) {
  // The surname goes to capitals and the first name to small letters, but just for a to z: the É
  // of "ÉLise" stays a capital below.
  EXPECT_EQ(PersonPickText("Martin", "Jean", 12, false), "MARTIN   jean       (Person id = 12)");
  EXPECT_EQ(PersonPickText("Émond", "ÉLise", 3, true), "ÉMOND   Élise       (Id personne = 3)");
  // The French text and list item differ in the blanks before the bracket, two here and four in
  // the item, so one cannot stand in for the other in a comparison.
  EXPECT_EQ(UnknownSpouseText(true), "*** Conjoint inconnu ***  (Id personne = 0)");
  EXPECT_EQ(UnknownSpouseItem(true), "*** Conjoint inconnu ***    (Id personne = 0)");
  EXPECT_EQ(UnknownSpouseText(false), "*** Spouse unknown ***    (Person id = 0)");
  EXPECT_EQ(EventDisplayLabel("MARB", true), "Mariage bancs");
  // SLGS has a label although no type box yields it. Tags are matched with their case, and one
  // that is not found gives an empty text.
  EXPECT_EQ(EventDisplayLabel("SLGS", false), "Sealing spouse");
  EXPECT_EQ(EventDisplayLabel("marr", false), "");
  EXPECT_EQ(EventDisplayLabel("XYZ", true), "");
}

}  // namespace
}  // namespace kf
