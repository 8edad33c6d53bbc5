// The conversion of a quick-entry base: persons, events and families from the rows, couples by sex,
// the names it accepts, the links it refuses, and what is left on disk when it fails.
#include <QDir>
#include <QFile>

#include <unistd.h>

#include "QuickEntryFixture.h"
#include "kinfolio/app/common/DatabaseLock.h"
#include "kinfolio/app/common/PersonCapacity.h"
#include "kinfolio/app/common/TableLayouts.h"
#include "kinquick/QuickEntryConversion.h"
#include "tests/platform/paradox/PxlibPeer.h"

namespace kf::kinquick::test {
namespace {

const db::TableSchema& Persons() { return TableLayout(LogicalTable::Persons); }
// Looks the column up by its name in the layout, so that the checks on persons do not depend on
// the order of the fields.
QVariant PersonValue(const db::Row& p, const char* field) { return p[Persons().indexOf(QLatin1String(field))]; }

// The families as (id, husband, wife) triples.
QVector<std::array<qint64, 3>> Families(const ConvertedTables& t) {
  // A null cell reads as 0 here, so a triple does not tell an empty husband or wife from one
  // stored as 0.
  QVector<std::array<qint64, 3>> out;
  for (const db::Row& f : t.families) out.push_back({f[0].toLongLong(), f[1].toLongLong(), f[2].toLongLong()});
  return out;
}

// Events as text, one line each: person, type, [date|place|note], spouse. "1 MARR [||] 2" is a
// marriage of person 1 with person 2 and no details. A null spouse is written "-" to keep it apart
// from 0, which stands for a marriage whose spouse is not known.
QStringList EventList(const ConvertedTables& t) {
  QStringList out;
  for (const db::Row& e : t.events)
    out << QStringLiteral("%1 %2 [%3|%4|%5] %6")
               .arg(e[0].toLongLong())
               .arg(e[1].toString(), e[2].toString(), e[3].toString(), e[7].toString(),
                    e[6].isNull() ? QStringLiteral("-") : QString::number(e[6].toLongLong()));
  return out;
}

// The man of a couple comes first whichever row holds the marriage: row 4 (F) naming 9 (M) gives
// (1, 9, 4). When the sexes do not decide, the row that names the other comes first, as with 4 and
// 5 or 7 and 8. Each list ends with the family (0, 0, 0), whose id is the Famc of persons without
// parents.
TEST(QuickEntryConversion, CouplesAreOrderedBySexAndEnteredOnce) {
  struct Case {
    const char* name;
    QVector<db::Row> base;
    QVector<std::array<qint64, 3>> families;
    QVector<std::pair<qint64, qint64>> famc;  // person, Famc
  } cases[] = {
      {"marriage on both rows, child of the couple",
       {BaseRow(1, "A", "a", "M", 0, 0, 2), BaseRow(2, "B", "b", "F", 0, 0, 1), BaseRow(3, "C", "c", "", 1, 2)},
       {{1, 1, 2}, {0, 0, 0}},
       {{1, 0}, {2, 0}, {3, 1}}},
      {"the wife holds the marriage", {BaseRow(4, "W", "", "F", 0, 0, 9), BaseRow(9, "H", "", "M")}, {{1, 9, 4}, {0, 0, 0}}, {}},
      {"two women", {BaseRow(4, "W", "", "F", 0, 0, 5), BaseRow(5, "V", "", "F")}, {{1, 4, 5}, {0, 0, 0}}, {}},
      {"a child of a couple entered by the mother only",
       {BaseRow(1, "H", "", "M"), BaseRow(2, "W", "", "F", 0, 0, 1), BaseRow(3, "K", "", "M", 1, 2)},
       {{1, 1, 2}, {0, 0, 0}},
       {{3, 1}}},
      {"one parent only, and parents without a marriage",
       {BaseRow(1, "H", "", "M"), BaseRow(2, "W", "", "F"), BaseRow(3, "K", "", "", 1), BaseRow(4, "L", "", "", 0, 2),
        BaseRow(5, "M", "", "", 1, 2)},
       {{1, 1, 0}, {2, 0, 2}, {3, 1, 2}, {0, 0, 0}},
       {{3, 1}, {4, 2}, {5, 3}, {1, 0}}},
      {"a row with only a spouse", {BaseRow(7, "", "", "", 0, 0, 8), BaseRow(8, "S")}, {{1, 7, 8}, {0, 0, 0}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ConvertedTables t = ConvertQuickEntryRows(c.base);
    EXPECT_EQ(Families(t), c.families);
    for (const auto& [person, famc] : c.famc) {
      // The Famc check sits inside the search, so without this flag a person absent from the table
      // would pass unchecked.
      bool found = false;
      for (const db::Row& p : t.persons)
        if (PersonValue(p, "Person_id").toLongLong() == person) {
          found = true;
          EXPECT_EQ(PersonValue(p, "Famc").toLongLong(), famc) << person;
        }
      EXPECT_TRUE(found) << person;
    }
  }
  // Both marriages of the first case stay, each naming the other.
  const ConvertedTables t = ConvertQuickEntryRows(cases[0].base);
  // The couple gives one family but two events, because an event belongs to a person and both rows
  // hold the marriage.
  EXPECT_EQ(EventList(t), (QStringList{"1 MARR [||] 2", "2 MARR [||] 1"}));
}

TEST(QuickEntryConversion, PersonsAndEventsFollowTheRows) {
  // Row 5 has some fields of each event and leaves others empty: a note alone must be enough for a
  // marriage, and a place alone for a burial.
  db::Row full = BaseRow(5, QString::fromUtf8("Bézier"), QString::fromUtf8("Élise"));
  full[Note] = QStringLiteral("note");
  full[Date_naiss] = QStringLiteral("1 JAN 1850");
  full[Lieu_naiss] = QStringLiteral("Lyon");
  full[Note_naiss] = QStringLiteral("born");
  full[Note_mar] = QStringLiteral("wed");
  full[Date_deces] = QStringLiteral("1900");
  full[Lieu_deces] = QStringLiteral("Paris");
  full[Lieu_inhum] = QStringLiteral("Cimetière");
  const db::Row nothing = BaseRow(3, "Plain");
  // Row 5 is given before row 3, so the order of the persons below comes from the conversion and
  // not from the input.
  const ConvertedTables t = ConvertQuickEntryRows({full, nothing});
  ASSERT_EQ(t.persons.size(), 2);
  const db::Row& p3 = t.persons[0];  // id order
  const db::Row& p5 = t.persons[1];
  EXPECT_EQ(PersonValue(p3, "Person_id").toLongLong(), 3);
  EXPECT_EQ(PersonValue(p3, "Sex").toString(), QStringLiteral("?"));  // an empty sex
  EXPECT_EQ(PersonValue(p3, "Father_id").toLongLong(), 0);
  EXPECT_EQ(PersonValue(p3, "Mother_id").toLongLong(), 0);
  EXPECT_EQ(PersonValue(p5, "Surname").toString(), QString::fromUtf8("Bézier"));
  EXPECT_EQ(PersonValue(p5, "Given").toString(), QString::fromUtf8("Élise"));
  EXPECT_EQ(PersonValue(p5, "Note").toString(), QStringLiteral("note"));
  EXPECT_EQ(PersonValue(p5, "Birth_date").toString(), QStringLiteral("1 JAN 1850"));
  EXPECT_EQ(PersonValue(p5, "Birth_place").toString(), QStringLiteral("Lyon"));
  EXPECT_EQ(PersonValue(p5, "Death_date").toString(), QStringLiteral("1900"));
  EXPECT_EQ(PersonValue(p5, "Death_place").toString(), QStringLiteral("Paris"));
  EXPECT_TRUE(PersonValue(p5, "Burial_place").isNull());  // the burial goes into its event only
  // No event for the row without any; the others once each, in their order.
  EXPECT_EQ(EventList(t), (QStringList{"5 BIRT [1 JAN 1850|Lyon|born] -", "5 MARR [||wed] 0", "5 DEAT [1900|Paris|] -",
                                       QString::fromUtf8("5 BURI [|Cimetière|] -")}));
  // The marriage note alone makes this family: no spouse is named, so person 5 stands in it with 0
  // as the wife.
  EXPECT_EQ(Families(t), (QVector<std::array<qint64, 3>>{{1, 5, 0}, {0, 0, 0}}));
}

// Made in pieces side by side, the tables are those of one pass: over a base with rows out of id
// order and without id, couples entered from one side or both, parents named or not, accents and
// empty fields, for any number of pieces.
TEST(ConvertQuickEntryRows, PiecesGiveTheTablesOfOnePass) {
  QVector<db::Row> base;
  const char* const sexes[] = {"M", "F", "", "?"};
  for (int i = 1; i <= 300; ++i) {
    // 311 is prime, so the ids other than 0 are all different: i = 1 gives 38, i = 2 gives 75 and
    // i = 9 gives 23. A change of the factor or the modulus must keep this.
    const qint64 id = i % 23 == 0 ? 0 : (i * 37) % 311 + 1;  // out of order, some without id
    // The links apply the id formula to neighbouring rows: the father is row i - 2, the mother row
    // i - 3, the spouse row i + 1. Row 25 thus names as father 230, the id that row 23 would have
    // had; the conversion of rows takes such links as they are.
    db::Row r = BaseRow(id, i % 9 ? QStringLiteral("Éon%1").arg(i % 17) : QString(), QStringLiteral("G%1").arg(i % 5),
                        QString::fromLatin1(sexes[i % 4]), i > 3 && i % 3 ? (i * 37 - 74) % 311 + 1 : 0,
                        i > 5 && i % 4 ? (i * 37 - 111) % 311 + 1 : 0, i % 6 == 1 ? ((i + 1) * 37) % 311 + 1 : 0);
    if (i % 2) r[Date_naiss] = QStringLiteral("ABT %1").arg(1800 + i);
    if (i % 7 == 0) r[Lieu_deces] = QStringLiteral("Genève");
    if (i % 11 == 0) r[Note_mar] = QStringLiteral("noce");
    if (i % 13 == 0) r[Date_inhum] = QString();  // empty, not null
    base << r;
  }
  const ConvertedTables one = ConvertQuickEntryRows(base, 1);
  // The row count and the minimum of families make sure that the comparisons below are not made on
  // nearly empty tables. Rows without id count too: each gives a person.
  ASSERT_EQ(one.persons.size(), 300);
  ASSERT_GT(one.families.size(), 50);
  // The counts include an uneven split (7), one row per piece (300) and more pieces than rows
  // (1000).
  for (int parts : {2, 3, 4, 7, 300, 1000}) {
    SCOPED_TRACE(parts);
    const ConvertedTables t = ConvertQuickEntryRows(base, parts);
    EXPECT_EQ(t.persons, one.persons);
    EXPECT_EQ(t.events, one.events);
    EXPECT_EQ(t.families, one.families);
  }
  // Without a second argument the conversion chooses the number of pieces itself, and the result
  // must not depend on that choice.
  const ConvertedTables chosen = ConvertQuickEntryRows(base);
  EXPECT_EQ(chosen.events, one.events);
}

// Person 1 is his own father and person 2 names a mother 9 who has no row. Persons 3 and 4 name
// each other as spouses, which is valid, and a link of 0 means none, so exactly two problems come
// out, in row order.
TEST(QuickEntryConversion, LinksToTheRowItselfOrToNoRowAreFound) {
  const QVector<db::Row> base = {BaseRow(1, "A", "", "M", 1), BaseRow(2, "B", "", "F", 0, 9),
                                 BaseRow(3, "C", "", "M", 0, 0, 4), BaseRow(4, "D", "", "F", 0, 0, 3)};
  const QVector<LinkProblem> p = FindBadLinks(base);
  ASSERT_EQ(p.size(), 2);
  EXPECT_EQ(p[0].personId, 1);
  EXPECT_EQ(p[0].field, Id_pere);
  EXPECT_EQ(p[1].personId, 2);
  EXPECT_EQ(p[1].field, Id_mere);
  EXPECT_EQ(p[1].target, 9);
}

class ConvertToDatabase : public ProgramFolderTest {
 protected:
  // Sorted by name, so that two listings taken before and after a call can be compared directly.
  // Folders and hidden entries are not listed.
  QStringList DatabaseFiles() { return QDir(databasesDir).entryList(QDir::Files, QDir::Name); }
};

// The cases share one databases folder and their order matters: the last is refused only because
// the first has already made ma_base_2. The name kept is returned with refusals too, so a message
// can show what was judged: "C:\1850" is refused as "1850", for its first character.
TEST_F(ConvertToDatabase, NamesAreCheckedOnThePartKept) {
  const QVector<db::Row> base = {BaseRow(1, "A", "a", "M")};
  struct Case {
    const char* typed;
    ConversionResult::Status status;
    const char* name;
  } cases[] = {
      {"ma base-2", ConversionResult::Created, "ma_base_2"},
      {"a/../x", ConversionResult::Created, "x"},
      {"C:\\1850", ConversionResult::BadFirstLetter, "1850"},
      {".", ConversionResult::BadFirstLetter, "."},
      {"1850", ConversionResult::BadFirstLetter, "1850"},
      {"tab\there", ConversionResult::UnusableName, "tab\there"},
      {"ma base-2", ConversionResult::NotCreated, "ma_base_2"},  // made by the first case
  };
  for (const Case& c : cases) {
    const QStringList before = DatabaseFiles();
    const ConversionResult r = ConvertBaseToDatabase(base, QString::fromUtf8(c.typed), programDir, databasesDir);
    EXPECT_EQ(r.status, c.status) << c.typed;
    EXPECT_EQ(r.name, QString::fromUtf8(c.name)) << c.typed;
    // Whatever the reason of a refusal, it must neither add a file nor remove one made by an
    // earlier case.
    if (c.status != ConversionResult::Created) {
      EXPECT_EQ(DatabaseFiles(), before) << c.typed;
    }
  }
  EXPECT_TRUE(QFile::exists(databasesDir + "ma_base_2.kfo"));
  EXPECT_TRUE(QFile::exists(databasesDir + "ma_base_2_P.db"));
  EXPECT_TRUE(QFile::exists(databasesDir + "x.kfo"));
  // The folders typed before the name are dropped, not followed.
  EXPECT_FALSE(QFile::exists(home->path() + "x.kfo"));
  // Two databases were made, ma_base_2 and x, with 15 files each: a descriptor and 14 table files.
  EXPECT_EQ(DatabaseFiles().size(), 30);
}

TEST_F(ConvertToDatabase, AnExistingDatabaseIsLeftAsItWas) {
  DatabaseFileSet files;
  ASSERT_TRUE(CreateDatabaseFiles(programDir, databasesDir, "Kept", files).ok());
  QFile f(databasesDir + "Kept_P.db");
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The bytes are kept, not just the list of files: a table emptied or filled again would leave
  // the same names behind.
  const QByteArray before = f.readAll();
  f.close();
  const ConversionResult r = ConvertBaseToDatabase({BaseRow(1, "A")}, "Kept", programDir, databasesDir);
  EXPECT_EQ(r.status, ConversionResult::NotCreated);
  // The path without extension is filled in on a refusal as well.
  EXPECT_EQ(r.basePath, databasesDir + "Kept");
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), before);
}

TEST_F(ConvertToDatabase, BadLinksAndAFailedFillLeaveNoFiles) {
  // The row names itself as its father, which is enough to refuse the whole base.
  ConversionResult r = ConvertBaseToDatabase({BaseRow(1, "A", "", "M", 1)}, "Selfish", programDir, databasesDir);
  EXPECT_EQ(r.status, ConversionResult::BadLinks);
  EXPECT_TRUE(DatabaseFiles().isEmpty());
  // A damaged template: the files are copied, the persons table cannot be filled, all of them go.
  QFile t(programDir + "PERSONS_DB.ref");
  ASSERT_TRUE(t.open(QIODevice::WriteOnly | QIODevice::Truncate));
  t.write("not a table");
  t.close();
  // The base itself is valid, so the failure can only come from the damaged template.
  r = ConvertBaseToDatabase({BaseRow(1, "A")}, "Broken", programDir, databasesDir);
  EXPECT_EQ(r.status, ConversionResult::WriteFailed);
  EXPECT_FALSE(r.detail.isEmpty());
  EXPECT_TRUE(DatabaseFiles().isEmpty()) << DatabaseFiles().join(' ').toStdString();
}

TEST_F(ConvertToDatabase, ABaseAboveThePersonCapacityIsRefusedBeforeAnythingIsMade) {
  // Lowers the capacity to 3, so that the limit can be crossed with four rows instead of a full
  // table.
  ScopedPersonCapacity limit(3);
  const QVector<db::Row> three = {BaseRow(1, "A"), BaseRow(2, "B"), BaseRow(3, "C")};
  // The limit is inclusive: three persons are accepted and four refused.
  struct Case {
    const char* name;
    QVector<db::Row> base;
    ConversionResult::Status status;
  } cases[] = {
      {"AtTheLimit", three, ConversionResult::Created},
      {"OneAbove", three + QVector<db::Row>{BaseRow(4, "D")}, ConversionResult::TooManyPersons},
      // The count comes before the links: a base too large is refused as such even with bad links.
      {"AboveWithBadLinks", three + QVector<db::Row>{BaseRow(4, "D", "", "", 9)}, ConversionResult::TooManyPersons},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QStringList before = DatabaseFiles();
    const ConversionResult r = ConvertBaseToDatabase(c.base, c.name, programDir, databasesDir);
    EXPECT_EQ(r.status, c.status);
    // The count is that of the rows given, for refused bases too, because the message of the
    // refusal needs it.
    EXPECT_EQ(r.persons, c.base.size());
    if (c.status == ConversionResult::Created)
      EXPECT_EQ(DatabaseFiles().size(), before.size() + 15);
    else
      EXPECT_EQ(DatabaseFiles(), before);
  }
  // The refusal names the count and the limit in both languages.
  EXPECT_EQ(PersonCapacityMessage(4, false),
            "4 persons: a database holds at most 3 (its table of persons is then full).\n\nNothing has been created.");
  // Only the start of the French text is compared, up to the limit.
  EXPECT_TRUE(PersonCapacityMessage(4, true).startsWith(QString::fromUtf8("4 personnes : une base de données en contient au plus 3 ")));
}

// The tables are read back with another library, so an error made alike in this program's writer
// and reader would still show. Only row 1 names the spouse, and row 3 is the child of that couple.
TEST_F(ConvertToDatabase, PxlibReadsTheTablesWritten) {
  const QVector<db::Row> base = {BaseRow(1, "Dupont", "Jean", "M", 0, 0, 2), BaseRow(2, QString::fromUtf8("Bézier"), "Anne", "F"),
                                 BaseRow(3, "Dupont", "Paul", "M", 1, 2)};
  const ConversionResult r = ConvertBaseToDatabase(base, "Peer", programDir, databasesDir);
  ASSERT_EQ(r.status, ConversionResult::Created) << r.detail.toStdString();
  kf::test::PxTable persons, families, events;
  ASSERT_TRUE(kf::test::ReadWithPxlib(databasesDir + "Peer_P.db", persons, databasesDir + "Peer_P.px"));
  ASSERT_TRUE(kf::test::ReadWithPxlib(databasesDir + "Peer_F.db", families, databasesDir + "Peer_F.px"));
  // This table is read without an index file, unlike the two above.
  ASSERT_TRUE(kf::test::ReadWithPxlib(databasesDir + "Peer_E.db", events));
  EXPECT_TRUE(persons.indexAccepted);
  ASSERT_EQ(persons.rows.size(), 3);
  EXPECT_EQ(kf::test::PxAlpha(persons.rows[1][1]), QString::fromUtf8("Bézier"));
  double famc = -1;
  ASSERT_TRUE(kf::test::PxNumber(persons.rows[2][Persons().indexOf("Famc")], famc));
  // The child's Famc is the id of the family of persons 1 and 2, as numbered by the conversion.
  EXPECT_EQ(famc, 1);
  // Family 0 comes last in the converted rows but first in the file, where the key sorts it; the
  // couple is therefore at index 1.
  ASSERT_EQ(families.rows.size(), 2);  // (1, 2) and the family 0, in key order
  double id = -1, husband = -1;
  ASSERT_TRUE(kf::test::PxNumber(families.rows[0][0], id));
  EXPECT_EQ(id, 0);
  ASSERT_TRUE(kf::test::PxNumber(families.rows[1][1], husband));
  EXPECT_EQ(husband, 1);
  // The single event is the marriage held by row 1. Row 2 does not name its spouse and gets none,
  // and no row has a birth, death or burial.
  EXPECT_EQ(events.rows.size(), 1);
}

// The engine's message of a failed fill names the table file in the databases folder, not in the
// hidden folder where the database was being built.
TEST_F(ConvertToDatabase, AFailedFillNamesTheFileInTheDatabasesFolder) {
  QFile t(programDir + "PERSONS_DB.ref");
  ASSERT_TRUE(t.open(QIODevice::WriteOnly | QIODevice::Truncate));
  t.write("not a table");
  t.close();
  const ConversionResult r = ConvertBaseToDatabase({BaseRow(1, "A")}, "Broken", programDir, databasesDir);
  ASSERT_EQ(r.status, ConversionResult::WriteFailed);
  // The message begins with the full path, a colon and a space; what the engine says after that is
  // left open.
  EXPECT_TRUE(r.detail.startsWith(databasesDir + "Broken_P.db: ")) << r.detail.toStdString();
  EXPECT_FALSE(r.detail.contains(".kf-")) << r.detail.toStdString();
}

// A name whose database another holder has open (here a lock of this program) is not built.
TEST_F(ConvertToDatabase, ANameOpenElsewhereIsRefusedAndNothingIsMade) {
  DatabaseLock held;
  // The lock is taken on the descriptor's path although no such database exists yet: the name
  // alone is held.
  ASSERT_EQ(held.Take(databasesDir + "Held.kfo"), DatabaseLock::Outcome::Taken);
  const ConversionResult r = ConvertBaseToDatabase({BaseRow(1, "A")}, "Held", programDir, databasesDir);
  EXPECT_EQ(r.status, ConversionResult::OpenElsewhere);
  // The holder reported is this very process, so a lock is respected even between two users of it
  // in one program.
  EXPECT_EQ(r.holder.pid, qint64(::getpid()));
  EXPECT_TRUE(DatabaseFiles().isEmpty()) << DatabaseFiles().join(' ').toStdString();
  held.Release();
  // The same call succeeds once the lock is released, which shows that the lock was the only
  // reason for the refusal.
  EXPECT_EQ(ConvertBaseToDatabase({BaseRow(1, "A")}, "Held", programDir, databasesDir).status, ConversionResult::Created);
}

}  // namespace
}  // namespace kf::kinquick::test
