// The window-free rules of the pedigree page: event labels, children's order, colours and warnings.
#include <gtest/gtest.h>

#include "kinfolio/persons/PedigreeBuilder.h"
#include "kinfolio/app/common/EventTypes.h"
#include "kinfolio/app/PersonJump.h"

namespace kf {
namespace {

// The comparison is on the exact tag, so "marr" and "MARR " with a trailing space give an empty
// label in both languages, as do an unknown tag and an empty one. The French wording, including
// "Décés", is the text the page shows.
TEST(PedigreeEventLabel, OwnWordingInBothLanguagesExactTagsOnly) {
  struct Case {
    const char* tag;
    const char* french;
    const char* english;
  };
  const Case cases[] = {
      {"MARR", "Mariage", "Marriage"},
      {"DEAT", "Décés", "Death"},
      {"ENGA", "Fiançailles", "Engagement"},
      {"BAPM", "Baptème", "Baptism"},
      {"CHR", "Baptème", "Baptism"},  // shares its labels with BAPM
      {"SLGS", "Sealing époux", "Sealing spouse"},
      {"marr", "", ""},  // case-sensitive
      {"MARR ", "", ""},
      {"XYZ", "", ""},
      {"", "", ""},
  };
  // The second argument picks the language: true asks for French, false for English. The trace
  // names the tag when a row of the table fails.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    EXPECT_EQ(PedigreeEventLabel(QString::fromUtf8(c.tag), true), QString::fromUtf8(c.french));
    EXPECT_EQ(PedigreeEventLabel(QString::fromUtf8(c.tag), false), QString::fromUtf8(c.english));
  }
}

TEST(ChildDisplayOrder, ChronologicalWithUndatedLastAndTiesInArrivalOrder) {
  // Arrival order is the text order of the birth dates, as the children query returns them.
  const std::vector<PedigreeChildRecord> children = {
      {1, QString()},          {2, QStringLiteral("12 JAN 1850")}, {3, QStringLiteral("1850")},
      {4, QStringLiteral("2 FEB 1840")}, {5, QStringLiteral("5 MAY 850")},  {6, QStringLiteral("ABT 1850")},
      {7, QStringLiteral("UNKNOWN")},
  };
  std::vector<int> ids;
  // The result holds positions in the input, not person ids, so each one is mapped back through
  // children before comparing.
  for (int i : ChildDisplayOrder(children)) ids.push_back(children[size_t(i)].personId);
  // Year 850 comes first, then 1840. The three dates of 1850 follow: 3 and 6 name no day and tie,
  // so 3 stays ahead of 6, and 12 JAN comes after them. Persons 1 and 7 have no usable date and
  // close the list in arrival order.
  EXPECT_EQ(ids, (std::vector<int>{5, 4, 3, 6, 2, 1, 7}));
}

TEST(PedigreeSexColour, ExactCaseSensitiveComparison) {
  EXPECT_EQ(PedigreeSexColour(QStringLiteral("F")), QColor(240, 156, 156));
  EXPECT_EQ(PedigreeSexColour(QStringLiteral("M")), QColor(166, 202, 240));
  // Anything other than a capital F or M gets the neutral green, the empty string and the
  // two-letter "FM" included.
  for (const char* other : {"?", "f", "m", "", "FM"})
    EXPECT_EQ(PedigreeSexColour(QLatin1String(other)), QColor(160, 240, 160)) << other;
}

// The id is placed into a fixed text chosen by kind of relative and language. The spacing around
// the number and the line break after the colon are part of the expected text.
TEST(NotFoundMessage, ThreeWarningsInBothLanguages) {
  EXPECT_EQ(NotFoundMessage(kPersonNotFound, 42, false),
            QStringLiteral("Person id  N°  42 not found anymore in the database"));
  EXPECT_EQ(NotFoundMessage(kPersonNotFound, 42, true),
            QStringLiteral("La personne N°  42 n'a pas été trouvée dans la base de données"));
  EXPECT_EQ(NotFoundMessage(kChildNotFound, 7, true),
            QStringLiteral("Impossible de trouver l'enfant : \nPerson id  N°  7 non présent dans la base de données"));
  EXPECT_EQ(NotFoundMessage(kChildNotFound, 7, false),
            QStringLiteral("Cannot locate child : \nPerson id  N°  7 not found anymore in the database"));
  EXPECT_EQ(NotFoundMessage(kSpouseNotFound, 9, true),
            QStringLiteral("Impossible de trouver les détails pour l'epoux : \nPerson id  N°  9 non trouvé dans la "
                           "base de données"));
  EXPECT_EQ(NotFoundMessage(kSpouseNotFound, 9, false),
            QStringLiteral("Cannot find spouse details : \nPerson id  N°  9 not found anymore in the database"));
}

}  // namespace
}  // namespace kf
