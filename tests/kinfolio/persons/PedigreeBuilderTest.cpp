// The pedigree page computed from small databases: relatives, events grid, children and letters.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include "kinfolio/persons/PedigreeBuilder.h"
#include "kinfolio/persons/PedigreeDatabase.h"
#include "platform/db/OrderedRows.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "tests/platform/db/Fixture.h"

namespace kf {
namespace {

using db::test::Rows;
using db::test::Values;
using T = LogicalTable;

// A database of the given persons, families and events, with the page's datasets over it.
class PedigreeDb {
 public:
  // Members are built in the order they are declared below, not in the order written here, so the
  // session exists before the queries and the table take its address, and those four exist before
  // lookups is given them. Tables start with exactly the rows passed in; an empty list gives a
  // table with no rows.
  PedigreeDb(std::initializer_list<Values> persons, std::initializer_list<Values> families,
             std::initializer_list<Values> events)
      : q1(nullptr, &session), q2(nullptr, &session), q5(nullptr, &session), q12(nullptr, &session),
        table3(nullptr, &session), lookups(q1, q2, q5, table3) {
    // The tables have to be attached before table3 is opened and before a test runs its first
    // query, because the store is what supplies their rows.
    db::test::AttachTables(store, session,
                           {{T::Persons, Rows(T::Persons, persons)},
                            {T::Families, Rows(T::Families, families)},
                            {T::Events, Rows(T::Events, events)}});
    // table3 stays open for the life of the fixture and is shared by every Build call, so a filter
    // set by one build is still visible to the next one and to the test.
    table3.SetLogicalName(QStringLiteral("EVENTS"));
    table3.SetDatabaseName(QDir::tempPath() + QStringLiteral("/kf-fixture/"));
    table3.SetTableName(QStringLiteral("Smith") + TableSuffix(T::Events));
    table3.Open();
  }

  // The row of the person list for an id, read from the persons table.
  PedigreePersonRow Row(int id) {
    // The query is local, so reading the start person leaves q1, q2, q5 and table3 exactly as the
    // previous build left them.
    db::Query q(nullptr, &session);
    q.SQL().Add(QStringLiteral("select * from PERSONS where Person_id=:param1"));
    q.ParamByName(QStringLiteral("param1")).SetAsInteger(id);
    q.Open();
    PedigreePersonRow r;
    r.personId = q.FieldByName(QStringLiteral("Person_id")).AsInteger();
    r.given = q.FieldByName(QStringLiteral("Given")).AsString();
    r.surname = q.FieldByName(QStringLiteral("Surname")).AsString();
    r.sex = q.FieldByName(QStringLiteral("Sex")).AsString();
    r.famc = q.FieldByName(QStringLiteral("Famc")).AsInteger();
    r.pictureFile = q.FieldByName(QStringLiteral("File_objet")).AsString();
    r.pictureTitle = q.FieldByName(QStringLiteral("Title_objet")).AsString();
    return r;
  }
  // With the defaults the labels are English and the events tab counts as hidden, which also means
  // table3 is expected to be unfiltered on return.
  PedigreeView Build(int id, bool french = false, bool eventsTab = false) {
    return BuildPedigree(Row(id), lookups, french, eventsTab);
  }
  // Reads q5 in whatever order it currently has and leaves its cursor at the end. Call it after
  // ArrangeChildren, which is given the order to compare with.
  std::vector<int> ChildrenInQuery() {
    std::vector<int> ids;
    for (q5.First(); !q5.Eof(); q5.Next()) ids.push_back(q5.FieldByName(QStringLiteral("Person_id")).AsInteger());
    return ids;
  }

  // The declaration order is part of the design: members are destroyed in reverse, so the queries
  // and the table go before the session they point to, and the session goes before the store.
  db::test::MemoryTableStore store;
  db::Session session;
  db::Query q1, q2, q5, q12;
  db::Table table3;
  PedigreeDatabase lookups;
};

// Follows Famc upwards twice. Person 1 has Famc 10, whose husband 2 and wife 3 are the parents;
// their Famc 20 and 30 lead to the grandparents 4, 5 and 6. Each family row covers a different
// case: both parents present, one id without a person, and no husband at all.
TEST(PedigreeBuilder, ThreeGenerationsWithLinksIdsAndFamilies) {
  PedigreeDb db({{{"Person_id", 1}, {"Given", "Paul"}, {"Surname", "Roux"}, {"Sex", "M"}, {"Famc", 10}},
                 {{"Person_id", 2}, {"Given", "Jean"}, {"Surname", "Roux"}, {"Birth_date", "1850"},
                  {"Birth_place", "Lyon"}, {"Death_date", "1900"}, {"Famc", 20}},
                 {{"Person_id", 3}, {"Given", "Marie"}, {"Surname", "Blanc"}, {"Famc", 30}},
                 {{"Person_id", 4}, {"Given", "Louis"}, {"Surname", "Roux"}},
                 {{"Person_id", 6}, {"Given", "Rose"}, {"Surname", "Noir"}}},
                {{{"Family_id", 10}, {"Husband_id", 2}, {"Wife_id", 3}},
                 {{"Family_id", 20}, {"Husband_id", 4}, {"Wife_id", 5}},  // 5 is nobody
                 {{"Family_id", 30}, {"Wife_id", 6}}},
                {});
  const PedigreeView v = db.Build(1);
  // Given name and surname are joined by three spaces, and so are date and place further down.
  EXPECT_EQ(v.name, QStringLiteral("Paul   Roux"));
  EXPECT_EQ(v.idText, QStringLiteral("1"));
  EXPECT_EQ(v.boxColour, QColor(166, 202, 240));
  EXPECT_EQ(v.father.id, 2);
  EXPECT_EQ(v.father.name, QStringLiteral("Jean   Roux"));
  EXPECT_EQ(v.father.birth, QStringLiteral("1850   Lyon"));
  // The separator stays when the place is missing, so a death with only a date ends in three
  // spaces instead of being trimmed.
  EXPECT_EQ(v.father.death, QStringLiteral("1900   "));
  // These are the parents' own Famc values, the families they were born into, not family 10 that
  // links them to person 1.
  EXPECT_EQ(v.fatherFamc, 20);
  EXPECT_EQ(v.motherFamc, 30);
  EXPECT_EQ(v.paternalGrandfather.name, QStringLiteral("Louis   Roux"));
  EXPECT_TRUE(v.paternalGrandfather.link());
  // A family naming a person who is gone keeps the id but shows blanks and no link.
  EXPECT_EQ(v.paternalGrandmother.id, 5);
  EXPECT_EQ(v.paternalGrandmother.name, kEmptyNameLine);
  EXPECT_EQ(v.paternalGrandmother.birth, kEmptyNameLine);
  EXPECT_FALSE(v.paternalGrandmother.link());
  // Family 30 has no Husband_id, so the id is 0 here, unlike the 5 above, which is kept because
  // the family does name someone.
  EXPECT_EQ(v.maternalGrandfather.id, 0);
  EXPECT_FALSE(v.maternalGrandfather.link());
  EXPECT_EQ(v.maternalGrandmother.name, QStringLiteral("Rose   Noir"));
}

// Three ways for a relative to be missing: person 1 has Famc 0, person 2 points to family 99 that
// is not in the table, and person 3 has a family whose husband has no name and whose wife 88 does
// not exist.
TEST(PedigreeBuilder, MissingRelativesAreBlankBoxesWithoutLinks) {
  PedigreeDb db({{{"Person_id", 1}, {"Given", "A"}, {"Famc", 0}},
                 {{"Person_id", 2}, {"Given", "B"}, {"Famc", 99}},
                 {{"Person_id", 3}, {"Given", "C"}, {"Famc", 7}},
                 {{"Person_id", 4}}},  // exists, but has no name at all
                {{{"Family_id", 7}, {"Husband_id", 4}, {"Wife_id", 88}}}, {});
  for (int id : {1, 2}) {
    const PedigreeView v = db.Build(id);
    SCOPED_TRACE(id);
    // With no parents found there is nobody to continue from, so the four grandparent boxes must
    // be as blank as the two parent boxes.
    for (const PedigreeBox* b : {&v.father, &v.mother, &v.paternalGrandfather, &v.paternalGrandmother,
                                 &v.maternalGrandfather, &v.maternalGrandmother}) {
      EXPECT_EQ(b->id, 0);
      EXPECT_EQ(b->name, kEmptyNameLine);
      EXPECT_EQ(b->death, kEmptyNameLine);
      EXPECT_FALSE(b->link());
    }
  }
  const PedigreeView v = db.Build(3);
  EXPECT_EQ(v.father.id, 4);
  EXPECT_FALSE(v.father.link());  // a person without given name or surname
  EXPECT_EQ(v.mother.id, 88);
  EXPECT_FALSE(v.mother.link());
  // Father 4 was found but his row has no Famc, which reads as 0.
  EXPECT_EQ(v.fatherFamc, 0);
  // A nameless current person is no link either.
  EXPECT_FALSE(db.Build(4).nameLink());
}

// Dates are ordered by their meaning, not their text: year 850 precedes 1800, and a BET range
// takes its place by its first year. Within 1850 the bare year comes first, then JAN 1850, then 12
// JAN 1850. Equal dates keep table order, and the undated birth goes last.
TEST(PedigreeBuilder, EventsInDateOrderWithSpousesLabelsAndOtherParty) {
  PedigreeDb db({{{"Person_id", 1}, {"Given", "Paul"}, {"Surname", "Roux"}, {"Sex", "M"}},
                 {{"Person_id", 2}, {"Given", "Anne"}, {"Surname", "Vert"}, {"Sex", "F"}},
                 {{"Person_id", 3}, {"Given", "Eve"}, {"Surname", "Gris"}, {"Sex", "F"}}},
                {},
                {{{"Person_id", 1}, {"Event", "BIRT"}},  // undated
                 {{"Person_id", 1}, {"Event", "DEAT"}, {"Date_ev", "5 MAY 850"}},
                 {{"Person_id", 1}, {"Event", "MARR"}, {"Date_ev", "12 JAN 1850"}, {"Spouse", 2}, {"Source", "4"}},
                 {{"Person_id", 1}, {"Event", "RESI"}, {"Date_ev", "BET 1800 AND 1850"}, {"Place", "O'Hara"}},
                 {{"Person_id", 1}, {"Event", "OCCU"}, {"Date_ev", "1850"}, {"Note", "first"}},
                 {{"Person_id", 1}, {"Event", "OCCU"}, {"Date_ev", "1850"}, {"Note", "second"}},
                 // A marriage recorded with the wife as owner still names the other side.
                 {{"Person_id", 3}, {"Event", "MARR"}, {"Date_ev", "JAN 1850"}, {"Spouse", 1}},
                 {{"Person_id", 1}, {"Event", "DIV"}, {"Date_ev", "1860"}, {"Spouse", 9}},  // nobody
                 {{"Person_id", 2}, {"Event", "BIRT"}, {"Date_ev", "1830"}},  // someone else's
                 {{"Person_id", 1}, {"Event", "XXXX"}, {"Date_ev", "1849"}}});
  const PedigreeView v = db.Build(1);
  QStringList order;
  // Joining the fields lets one comparison check order and content together. The unknown tag XXXX
  // keeps its row with an empty label, and spouse 9, who is nobody, leaves just the three
  // separating spaces.
  for (const PedigreeEventRow& r : v.events) order << r.date + u'|' + r.label + u'|' + r.spouse + u'|' + r.note;
  EXPECT_EQ(order, (QStringList{
                       QStringLiteral("5 MAY 850|Death||"),
                       QStringLiteral("BET 1800 AND 1850|Residence||"),
                       QStringLiteral("1849|||"),
                       QStringLiteral("1850|Occupation||first"),
                       QStringLiteral("1850|Occupation||second"),
                       QStringLiteral("JAN 1850|Marriage|Eve   Gris|"),
                       QStringLiteral("12 JAN 1850|Marriage|Anne   Vert|"),
                       QStringLiteral("1860|Divorce|   |"),
                       QStringLiteral("|Birth||"),
                   }));
  // The indexes refer to the sorted rows above: 6 is the marriage of 12 JAN 1850, 5 the one of JAN
  // 1850 and 1 the residence.
  EXPECT_EQ(v.events[6].otherId, QStringLiteral("2"));
  EXPECT_EQ(v.events[6].tag, QStringLiteral("MARR"));
  EXPECT_EQ(v.events[6].source, QStringLiteral("4"));
  // Person 3 owns this row and person 1 is its Spouse, so the other party is taken from Person_id
  // instead.
  EXPECT_EQ(v.events[5].otherId, QStringLiteral("3"));
  EXPECT_EQ(v.events[1].place, QStringLiteral("O'Hara"));
  // One named partner is enough; the divorce from the unknown person 9 does not turn this off.
  EXPECT_TRUE(v.spouseNamed);
  EXPECT_TRUE(v.anySource());
  EXPECT_FALSE(db.table3.Filtered());

  // The wife's page names the husband, however the couple was recorded.
  const PedigreeView wife = db.Build(3, /*french*/ true);
  // Person 3 owns a single event, the marriage, and is nobody else's Spouse.
  ASSERT_EQ(wife.events.size(), 1u);
  EXPECT_EQ(wife.events[0].label, QStringLiteral("Mariage"));
  EXPECT_EQ(wife.events[0].spouse, QStringLiteral("Paul   Roux"));
  EXPECT_EQ(wife.events[0].otherId, QStringLiteral("1"));
  const PedigreeView anne = db.Build(2);
  // Anne has her own birth of 1830 and the marriage recorded under person 1. The birth is earlier,
  // so the marriage is at index 1.
  ASSERT_EQ(anne.events.size(), 2u);
  EXPECT_EQ(anne.events[1].spouse, QStringLiteral("Paul   Roux"));
}

TEST(PedigreeBuilder, EventsTableStaysFilteredOnlyWhileTheEventsTabShows) {
  PedigreeDb db({{{"Person_id", 1}, {"Sex", "M"}}, {{"Person_id", 2}}}, {},
                {{{"Person_id", 1}, {"Event", "BIRT"}}, {{"Person_id", 2}, {"Event", "BIRT"}},
                 {{"Person_id", 2}, {"Event", "MARR"}, {"Spouse", 1}}});
  PedigreeView v = db.Build(1, false, /*eventsTab*/ true);
  // Person 1 owns the birth and is the Spouse in the marriage owned by person 2, so two of the
  // three rows match the filter.
  EXPECT_EQ(v.events.size(), 2u);
  EXPECT_FALSE(v.spouseNamed);  // the partner has no name
  EXPECT_TRUE(db.table3.Filtered());
  EXPECT_EQ(db.table3.RecordCount(), 2);
  // The filter has to test both columns, or events recorded under the partner would drop out of
  // the grid.
  EXPECT_EQ(v.eventsFilter, QStringLiteral("Person_id='1' OR Spouse='1'"));
  v = db.Build(2, false, true);
  EXPECT_EQ(db.table3.RecordCount(), 2);
  // The view is ignored; what counts is the effect on the shared table3, which shows all three
  // rows again once the tab is hidden.
  db.Build(2, false, false);
  EXPECT_FALSE(db.table3.Filtered());
  EXPECT_EQ(db.table3.RecordCount(), 3);
}

TEST(PedigreeBuilder, PersonWithoutEventsOrChildren) {
  PedigreeDb db({{{"Person_id", 1}, {"Given", "Solo"}, {"Sex", "F"}}}, {}, {});
  const PedigreeView v = db.Build(1);
  EXPECT_TRUE(v.events.empty());
  EXPECT_FALSE(v.spouseNamed);
  EXPECT_FALSE(v.anySource());
  EXPECT_EQ(v.childCount(), 0);
  EXPECT_EQ(v.boxColour, QColor(240, 156, 156));
}

// Sex decides which column is matched: "F" selects Mother_id and other values, as with "f", select
// Father_id.
TEST(PedigreeBuilder, ChildrenByTheParentOfThePersonsSexInDateOrder) {
  PedigreeDb db({{{"Person_id", 1}, {"Sex", "F"}},
                 {{"Person_id", 2}, {"Sex", "f"}},
                 {{"Person_id", 10}, {"Given", "A"}, {"Birth_date", "12 JAN 1850"}, {"Mother_id", 1}},
                 {{"Person_id", 11}, {"Given", "B"}, {"Birth_date", "2 FEB 1840"}, {"Mother_id", 1}},
                 {{"Person_id", 12}, {"Given", "C"}, {"Mother_id", 1}},
                 {{"Person_id", 13}, {"Given", "D"}, {"Birth_date", "1845"}, {"Mother_id", 1}, {"Father_id", 1}},
                 {{"Person_id", 14}, {"Given", "E"}, {"Father_id", 2}},
                 {{"Person_id", 15}, {"Given", "F"}, {"Mother_id", 2}}},
                {}, {});
  PedigreeView v = db.Build(1);
  EXPECT_TRUE(v.childrenByMother);
  // Birth years 1840, 1845 and 1850 come first and the undated child 12 last. Sorting the text
  // would put "12 JAN 1850" ahead of "2 FEB 1840". Child 13 names person 1 as both parents and
  // still appears once.
  EXPECT_EQ(v.childIds, (std::vector<int>{11, 13, 10, 12}));
  db.lookups.ArrangeChildren(v.personId, v.childrenByMother, v.childIds);
  EXPECT_EQ(db.ChildrenInQuery(), v.childIds);  // the grid and the charts read this order

  v = db.Build(2);  // "f" is not "F": children through Father_id
  EXPECT_FALSE(v.childrenByMother);
  // Child 15 has person 2 as Mother_id, so it is left out.
  EXPECT_EQ(v.childIds, (std::vector<int>{14}));
  db.lookups.ArrangeChildren(v.personId, v.childrenByMother, v.childIds);
  EXPECT_EQ(db.ChildrenInQuery(), v.childIds);
}

TEST(PedigreeBuilder, PictureShownOnlyForReadableJpgAndBmpFiles) {
  // The directory and its files are removed when this object goes out of scope, so it must outlive
  // the cases below.
  QTemporaryDir dir;
  const QString good = dir.filePath(QStringLiteral("good.jpg"));
  QImage img(40, 20, QImage::Format_RGB32);
  img.fill(Qt::red);
  ASSERT_TRUE(img.save(good, "JPG"));
  const QString upper = dir.filePath(QStringLiteral("good.JPG"));
  // The copy has the same readable content, so only its upper-case extension can explain why it is
  // not shown. This needs a case-sensitive file system, since QFile::copy refuses to overwrite an
  // existing file.
  ASSERT_TRUE(QFile::copy(good, upper));
  const QString bogus = dir.filePath(QStringLiteral("bogus.jpg"));
  {
    // The inner scope closes the file, which flushes the text to disk before a build tries to read
    // it.
    QFile f(bogus);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture at all");
  }
  // A bitmap header that claims a picture of zero rows.
  const QString flat = dir.filePath(QStringLiteral("flat.bmp"));
  {
    // The array starts as zeros and only the other bytes are set, so the height is 0 simply
    // because nothing writes it.
    QByteArray bmp(54, '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    bmp[2] = 54;
    bmp[10] = 54;
    bmp[14] = 40;
    bmp[18] = 4;  // width 4, height 0
    bmp[26] = 1;
    bmp[28] = 24;
    QFile f(flat);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bmp);
  }
  // The two flags are separate because there are three outcomes: shown, failed for a file that
  // exists but cannot be decoded, and neither for a file that is absent, a directory, an empty
  // path or an extension that is not accepted.
  struct Case {
    QString file;
    bool shown, failed;
  };
  const Case cases[] = {{good, true, false},   {upper, false, false},
                        {bogus, false, true},  {flat, false, true},
                        {dir.filePath(QStringLiteral("gone.jpg")), false, false},
                        {dir.path(), false, false}, {QString(), false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    PedigreeDb db({{{"Person_id", 1}, {"File_objet", c.file}, {"Title_objet", "Portrait"}}}, {}, {});
    const PedigreeView v = db.Build(1);
    EXPECT_EQ(!v.picture.image.isNull(), c.shown);
    EXPECT_EQ(v.picture.failed, c.failed);
    // The hint has text exactly when a picture is shown, whereas the title is kept in all cases.
    EXPECT_EQ(v.picture.hint.isEmpty(), !c.shown);
    EXPECT_EQ(v.picture.title, QStringLiteral("Portrait"));
  }
}

// Only "dupont" and "Zola" yield letters. An accented capital, a digit, a leading space, a percent
// sign and a missing surname each yield none; in particular " Blank" does not count for B.
TEST(SurnameLetters, OnlyInitialsThatExistSmallLettersCountAccentsDoNot) {
  PedigreeDb db({{{"Person_id", 1}, {"Surname", "dupont"}},
                 {{"Person_id", 2}, {"Surname", "Zola"}},
                 {{"Person_id", 3}, {"Surname", "Émond"}},
                 {{"Person_id", 4}, {"Surname", "1900"}},
                 {{"Person_id", 5}, {"Surname", " Blank"}},
                 {{"Person_id", 6}, {"Surname", "%x"}},
                 {{"Person_id", 7}}},
                {}, {});
  const auto found = ProbeSurnameLetters(db.q12);
  QString letters;
  for (int i = 0; i < kLetterCount; ++i)
    if (found[size_t(i)]) letters += QChar(u'A' + i);
  EXPECT_EQ(letters, QStringLiteral("DZ"));
  // The probe closes the query it was lent, so the caller can use it again.
  EXPECT_FALSE(db.q12.Active());

  // The letter filter on the person list takes both cases and nothing accented.
  db::Query list(nullptr, &db.session);
  list.SQL().Add(QStringLiteral("select * from PERSONS"));
  list.Open();
  list.SetFilterCaseInsensitive(true);
  // Letters count from 0 for A, so 3 is D and 4 is E. D must find the lower-case "dupont", while E
  // must not find "Émond" even though case is ignored.
  for (int letter : {3, 4}) {
    list.SetFilter(SurnameLetterFilter(letter));
    list.SetFiltered(true);
    QStringList names;
    for (list.First(); !list.Eof(); list.Next()) names << list.FieldByName(QStringLiteral("Surname")).AsString();
    EXPECT_EQ(names, letter == 3 ? QStringList{QStringLiteral("dupont")} : QStringList{}) << letter;
  }
}

// The letters read from the person list, filtered or not, are those of the table; a change made to
// the table by another statement is seen.
TEST(SurnameLetters, FromThePersonListWhileItHoldsTheWholeTable) {
  PedigreeDb db({{{"Person_id", 1}, {"Surname", "dupont"}},
                 {{"Person_id", 2}, {"Surname", "Zola"}},
                 {{"Person_id", 3}, {"Surname", "\u212Aelvin"}},  // folds to k, but begins with no K
                 {{"Person_id", 4}, {"Surname", "Émond"}},
                 {{"Person_id", 5}}},
                {}, {});
  auto letters = [](const std::array<bool, kLetterCount>& found) {
    QString out;
    for (int i = 0; i < kLetterCount; ++i)
      if (found[size_t(i)]) out += QChar(u'A' + i);
    return out;
  };
  db::Query list(nullptr, &db.session);
  // Sorting does not matter for holding the whole table; only which rows are read does.
  list.SQL() = {QStringLiteral("select * from PERSONS"), QStringLiteral("order by 2,3")};
  list.Open();
  list.SetFilterCaseInsensitive(true);
  // Letter 25 is Z, which leaves one visible row. D must still be reported below, so the probe
  // cannot depend on the rows the filter lets through.
  list.SetFilter(SurnameLetterFilter(25));
  list.SetFiltered(true);
  ASSERT_EQ(list.RecordCount(), 1);
  EXPECT_TRUE(db::OrderedRows::HoldsWholeTable(list, QStringLiteral("PERSONS")));
  EXPECT_EQ(letters(ProbeSurnameLetters(db.q12, list)), QStringLiteral("DZ"));
  EXPECT_EQ(letters(ProbeSurnameLetters(db.q12)), QStringLiteral("DZ"));

  db::Query other(nullptr, &db.session);
  // The insert goes through a separate query, so the open list still has the five rows it read
  // earlier and knows nothing of "quentin".
  other.SQL().Add(QStringLiteral("insert into PERSONS (Person_id, Surname) values (6, 'quentin')"));
  other.ExecSQL();
  EXPECT_FALSE(db::OrderedRows::HoldsWholeTable(list, QStringLiteral("PERSONS")));
  // Q cannot come from the rows the list holds, so finding it shows that an outdated list is
  // passed over in favour of the table.
  EXPECT_EQ(letters(ProbeSurnameLetters(db.q12, list)), QStringLiteral("DQZ"));

  // A list that reads part of the table is never taken for the table.
  db::Query part(nullptr, &db.session);
  part.SQL() = {QStringLiteral("select * from PERSONS where Person_id < 3")};
  part.Open();
  EXPECT_FALSE(db::OrderedRows::HoldsWholeTable(part, QStringLiteral("PERSONS")));
  list.Close();
  // Reopening runs the select again, so the list includes person 6 and counts as the whole table
  // once more.
  list.Open();
  EXPECT_TRUE(db::OrderedRows::HoldsWholeTable(list, QStringLiteral("PERSONS")));
  EXPECT_EQ(letters(ProbeSurnameLetters(db.q12, list)), QStringLiteral("DQZ"));
}

}  // namespace
}  // namespace kf
