// The two-language text helper: the language's text, its placeholders filled once, by number.
#include <gtest/gtest.h>

#include "kinfolio/app/common/Texts.h"

namespace kf {
namespace {

TEST(Texts, PicksTheLanguageAndFillsThePlaceholdersOnce) {
  struct Case {
    bool french;
    const char *fr, *en;
    QString expected;
  };
  // The value itself holds %1 and %2, which filling one placeholder after the other would replace
  // again; it must come through unchanged.
  const QString path = QStringLiteral("/home/a%2b/%1.kfo");
  const Case cases[] = {
      {true, "Le nom \"%1\" est refusé.", "The name \"%1\" cannot name a database: %2.", "Le nom \"/home/a%2b/%1.kfo\" est refusé."},
      {false, "Le nom \"%1\" est refusé.", "The name \"%1\" cannot name a database: %2.",
       "The name \"/home/a%2b/%1.kfo\" cannot name a database: too long."},
      {false, "", "%2 before %1", "too long before /home/a%2b/%1.kfo"},
      {false, "", "%3 stays, 100% sure", "%3 stays, 100% sure"},
  };
  // Both arguments go to each case: one that the text has no placeholder for, as in the French
  // sentence, is dropped, and %3 without an argument stays as it stands.
  for (const Case& c : cases)
    EXPECT_EQ(TrIn(c.french, c.fr, c.en, path, QStringLiteral("too long")), c.expected) << c.en;
  EXPECT_EQ(TrIn(true, "(%1 personnes)", "(%1 persons)", 14), "(14 personnes)");
  EXPECT_EQ(TrIn(false, QStringLiteral("Base"), QStringLiteral("Database")), "Database");
  // Plain literals are read as UTF-8.
  EXPECT_EQ(TrIn(false, "créè", "succés"), QString::fromUtf8("succés"));
}

}  // namespace
}  // namespace kf
