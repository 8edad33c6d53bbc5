// GEDCOM export: header and submitter, the records' lines, long and multi-line values, pointers,
// abort and progress; what it writes reads back into the same rows.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <memory>

#include "kinfolio/gedcom/format/GedcomImport.h"
#include "platform/db/TableFile.h"
#include "platform/system/Threads.h"
#include "support/TestSupport.h"

#include "GedcomTestUtil.h"

namespace kf::gedcom {
namespace {

using test::ExportLines;
using test::Import;
using test::ImportResult;

db::Row Person(qint64 id, const QString& given, const QString& surname, const QString& sex = QStringLiteral("M"),
               qint64 famc = 0) {
  db::Row r(pf::Count);
  for (int f : {pf::Person_id, pf::Famc, pf::Father_id, pf::Mother_id}) r[f] = qint64(0);
  r[pf::Person_id] = id;
  if (!given.isEmpty()) r[pf::Given] = given;
  if (!surname.isEmpty()) r[pf::Surname] = surname;
  r[pf::Sex] = sex;
  r[pf::Famc] = famc;
  return r;
}

db::Row Family(qint64 id, qint64 h, qint64 w, const QString& note = {}) {
  db::Row r{id, h, w, note.isEmpty() ? QVariant() : QVariant(note)};
  return r;
}

db::Row Event(qint64 person, const QString& tag, const QString& date, const QString& place, qint64 spouse = 0,
              const QString& libelle = {}, const QString& note = {}, const QString& source = {}) {
  auto v = [](const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); };
  return db::Row{person, tag, v(date), v(place), v(note), v(source), spouse, v(libelle)};
}

int IndexOf(const QStringList& lines, const QString& line) { return int(lines.indexOf(line)); }

TEST(GedcomWriter, EmptyDatabaseGivesHeaderSubmitterAndTrailer) {
  EXPECT_EQ(ExportLines({}), QStringList({
                                 "0 HEAD", "1 SOUR Kinfolio", "2 VERS 2.7b", "2 CORP Morvane",
                                 "3 ADDR https://kinfolio.example.org/", "1 GEDC", "2 VERS 5.5",
                                 "2 FORM LINEAGE-LINKED", "1 DATE 5 MAR 2006", "1 FILE Test.ged", "1 CHAR ANSI",
                                 "1 SUBM @S0@", "0 @S0@ SUBM", "1 NAME anonymous submitter", "1 ADDR unknown adress",
                                 "2 CONT", "2 CONT", "0 TRLR",
                             }));
  ExportOptions o = test::TestExportOptions();
  o.today = QDate(2006, 12, 25);
  o.submitter = {QStringLiteral("Ann"), QStringLiteral("1 rue Haute"), QStringLiteral("Lyon"), QStringLiteral("France"),
                 QStringLiteral("0102")};
  const QByteArray bytes = WriteGedcom({}, o).bytes;
  EXPECT_TRUE(bytes.contains("\r\n1 DATE 25 DEC 2006\r\n"));
  EXPECT_TRUE(bytes.contains("0 @S0@ SUBM\r\n1 NAME Ann\r\n1 ADDR 1 rue Haute\r\n2 CONT Lyon\r\n2 CONT France\r\n"
                             "1 PHON 0102\r\n0 TRLR\r\n"));
  EXPECT_FALSE(bytes.contains("\n\n"));
}

TEST(GedcomWriter, PersonFamilyAndCoupleEvents) {
  GedcomTables t;
  t.persons = {Person(3, "John", "Smith"), Person(4, "Ann", "Roe", "F"), Person(5, "Kid", "Smith", "?", 2),
               Person(7, "", "", "F", 2), Person(8, "Solo", "", "M", 0)};
  t.persons[0][pf::Note] = QStringLiteral("Line one\nLine two");
  t.persons[0][pf::Source] = QStringLiteral("9");
  t.families = {Family(0, 0, 0), Family(2, 3, 4, "Married in Lyon")};
  t.events = {Event(3, "BIRT", "1 JAN 1860", "Lyon", 0, "", "born @ home"),
              Event(3, "MARR", "12 JUN 1890", "Lyon", 4, "", "", "9"),
              Event(3, "ENGA", "1889", "", 4),
              Event(3, "OCCU", "", "", 0, "Farmer"),
              Event(4, "EVEN", "", "", 0, "Military service"),
              Event(8, "MARR", "1900", "", 0),
              Event(3, "DEAT", "@#DJULIAN@ 1 JAN 1700", "")};
  t.sources = {db::Row{qint64(9), "Smith", QVariant(), QVariant(), QVariant(), QVariant(), "Register", QVariant()}};
  const QStringList lines = ExportLines(t);

  // The family record: no empty family, children in id order, couple events under FAM only.
  const int fam = IndexOf(lines, "0 @F2@ FAM");
  ASSERT_GE(fam, 0);
  EXPECT_EQ(lines.mid(fam, 12), QStringList({"0 @F2@ FAM", "1 HUSB @I3@", "1 WIFE @I4@", "1 NOTE Married in Lyon",
                                             "1 CHIL @I5@", "1 CHIL @I7@", "1 MARR", "2 DATE 12 JUN 1890",
                                             "2 PLAC Lyon", "2 SOUR @S9@", "1 ENGA", "2 DATE 1889"}));
  EXPECT_EQ(IndexOf(lines, "0 @F0@ FAM"), -1);
  EXPECT_EQ(lines.count("1 MARR"), 1);  // not repeated under the persons

  // The persons.
  const int john = IndexOf(lines, "0 @I3@ INDI");
  EXPECT_EQ(lines.mid(john, 18),
            QStringList({"0 @I3@ INDI", "1 NAME John/Smith/", "2 GIVN John", "2 SURN Smith", "1 SEX M", "1 BIRT",
                         "2 DATE 1 JAN 1860", "2 PLAC Lyon", "2 NOTE born @@ home", "1 OCCU Farmer", "1 DEAT",
                         "2 DATE @#DJULIAN@ 1 JAN 1700", "1 FAMS @F2@", "1 NOTE Line one", "2 CONT Line two",
                         "1 SOUR @S9@", "0 @I4@ INDI", "1 NAME Ann/Roe/"}));
  EXPECT_GE(IndexOf(lines, "2 TYPE Military service"), 0);
  EXPECT_EQ(lines.mid(IndexOf(lines, "0 @I7@ INDI"), 4), QStringList({"0 @I7@ INDI", "1 NAME //", "1 SEX F", "1 FAMC @F2@"}));
  EXPECT_GE(IndexOf(lines, "1 SEX U"), 0);
  // A marriage without its family: an EVEN of that type under the person.
  const int solo = IndexOf(lines, "0 @I8@ INDI");
  EXPECT_EQ(lines.mid(solo + 4, 3), QStringList({"1 EVEN", "2 TYPE MARR", "2 DATE 1900"}));

  // Read back: the same persons, families (and the empty family) and events.
  const ImportResult back = Import(WriteGedcom(t, test::TestExportOptions()).bytes);
  ASSERT_TRUE(back.report.ok);
  EXPECT_EQ(RowText(*test::FindRow(back.tables.persons, 3), pf::Note), QStringLiteral("Line one\nLine two"));
  EXPECT_EQ(back.tables.persons.size(), 5);
  EXPECT_EQ(back.tables.families.size(), 2);
  EXPECT_EQ(back.tables.events.size(), t.events.size());
  bool foundNote = false, foundJulian = false;
  for (const db::Row& e : back.tables.events) {
    foundNote |= RowText(e, ef::Note) == QLatin1String("born @ home");
    foundJulian |= RowText(e, ef::Date_ev) == QLatin1String("@#DJULIAN@ 1 JAN 1700");
  }
  EXPECT_TRUE(foundNote);
  EXPECT_TRUE(foundJulian);
}

TEST(GedcomWriter, LongValuesAreSplitWithConcNeverAtABlank) {
  GedcomTables t;
  t.persons = {Person(1, "A", "B")};
  QString note;
  for (int i = 0; i < 40; ++i) note += QStringLiteral("word%1 ").arg(i);  // blanks everywhere
  note += QStringLiteral("\n\n") + QString(150, QLatin1Char('x'));
  t.persons[0][pf::Note] = note;
  const QString text255(255, QLatin1Char('t'));
  t.sources = {db::Row{qint64(1), QVariant(), QVariant(), QVariant(), text255, QVariant(), QVariant(), QVariant()}};
  t.repositories = {db::Row{qint64(1), "Archives", QString(200, QLatin1Char('a')) + " " + QString(54, QLatin1Char('b')), QVariant()}};
  const QStringList lines = ExportLines(t);
  int concs = 0;
  for (int i = 0; i < lines.size(); ++i) {
    EXPECT_LE(lines[i].size(), 255) << lines[i].toStdString();
    if (lines[i].mid(1, 6) == QLatin1String(" CONC ")) {
      ++concs;
      EXPECT_NE(lines[i].at(7), QLatin1Char(' ')) << lines[i].toStdString();
      EXPECT_FALSE(lines[i - 1].endsWith(QLatin1Char(' '))) << lines[i - 1].toStdString();
    }
  }
  EXPECT_GE(concs, 6);
  // The 150 x's: pieces of 70 characters.
  const int xs = IndexOf(lines, "2 CONT " + QString(70, QLatin1Char('x')));
  ASSERT_GE(xs, 0);
  EXPECT_EQ(lines[xs - 1], QStringLiteral("2 CONT"));
  EXPECT_EQ(lines.mid(xs + 1, 2), QStringList({"2 CONC " + QString(70, QLatin1Char('x')), "2 CONC " + QString(10, QLatin1Char('x'))}));

  const ImportResult back = Import(WriteGedcom(t, test::TestExportOptions()).bytes);
  EXPECT_EQ(RowText(back.tables.persons[0], pf::Note), note);
  EXPECT_EQ(back.tables.sources, t.sources);
  EXPECT_EQ(back.tables.repositories, t.repositories);
  EXPECT_EQ(back.report.textsCut, 0);
}

TEST(GedcomWriter, NoPointerToARecordThatIsNotWritten) {
  GedcomTables t;
  t.persons = {Person(1, "A", "B", "M", 77), Person(2, "C", "D", "F", 0)};
  t.persons[0][pf::Source] = QStringLiteral("42");
  t.families = {Family(5, 1, 99)};
  t.sources = {db::Row{qint64(0), "Zero", QVariant(), "3", QVariant(), QVariant(), QVariant(), QVariant()}};
  const ExportResult r = WriteGedcom(t, test::TestExportOptions());
  const QString text = QString::fromLatin1(r.bytes);
  for (const char* absent : {"@F77@", "@S42@", "@I99@", "@R3@", "0 @S0@ SUBM"}) EXPECT_FALSE(text.contains(QLatin1String(absent))) << absent;
  EXPECT_TRUE(text.contains(QLatin1String("1 SUBM @U1@\r\n")));
  EXPECT_TRUE(text.contains(QLatin1String("0 @U1@ SUBM\r\n")));
  EXPECT_TRUE(text.contains(QLatin1String("0 @S0@ SOUR\r\n")));
  // A source or repository that no record holds goes as text: a citation, and a user tag.
  EXPECT_TRUE(text.contains(QLatin1String("\r\n1 SOUR 42\r\n")));
  EXPECT_TRUE(text.contains(QLatin1String("\r\n1 _REPO 3\r\n")));
  EXPECT_EQ(r.report.pointersLeftOut, 2);  // FAMC @F77@ and WIFE @I99@
}

// What GEDCOM 5.5 has no plain place for goes in the nearest structure, and the lines say which.
TEST(GedcomWriter, FieldsWithoutTheirOwnRecordGoInTheNearestStructure) {
  GedcomTables t;
  t.persons = {Person(1, "A", "B"), Person(2, "C", "D", "F")};
  db::Row& a = t.persons[0];
  a[pf::Birth_date] = QStringLiteral("1 Jan 1900");  // an event row holds it, in capitals
  a[pf::Death_date] = QStringLiteral("1950");         // no event row
  a[pf::Death_place] = QStringLiteral("Nice");
  a[pf::Residence] = QStringLiteral("Farm");
  a[pf::Form_objet] = QStringLiteral("jpg");
  a[pf::File_objet] = QStringLiteral("a.jpg");
  a[pf::Title_objet] = QStringLiteral("Portrait");
  t.events = {Event(1, "BIRT", "1 JAN 1900", "Lyon"), Event(1, "ENDL", "1920", "", 0, "Label"),
              Event(1, "MARR", "1925", "", 2), Event(1, "DIVF", "1930", "", 2)};
  t.multimedia = {db::Row{qint64(1), "jpg", "a.jpg", "Portrait", QVariant()},
                  db::Row{qint64(1), "png", "b.png", "Second", QVariant()},
                  db::Row{qint64(2), "tif", QVariant(), "Lost", "Gone\nfor good"}};
  const QStringList lines = ExportLines(t);
  const int birth = IndexOf(lines, "1 BIRT");
  EXPECT_EQ(lines.mid(birth, 3), QStringList({"1 BIRT", "2 DATE 1 Jan 1900", "2 PLAC Lyon"}));
  EXPECT_EQ(lines.mid(IndexOf(lines, "1 ENDL"), 3), QStringList({"1 ENDL", "2 _LABL Label", "2 DATE 1920"}));
  EXPECT_EQ(lines.mid(IndexOf(lines, "1 DEAT"), 3), QStringList({"1 DEAT", "2 DATE 1950", "2 PLAC Nice"}));
  EXPECT_EQ(lines.mid(IndexOf(lines, "1 RESI"), 2), QStringList({"1 RESI", "2 TYPE Farm"}));
  // The picture is the last object of the record; its multimedia row is not written twice.
  const int second = IndexOf(lines, "2 FILE b.png");
  EXPECT_EQ(lines.mid(second + 2, 4), QStringList({"1 OBJE", "2 FORM jpg", "2 FILE a.jpg", "2 TITL Portrait"}));
  EXPECT_EQ(lines.count("2 FILE a.jpg"), 1);
  EXPECT_EQ(lines.mid(IndexOf(lines, "1 _OBJE tif"), 3), QStringList({"1 _OBJE tif", "2 NOTE Lost", "3 CONT Gone"}));
  // The couple's events without a family: a family made for them, DIVF as it stands.
  const int fam = IndexOf(lines, "0 @F1@ FAM");
  EXPECT_EQ(lines.mid(fam, 7), QStringList({"0 @F1@ FAM", "1 HUSB @I1@", "1 WIFE @I2@", "1 MARR", "2 DATE 1925",
                                            "1 DIVF", "2 DATE 1930"}));
  EXPECT_GE(IndexOf(lines, "1 FAMS @F1@"), 0);

  const ImportResult back = Import(WriteGedcom(t, test::TestExportOptions()).bytes);
  const db::Row& p = *test::FindRow(back.tables.persons, 1);
  for (int f : {pf::Birth_date, pf::Death_date, pf::Death_place, pf::Residence, pf::Form_objet, pf::File_objet,
                pf::Title_objet})
    EXPECT_EQ(RowText(p, f), RowText(a, f)) << f;
  ASSERT_EQ(back.tables.multimedia.size(), 3);
  EXPECT_EQ(back.tables.multimedia[2], t.multimedia[2]);
}

TEST(GedcomWriter, TheReportNamesWhatCouldNotGoInBothLanguages) {
  GedcomTables t;
  t.persons = {Person(1, "A", "B", "M", 9)};
  t.persons[0][pf::Form_objet] = QStringLiteral("jpg");  // a picture without its file
  t.families = {db::Row{qint64(0), qint64(0), qint64(0), "note of no one"}};
  t.events = {Event(1, "OCCU", "", "", 5, "Smith"), Event(1, "MARR", "1900", "", 0), Event(7, "BIRT", "", "")};
  t.multimedia = {db::Row{qint64(1), QVariant(), QVariant(), QVariant(), QVariant()},
                  db::Row{qint64(8), "jpg", "x.jpg", QVariant(), QVariant()}};
  const ExportReport r = WriteGedcom(t, test::TestExportOptions()).report;
  EXPECT_EQ(ExportReportText(r, false),
            QStringLiteral("\n- 1 link to a person or family missing from the database was left out."
                           "\n- 1 couple event without a spouse was written as the person's own event (EVEN)."
                           "\n- 1 event without a type, or of a missing person, was left out."
                           "\n- 2 multimedia objects that are empty, or of a missing person, were left out."
                           "\n- 1 picture of a person without a file name was left out."
                           "\n- 1 spouse named by a person's own event was left out."
                           "\n- 1 note of the empty family was left out."));
  const QString fr = ExportReportText(r, true);
  EXPECT_TRUE(fr.startsWith(QString::fromUtf8("\n- 1 renvoi à une personne ou une famille absente"))) << fr.toStdString();
  EXPECT_EQ(fr.count(QStringLiteral("\n- ")), 7);
  EXPECT_EQ(ExportReportText(ExportReport{}, false), QString());
}

// The user sees the counter every 256 records and at each loop's last, captioned by the loop, and the
// progress of the persons and the families.
TEST(GedcomWriter, ShowsCounterCaptionsAndProgress) {
  GedcomTables t;
  for (int i = 1; i <= 300; ++i) t.persons.append(Person(i, QStringLiteral("P%1").arg(i), "X"));
  t.families = {Family(1, 1, 2), Family(0, 0, 0)};
  t.sources = {db::Row{qint64(1), "S", QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()}};
  kf::test::RecordingUser user;
  ExportOptions o = test::TestExportOptions();
  o.french = true;
  const ExportResult r = WriteGedcom(t, o, &user);
  ASSERT_FALSE(r.report.aborted);
  QStringList seen;
  using Said = kf::test::RecordingUser::Said;
  for (const Said& s : user.said()) {
    if (s.kind == Said::Caption) seen << QStringLiteral("caption %1 %2").arg(s.counter).arg(s.text);
    if (s.kind == Said::Count) seen << QStringLiteral("count %1 %2").arg(s.counter).arg(s.value);
    if (s.kind == Said::Progress) seen << QStringLiteral("progress %1").arg(s.value);
  }
  EXPECT_EQ(seen, QStringList({"count 4 0", "progress 0", "count 4 256", "progress 85", "count 4 299", "progress 99",
                               "caption 4 " + ExportCounterCaption(ExportPhase::Families, true), "progress 0",
                               "count 4 0", "progress 0", "count 4 1", "progress 50",
                               "caption 4 " + ExportCounterCaption(ExportPhase::Sources, true), "count 4 0"}));
  EXPECT_EQ(user.polls(), 3 + 2 + 1 + 300);  // a poll with each count shown, an abort check after each person
  EXPECT_EQ(r.report.persons, 300);
}

// A stop asked for is seen after the person being written: the export ends with no bytes.
TEST(GedcomWriter, AbortStopsAfterThePersonBeingWritten) {
  GedcomTables t;
  for (int i = 1; i <= 5; ++i) t.persons.append(Person(i, QStringLiteral("P%1").arg(i), "X"));
  t.families = {Family(1, 1, 2), Family(0, 0, 0)};
  struct Case {
    int abortAfterPolls;
    int abortAbove;
    bool aborted;
    int persons;
  } cases[] = {
      {1, INT_MAX, true, 1},    // asked at the first poll (after the first person's counter)
      {3, INT_MAX, true, 2},    // at the check after the second person
      {6, INT_MAX, true, 5},    // at the last person's counter
      {7, INT_MAX, true, 5},    // at the check after the last person
      {8, INT_MAX, false, 5},   // after the persons: the other loops go on to the end
      {INT_MAX, 50, true, 5},   // the persons' last progress (80) asks it
  };
  for (const Case& c : cases) {
    kf::test::RecordingUser user;
    user.AbortAfterPolls(c.abortAfterPolls).AbortAfterProgress(c.abortAbove);
    const ExportResult r = WriteGedcom(t, test::TestExportOptions(), &user);
    EXPECT_EQ(r.report.aborted, c.aborted) << c.abortAfterPolls;
    EXPECT_EQ(r.bytes.isEmpty(), c.aborted) << c.abortAfterPolls;
    EXPECT_EQ(r.report.persons, c.persons) << c.abortAfterPolls;
    EXPECT_TRUE(user.ProgressRises()) << c.abortAfterPolls;
  }
}

// The export reads the table files of a database, a large table in ranges of rows on several
// threads: the file it writes is the one that the same rows give, read whole, however the ranges fall
// and whether their threads start.
TEST(GedcomWriter, TableFilesReadInRangesGiveTheFileOfTheirRows) {
  kf::test::TempHome home;
  const NewDatabaseImport db = ImportGedcomIntoNewDatabase(
      test::ReadAll(kf::test::TestDataDir() + QStringLiteral("gedcom/royal92.ged")), kf::test::BuildProgramDir(),
      home.sub(QStringLiteral("dbs")), QStringLiteral("Royal"));
  ASSERT_TRUE(db.ok) << db.errorEn.toStdString() << db.report.errorEn.toStdString();
  const LogicalTable fileOrder[] = {LogicalTable::Families, LogicalTable::Persons,  LogicalTable::Events,
                                    LogicalTable::Multimedia, LogicalTable::Sources, LogicalTable::Repositories};
  std::array<QString, 6> files;
  GedcomTables rows;
  for (int i = 0; i < 6; ++i) {
    files[size_t(fileOrder[i])] = home.path() + QStringLiteral("dbs/") + db.files.tableNames[i];
    rows.of(fileOrder[i]) = db::OpenParadoxTable(files[size_t(fileOrder[i])])->readAll();
  }
  ASSERT_GT(rows.persons.size(), 3000);
  const ExportResult whole = WriteGedcom(rows, test::TestExportOptions());
  ASSERT_FALSE(whole.bytes.isEmpty());
  struct Case {
    int partRecords, threads;
  } cases[] = {{1 << 30, -1}, {7, -1}, {100, -1}, {7, 0}, {50, 3}};
  for (const Case& c : cases) {
    const ScopedExportPartRecords parts(c.partRecords);
    std::unique_ptr<ScopedThreadStartLimit> limit;
    if (c.threads >= 0) limit = std::make_unique<ScopedThreadStartLimit>(c.threads);
    const ExportResult r = WriteGedcomRows(ReadExportRows(files), test::TestExportOptions());
    EXPECT_TRUE(r.bytes == whole.bytes) << c.partRecords << " " << c.threads;
    EXPECT_EQ(ExportReportText(r.report, false), ExportReportText(whole.report, false)) << c.partRecords;
    EXPECT_EQ(r.report.persons, whole.report.persons) << c.partRecords;
  }
}

// Many persons and families are written in parts on helper threads: the bytes, the counts and what
// the user is shown are those of one loop over the records, whatever the size of the parts and
// whether the helpers' threads start; a stop asked for ends the export after the same person.
TEST(GedcomWriter, PartsOnThreadsGiveWhatOneLoopGives) {
  GedcomTables t = test::ReaderRows(test::ReadAll(kf::test::TestDataDir() + QStringLiteral("gedcom/royal92.ged"))).tables;
  ASSERT_GT(t.persons.size(), 3000);
  // Counts that parts add up: a couple's event without a family (a family is made for it), an event
  // of a missing person, a character outside Windows-1252, an object of no person.
  t.events.append(Event(5, QStringLiteral("MARR"), QStringLiteral("1 JAN 1900"), {}, 2901));
  t.events.append(Event(999999, QStringLiteral("BIRT"), QStringLiteral("1900"), {}));
  t.persons[1500][pf::Note] = QStringLiteral("\u0141ódź");
  t.multimedia.append(db::Row{qint64(999999), QVariant(), QStringLiteral("a.jpg"), QVariant(), QVariant()});
  struct Run {
    QByteArray bytes;
    QString report;
    QStringList said;
    int polls = 0;
  };
  const auto run = [&](int partRecords, int threads, int abortAfterPolls) {
    const ScopedExportPartRecords parts(partRecords);
    std::unique_ptr<ScopedThreadStartLimit> limit;
    if (threads >= 0) limit = std::make_unique<ScopedThreadStartLimit>(threads);
    kf::test::RecordingUser user;
    user.AbortAfterPolls(abortAfterPolls);
    const ExportResult r = WriteGedcom(t, test::TestExportOptions(), &user);
    Run out;
    out.bytes = r.bytes;
    const ExportReport& c = r.report;
    out.report = QStringLiteral("%1 %2 %3 %4 %5").arg(c.aborted).arg(c.persons).arg(c.families).arg(c.sources).arg(c.repositories) +
                 ExportReportText(c, false);
    for (const kf::test::RecordingUser::Said& s : user.said())
      out.said << QStringLiteral("%1 %2 %3 %4").arg(int(s.kind)).arg(s.counter).arg(s.value).arg(s.text);
    out.polls = user.polls();
    return out;
  };
  const Run whole = run(1 << 30, -1, INT_MAX);
  ASSERT_FALSE(whole.bytes.isEmpty());
  EXPECT_TRUE(whole.report.contains(QStringLiteral("Windows-1252"))) << whole.report.toStdString();
  EXPECT_TRUE(whole.report.contains(QStringLiteral("family was made"))) << whole.report.toStdString();
  struct Case {
    int partRecords, threads;
  } cases[] = {{7, -1}, {100, -1}, {500, -1}, {7, 0}, {100, 2}};
  for (const Case& c : cases) {
    const Run parts = run(c.partRecords, c.threads, INT_MAX);
    EXPECT_TRUE(parts.bytes == whole.bytes) << c.partRecords << " " << c.threads;
    EXPECT_EQ(parts.report, whole.report) << c.partRecords << " " << c.threads;
    EXPECT_EQ(parts.said, whole.said) << c.partRecords << " " << c.threads;
    EXPECT_EQ(parts.polls, whole.polls) << c.partRecords << " " << c.threads;
  }
  for (int polls : {1, 30, 2001}) {
    const Run one = run(1 << 30, -1, polls), parts = run(7, -1, polls);
    EXPECT_TRUE(parts.bytes.isEmpty()) << polls;
    EXPECT_EQ(parts.report, one.report) << polls;
    EXPECT_EQ(parts.said, one.said) << polls;
  }
}

}  // namespace
}  // namespace kf::gedcom
