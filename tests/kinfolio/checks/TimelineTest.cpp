// The timeline's persons and the geometry of its drawing.
#include <gtest/gtest.h>

#include "kinfolio/checks/GedcomDateScan.h"
#include "kinfolio/checks/Timeline.h"
#include "platform/db/Query.h"
#include "platform/system/Threads.h"
#include "support/RecordingUser.h"
#include "tests/platform/db/Fixture.h"

namespace kf {
namespace {

using db::test::FixturePath;
using db::test::Rows;
using T = LogicalTable;

TEST(TimelineRows, BothDatesValidBySurnameGivenAndId) {
  db::test::MemoryTableStore store;
  store.Create(FixturePath(T::Persons), TableLayout(T::Persons),
               Rows(T::Persons, {{{"Person_id", 1}, {"Surname", "Roux"}, {"Given", "Jean"},
                                  {"Birth_date", "ABT 1850"}, {"Death_date", "1900"}, {"Sex", "M"}},
                                 {{"Person_id", 2}, {"Surname", "Blanc"}, {"Birth_date", "1850"}},  // no death
                                 {{"Person_id", 3}, {"Surname", "Abel"}, {"Birth_date", "JAN 0"},
                                  {"Death_date", "1900"}},
                                 {{"Person_id", 4}, {"Surname", "Abel"}, {"Birth_date", "12 JAN"},
                                  {"Death_date", "1900"}},
                                 {{"Person_id", 5}, {"Surname", "Roux"}, {"Given", "Jean"}, {"Birth_date", "1900"},
                                  {"Death_date", "1850"}, {"Sex", "F"}},
                                 {{"Person_id", 0}, {"Surname", "Abel"}, {"Birth_date", "1700"},
                                  {"Death_date", "@#DJULIAN@ 1750"}}}));
  db::Session session;
  session.SetTableOpener(store.Opener());
  session.Attach(QStringLiteral("PERSONS"), FixturePath(T::Persons));
  const ResultRows rows = TimelineRows(session);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], (QStringList{"0", "", "Abel", "1700", "1750", "", "1700", "1750", ""}));
  EXPECT_EQ(rows[1], (QStringList{"1", "Jean", "Roux", "1850", "1900", "", "1850", "1900", "M"}));
  EXPECT_EQ(rows[2].value(0), QStringLiteral("5"));  // death before birth is listed (and drawn olive)
}

// The rows are scanned in blocks on several threads: over many blocks, with names that tie, empty
// names and dates the scan refuses, they must be the rows of one scan in the query's order, and a
// stop must keep exactly the rows up to the person where it came.
TEST(TimelineRows, ManyBlocksGiveTheRowsOfOneOrderedScanAndAStopKeepsTheRowsBeforeIt) {
  const db::TableSchema& layout = TableLayout(T::Persons);
  const int fId = layout.indexOf("Person_id"), fSurname = layout.indexOf("Surname"), fGiven = layout.indexOf("Given"),
            fBirth = layout.indexOf("Birth_date"), fDeath = layout.indexOf("Death_date"), fSex = layout.indexOf("Sex");
  const char* const surnames[] = {"Roux", "Abel", "", "Évrard", "abel", "Evrard", "Éve"};
  const char* const dates[] = {"1850", "ABT 1850", "12 JAN 1850", "JAN 0", "32 JAN 1850", "", "@#DJULIAN@ 1750",
                               "1 vend 12", "BEF 1 JAN 1850", "BET 1840 AND 1850", "12 févr 1850", "0850"};
  QVector<db::Row> rows;
  for (int i = 1; i <= 10000; ++i) {
    db::Row r(layout.fields.size());
    r[fId] = qint64(i);
    if (const char* s = surnames[i % 7]; *s) r[fSurname] = QString::fromUtf8(s);
    if (i % 3) r[fGiven] = QStringLiteral("G%1").arg(i % 7);
    if (const char* d = dates[i % 12]; *d) r[fBirth] = QString::fromUtf8(d);
    if (const char* d = dates[(i / 12) % 12]; *d) r[fDeath] = QString::fromUtf8(d);
    r[fSex] = i % 2 ? QStringLiteral("M") : QStringLiteral("F");
    rows << r;
  }
  db::test::MemoryTableStore store;
  store.Create(FixturePath(T::Persons), layout, rows);
  db::Session session;
  session.SetTableOpener(store.Opener());
  session.Attach(QStringLiteral("PERSONS"), FixturePath(T::Persons));

  // One scan of the ordered query, person by person, and the person each row comes from.
  ResultRows want;
  std::vector<int> wantAt;
  db::Query q(nullptr, &session);
  q.SQL().Add(QStringLiteral("select Person_id, Given, Surname, Birth_date, Death_date, Sex from PERSONS"));
  q.SQL().Add(QStringLiteral("where Birth_date is not NULL and Death_date is not NULL"));
  q.SQL().Add(QStringLiteral("order by Surname, Given, Person_id"));
  q.Open();
  auto text = [&q](int r, int f) { return db::ValueAsString(q.ValueAt(r, f)); };
  for (int r = 0; r < q.RecordCount(); ++r) {
    const DecomposedDate b = ScanLifeDate(text(r, 3)), d = ScanLifeDate(text(r, 4));
    if (b.invalid || d.invalid) continue;
    want.push_back({text(r, 0), text(r, 1), text(r, 2), b.rest, d.rest, QString(), b.year, d.year, text(r, 5)});
    wantAt.push_back(r + 1);
  }
  ASSERT_GT(q.RecordCount(), 4096);  // more than one block
  ASSERT_GT(want.size(), 1000u);
  ASSERT_LT(int(want.size()), q.RecordCount());  // some dates refused

  // One poll and one progress value after every row, rising to the end.
  test::RecordingUser all;
  EXPECT_EQ(TimelineRows(session, &all), want);
  EXPECT_EQ(all.polls(), q.RecordCount());
  ASSERT_EQ(all.progress().size(), q.RecordCount());
  EXPECT_TRUE(all.ProgressRises());
  for (int r : {1, 4096, q.RecordCount()}) EXPECT_EQ(all.progress()[r - 1], int(qint64(r) * 100 / q.RecordCount())) << r;

  for (const int stopAt : {1, 4096, 4097, 7000}) {
    SCOPED_TRACE(stopAt);
    test::RecordingUser user;
    user.AbortAfterPolls(stopAt);
    const ResultRows got = TimelineRows(session, &user);
    ResultRows kept;
    for (size_t k = 0; k < want.size() && wantAt[k] <= stopAt; ++k) kept.push_back(want[k]);
    EXPECT_EQ(got, kept);
  }

  // Threads the system refuses: their share of the work runs on this thread, with the same rows.
  ScopedThreadStartLimit none(0);
  EXPECT_EQ(TimelineRows(session), want);
  EXPECT_GT(none.refused(), 0);
}

TEST(TimelineBar, PositionsColoursAndImpossibleLives) {
  struct Case {
    const char *birth, *death, *sex;
    int period, x1, x2;
    bool line, impossible;
    QColor colour;
  };
  const Case cases[] = {
      {"1850", "1900", "M", 2, 626, 676, true, false, kTimelineMale},
      {"1850", "1900", "F", 0, 2026, 2076, true, false, kTimelineFemale},
      {"1850", "1971", "f", 2, 626, 747, true, true, kTimelineOther},   // 121 years
      {"1850", "1970", "?", 2, 626, 746, true, false, kTimelineOther},  // 120 years
      {"1900", "1850", "M", 2, 676, 626, true, true, kTimelineMale},    // death before birth
      {"1300", "1350", "M", 2, 176, 176, false, false, kTimelineMale},  // both before the period
      {"1300", "1450", "M", 2, 176, 226, true, false, kTimelineMale},
      {"", "", "M", 1, 176, 176, false, false, kTimelineMale},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1-%2 p%3").arg(QLatin1String(c.birth), QLatin1String(c.death)).arg(c.period).toStdString());
    const TimelineBar bar =
        BarOf(QLatin1String(c.birth), QLatin1String(c.death), QLatin1String(c.sex), c.period, 2);
    EXPECT_EQ(bar.x1, c.x1);
    EXPECT_EQ(bar.x2, c.x2);
    EXPECT_EQ(bar.line, c.line);
    EXPECT_EQ(bar.impossible, c.impossible);
    EXPECT_EQ(bar.colour, c.colour);
    EXPECT_EQ(bar.y, 19 * 2 + 30);
  }
  EXPECT_EQ(LaneOf(0, 999), QRect(QPoint(171, 19), QPoint(999, 36)));
}

TEST(TimelineMarker, YearUnderTheClickIsTheYearOfTheBars) {
  EXPECT_EQ(MarkerYearAt(300, 2), 1524);
  EXPECT_EQ(MarkerYearAt(300, 0), 124);
  // The line of a year stands where a bar of that year ends.
  EXPECT_EQ(MarkerX(1900, 2), BarOf(QStringLiteral("1850"), QStringLiteral("1900"), QString(), 2, 0).x2);
  EXPECT_TRUE(MarkerShown(1529, 2));
  EXPECT_FALSE(MarkerShown(1529, 0));
  EXPECT_FALSE(MarkerShown(1529, 1));
  EXPECT_TRUE(MarkerShown(1499, 1));
  EXPECT_FALSE(MarkerShown(1500, 1));
  EXPECT_FALSE(MarkerShown(0, 0));
}

TEST(PeriodScale, NineNumbersWithTheirBlanks) {
  EXPECT_EQ(PeriodScale(2).left(23), QStringLiteral(" 1400") + QString(17, u' ') + QStringLiteral("1"));
  EXPECT_TRUE(PeriodScale(0).startsWith(QStringLiteral(" 0") + QString(21, u' ') + QStringLiteral("100")));
  EXPECT_TRUE(PeriodScale(1).endsWith(QString(17, u' ') + QStringLiteral("1500")));
}

}  // namespace
}  // namespace kf
