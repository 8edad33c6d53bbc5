// Turning a picked event-type label into its GEDCOM tag, and the four picker lists.
#include <gtest/gtest.h>

#include <QSet>

#include "kinfolio/app/common/EventTypes.h"

namespace kf {
namespace {

TEST(EventTypesTest, LabelsOfEitherLanguageGiveTheirTag) {
  struct Case {
    const char* label;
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
  for (const Case& c : cases)
    EXPECT_EQ(EventTagFromLabel(QString::fromUtf8(c.label)), QLatin1String(c.tag)) << c.label;
}

TEST(EventTypesTest, EveryLabelIdentifiesOneTag) {
  ASSERT_EQ(EventTypeTable().size(), 40);
  for (const EventType& t : EventTypeTable()) {
    EXPECT_EQ(EventTagFromLabel(t.french), t.tag);
    EXPECT_EQ(EventTagFromLabel(t.english), t.tag);
  }
}

TEST(EventTypesTest, PickerListsHoldTheirGroupInStoredOrder) {
  const QStringList frCivil = EventTypeListItems(EventTypeList::FrenchCivil);
  const QStringList enCivil = EventTypeListItems(EventTypeList::EnglishCivil);
  const QStringList frRel = EventTypeListItems(EventTypeList::FrenchReligious);
  const QStringList enRel = EventTypeListItems(EventTypeList::EnglishReligious);
  ASSERT_EQ(frCivil.size(), 25);
  ASSERT_EQ(enCivil.size(), 25);
  ASSERT_EQ(frRel.size(), 15);
  ASSERT_EQ(enRel.size(), 15);
  EXPECT_EQ(frCivil.first(), QStringLiteral("Acquisition"));
  EXPECT_EQ(frCivil.last(), QStringLiteral("Titre"));
  EXPECT_EQ(enCivil.first(), QStringLiteral("Adoption"));
  EXPECT_EQ(enCivil.last(), QStringLiteral("Will"));
  EXPECT_EQ(frRel.at(10), QStringLiteral("Ordination"));
  EXPECT_EQ(enRel.at(10), QStringLiteral("First communion"));
  for (const QStringList* list : {&frCivil, &enCivil}) {
    QSet<QString> tags;
    for (const QString& l : *list) tags.insert(EventTagFromLabel(l));
    EXPECT_EQ(tags.size(), 25);
    for (const EventType& t : EventTypeTable()) EXPECT_EQ(tags.contains(t.tag), !t.religious) << t.tag.toStdString();
  }
}

}  // namespace
}  // namespace kf
