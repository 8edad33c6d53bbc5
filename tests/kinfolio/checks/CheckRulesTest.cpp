// The checks computed from small databases: duplicates, event dates, ages, isolated persons,
// missing data and files, and the children list.
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <iterator>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

#include "kinfolio/checks/CheckRules.h"
#include "kinfolio/checks/GedcomDateScan.h"
#include "platform/db/Query.h"
#include "support/RecordingUser.h"
#include "tests/platform/db/Fixture.h"

namespace kf {
namespace {

using db::test::FixturePath;
using db::test::Rows;
using db::test::Values;
using T = LogicalTable;

// Holds the tables of one test in memory together with the session that reads them. Queries from
// List point at this session, so they must be gone before the object is; a query used as a
// temporary inside one expression meets that.
class ChecksDb {
 public:
  ChecksDb(std::initializer_list<Values> persons, std::initializer_list<Values> events = {},
           std::initializer_list<Values> multimedia = {}) {
    db::test::AttachTables(store, session,
                           {{T::Persons, Rows(T::Persons, persons)},
                            {T::Events, Rows(T::Events, events)},
                            {T::Multimedia, Rows(T::Multimedia, multimedia)}});
  }
  // The persons in the given order, as an open query.
  std::unique_ptr<db::Query> List(const QString& order) {
    // The order clause goes in as a second line of the SQL text and is left out when empty.
    // Callers pass either a fixed id order or the clause belonging to a duplicate criterion, since
    // the scan compares neighbours and its result depends on this order.
    auto q = std::make_unique<db::Query>(nullptr, &session);
    q->SQL().Add(QStringLiteral("select * from PERSONS"));
    if (!order.isEmpty()) q->SQL().Add(order);
    q->Open();
    return q;
  }
  // Declared before the session, so it is built first and destroyed last: the session still has
  // its tables while it is being torn down.
  db::test::MemoryTableStore store;
  db::Session session;
};

// Picks one column out of the result rows, by default the person id. For a duplicate pair that is
// the id of the first person, so a pair 1-2 shows up as "1".
QStringList Ids(const ResultRows& rows, int column = 0) {
  QStringList ids;
  for (const ResultCells& r : rows) ids << r.value(column);
  return ids;
}

// ---- Duplicates ------------------------------------------------------------------------------

TEST(FindDuplicates, CriteriaTruthTable) {
  // Neighbours 1-2 agree on everything, 2-3 on surname and given only, 3-4 on surname and place.
  ChecksDb db({{{"Person_id", 1}, {"Surname", "Roux"}, {"Given", "Jean"}, {"Birth_date", "1850"},
                {"Birth_place", "Lyon"}, {"Death_date", "1900"}},
               {{"Person_id", 2}, {"Surname", "Roux"}, {"Given", "Jean"}, {"Birth_date", "1850"},
                {"Birth_place", "Lyon"}, {"Death_date", "1900"}},
               {{"Person_id", 3}, {"Surname", "Roux"}, {"Given", "Jean"}, {"Birth_date", "1860"}},
               {{"Person_id", 4}, {"Surname", "Roux"}, {"Given", "Paul"}, {"Birth_place", "Lyon"}}});
  // Fixed id order, so that each criterion sees the same neighbours.
  const auto persons = db.List(QStringLiteral("order by Person_id"));
  // Indexed by criterion, with the first id of each pair. The neighbours 3-4 appear nowhere: their
  // given names differ, 3 has no birth place and 4 has no birth date, and neither has a death
  // date.
  const QStringList expected[kDuplicateCriteria] = {
      {"1", "2"},  // surname and given: 1-2 and 2-3
      {"1"},       // surname and birth date
      {"1"},       // surname and birth place (3 has none)
      {"1"},       // surname, given, birth date
      {"1"},
      {"1"},
      {"1"},
      {"1"},  // birth and death dates, both present
  };
  for (int c = 0; c < kDuplicateCriteria; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(Ids(FindDuplicates(*persons, c)), expected[c]);
  }
  // Numbers on either side of the valid range 0 to 7 must give an empty result instead of indexing
  // past the criteria.
  EXPECT_TRUE(FindDuplicates(*persons, 8).empty());
  EXPECT_TRUE(FindDuplicates(*persons, -1).empty());
}

// Each row's texts are read once and shared by its comparisons and its cells: under every criterion
// and order, over ties, empty fields and runs of equal neighbours, the pairs must be those of
// comparing each row's keys with its neighbour's and reading both rows' cells for each pair, and a
// stop must keep the pairs found up to it.
TEST(FindDuplicates, GivesThePairsOfComparingNeighboursFieldByField) {
  ChecksDb db({});
  {
    const db::TableSchema& layout = TableLayout(T::Persons);
    QVector<db::Row> rows;
    // The last three non-empty spellings differ in case or a trailing blank alone, so a comparison
    // that folds case or trims would report pairs that the plain reading does not.
    const char* const surnames[] = {"Roux", "", "Roux ", "ROUX"};
    const char* const texts[] = {"1850", "", "Lyon", "1900"};
    // Enough rows that a query's rows are read on several threads, in more than one block.
    for (int i = 1; i <= 24000; ++i) {
      db::Row r(layout.fields.size());
      r[layout.indexOf("Person_id")] = qint64(i);
      auto put = [&](const char* field, const char* v) {
        // An empty text is not stored, so the field stays null, and the scan has to treat it as
        // empty when it compares.
        if (*v) r[layout.indexOf(field)] = QString::fromUtf8(v);
      };
      // The fields change at different rates, the surname every 3 rows, the birth date every 2,
      // the place every 7 and the death date every 11. That mixes full ties with rows agreeing in
      // some fields alone.
      put("Surname", surnames[(i / 3) % 4]);
      put("Given", i % 5 ? "Jean" : "");
      put("Birth_date", texts[(i / 2) % 4]);
      put("Birth_place", texts[(i / 7) % 4]);
      put("Death_date", texts[(i / 11) % 4]);
      rows << r;
    }
    db.store.Create(FixturePath(T::Persons), layout, rows);
  }
  db::Session session;
  session.SetTableOpener(db.store.Opener());
  session.Attach(QStringLiteral("PERSONS"), FixturePath(T::Persons));
  const char* const keyFields[] = {"Surname", "Given", "Birth_date", "Birth_place", "Death_date"};
  // Equal fields and fields that must not be empty, by criterion, in the order of keyFields.
  const char* const rules[kDuplicateCriteria][2] = {{"SG", ""},     {"SB", "B"},    {"SP", "P"},   {"SGB", "B"},
                                                    {"SGP", "P"},   {"SBP", "BP"},  {"SGBP", "BP"}, {"BD", "BD"}};
  const QString letters = QStringLiteral("SGBPD");
  for (int c = 0; c < kDuplicateCriteria; ++c) {
    SCOPED_TRACE(c);
    db::Query q(nullptr, &session);
    q.SQL().Add(QStringLiteral("select * from PERSONS"));
    // Each criterion needs its own order, because pairs are sought among adjacent rows alone.
    q.SQL().Add(DuplicateOrderClause(c));
    q.Open();
    auto text = [&q](int row, const char* field) { return db::ValueAsString(q.ValueAt(row, q.FieldIndex(QLatin1String(field)))); };
    ResultRows want;
    std::vector<int> wantAt;
    // Starts at 1 because row i is compared with row i - 1; the first row has no predecessor.
    for (int i = 1; i < q.RecordCount(); ++i) {
      bool same = true;
      for (int f = 0; f < 5; ++f) {
        const bool equal = QString::fromLatin1(rules[c][0]).contains(letters[f]);
        const bool nonEmpty = QString::fromLatin1(rules[c][1]).contains(letters[f]);
        if (equal && text(i - 1, keyFields[f]) != text(i, keyFields[f])) same = false;
        // Looking at the earlier row is enough: each field in the second column is also in the
        // first, so when the texts are equal both are filled or both are empty.
        if (nonEmpty && text(i - 1, keyFields[f]).isEmpty()) same = false;
      }
      if (!same) continue;
      ResultCells cells;
      for (int row : {i - 1, i})
        for (const char* f : {"Person_id", "Surname", "Given", "Birth_date", "Birth_place"}) cells << text(row, f);
      want.push_back(cells);
      // Remembers the index of the later row of the pair, which is the point in the scan where the
      // pair is found. The stop test below cuts the expected list by it.
      wantAt.push_back(i);
    }
    ASSERT_FALSE(want.empty());
    EXPECT_EQ(FindDuplicates(q, c), want);
    // With 24000 rows the scan stops at 12000 and at 18000, well inside the table, so rows already
    // read ahead by other threads must not leak into the result.
    for (const int stopAt : {q.RecordCount() / 2, q.RecordCount() * 3 / 4}) {
      ResultRows kept;
      // A pair whose later row is exactly stopAt is still kept, hence <= and not <.
      for (size_t k = 0; k < want.size() && wantAt[k] <= stopAt; ++k) kept.push_back(want[k]);
      test::RecordingUser user;
      user.AbortAfterPolls(stopAt);
      EXPECT_EQ(FindDuplicates(q, c, &user), kept);
    }
  }
}

TEST(FindDuplicates, ThreeEqualNeighboursGiveTwoPairsSideBySide) {
  ChecksDb db({{{"Person_id", 5}, {"Surname", "Roux"}, {"Given", "Jean"}, {"Birth_date", "1850"},
                {"Birth_place", "Lyon"}},
               {{"Person_id", 6}, {"Surname", "Roux"}, {"Given", "Jean"}},
               {{"Person_id", 7}, {"Surname", "Roux"}, {"Given", "Jean"}, {"Birth_place", "Nice"}}});
  const ResultRows rows = FindDuplicates(*db.List(QStringLiteral("order by Person_id")), 0);
  ASSERT_EQ(rows.size(), 2u);
  // Cells 0 to 4 describe the first person and 5 to 9 the second, each as id, surname, given name,
  // birth date and birth place. The birth fields are shown although criterion 0 does not compare
  // them. Person 6 ends one pair and begins the next; 5-7 is not reported.
  EXPECT_EQ(rows[0], (QStringList{"5", "Roux", "Jean", "1850", "Lyon", "6", "Roux", "Jean", "", ""}));
  EXPECT_EQ(rows[1].value(0), QStringLiteral("6"));
  EXPECT_EQ(rows[1].value(5), QStringLiteral("7"));
  EXPECT_EQ(rows[1].value(9), QStringLiteral("Nice"));
}

// Criterion 0 asks for equal names but not for filled ones, which is why persons 4 and 5 pair up.
// The criteria on dates also ask for a filled date; without that rule, all the undated persons
// here would match under criterion 7.
TEST(FindDuplicates, CaseTrailingBlankAndEmptyFieldsCount) {
  ChecksDb db({{{"Person_id", 1}, {"Surname", "ROUX"}, {"Given", "Jean"}},
               {{"Person_id", 2}, {"Surname", "Roux"}, {"Given", "Jean"}},
               {{"Person_id", 3}, {"Surname", "Roux "}, {"Given", "Jean"}},
               {{"Person_id", 4}},
               {{"Person_id", 5}}});
  const auto persons = db.List(QStringLiteral("order by Person_id"));
  // Only the two persons without any name agree: case and a trailing blank make texts differ.
  EXPECT_EQ(Ids(FindDuplicates(*persons, 0)), QStringList{"4"});
  // Without birth dates the same surname is no match under criterion 1; neither are empty dates
  // under criterion 7.
  EXPECT_TRUE(FindDuplicates(*persons, 1).empty());
  EXPECT_TRUE(FindDuplicates(*persons, 7).empty());
}

TEST(FindDuplicates, SameDatesWithDifferentNamesAreNeighboursUnderCriterion7) {
  ChecksDb db({{{"Person_id", 1}, {"Surname", "Abel"}, {"Birth_date", "1850"}, {"Death_date", "1900"}},
               {{"Person_id", 2}, {"Surname", "Martin"}, {"Birth_date", "1700"}, {"Death_date", "1750"}},
               {{"Person_id", 3}, {"Surname", "Zola"}, {"Birth_date", "1850"}, {"Death_date", "1900"}}});
  // In id or surname order Martin would stand between Abel and Zola and the pair would be missed.
  // The clause for criterion 7 brings the equal dates together, and 1 still comes before 3.
  const ResultRows rows = FindDuplicates(*db.List(DuplicateOrderClause(7)), 7);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].value(0), QStringLiteral("1"));
  EXPECT_EQ(rows[0].value(5), QStringLiteral("3"));
}

TEST(FindDuplicates, StoppedScanKeepsItsFindings) {
  ChecksDb db({{{"Person_id", 1}, {"Surname", "A"}}, {{"Person_id", 2}, {"Surname", "A"}},
               {{"Person_id", 3}, {"Surname", "A"}}, {{"Person_id", 4}, {"Surname", "A"}}});
  test::RecordingUser user;
  // Four equal persons form three pairs. The stop comes after the second comparison, so 1-2 and
  // 2-3 are returned and 3-4 is not.
  user.AbortAfterPolls(2);
  const ResultRows rows = FindDuplicates(*db.List(QStringLiteral("order by Person_id")), 0, &user);
  EXPECT_EQ(Ids(rows), (QStringList{"1", "2"}));
}

// ---- Event dates -----------------------------------------------------------------------------

TEST(FindInvalidEventDates, ListsBrokenDatesWithTheirParts) {
  // Read once and used for both the stored dates and the limit passed to the check, so the two
  // agree even if the year turns during the test. The year y itself passes, y + 1 counts as
  // broken.
  const int y = QDate::currentDate().year();
  ChecksDb db({}, {{{"Person_id", 3}, {"Event", "BIRT"}, {"Date_ev", "BET 1800 AND 1850"}},
                   {{"Person_id", 1}, {"Event", "DEAT"}, {"Date_ev", "ABT 32 JAN 1850"}},
                   {{"Person_id", 2}, {"Event", "MARR"}, {"Date_ev", "FROM 1800 TO 1850"}},
                   {{"Person_id", 2}, {"Event", "BURI"}},
                   {{"Person_id", 4}, {"Event", "BIRT"}, {"Date_ev", QString::number(y)}},
                   {{"Person_id", 4}, {"Event", "DEAT"}, {"Date_ev", QString::number(y + 1)}},
                   {{"Person_id", 5}, {"Event", "BIRT"}, {"Date_ev", "12 JAN"}}});
  const ResultRows rows = FindInvalidEventDates(db.session, y);
  // Four of the seven events are listed, in the order of the person ids and not of entry. BET with
  // AND is accepted while FROM with TO is reported, and an event without any date is passed over.
  ASSERT_EQ(rows.size(), 4u);
  // The third cell is the date without its qualifier ABT, followed by day, month and year as they
  // were written. An impossible day is shown as it stands.
  EXPECT_EQ(rows[0], (QStringList{"1", "DEAT", "32 JAN 1850", "32", "JAN", "1850"}));
  EXPECT_EQ(rows[1].value(1), QStringLiteral("MARR"));
  EXPECT_EQ(rows[2], (QStringList{"4", "DEAT", QString::number(y + 1), "", "", QString::number(y + 1)}));
  // A day and month without a year count as broken, and the missing year is left as an empty cell.
  EXPECT_EQ(rows[3], (QStringList{"5", "BIRT", "12 JAN", "12", "JAN", ""}));
}

// ---- Ages ------------------------------------------------------------------------------------

AgeBounds Bounds(const char* low, const char* high) { return *ReadBounds(QLatin1String(low), QLatin1String(high)); }

TEST(FindAgeOutliers, AgeAtDeathBoundsAndMissingYears) {
  // When a person has several events of one kind, the last one counts. Person 5 would be 190 from
  // 1800 and 1990, but the later birth is empty, so the person is skipped and the earlier birth
  // does not step in. Qualifiers such as ABT and BEF do not hide the year.
  ChecksDb db({{{"Person_id", 1}, {"Surname", "A"}, {"Given", "a"}},
               {{"Person_id", 2}, {"Surname", "B"}},
               {{"Person_id", 3}, {"Surname", "C"}},
               {{"Person_id", 4}, {"Surname", "D"}},
               {{"Person_id", 5}, {"Surname", "E"}},
               {{"Person_id", 6}, {"Surname", "F"}}},
              {{{"Person_id", 1}, {"Event", "BIRT"}, {"Date_ev", "1850"}},
               {{"Person_id", 1}, {"Event", "DEAT"}, {"Date_ev", "1940"}},  // 90: inside
               {{"Person_id", 2}, {"Event", "BIRT"}, {"Date_ev", "1850"}},
               {{"Person_id", 2}, {"Event", "DEAT"}, {"Date_ev", "1941"}},  // 91: listed
               {{"Person_id", 3}, {"Event", "BIRT"}, {"Date_ev", "25 JUL"}},
               {{"Person_id", 3}, {"Event", "DEAT"}, {"Date_ev", "1900"}},  // no birth year: not listed
               {{"Person_id", 4}, {"Event", "BIRT"}, {"Date_ev", "ABT 1900"}},
               {{"Person_id", 4}, {"Event", "DEAT"}, {"Date_ev", "BEF 1850"}},  // -50: listed
               {{"Person_id", 5}, {"Event", "BIRT"}, {"Date_ev", "1800"}},
               {{"Person_id", 5}, {"Event", "DEAT"}, {"Date_ev", "1990"}},
               {{"Person_id", 5}, {"Event", "BIRT"}}})  // the last birth, empty, counts: skipped
      ;
  // Both bounds belong to the allowed range: 1940 - 1850 = 90 is accepted, 91 is not. A negative
  // age is below the lower bound and is therefore listed.
  const ResultRows rows = FindAgeOutliers(db.session, AgeCheck::Death, Bounds("0", "90"));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (QStringList{"2", "B", "", "91"}));
  EXPECT_EQ(rows[1], (QStringList{"4", "D", "", "-50"}));
}

// Persons entered out of id order are listed in id order by each age check.
TEST(FindAgeOutliers, PersonsComeInIdOrderWhateverTheOrderTheyWereEntered) {
  // Person 30 is in two marriages. The later row, with 20 in 1780, replaces the one of 1990,
  // giving a marriage age of 1780 - 1900 = -120. Person 10 keeps 1990 and gets 1990 - 1700 = 290;
  // person 20 gets 90.
  ChecksDb db({{{"Person_id", 30}, {"Surname", "C"}, {"Birth_date", "1900"}, {"Father_id", 10}, {"Mother_id", 20}},
               {{"Person_id", 10}, {"Surname", "A"}, {"Birth_date", "1700"}},
               {{"Person_id", 20}, {"Surname", "B"}, {"Birth_date", "1690"}}},
              {{{"Person_id", 30}, {"Event", "BIRT"}, {"Date_ev", "1900"}},
               {{"Person_id", 30}, {"Event", "DEAT"}, {"Date_ev", "2000"}},
               {{"Person_id", 30}, {"Event", "MARR"}, {"Date_ev", "1990"}, {"Spouse", 10}},
               {{"Person_id", 10}, {"Event", "BIRT"}, {"Date_ev", "1700"}},
               {{"Person_id", 10}, {"Event", "DEAT"}, {"Date_ev", "1800"}},
               {{"Person_id", 20}, {"Event", "BIRT"}, {"Date_ev", "1690"}},
               {{"Person_id", 20}, {"Event", "DEAT"}, {"Date_ev", "1790"}},
               {{"Person_id", 20}, {"Event", "MARR"}, {"Date_ev", "1780"}, {"Spouse", 30}}});
  const struct {
    AgeCheck check;
    QStringList ids;
  } cases[] = {{AgeCheck::Death, {"10", "20", "30"}},
               {AgeCheck::Marriage, {"10", "20", "30"}},
               {AgeCheck::Spouse, {"10", "20", "30"}},
               {AgeCheck::Parents, {"30"}}};
  // The narrow range 0 to 10 leaves all the computed differences outside, so each check lists
  // everyone it can compute and just the order is under test. The parents check finds 30 alone,
  // the one person with parents.
  for (const auto& c : cases) EXPECT_EQ(Ids(FindAgeOutliers(db.session, c.check, Bounds("0", "10"))), c.ids) << int(c.check);
}

TEST(FindAgeOutliers, MarriageFromEitherSideAndWithoutYear) {
  ChecksDb db({{{"Person_id", 1}, {"Surname", "Roux"}}, {{"Person_id", 2}, {"Surname", "Blanc"}},
               {{"Person_id", 3}, {"Surname", "Noir"}}},
              {{{"Person_id", 1}, {"Event", "BIRT"}, {"Date_ev", "1850"}},
               {{"Person_id", 2}, {"Event", "BIRT"}, {"Date_ev", "1870"}},
               {{"Person_id", 1}, {"Event", "MARR"}, {"Date_ev", "1880"}, {"Spouse", 2}},
               {{"Person_id", 3}, {"Event", "BIRT"}, {"Date_ev", "1850"}},
               {{"Person_id", 3}, {"Event", "MARR"}, {"Date_ev", "JUN"}}});
  // 30 for the husband, 10 for the wife (the row's spouse); a marriage without year is skipped.
  const ResultRows rows = FindAgeOutliers(db.session, AgeCheck::Marriage, Bounds("14", "25"));
  ASSERT_EQ(rows.size(), 2u);
  // Both parties are measured from the same MARR row, each against their own birth: 1880 - 1850 =
  // 30 lies above 25, and 1880 - 1870 = 10 lies below 14.
  EXPECT_EQ(rows[0], (QStringList{"1", "Roux", "", "30"}));
  EXPECT_EQ(rows[1], (QStringList{"2", "Blanc", "", "10"}));
}

TEST(FindAgeOutliers, SpouseIsTheOtherPartyFromEitherSide) {
  // Birth years are given twice because the check draws on both tables: a person's own year comes
  // from the BIRT event, the partner's from Birth_date in PERSONS.
  ChecksDb db({{{"Person_id", 1}, {"Surname", "Roux"}, {"Birth_date", "1850"}},
               {{"Person_id", 2}, {"Surname", "Blanc"}, {"Birth_date", "1880"}},
               {{"Person_id", 3}, {"Surname", "Noir"}, {"Birth_date", "1850"}}},
              {{{"Person_id", 1}, {"Event", "BIRT"}, {"Date_ev", "1850"}},
               {{"Person_id", 2}, {"Event", "BIRT"}, {"Date_ev", "1880"}},
               {{"Person_id", 1}, {"Event", "MARR"}, {"Date_ev", "1900"}, {"Spouse", 2}},
               {{"Person_id", 3}, {"Event", "BIRT"}, {"Date_ev", "1850"}},
               {{"Person_id", 3}, {"Event", "MARR"}, {"Date_ev", "1880"}}});  // no spouse named
  const ResultRows rows = FindAgeOutliers(db.session, AgeCheck::Spouse, Bounds("-20", "20"));
  ASSERT_EQ(rows.size(), 2u);
  // The figure is the partner's birth year minus the person's own, so it changes sign with the
  // side: 1880 - 1850 = 30 for person 1 and -30 for person 2. A lower bound below zero is needed
  // to accept older partners.
  EXPECT_EQ(rows[0], (QStringList{"1", "Roux", "", "30"}));
  EXPECT_EQ(rows[1], (QStringList{"2", "Blanc", "", "-30"}));
}

TEST(FindAgeOutliers, ParentsEachColumnOnlyWhenThatParentQualifies) {
  ChecksDb db({{{"Person_id", 1}, {"Birth_date", "1800"}},
               {{"Person_id", 2}, {"Birth_date", "1830"}},
               {{"Person_id", 3}, {"Birth_date", "1850"}, {"Father_id", 1}, {"Mother_id", 2}},  // 50, 20
               {{"Person_id", 4}, {"Birth_date", "1840"}},
               {{"Person_id", 5}, {"Birth_date", "1850"}, {"Father_id", 1}, {"Mother_id", 4}},  // 50, 10
               {{"Person_id", 6}, {"Birth_date", "ABT"}},
               {{"Person_id", 7}, {"Birth_date", "1850"}, {"Father_id", 6}, {"Mother_id", 4}},  // ?, 10
               {{"Person_id", 8}, {"Father_id", 1}, {"Mother_id", 4}},                          // no own date
               {{"Person_id", 9}, {"Birth_date", "1850"}, {"Father_id", 99}}});                 // nobody
  const ResultRows rows = FindAgeOutliers(db.session, AgeCheck::Parents, Bounds("15", "60"));
  ASSERT_EQ(rows.size(), 2u);
  // The last two cells are the ages of father and mother at the birth. The father's 50 lies within
  // 15 to 60, so his cell is empty, and the mother's 10 puts the row on the list. Person 3, with
  // 50 and 20, is not listed at all.
  EXPECT_EQ(rows[0], (QStringList{"5", "", "", "", "10"}));
  // An undated father leaves his cell empty without hiding the mother's result.
  EXPECT_EQ(rows[1], (QStringList{"7", "", "", "", "10"}));
}

TEST(FindAgeOutliers, EqualAndCrossedBounds) {
  ChecksDb db({{{"Person_id", 1}}, {{"Person_id", 2}}},
              {{{"Person_id", 1}, {"Event", "BIRT"}, {"Date_ev", "1850"}},
               {{"Person_id", 1}, {"Event", "DEAT"}, {"Date_ev", "1875"}},
               {{"Person_id", 2}, {"Event", "BIRT"}, {"Date_ev", "1850"}},
               {{"Person_id", 2}, {"Event", "DEAT"}, {"Date_ev", "1876"}}});
  // With equal bounds that one age is still allowed: 25 passes and 26 is listed.
  EXPECT_EQ(Ids(FindAgeOutliers(db.session, AgeCheck::Death, Bounds("25", "25"))), QStringList{"2"});
  // No age is both at least 30 and at most 20, so crossed bounds list everyone whose age is known;
  // they are neither swapped nor refused.
  EXPECT_EQ(Ids(FindAgeOutliers(db.session, AgeCheck::Death, Bounds("30", "20"))), (QStringList{"1", "2"}));
}

// The age checks and the event date check read their rows in one pass into arrays by id: over many
// persons with ids far apart and below zero, accents, repeated and empty events, marriages named from
// either side and dates of every kind, they must list what a plain reading of ordered queries lists.
TEST(FindAgeOutliers, ManyPersonsGiveWhatAPlainReadingGives) {
  const db::TableSchema& P = TableLayout(T::Persons);
  const db::TableSchema& E = TableLayout(T::Events);
  const char* const dates[] = {"1850", "ABT 1850", "BEF 1 JAN 1849", "BET 1840 AND 1850", "12 févr 1850", "JAN 1790",
                               "", "@#DJULIAN@ 1700", "0", "1 vend 12", "25 JUL", "32 JAN 1850", "1990", "0850", "3000"};
  const int nd = int(std::size(dates));
  // Gives sparse ids: 97 becomes -97 and 89 becomes 50000089, the others stay as they are. No
  // number up to 3000 is divisible by both, and the ids remain distinct. An array sized by the
  // largest id or indexed without an offset would fail on these.
  auto idOf = [](int i) { return i % 97 == 0 ? -i : i % 89 == 0 ? 50000000 + i : i; };
  QVector<db::Row> persons, events;
  for (int i = 1; i <= 3000; ++i) {
    db::Row p(P.fields.size());
    p[P.indexOf("Person_id")] = qint64(idOf(i));
    p[P.indexOf("Surname")] = i % 5 ? QStringLiteral("Évrard%1").arg(i % 13) : QString();
    p[P.indexOf("Given")] = QStringLiteral("G%1").arg(i % 7);
    if (const char* d = dates[i % nd]; *d) p[P.indexOf("Birth_date")] = QString::fromUtf8(d);
    // Parents lie a varying distance back, at least at person 4, so they exist. Some of them have
    // negative ids, which the reading below does not accept as a parent.
    if (i > 20) p[P.indexOf("Father_id")] = qint64(idOf(i - 1 - i % 17));
    if (i > 20 && i % 3) p[P.indexOf("Mother_id")] = qint64(idOf(i - 2 - i % 11));
    persons << p;
    for (int k = 0; k < 1 + i % 4; ++k) {
      db::Row e(E.fields.size());
      // Each 41st person's events carry the owner 0, which names nobody. Their marriages can still
      // count for the spouse named in the row.
      e[E.indexOf("Person_id")] = qint64(i % 41 == 0 ? 0 : idOf(i));
      // A fourth event exists for i = 3, 7, 11 and so on and is a second BIRT, so a later birth,
      // sometimes an empty one, must replace the first.
      e[E.indexOf("Event")] = QString::fromLatin1(k == 0 ? "BIRT" : k == 1 ? "MARR" : k == 2 ? "DEAT" : i % 2 ? "BIRT" : "BURI");
      if (const char* d = dates[(i * 7 + k * 3) % nd]; *d) e[E.indexOf("Date_ev")] = QString::fromUtf8(d);
      // Marriages of each sixth person name no spouse. Where i is a multiple of 9 but not of 6 the
      // row names its own person as spouse, which must not confuse the two sides.
      if (k == 1 && i % 6) e[E.indexOf("Spouse")] = qint64(idOf(i % 9 == 0 ? i : 1 + (i * 31) % 3000));
      events << e;
    }
  }
  db::test::MemoryTableStore store;
  store.Create(FixturePath(T::Persons), P, persons);
  store.Create(FixturePath(T::Events), E, events);
  db::Session session;
  session.SetTableOpener(store.Opener());
  for (T t : {T::Persons, T::Events}) session.Attach(LogicalTableName(t), FixturePath(t));

  auto open = [&](const QString& sql) {
    auto q = std::make_unique<db::Query>(nullptr, &session);
    q->SQL().Add(sql);
    q->Open();
    return q;
  };
  auto text = [](db::Query& q, int r, int f) { return db::ValueAsString(q.ValueAt(r, f)); };
  auto number = [](db::Query& q, int r, int f) { return db::ValueAsInteger(q.ValueAt(r, f)); };
  auto year = [](const QString& date) { return YearNumber(DecomposeGedcomDate(date).year); };
  auto people = open(QStringLiteral("select Person_id, Surname, Given, Birth_date, Father_id, Mother_id from PERSONS order by Person_id"));
  // Holds 0 for a date without a usable year, and value() also returns 0 for an id that is not
  // there, so one test for > 0 covers both cases.
  QHash<int, int> birthYear;
  for (int r = 0; r < people->RecordCount(); ++r) birthYear.insert(number(*people, r, 0), year(text(*people, r, 3)));
  struct Last {
    QString birth, death, marriage;
    int partner = 0;
  };
  QHash<int, Last> last;
  // No order clause here: which event is the last one is decided by the order of the table, and
  // sorting would change the expected result.
  auto ev = open(QStringLiteral("select Person_id, Event, Date_ev, Spouse from EVENTS"));
  for (int r = 0; r < ev->RecordCount(); ++r) {
    const int owner = number(*ev, r, 0), spouse = number(*ev, r, 3);
    const QString tag = text(*ev, r, 1), date = text(*ev, r, 2);
    if (tag != QLatin1String("BIRT") && tag != QLatin1String("DEAT") && tag != QLatin1String("MARR")) continue;
    // Overwrites what an earlier event of the same kind left, even with an empty date. A marriage
    // replaces its date and partner together, so the two always come from the same row.
    auto apply = [&](int who, int partner) {
      Last& l = last[who];
      if (tag == QLatin1String("BIRT")) l.birth = date;
      else if (tag == QLatin1String("DEAT")) l.death = date;
      else l.marriage = date, l.partner = partner;
    };
    if (owner != 0) apply(owner, spouse);
    // The spouse gets the same event with the owner as partner. A row naming its owner as spouse
    // is applied once.
    if (spouse != 0 && spouse != owner) apply(spouse, owner);
  }
  const AgeBounds bounds{15, 60};
  for (AgeCheck check : {AgeCheck::Death, AgeCheck::Marriage, AgeCheck::Spouse, AgeCheck::Parents}) {
    SCOPED_TRACE(int(check));
    ResultRows want;
    for (int r = 0; r < people->RecordCount(); ++r) {
      const int id = number(*people, r, 0);
      const ResultCells shown{text(*people, r, 0), text(*people, r, 1), text(*people, r, 2)};
      if (check == AgeCheck::Parents) {
        const int own = birthYear.value(id);
        QStringList diffs;
        for (int parent : {number(*people, r, 4), number(*people, r, 5)}) {
          const int y = parent > 0 ? birthYear.value(parent) : 0;
          // The difference here is own minus parent, the parent's age at the birth. The other
          // checks subtract the other way round, other minus own.
          diffs << (own > 0 && y > 0 && bounds.Outside(own - y) ? QString::number(own - y) : QString());
        }
        if (!diffs[0].isEmpty() || !diffs[1].isEmpty()) want.push_back(shown + diffs);
        continue;
      }
      const Last l = last.value(id);
      // An empty last birth removes the person from the three event checks, whatever an earlier
      // birth said.
      if (l.birth.isEmpty()) continue;
      const int own = year(l.birth);
      const bool known = check == AgeCheck::Death ? !l.death.isEmpty()
                         : check == AgeCheck::Marriage ? !l.marriage.isEmpty()
                                                        : l.partner > 0;
      // Death and marriage years come from the events, while the partner's birth year is looked up
      // in PERSONS.
      const int other = check == AgeCheck::Death ? year(l.death)
                        : check == AgeCheck::Marriage ? year(l.marriage)
                                                       : birthYear.value(l.partner);
      if (known && own > 0 && other > 0 && bounds.Outside(other - own)) want.push_back(shown + QStringList{QString::number(other - own)});
    }
    // Guards against a comparison of two nearly empty lists, which would pass without proving
    // anything.
    ASSERT_GT(want.size(), 20u);
    EXPECT_EQ(FindAgeOutliers(session, check, bounds), want);
  }

  ResultRows wantDates;
  auto byId = open(QStringLiteral("select Person_id, Event, Date_ev from EVENTS order by Person_id"));
  for (int r = 0; r < byId->RecordCount(); ++r) {
    const QString date = text(*byId, r, 2);
    if (date.isEmpty()) continue;
    // The year limit is a fixed number, so the expected list does not change with the clock; a
    // date such as 3000 lies beyond it.
    const DecomposedDate d = ScanEventDate(date, 2026);
    if (d.invalid) wantDates.push_back({text(*byId, r, 0), text(*byId, r, 1), d.rest, d.day, d.month, d.year});
  }
  ASSERT_GT(wantDates.size(), 100u);
  EXPECT_EQ(FindInvalidEventDates(session, 2026), wantDates);
}

TEST(ReadBounds, NumbersOnly) {
  EXPECT_TRUE(ReadBounds(QStringLiteral("-20"), QStringLiteral(" 20 ")));
  EXPECT_TRUE(ReadBounds(QStringLiteral("1.5"), QStringLiteral("90")));
  // An overflowing number, nan and inf are refused along with plain text. A nan would make each
  // comparison with an age false, and the check would lose its meaning.
  for (const char* bad : {"", "-", "abc", "1e400", "nan", "inf", "12a"}) {
    SCOPED_TRACE(bad);
    // One unreadable bound is enough to refuse the pair, whichever side it is on.
    EXPECT_FALSE(ReadBounds(QLatin1String(bad), QStringLiteral("90")));
    EXPECT_FALSE(ReadBounds(QStringLiteral("0"), QLatin1String(bad)));
  }
}

// ---- Isolated persons, missing data ------------------------------------------------------------

TEST(FindIsolated, SpouseDoesNotCountChildrenByEitherParent) {
  ChecksDb db({{{"Person_id", 1}, {"Surname", "Wed"}, {"Sex", "M"}},              // married only: isolated
               {{"Person_id", 2}, {"Surname", "Mum"}, {"Sex", "?"}},              // mother of unknown sex
               {{"Person_id", 3}, {"Surname", "Kid"}, {"Mother_id", 2}},
               {{"Person_id", 4}, {"Surname", "Dad"}, {"Sex", "F"}},              // a woman named as father
               {{"Person_id", 5}, {"Surname", "Kid2"}, {"Father_id", 4}},
               {{"Person_id", 6}, {"Surname", "Alone"}, {"Famc", 9}}},            // Famc alone is no parent
              {{{"Person_id", 1}, {"Event", "MARR"}, {"Spouse", 6}}});
  const ResultRows rows = FindIsolated(*db.List(QStringLiteral("order by Person_id")), db.session);
  // What matters is being named in Father_id or Mother_id, not the sex of the person named, so 2
  // and 4 are not isolated. The marriage between 1 and 6 saves neither of them.
  EXPECT_EQ(Ids(rows), (QStringList{"1", "6"}));
  EXPECT_EQ(rows[0], (QStringList{"1", "Wed", "", "", ""}));
}

// Over enough persons that a query's rows are read on several threads, in more than one block, the
// isolated persons are those a plain reading finds, and a stop keeps those up to it.
TEST(FindIsolated, ManyPersonsGiveWhatAPlainReadingGivesAndAStopKeepsTheRowsBeforeIt) {
  const db::TableSchema& layout = TableLayout(T::Persons);
  QVector<db::Row> persons;
  for (int i = 1; i <= 24000; ++i) {
    db::Row r(layout.fields.size());
    r[layout.indexOf("Person_id")] = qint64(i);
    r[layout.indexOf("Surname")] = QStringLiteral("Émile%1").arg(i % 9);
    if (i % 5 == 1 && i > 7) r[layout.indexOf("Father_id")] = qint64(i - 7);
    // Some mothers point to an id that does not exist: 44 leaves a remainder of 2 by 7 and divides
    // by 11, so it gets 999999. A child with such a reference still does not count as isolated.
    if (i % 7 == 2 && i > 3) r[layout.indexOf("Mother_id")] = qint64(i % 11 ? i - 3 : 999999);
    persons << r;
  }
  db::test::MemoryTableStore store;
  store.Create(FixturePath(T::Persons), layout, persons);
  db::Session session;
  session.SetTableOpener(store.Opener());
  session.Attach(QStringLiteral("PERSONS"), FixturePath(T::Persons));
  db::Query q(nullptr, &session);
  q.SQL().Add(QStringLiteral("select * from PERSONS"));
  // Sorting by surname first scatters the ids, so a child often comes long after its parent or
  // before it.
  q.SQL().Add(QStringLiteral("order by Surname, Person_id"));
  q.Open();
  auto value = [&q](int r, const char* f) { return q.ValueAt(r, q.FieldIndex(QLatin1String(f))); };
  // Has to be complete before the first person is judged, because a later row may name an earlier
  // person as parent. The 0 that empty fields add does no harm, as the ids begin at 1.
  QSet<int> named;
  for (int r = 0; r < q.RecordCount(); ++r)
    for (const char* f : {"Father_id", "Mother_id"}) named.insert(db::ValueAsInteger(value(r, f)));
  ResultRows want;
  std::vector<int> wantAt;
  for (int r = 0; r < q.RecordCount(); ++r) {
    if (db::ValueAsInteger(value(r, "Father_id")) || db::ValueAsInteger(value(r, "Mother_id")) ||
        named.contains(db::ValueAsInteger(value(r, "Person_id"))))
      continue;
    ResultCells cells;
    for (const char* f : {"Person_id", "Surname", "Given", "Birth_date", "Birth_place"}) cells << db::ValueAsString(value(r, f));
    want.push_back(cells);
    // Counts rows from 1, unlike the pair scan, where the first row has nothing to be compared
    // with. A stop after n rows therefore keeps the findings among the first n.
    wantAt.push_back(r + 1);
  }
  ASSERT_GT(want.size(), 1000u);
  EXPECT_EQ(FindIsolated(q, session), want);
  for (const int stopAt : {1, q.RecordCount() / 2, q.RecordCount() * 3 / 4}) {
    SCOPED_TRACE(stopAt);
    ResultRows kept;
    // The result of a stopped scan is a prefix of the full one, so people named as parents in rows
    // after the stop must still be left out. With a stop at 1 nothing is kept: the first row is
    // person 9, who has a mother.
    for (size_t k = 0; k < want.size() && wantAt[k] <= stopAt; ++k) kept.push_back(want[k]);
    test::RecordingUser user;
    user.AbortAfterPolls(stopAt);
    EXPECT_EQ(FindIsolated(q, session, &user), kept);
  }
}

TEST(FindMissing, NullAndEmptySurnamesAlike) {
  ChecksDb db({{{"Person_id", 3}, {"Given", "Zoé"}},
               {{"Person_id", 1}, {"Surname", ""}, {"Given", "Ann"}},
               {{"Person_id", 2}, {"Surname", "Roux"}}});
  const ResultRows rows = FindMissingSurnames(db.session);
  // A surname never entered and one stored as an empty text are both listed, sorted by id although
  // 3 was entered first.
  EXPECT_EQ(Ids(rows), (QStringList{"1", "3"}));
  EXPECT_EQ(rows[1], (QStringList{"3", "", "Zoé"}));
}

TEST(StoredFileFound, OnlyRegularFilesAsStoredOrBehindTheProgramFolder) {
  QTemporaryDir dir;
  // The trailing slash is needed because file names are appended to this text directly.
  const QString program = dir.path() + u'/';
  QFile(program + QStringLiteral("a.jpg")).open(QIODevice::WriteOnly);
  QDir(program).mkdir(QStringLiteral("folder"));
  ::mkfifo(QFile::encodeName(program + QStringLiteral("fifo")).constData(), 0600);
  ::symlink("nowhere.jpg", QFile::encodeName(program + QStringLiteral("dangling")).constData());
  ::symlink("a.jpg", QFile::encodeName(program + QStringLiteral("link.jpg")).constData());
  struct Case {
    QString stored;
    bool found;
  };
  // A link counts by what it leads to, so link.jpg is found and dangling is not. The Windows path
  // is not cut down to its last part, even though a.jpg exists in the folder. An empty name would
  // lead to the folder itself, which is no regular file.
  const Case cases[] = {
      {QStringLiteral("a.jpg"), true},                  // behind the program folder
      {program + QStringLiteral("a.jpg"), true},        // as stored
      {QStringLiteral("link.jpg"), true},
      {QStringLiteral("C:\\photos\\a.jpg"), false},
      {QStringLiteral("folder"), false},
      {QStringLiteral("fifo"), false},                  // never opened, so never blocks
      {QStringLiteral("dangling"), false},
      {QString(1000, u'x'), false},
      {QString(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.left(40).toStdString());
    EXPECT_EQ(StoredFileFound(c.stored, program), c.found);
  }
}

TEST(FindMissing, PicturesAndMultimediaNamedButNotFound) {
  QTemporaryDir dir;
  const QString program = dir.path() + u'/';
  QFile(program + QStringLiteral("here.jpg")).open(QIODevice::WriteOnly);
  ChecksDb db({{{"Person_id", 1}, {"Surname", "A"}, {"File_objet", "here.jpg"}},
               {{"Person_id", 2}, {"Surname", "B"}, {"Given", "b"}, {"File_objet", "C:\\photos\\a.jpg"}},
               {{"Person_id", 3}, {"Surname", "C"}}},
              {},
              {{{"Person_id", 2}, {"Form", "jpg"}, {"Title", "t"}, {"File_name", "gone.jpg"}},
               {{"Person_id", 1}, {"Form", "jpg"}, {"File_name", "here.jpg"}},
               {{"Person_id", 3}, {"Form", "txt"}}});
  // Person 3 names no picture and is not reported: an empty field is no missing file. The name is
  // shown as stored, not as a path that was tried.
  EXPECT_EQ(FindMissingPictures(db.session, program), (ResultRows{{"2", "B", "b", "C:\\photos\\a.jpg"}}));
  // The row without a File_name is passed over in the same way, and here.jpg is found behind the
  // program folder.
  EXPECT_EQ(FindMissingMultimedia(db.session, program), (ResultRows{{"2", "jpg", "t", "gone.jpg"}}));
}

// ---- Children list ---------------------------------------------------------------------------

TEST(FindManyChildren, ThresholdTableAndBothParents) {
  ChecksDb db({{{"Person_id", 1}, {"Surname", "Dad"}, {"Sex", "M"}},
               {{"Person_id", 2}, {"Surname", "Mum"}, {"Sex", "?"}},
               {{"Person_id", 3}, {"Surname", "Kid"}, {"Father_id", 1}, {"Mother_id", 2}},
               {{"Person_id", 4}, {"Surname", "Kid"}, {"Father_id", 1}},
               {{"Person_id", 5}, {"Surname", "Self"}, {"Father_id", 5}, {"Mother_id", 5}}});
  const auto persons = db.List(QStringLiteral("order by Person_id"));
  struct Case {
    const char* threshold;
    QStringList ids;
  };
  // A person is listed when the number of children is greater than the threshold, not equal to it.
  // Person 1 has two, 2 and 5 have one each, 3 and 4 none, so "1" gives person 1 and "2" gives
  // nobody. Values too large for 32 or even 64 bits must still act as very large thresholds and
  // not fall back to 0.
  const Case cases[] = {
      {"1", {"1"}},
      {"0", {"1", "2", "5"}},
      {"abc", {"1", "2", "5"}},            // no number: 0
      {"-5", {"1", "2", "3", "4", "5"}},   // everyone, without children too
      {"2", {}},
      {"99999999999", {}},
      {"999999999999999999999999", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.threshold);
    EXPECT_EQ(Ids(FindManyChildren(*persons, db.session, ReadThreshold(QLatin1String(c.threshold)))), c.ids);
  }
  const ResultRows rows = FindManyChildren(*persons, db.session, 0);
  // The last cell is the number of children, after the same five cells that the other person lists
  // show.
  EXPECT_EQ(rows[0], (QStringList{"1", "Dad", "", "", "", "2"}));
  EXPECT_EQ(rows[2].value(5), QStringLiteral("1"));  // a person named as both parents counts once
}

}  // namespace
}  // namespace kf
