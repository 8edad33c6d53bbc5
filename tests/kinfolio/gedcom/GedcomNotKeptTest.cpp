// What a GEDCOM import cannot keep is counted in its summary, in both languages: citations beyond the
// first of an event and their details, events of types the tables do not hold, family events that no
// family can hold, file paths longer than their field; and the code pages that the header names.
#include <gtest/gtest.h>

#include "GedcomTestUtil.h"

namespace kf::gedcom {
namespace {

using test::FindRow;
using test::Ged;
using test::Import;
using test::ImportResult;
using test::ReadAll;

QString Text(const db::Row& row, int field) { return RowText(row, field); }

QString PersonText(const ImportResult& r, qint64 id, int field) {
  const db::Row* p = FindRow(r.tables.persons, id);
  return p ? Text(*p, field) : QStringLiteral("<no person>");
}

// The event rows as "tag|person|spouse|date|source", in the order of the table.
QStringList EventRows(const ImportResult& r) {
  QStringList out;
  for (const db::Row& e : r.tables.events)
    out << QStringLiteral("%1|%2|%3|%4|%5")
               .arg(Text(e, ef::Event))
               .arg(RowNumber(e, ef::Person_id))
               .arg(RowNumber(e, ef::Spouse))
               .arg(Text(e, ef::Date_ev), Text(e, ef::Source));
  return out;
}

// The lines of the record that begins with `head`, up to the next record.
QStringList RecordLines(const QStringList& lines, const char* head) {
  qsizetype i = lines.indexOf(QLatin1String(head));
  QStringList out;
  if (i < 0) return out;
  out << lines[i];
  while (++i < lines.size() && !lines[i].startsWith(QLatin1String("0 "))) out << lines[i];
  return out;
}

// The fixture holds one of each thing that the tables cannot keep.
TEST(GedcomNotKept, TheFixturesLossesAreCountedInBothLanguages) {
  const ImportResult r = Import(ReadAll(kf::test::TestDataDir() + QStringLiteral("gedcom/dropped.ged")));
  ASSERT_TRUE(r.report.ok) << r.report.errorEn.toStdString();

  // The first citation of an event and of a person is the one kept.
  EXPECT_EQ(EventRows(r), QStringList({"BIRT|1|0|1 JAN 1850|1", "MARR|2|1|1875|1", "MARR|2|0|1885|"}));
  EXPECT_EQ(PersonText(r, 1, pf::Source), QStringLiteral("2"));
  // Names without the blanks around their parts.
  EXPECT_EQ(PersonText(r, 1, pf::Given), QStringLiteral("(Miss) von IBERIEN"));
  EXPECT_EQ(PersonText(r, 1, pf::Surname), QString());
  EXPECT_EQ(PersonText(r, 2, pf::Given), QStringLiteral("John"));
  EXPECT_EQ(PersonText(r, 2, pf::Surname), QStringLiteral("Smith"));
  // A picture path longer than the picture's field is no picture; its object keeps it whole. A path
  // longer than the object's field leaves the object its title only.
  EXPECT_EQ(PersonText(r, 1, pf::File_objet), QString());
  EXPECT_EQ(PersonText(r, 1, pf::Form_objet), QString());
  EXPECT_EQ(PersonText(r, 2, pf::File_objet), QString());
  ASSERT_EQ(r.tables.multimedia.size(), 2);
  EXPECT_EQ(Text(r.tables.multimedia[0], mf::File_name),
            QStringLiteral("C:\\Documents and Settings\\Owner\\My Documents\\Pictures\\Family\\Luckett.jpg"));
  EXPECT_EQ(Text(r.tables.multimedia[1], mf::File_name), QString());
  EXPECT_EQ(Text(r.tables.multimedia[1], mf::Title), QStringLiteral("Portrait"));
  for (const db::Row& m : r.tables.multimedia) EXPECT_FALSE(Text(m, mf::File_name).endsWith(QLatin1String(".j")));

  EXPECT_EQ(r.report.citationsNotKept, 5);
  EXPECT_EQ(r.report.citationDetailsNotKept, 2);
  EXPECT_EQ(r.report.eventsNotKept, 6);
  EXPECT_EQ(r.report.familyEventsNotKept, 3);
  EXPECT_EQ(r.report.pathsNotKept, 2);
  EXPECT_EQ(r.report.textsCut, 0);

  const QString en = ImportSummaryText(r.report, "/x/dropped.ged", "dropped", false);
  const QString fr = ImportSummaryText(r.report, "/x/dropped.ged", "dropped", true);
  for (const char* line :
       {"- 2 persons,\n- 4 families,\n- 3 events,\n- 2 sources,",
        "\n- 5 source citations were not kept (an event or a person keeps its first source, a name or a family none).",
        "\n- 2 source citations were kept without their details (page, quality, text, note).",
        "\n- 6 events of a type the database does not hold (education, annulment, a family's census or residence...) "
        "were not kept.",
        "\n- 3 events of families without spouses, or with the spouses of an earlier family, were not kept.",
        "\n- 2 file paths longer than their field were not kept."})
    EXPECT_TRUE(en.contains(QString::fromUtf8(line))) << line << "\n" << en.toStdString();
  for (const char* line :
       {"- 2 personnes,\n- 4 familles,\n- 3 évenements,\n- 2 sources,",
        "\n- 5 citations de source n'ont pas été reprises (un événement ou une personne garde sa première source, un "
        "nom ou une famille aucune).",
        "\n- 2 citations de source ont été reprises sans leurs détails (page, qualité, texte, note).",
        "\n- 6 événements d'un type que la base ne connaît pas (études, annulation, recensement ou résidence d'une "
        "famille...) n'ont pas été repris.",
        "\n- 3 événements de familles sans conjoints, ou aux conjoints d'une famille précédente, n'ont pas été repris.",
        "\n- 2 chemins de fichier plus longs que leur champ n'ont pas été repris."})
    EXPECT_TRUE(fr.contains(QString::fromUtf8(line))) << line << "\n" << fr.toStdString();
}

// Each kind alone, once: the count, and the summary's singular line in both languages.
TEST(GedcomNotKept, EachKindAloneIsCountedOnce) {
  const QString longPath = QStringLiteral("/photos/") + QString(70, QLatin1Char('a')) + QStringLiteral(".jpg");
  const QStringList couple = {"0 @I1@ INDI", "1 SEX M", "0 @I2@ INDI", "1 SEX F", "0 @S1@ SOUR", "0 @S2@ SOUR"};
  const struct {
    const char* name;
    QStringList lines;
    int ImportReport::*count;
    const char *en, *fr;
  } cases[] = {
      {"second citation of a death",
       {"0 @I3@ INDI", "1 DEAT", "2 SOUR @S1@", "2 SOUR @S2@"},
       &ImportReport::citationsNotKept,
       "- 1 source citation was not kept",
       "- 1 citation de source n'a pas été reprise"},
      {"a citation's page",
       {"0 @I3@ INDI", "1 OCCU Miller", "2 SOUR @S1@", "3 PAGE 12"},
       &ImportReport::citationDetailsNotKept,
       "- 1 source citation was kept without its details",
       "- 1 citation de source a été reprise sans ses détails"},
      {"an education",
       {"0 @I3@ INDI", "1 EDUC Oxford"},
       &ImportReport::eventsNotKept,
       "- 1 event of a type the database does not hold",
       "- 1 événement d'un type que la base ne connaît pas"},
      {"an annulment",
       {"0 @F1@ FAM", "1 HUSB @I1@", "1 WIFE @I2@", "1 ANUL", "2 DATE 1890"},
       &ImportReport::eventsNotKept,
       "- 1 event of a type the database does not hold",
       "- 1 événement d'un type que la base ne connaît pas"},
      {"a marriage of no one",
       {"0 @F1@ FAM", "1 MARR", "2 DATE 1890"},
       &ImportReport::familyEventsNotKept,
       "- 1 event of a family without spouses, or with the spouses of an earlier family, was not kept.",
       "- 1 événement d'une famille sans conjoints, ou aux conjoints d'une famille précédente, n'a pas été repris."},
      {"a picture's long path",
       {"0 @I3@ INDI", "1 OBJE", "2 FILE " + longPath},
       &ImportReport::pathsNotKept,
       "- 1 file path longer than its field was not kept.",
       "- 1 chemin de fichier plus long que son champ n'a pas été repris."},
  };
  int ImportReport::*const all[] = {&ImportReport::citationsNotKept, &ImportReport::citationDetailsNotKept,
                                    &ImportReport::eventsNotKept, &ImportReport::familyEventsNotKept,
                                    &ImportReport::pathsNotKept};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ImportResult r = Import(Ged(couple + c.lines));
    ASSERT_TRUE(r.report.ok);
    for (int ImportReport::*count : all) EXPECT_EQ(r.report.*count, count == c.count ? 1 : 0);
    EXPECT_TRUE(ImportSummaryText(r.report, "/x/a.ged", "a", false).contains(QString::fromUtf8(c.en)));
    EXPECT_TRUE(ImportSummaryText(r.report, "/x/a.ged", "a", true).contains(QString::fromUtf8(c.fr)));
  }
  // Without a loss the summary says nothing of them.
  const ImportResult plain = Import(Ged(couple + QStringList{"0 @I3@ INDI", "1 DEAT", "2 SOUR @S1@"}));
  EXPECT_FALSE(ImportSummaryText(plain.report, "/x/a.ged", "a", false).contains(QLatin1String("Remarks")));
}

// A family event belongs to a family through its spouses alone: the events of a second family of the
// same spouses are counted, never put under the first; a wife alone keeps her family's events.
TEST(GedcomNotKept, FamilyEventsStayWithTheirFamilyOrAreCounted) {
  const ImportResult r = Import(Ged({"0 @I1@ INDI", "1 SEX M", "0 @I2@ INDI", "1 SEX F",
                                     "0 @F7@ FAM", "1 HUSB @I1@", "1 MARR", "2 DATE 1890",
                                     "0 @F3@ FAM", "1 HUSB @I1@", "1 MARR", "2 DATE 1880", "1 DIV",
                                     "0 @F4@ FAM", "1 WIFE @I2@", "1 MARR", "2 DATE 1870",
                                     "0 @F5@ FAM", "1 HUSB @I1@", "1 WIFE @I2@", "1 MARR", "2 DATE 1900",
                                     "0 @F6@ FAM", "1 HUSB @I1@", "1 WIFE @I2@", "1 MARR", "2 DATE 1901"}));
  // F3 is the lowest family of the man alone, F5 of the couple.
  EXPECT_EQ(EventRows(r), QStringList({"MARR|1|0|1880|", "DIV|1|0||", "MARR|0|2|1870|", "MARR|1|2|1900|"}));
  EXPECT_EQ(r.report.familyEventsNotKept, 2);
  EXPECT_EQ(r.report.families, 5);
  // The export writes each event under its own family, none under F7.
  const QStringList out = test::ExportLines(r.tables);
  EXPECT_EQ(RecordLines(out, "0 @F3@ FAM"), QStringList({"0 @F3@ FAM", "1 HUSB @I1@", "1 MARR", "2 DATE 1880", "1 DIV"}));
  EXPECT_EQ(RecordLines(out, "0 @F7@ FAM"), QStringList({"0 @F7@ FAM", "1 HUSB @I1@"}));
  EXPECT_EQ(RecordLines(out, "0 @F4@ FAM"), QStringList({"0 @F4@ FAM", "1 WIFE @I2@", "1 MARR", "2 DATE 1870"}));
}

// The summary counts the file's families, not the empty family that the tables add.
TEST(GedcomNotKept, TheSummaryCountsTheFilesFamilies) {
  const struct {
    QStringList lines;
    int families;
    const char *en, *fr;
  } cases[] = {
      {{"0 @I1@ INDI"}, 0, "- 0 families,", "- 0 famille,"},
      {{"0 @F1@ FAM"}, 1, "- 1 family,", "- 1 famille,"},
      {{"0 @F1@ FAM", "0 @F2@ FAM", "0 @F9@ FAM"}, 3, "- 3 families,", "- 3 familles,"},
  };
  for (const auto& c : cases) {
    const ImportResult r = Import(Ged(c.lines));
    EXPECT_EQ(r.report.families, c.families);
    EXPECT_EQ(r.tables.families.size(), c.families + 1);  // the empty family is still written
    EXPECT_TRUE(ImportSummaryText(r.report, "/x/a.ged", "a", false).contains(QLatin1String(c.en)));
    EXPECT_TRUE(ImportSummaryText(r.report, "/x/a.ged", "a", true).contains(QString::fromUtf8(c.fr)));
  }
}

// The code page that the header names is read as such, then fitted to Windows-1252 and counted.
TEST(GedcomCodePages, AVers1250FileGivesItsPolishLetters) {
  const ImportResult r = Import(ReadAll(kf::test::TestDataDir() + QStringLiteral("gedcom/polish1250.ged")));
  ASSERT_TRUE(r.report.ok);
  EXPECT_EQ(r.report.charset, Charset::CodePage);
  // ł, Ł, ź, Ś, ń have no place in Windows-1252: their letter without the accent; ó stays.
  EXPECT_EQ(PersonText(r, 1, pf::Given), QStringLiteral("Stanislaw"));
  EXPECT_EQ(PersonText(r, 1, pf::Surname), QString::fromUtf8("Wróbel"));
  EXPECT_EQ(PersonText(r, 1, pf::Birth_place), QString::fromUtf8("Lódz"));
  EXPECT_EQ(PersonText(r, 2, pf::Surname), QString::fromUtf8("Sliwinska"));
  EXPECT_EQ(PersonText(r, 2, pf::Birth_place), QString::fromUtf8("Kraków"));
  EXPECT_EQ(PersonText(r, 2, pf::Death_place), QString::fromUtf8("Gdansk"));
  // Every replaced letter of every field: ł; Ł ź twice (the person and the event); Ś ń; ń twice.
  EXPECT_EQ(r.report.charsReplaced, 9);
  EXPECT_TRUE(ImportSummaryText(r.report, "/x/p.ged", "p", false)
                  .contains(QLatin1String("- 9 characters that the database cannot hold were replaced.")));
  EXPECT_TRUE(ImportSummaryText(r.report, "/x/p.ged", "p", true)
                  .contains(QString::fromUtf8("- 9 caractères que la base ne peut pas contenir ont été remplacés.")));
}

TEST(GedcomCodePages, EachNamedSetIsDecodedAsItself) {
  const struct {
    const char* name;
    QByteArray header, name8;  // the header's character set lines, the NAME value in its bytes
    const char* given;         // as stored
    int replaced;
    QByteArray codePage;       // CodePageName, empty for Windows-1252
  } cases[] = {
      {"ANSI alone", "1 CHAR ANSI\n", "\xC9mile \x9C", "Émile œ", 0, ""},
      {"ANSI 1252", "1 CHAR ANSI\n2 VERS 1252\n", "\xC9mile", "Émile", 0, ""},
      {"ASCII", "1 CHAR ASCII\n", "\xE9", "é", 0, ""},
      {"ANSI 1250", "1 CHAR ANSI\n2 VERS 1250\n", "\xA3ukasz \x9Cwi\xEA", "Lukasz swie", 3, "windows-1250"},
      {"CHAR WINDOWS-1250", "1 CHAR WINDOWS-1250\n", "\xB3", "l", 1, "windows-1250"},
      {"ANSI 1251", "1 CHAR ANSI\n2 VERS 1251\n", "\xC8\xE2\xE0\xED", "????", 4, "windows-1251"},
      {"ANSI 1253", "1 CHAR ANSI\n2 VERS 1253\n", "\xC1\xE8\xDE\xED\xE1", "?????", 5, "windows-1253"},
      {"IBM PC", "1 CHAR IBMPC\n", "Jos\x82 M\x81ller", "José Müller", 0, "IBM437"},
      {"IBM PC 850", "1 CHAR IBM PC\n2 VERS 850\n", "\x90mile \xD4", "Émile È", 0, "IBM850"},
      {"Macintosh", "1 CHAR MACINTOSH\n", "Jos\x8E M\x9Fller", "José Müller", 0, "macintosh"},
      // The VERS of the GEDC block or of the program is no code page.
      {"other VERS", "1 GEDC\n2 VERS 1250\n1 CHAR ANSI\n", "\xB3", "³", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray bytes = "0 HEAD\n" + c.header + "0 @I1@ INDI\n1 NAME " + c.name8 + "\n0 TRLR\n";
    EXPECT_EQ(CodePageName(bytes), c.codePage);
    const ImportResult r = Import(bytes);
    ASSERT_TRUE(r.report.ok);
    EXPECT_EQ(r.report.charset, c.codePage.isEmpty() ? Charset::Cp1252 : Charset::CodePage);
    EXPECT_EQ(PersonText(r, 1, pf::Given), QString::fromUtf8(c.given));
    EXPECT_EQ(r.report.charsReplaced, c.replaced);
  }
}

}  // namespace
}  // namespace kf::gedcom
