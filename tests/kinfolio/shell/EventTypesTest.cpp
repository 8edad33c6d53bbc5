// Turning a picked event-type label into its GEDCOM tag, the four picker lists, and the wording of
// each place that shows a label.
#include <gtest/gtest.h>

#include <QSet>

#include "kinfolio/app/common/EventTypes.h"
#include "kinfolio/publish/EventListReport.h"
#include "kinfolio/records/EventLogic.h"

namespace kf {
namespace {

// Checks the event-type table from three sides. The first two tests go from label to tag, with
// hand-written labels and then with the table's own. The third takes the four picker lists and
// turns the civil labels back into tags, which must match the entries not marked religious. The
// last goes the other way, from tag to wording, for four places that show an event. The tests
// share no state and can run in any order.
TEST(EventTypesTest, LabelsOfEitherLanguageGiveTheirTag) {
  struct Case {
    const char* label;
    // Empty where the label must not be recognised.
    const char* tag;
  };
  const Case cases[] = {
      {"Testament : Validation", "PROB"}, {"Testament", "WILL"},        {"Confirmation", "CONF"},
      {"Confirmation (LDS)", "CONL"},     {"Baptème [CHR] : Adulte", "CHRA"}, {"Mariage : Accord", "MARS"},
      {"Marriage settlement", "MARS"},    {"Adoption", "ADOP"},         {"Sealing (LDS) : Epoux", "SLGS"},
      {"Fiançailles", "ENGA"},            {"First communion", "FCOM"},  {"Divorce", "DIV"},
      // Case, accents and blanks count.
      {"mariage", ""},                    {"Bapteme [BAPM]", ""},       {"Mariage ", ""},
      {"MARR", ""},                       {"", ""},
  };
  // Labels hold accents and need fromUtf8, while the tags are plain ASCII. Qt compares a null and
  // an empty QString as equal, so either passes for an unrecognised label.
  for (const Case& c : cases)
    EXPECT_EQ(EventTagFromLabel(QString::fromUtf8(c.label)), QLatin1String(c.tag)) << c.label;
}

TEST(EventTypesTest, EveryLabelIdentifiesOneTag) {
  // Stated as a number because the loop below would pass on an empty table without checking
  // anything.
  ASSERT_EQ(EventTypeTable().size(), 40);
  for (const EventType& t : EventTypeTable()) {
    // A label shared by two tags could give back just one of them, so the entry of the other tag
    // would fail here. The same word in both languages of one entry, such as "Divorce", is no
    // conflict.
    EXPECT_EQ(EventTagFromLabel(t.french), t.tag);
    EXPECT_EQ(EventTagFromLabel(t.english), t.tag);
  }
}

TEST(EventTypesTest, PickerListsHoldTheirGroupInStoredOrder) {
  const QStringList frCivil = EventTypeListItems(EventTypeList::FrenchCivil);
  const QStringList enCivil = EventTypeListItems(EventTypeList::EnglishCivil);
  const QStringList frRel = EventTypeListItems(EventTypeList::FrenchReligious);
  const QStringList enRel = EventTypeListItems(EventTypeList::EnglishReligious);
  // The sizes are asserted, not just expected, because first(), last() and at(10) below need lists
  // that are long enough. 25 civil and 15 religious items make up the 40 entries of the table.
  ASSERT_EQ(frCivil.size(), 25);
  ASSERT_EQ(enCivil.size(), 25);
  ASSERT_EQ(frRel.size(), 15);
  ASSERT_EQ(enRel.size(), 15);
  EXPECT_EQ(frCivil.first(), QStringLiteral("Acquisition"));
  EXPECT_EQ(frCivil.last(), QStringLiteral("Titre"));
  EXPECT_EQ(enCivil.first(), QStringLiteral("Adoption"));
  EXPECT_EQ(enCivil.last(), QStringLiteral("Will"));
  // The same position holds different events in the two languages: item 10 is "Ordination" in
  // French and "First communion" in English. A picker index therefore cannot be carried over a
  // language switch; the tag can.
  EXPECT_EQ(frRel.at(10), QStringLiteral("Ordination"));
  EXPECT_EQ(enRel.at(10), QStringLiteral("First communion"));
  for (const QStringList* list : {&frCivil, &enCivil}) {
    QSet<QString> tags;
    // Two labels with one tag collapse in the set and lower its size. A single unknown label would
    // not: it adds the empty tag, so 24 real tags and the empty one still make 25. The loop over
    // the table catches that case by the tag that is missing.
    for (const QString& l : *list) tags.insert(EventTagFromLabel(l));
    EXPECT_EQ(tags.size(), 25);
    // Works in both directions: a civil tag must be in the set and a religious one must not.
    for (const EventType& t : EventTypeTable()) EXPECT_EQ(tags.contains(t.tag), !t.religious) << t.tag.toStdString();
  }
}

// Each place that shows an event reads its own column of the one table: a place that read another
// column would show the pickers' "Mariage : Bancs" where the report says "Mariage Bancs".
TEST(EventTypesTest, EachPlaceShowsItsOwnWording) {
  // Unscoped, so the failure messages below can stream the place as a number, from 0 for Picker to
  // 3 for Report.
  enum Place { Picker, Pedigree, Detail, Report };
  const auto shown = [](Place place, const QString& tag, bool french) -> QString {
    switch (place) {
      case Picker:
        // The picker wording is read straight from the table by tag; the other three places go
        // through their own label function.
        for (const EventType& t : EventTypeTable())
          if (t.tag == tag) return french ? t.french : t.english;
        // Reached when no entry has the tag, so a picker case whose tag is dropped from the table
        // fails with an empty label.
        return {};
      case Pedigree: return PedigreeEventLabel(tag, french);
      case Detail: return EventDisplayLabel(tag, french);
      case Report: return EventReportLabel(tag, french);
    }
    // The switch handles all four places, but the lambda still needs a value on the path after it.
    return {};
  };
  struct Case {
    Place place;
    const char* tag;
    const char* french;
    const char* english;
  };
  const Case cases[] = {
      {Picker, "MARB", "Mariage : Bancs", "Marriage bann"},     {Pedigree, "MARB", "Bancs mariage", "Marriage bann"},
      {Detail, "MARB", "Mariage bancs", "Marriage bann"},       {Report, "MARB", "Mariage Bancs", "Marriage bann"},
      {Picker, "FCOM", "Première communion", "First communion"}, {Pedigree, "FCOM", "Communion", "Communion"},
      {Detail, "FCOM", "Communion", "Communion"},               {Report, "FCOM", "Première communion", "First communion"},
      {Picker, "PROB", "Testament : Validation", "Probate"},    {Pedigree, "PROB", "Testament validé", "Probate"},
      {Detail, "PROB", "Testament validation", "Probate"},      {Report, "PROB", "Testament Validation", "Probate"},
      {Picker, "CHRA", "Baptème [CHR] : Adulte", "Baptism [CHR] : Adult"},
      {Pedigree, "CHRA", "Baptème adulte", "Baptism adult"},    {Detail, "CHRA", "Baptème adulte", "Baptism adult"},
      {Report, "CHRA", "Baptème Adulte", "Baptism Adult"},      {Pedigree, "BAPL", "Baptème LDS", "Baptism (LDS)"},
      {Detail, "BAPL", "Baptème (LDS)", "Baptism (LDS)"},       {Report, "BAPL", "Baptème (LDS)", "Baptism (LDS)"},
      {Picker, "SLGS", "Sealing (LDS) : Epoux", "Sealing (LDS) : Spouse"},
      {Pedigree, "SLGS", "Sealing époux", "Sealing spouse"},    {Detail, "SLGC", "Sealing enfant", "Sealing child"},
      {Report, "SLGS", "Sealing Epoux", "Sealing Spouse"},      {Picker, "CHR", "Baptème [CHR]", "Baptism [CHR]"},
      {Detail, "CHR", "Baptème", "Baptism"},                    {Report, "MARS", "Mariage Accord", "Marriage settlement"},
      {Detail, "MARC", "Mariage contrat", "Marriage contract"}, {Pedigree, "MARL", "Licence mariage", "Marriage licence"},
      {Report, "DEAT", "Décés", "Death"},
      // A tag outside the 40, or one in the wrong case: the report shows it as it is, the others nothing.
      {Pedigree, "marr", "", ""},                               {Detail, "XYZ", "", ""},
      {Report, "marr", "marr", "marr"},                         {Report, "_MILT", "_MILT", "_MILT"},
  };
  // Each case is checked twice, first in French and then in English. {Report, "MARS"} must give
  // "Mariage Accord" and then "Marriage settlement".
  for (const Case& c : cases) {
    EXPECT_EQ(shown(c.place, QString::fromUtf8(c.tag), true), QString::fromUtf8(c.french)) << c.place << " " << c.tag;
    EXPECT_EQ(shown(c.place, QString::fromUtf8(c.tag), false), QString::fromUtf8(c.english)) << c.place << " " << c.tag;
  }
}

}  // namespace
}  // namespace kf
