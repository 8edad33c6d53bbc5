// What real GEDCOM files carry and the import must not lose: children named only by their family,
// objects below events, citations and families, notes of names and notes of no one, text in
// decomposed Unicode, files too large for a database refused at a first look, and summaries that
// count in the singular and the plural.
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "GedcomTestUtil.h"

namespace kf::gedcom {
namespace {

using test::FindRow;
using test::Ged;
using test::SortedTexts;
using test::Import;
using test::ImportResult;

// The path and the base name are fixed, so a test can look for whole sentences in the summary.
// Only the report and the language change the text from one call to the next.
QString Summary(const ImportResult& r, bool french) { return ImportSummaryText(r.report, "/x/a.ged", "a", french); }

// ----- children and their parents -----

TEST(GedcomRealFiles, ChildrenNamedOnlyByTheirFamilyKeepTheirParents) {
  // F1 names I1 as its child and joins father I8 with mother I9. F2 has father I7 and F3 has
  // mother I9, and neither names a child. Every case therefore starts with one CHIL link from F1,
  // and its own lines add to that link or compete with it.
  const QStringList families = {"0 @I8@ INDI", "0 @I9@ INDI", "0 @I7@ INDI",
                                "0 @F1@ FAM",  "1 HUSB @I8@", "1 WIFE @I9@", "1 CHIL @I1@",
                                "0 @F2@ FAM",  "1 HUSB @I7@", "0 @F3@ FAM",  "1 WIFE @I9@"};
  const struct {
    // Cases 3 and 4 show how links are counted. In case 3 the adopting F2 and the second CHIL
    // family F4 are both set aside for F1, which gives 2. In case 4 F5 is linked twice, by FAMC
    // and by its own CHIL, yet counts as 1, because families are counted and not links.
    const char* what;
    QStringList child;   // the child's own record after "0 @I1@ INDI"
    QStringList others;  // more lines of families naming the child
    // The record numbers expected in the person's row. A 0 means no such record, as for the mother
    // when the child's own FAMC points to F2, a family with a husband and no wife.
    qint64 famc, father, mother;
    int otherFamilies;
  } cases[] = {
      {"named by CHIL alone", {"1 NAME Kid /Roe/"}, {}, 1, 8, 9, 0},
      {"FAMC and CHIL of one family", {"1 FAMC @F1@"}, {}, 1, 8, 9, 0},
      {"an adoption stated by FAMC, the birth family by CHIL",
       {"1 FAMC @F2@", "2 PEDI adopted"}, {"0 @F4@ FAM", "1 CHIL @I1@"}, 1, 8, 9, 2},
      {"an adopting family naming the child by CHIL too",
       {"1 FAMC @F5@", "2 PEDI adopted"}, {"0 @F5@ FAM", "1 HUSB @I7@", "1 CHIL @I1@"}, 1, 8, 9, 1},
      {"the child's own FAMC comes first", {"1 FAMC @F2@"}, {}, 2, 7, 0, 1},
      {"named by two families", {}, {"0 @F6@ FAM", "1 WIFE @I9@", "1 CHIL @I1@"}, 1, 8, 9, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The child's record comes last, after the families that name it, so a CHIL line is met before
    // the person it points to. The order of these parts matters: the lines of c.child carry no
    // level 0 line of their own and belong to the record opened just before them.
    const ImportResult r = Import(Ged(families + c.others + QStringList{"0 @I1@ INDI"} + c.child));
    ASSERT_TRUE(r.report.ok) << r.report.errorEn.toStdString();
    const db::Row* p = FindRow(r.tables.persons, 1);
    // An ASSERT and not an EXPECT, since the pointer is dereferenced in the lines that follow.
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(RowNumber(*p, pf::Famc), c.famc);
    EXPECT_EQ(RowNumber(*p, pf::Father_id), c.father);
    EXPECT_EQ(RowNumber(*p, pf::Mother_id), c.mother);
    EXPECT_EQ(r.report.otherParentFamilies, c.otherFamilies);
    // The parents themselves have no parents.
    for (qint64 parent : {7, 8, 9}) EXPECT_EQ(RowNumber(*FindRow(r.tables.persons, parent), pf::Famc), 0);
    const QString en = Summary(r, false), fr = Summary(r, true);
    // The noun, the verb and the French participle all change with the number, so the full
    // sentence is compared for 1 and for 2. With a count of 0 the sentence has to be absent
    // altogether, which the last branch checks by a few of its words.
    if (c.otherFamilies == 1) {
      EXPECT_TRUE(en.contains(QLatin1String("\n- 1 link to a family other than the birth family (adoption, foster) "
                                            "was not kept."))) << en.toStdString();
      EXPECT_TRUE(fr.contains(QString::fromUtf8("\n- 1 lien vers une famille autre que celle de naissance (adoption, "
                                                "accueil) n'a pas été repris."))) << fr.toStdString();
    } else if (c.otherFamilies == 2) {
      EXPECT_TRUE(en.contains(QLatin1String("\n- 2 links to a family other than the birth family (adoption, foster) "
                                            "were not kept."))) << en.toStdString();
      EXPECT_TRUE(fr.contains(QString::fromUtf8("\n- 2 liens vers une famille autre que celle de naissance (adoption, "
                                                "accueil) n'ont pas été repris."))) << fr.toStdString();
    } else {
      EXPECT_FALSE(en.contains(QLatin1String("birth family"))) << en.toStdString();
      EXPECT_FALSE(fr.contains(QLatin1String("naissance"))) << fr.toStdString();
    }
  }
}

// ----- objects -----

// Objects at every depth of a person's record, pointers to object records, objects of families and
// objects where no person can hold them.
TEST(GedcomRealFiles, EveryObjectUsedForAPersonIsOneOfItsRowsOnce) {
  // Five rows are due to person 1 (birth, cite, rec, portrait, death), two to person 2 (wedding,
  // rec) and one to person 3 (decree), 8 in all. A family's objects go to the husband, so
  // wedding.jpg is not repeated for the wife I1. F2 has no husband, and its decree goes to the
  // wife I3.
  const QByteArray file = Ged({
      "0 @O1@ OBJE", "1 FILE rec.jpg", "1 FORM jpg", "1 TITL Record",
      "0 @I1@ INDI", "1 NAME Ann /Roe/",
      "1 BIRT", "2 OBJE", "3 FILE birth.jpg", "3 TITL Birth", "2 SOUR @S1@", "3 OBJE", "4 FILE cite.png",
      "4 FORM png", "3 OBJE @O1@",
      "1 OBJE @O1@",  // the object already used in the citation: one row
      "1 OBJE", "2 FILE portrait.jpg", "2 TITL Portrait", "2 NOTE Ann at 20",
      "1 DEAT", "2 SOUR Parish book", "3 OBJE", "4 FILE death.jpg",
      "0 @I2@ INDI", "1 NAME Bob /Roe/",
      "0 @I3@ INDI", "1 NAME Cy /Roe/",
      "0 @F1@ FAM", "1 HUSB @I2@", "1 WIFE @I1@", "1 OBJE", "2 FILE wedding.jpg", "1 MARR", "2 OBJE @O1@",
      "0 @F2@ FAM", "1 WIFE @I3@", "1 DIV", "2 OBJE", "3 FILE decree.pdf", "3 FORM pdf",
      "0 @F3@ FAM", "1 OBJE", "2 FILE nobody.jpg",
      "0 @S1@ SOUR", "1 TITL Register", "1 OBJE", "2 FILE source.jpg",
      "0 @U1@ SUBM", "1 NAME Me", "1 OBJE @O1@",
  });
  const ImportResult r = Import(file);
  ASSERT_TRUE(r.report.ok) << r.report.errorEn.toStdString();
  // Each text is the person, form, file, title and note of one row. The texts are sorted, so this
  // checks which rows exist and not their order. A missing form stays null even where the file
  // name ends in .jpg: it is not worked out from the name.
  EXPECT_EQ(SortedTexts(r.tables.multimedia), QStringList({
                                                  "1|<null>|birth.jpg|Birth|<null>",
                                                  "1|<null>|death.jpg|<null>|<null>",
                                                  "1|<null>|portrait.jpg|Portrait|Ann at 20",
                                                  "1|jpg|rec.jpg|Record|<null>",
                                                  "1|png|cite.png|<null>|<null>",
                                                  "2|<null>|wedding.jpg|<null>|<null>",
                                                  "2|jpg|rec.jpg|Record|<null>",
                                                  "3|pdf|decree.pdf|<null>|<null>",
                                              }));
  EXPECT_EQ(r.report.multimedia, 8);
  // The picture of each person: its own last object directly in its record, else its last deeper
  // one, else the last of its families'.
  const struct {
    // Person 1 keeps portrait.jpg although death.jpg comes later in the record, because death.jpg
    // lies deeper, below a citation. Person 2 has no object of its own and takes the last one of
    // F1, the record pointed to from the marriage, and not wedding.jpg.
    qint64 person;
    // An empty text here matches a value that is missing: decree.pdf has no title, and its object
    // row above shows null.
    const char *form, *file, *title;
  } pictures[] = {{1, "", "portrait.jpg", "Portrait"}, {2, "jpg", "rec.jpg", "Record"}, {3, "pdf", "decree.pdf", ""}};
  for (const auto& p : pictures) {
    SCOPED_TRACE(p.person);
    const db::Row& row = *FindRow(r.tables.persons, p.person);
    EXPECT_EQ(RowText(row, pf::Form_objet), QLatin1String(p.form));
    EXPECT_EQ(RowText(row, pf::File_objet), QLatin1String(p.file));
    EXPECT_EQ(RowText(row, pf::Title_objet), QLatin1String(p.title));
  }
  // The family of no one, the source and the submitter.
  EXPECT_EQ(r.report.objectsNotKept, 3);
  EXPECT_TRUE(Summary(r, false).contains(QLatin1String(
      "\n- 3 multimedia objects used where no person can hold them (a source, the submitter, a family without "
      "spouses) were not kept.")))
      << Summary(r, false).toStdString();
  EXPECT_TRUE(Summary(r, true).contains(QString::fromUtf8(
      "\n- 3 objets multimédia cités là où aucune personne ne peut les recevoir (une source, l'auteur du fichier, "
      "une famille sans conjoints) n'ont pas été repris.")))
      << Summary(r, true).toStdString();

  // The singular of the same sentence. The person in this file has no link to the source, so the
  // source's object gives no row at all.
  const ImportResult one = Import(Ged({"0 @S1@ SOUR", "1 OBJE", "2 FILE s.jpg", "0 @I1@ INDI"}));
  EXPECT_TRUE(one.tables.multimedia.isEmpty());
  EXPECT_TRUE(Summary(one, false).contains(QLatin1String(
      "\n- 1 multimedia object used where no person can hold it (a source, the submitter, a family without spouses) "
      "was not kept.")));
  EXPECT_TRUE(Summary(one, true).contains(QString::fromUtf8(
      "\n- 1 objet multimédia cité là où aucune personne ne peut le recevoir (une source, l'auteur du fichier, une "
      "famille sans conjoints) n'a pas été repris.")));
}

// The picture of a person with several objects is the same after an export and a new import, and so
// are the person's objects.
TEST(GedcomRealFiles, APersonKeepsItsPictureThroughAnExport) {
  // Each case puts the expected picture beside another candidate that a simpler rule would take.
  // Taking the last object of the record would give the one titled c, which has no file, in the
  // first case, and the deeper b.jpg in the second.
  const struct {
    const char* what;
    // These lines follow the NAME line of person 1. A case may also open further records, as the
    // last one does with F1, whose w.jpg must not replace the person's own a.jpg although it comes
    // later in the file.
    QStringList person;
    const char* file;
  } cases[] = {
      {"the last object has no file",
       {"1 OBJE", "2 FILE a.jpg", "2 FORM jpg", "1 OBJE", "2 FILE b.png", "2 FORM png", "1 OBJE", "2 TITL c"}, "b.png"},
      {"a deeper object after the person's own",
       {"1 OBJE", "2 FILE a.jpg", "2 FORM jpg", "1 BIRT", "2 OBJE", "3 FILE b.jpg", "3 FORM jpg"}, "a.jpg"},
      {"deeper objects only",
       {"1 BIRT", "2 OBJE", "3 FILE a.jpg", "3 FORM jpg", "1 DEAT", "2 OBJE", "3 FILE b.jpg", "3 FORM jpg"}, "b.jpg"},
      {"a pointer that names no record last", {"1 OBJE", "2 FILE a.jpg", "2 FORM jpg", "1 OBJE @O9@"}, "a.jpg"},
      {"a family's object and the person's own",
       {"1 FAMS @F1@", "1 OBJE", "2 FILE a.jpg", "2 FORM jpg", "0 @F1@ FAM", "1 HUSB @I1@", "1 OBJE", "2 FILE w.jpg",
        "2 FORM jpg"},
       "a.jpg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ImportResult first = Import(Ged(QStringList{"0 @I1@ INDI", "1 NAME Ann /Roe/"} + c.person));
    ASSERT_TRUE(first.report.ok);
    // The first import is checked against a fixed name. The comparisons after the export set one
    // import against the other, and would also pass if both had chosen the same wrong picture.
    EXPECT_EQ(RowText(*FindRow(first.tables.persons, 1), pf::File_objet), QLatin1String(c.file));
    // The export is made from the imported tables and not from the source lines. Whatever tells
    // the chosen picture from the person's other objects must therefore be in the rows, and must
    // be written so that the second import chooses the same one.
    const ExportResult exported = WriteGedcom(first.tables, test::TestExportOptions());
    const ImportResult again = Import(exported.bytes);
    ASSERT_TRUE(again.report.ok);
    for (int f : {pf::Form_objet, pf::File_objet, pf::Title_objet})
      EXPECT_EQ(RowText(*FindRow(again.tables.persons, 1), f), RowText(*FindRow(first.tables.persons, 1), f)) << f;
    // The sorted rows are joined into one text, so a failure prints both lists in full. The order
    // of the rows is left out of the comparison on purpose: the export may place the objects
    // differently.
    EXPECT_EQ(SortedTexts(again.tables.multimedia).join('\n').toStdString(),
              SortedTexts(first.tables.multimedia).join('\n').toStdString());
  }
}

// ----- notes -----

TEST(GedcomRealFiles, NotesOfNamesJoinThePersonsAndNotesOfNoOneAreCounted) {
  // The first case fixes the order and the separators. Notes are joined in the order of the file,
  // whether they stand below a name or directly below the person, with an empty line between two
  // of them, while a CONT line adds a single line break inside one note.
  const struct {
    const char* what;
    QStringList lines;
    const char* note;
    // Note records that no pointer in the file reaches. In the last case N3 is pointed at from a
    // source and is left out of the count although the person's note stays empty, so N1 and N2
    // give 2.
    int notKept;
  } cases[] = {
      {"notes of two names among the person's",
       {"0 @N1@ NOTE used", "0 @I1@ INDI", "1 NAME Ann /Roe/", "2 NOTE about the name", "3 CONT second line",
        "1 NOTE @N1@", "1 NAME Annie /Roe/", "2 TYPE aka", "2 NOTE of the alias"},
       "about the name\nsecond line\n\nused\n\nof the alias", 0},
      {"a note record of no one", {"0 @N1@ NOTE lost", "0 @I1@ INDI", "1 NAME Ann /Roe/", "2 NOTE @N2@",
                                   "0 @N2@ NOTE pointed by the name"},
       "pointed by the name", 1},
      {"two note records of no one, one pointed at from a source",
       {"0 @N1@ NOTE a", "0 @N2@ NOTE b", "0 @N3@ NOTE c", "0 @S1@ SOUR", "1 NOTE @N3@", "0 @I1@ INDI"}, "", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ImportResult r = Import(Ged(c.lines));
    ASSERT_TRUE(r.report.ok);
    EXPECT_EQ(RowText(*FindRow(r.tables.persons, 1), pf::Note), QString::fromUtf8(c.note));
    EXPECT_EQ(r.report.notesNotKept, c.notKept);
    const QString en = Summary(r, false), fr = Summary(r, true);
    if (c.notKept == 1) {
      EXPECT_TRUE(en.contains(QLatin1String("\n- 1 note record that nothing points to was not kept."))) << en.toStdString();
      EXPECT_TRUE(fr.contains(QString::fromUtf8("\n- 1 note que rien ne cite n'a pas été reprise."))) << fr.toStdString();
    } else if (c.notKept == 2) {
      EXPECT_TRUE(en.contains(QLatin1String("\n- 2 note records that nothing points to were not kept."))) << en.toStdString();
      EXPECT_TRUE(fr.contains(QString::fromUtf8("\n- 2 notes que rien ne cite n'ont pas été reprises."))) << fr.toStdString();
    } else {
      EXPECT_FALSE(en.contains(QLatin1String("nothing points to"))) << en.toStdString();
    }
  }
}

// ----- decomposed text -----

QByteArray Utf16Le(const QString& text) {
  // The byte order mark of little-endian UTF-16.
  QByteArray b("\xFF\xFE");
  // Each 16-bit unit is written low byte first, to agree with the mark. A letter outside the basic
  // plane is two units in a QString and comes out as its two halves in order, with no special
  // case.
  for (QChar ch : text) b.append(char(ch.unicode() & 0xFF)).append(char(ch.unicode() >> 8));
  return b;
}

// Letters outside Windows-1252 (ū, Ō, ł, ě) and inside it (é, ö), composed or not, in every kind of
// field: a file written in decomposed form gives the tables of the same file composed.
TEST(GedcomRealFiles, DecomposedTextGivesTheTablesOfItsComposedTwin) {
  // The 15 letters outside Windows-1252 are three in the name's given part, one in the surname,
  // one in each of the birth and death places, one in the person's note, three in the object, two
  // in the family, one in the source's title and two in the repository. Letters such as Š, ž, í
  // and ß belong to Windows-1252 and are not counted.
  const QString body = QString::fromUtf8(
      "0 @I1@ INDI\n1 NAME Jūratė Ōta /Łukasz/\n1 BIRT\n2 PLAC Mělník\n1 DEAT\n2 PLAC Šiauliai, Lietuvą\n"
      "1 NOTE Née à Vilnius, dite « Jūra »\n1 OBJE\n2 FILE ūla.jpg\n2 TITL Jūratė\n"
      "0 @F1@ FAM\n1 WIFE @I1@\n1 NOTE Mariage à Kaunas (Ūdrija)\n1 MARR\n2 PLAC Kėdainiai\n"
      "0 @S1@ SOUR\n1 TITL Šv. Jono bažnyčia\n1 AUTH Höß\n0 @R1@ REPO\n1 NAME Archyvas Ūkmergė\n");
  const QString head = QStringLiteral("0 HEAD\n1 CHAR %1\n");
  const QString composed = head.arg("UTF-8") + body.normalized(QString::NormalizationForm_C) + "0 TRLR\n";
  // Form D splits a letter such as ū into u and a combining mark. Ł has no such decomposition and
  // stays one character in both files, so the decomposed file mixes both kinds.
  const QString decomposed = head.arg("UTF-8") + body.normalized(QString::NormalizationForm_D) + "0 TRLR\n";
  // Were the two texts equal, every comparison below would pass without testing anything.
  ASSERT_NE(composed, decomposed);
  const ImportResult want = Import(composed.toUtf8());
  ASSERT_TRUE(want.report.ok) << want.report.errorEn.toStdString();
  // The composed file is checked against fixed values first, since the others are measured by it.
  // Š is kept and ą becomes a: a letter outside the character set gives way to its base letter,
  // and one inside it is left alone.
  EXPECT_EQ(RowText(*FindRow(want.tables.persons, 1), pf::Death_place), QString::fromUtf8("Šiauliai, Lietuva"));
  EXPECT_EQ(RowText(*FindRow(want.tables.persons, 1), pf::Surname), QStringLiteral("Lukasz"));
  EXPECT_EQ(RowText(*FindRow(want.tables.persons, 1), pf::Note), QString::fromUtf8("Née à Vilnius, dite « Jura »"));
  EXPECT_EQ(RowText(*FindRow(want.tables.sources, 1), sf::Author), QString::fromUtf8("Höß"));
  const int replaced = want.report.charsReplaced;
  // The 15 of the file, and again the 2 of the birth and death places and the 3 of the picture.
  EXPECT_EQ(replaced, 20);

  const struct {
    const char* what;
    QByteArray file;
  } cases[] = {
      {"UTF-8 decomposed", decomposed.toUtf8()},
      {"UTF-8 decomposed with a byte order mark", "\xEF\xBB\xBF" + decomposed.toUtf8()},
      {"UTF-16 decomposed", Utf16Le(QString(decomposed).replace("CHAR UTF-8", "CHAR UNICODE"))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ImportResult r = Import(c.file);
    ASSERT_TRUE(r.report.ok) << r.report.errorEn.toStdString() << r.import.errorEn.toStdString();
    // All the tables are compared, so a field that missed the composing step shows up wherever it
    // is stored, including in sources and repositories.
    for (LogicalTable t : kAllTables)
      EXPECT_EQ(SortedTexts(r.tables.of(t)), SortedTexts(want.tables.of(t))) << LogicalTableName(t).toStdString();
    // Equal counts show that a base letter and its mark are taken as one character. Letters inside
    // Windows-1252, such as é, must add nothing to the count when they arrive in two parts.
    EXPECT_EQ(r.report.charsReplaced, replaced);
    EXPECT_TRUE(Summary(r, false).contains(
        QStringLiteral("\n- %1 characters that the database cannot hold were replaced.").arg(replaced)));
    EXPECT_TRUE(Summary(r, true).contains(
        QString::fromUtf8("\n- %1 caractères que la base ne peut pas contenir ont été remplacés.").arg(replaced)));
  }
}

// ----- files too large for a database -----

QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
  // Gives the path of the written file, or an empty string if it could not be opened or was
  // written short. Opening for writing empties an existing file, so cases can share one name. The
  // QFile is closed when the function returns, and its bytes are then on hand for the screening
  // that follows.
  const QString path = dir.filePath(name);
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return {};
  return path;
}

// A first look at the file refuses it, before the file is read whole, when its texts would pass the
// cap or a line is longer than any field holds; the same message as the import's.
TEST(GedcomRealFiles, FilesTooLargeForADatabaseAreRefusedAtAFirstLook) {
  QTemporaryDir dir;
  // 3,145,728 bytes, used as one line: too long for a name and accepted in a note under the
  // default limits.
  const QByteArray mb3(3 << 20, 'x');
  QByteArray notes = "0 HEAD\n1 CHAR UTF-8\n";
  // 3,000 notes of 1,000 characters make 3,000,000 characters of text, with no single line that is
  // long. Under the lowered cap of 100,000 about a hundred notes are enough for a refusal, and the
  // default limits accept the file.
  for (int i = 1; i <= 3000; ++i) notes += "0 @I" + QByteArray::number(i) + "@ INDI\n1 NOTE " + QByteArray(1000, 'n') + "\n";
  notes += "0 TRLR\n";
  // 2,100,000 characters of places: the rows hold a person's birth place twice (the person's field
  // and the event's), a marriage place once.
  const QByteArray place = "2 PLAC " + QByteArray(70, 'p') + "\n";
  QByteArray births = "0 HEAD\n", marriages = "0 HEAD\n";
  for (int i = 1; i <= 30000; ++i) {
    births += "0 @I" + QByteArray::number(i) + "@ INDI\n1 BIRT\n" + place;
    marriages += "0 @F" + QByteArray::number(i) + "@ FAM\n1 MARR\n" + place;
  }
  ScreenLimits placesCap;
  // The cap lies between the two ways of counting: 30,000 places of 70 characters are 2,100,000
  // when held once and 4,200,000 when held twice. The two files have the same places, so the same
  // cap must refuse the births and accept the marriages.
  placesCap.textCap = 2500000;
  ScreenLimits smallCap;
  smallCap.textCap = 100000;
  ScreenLimits smallMemo;
  // 2,097,152, below the length of the long line. A note of that length passes under the default
  // limits and fails under this one, so the test needs no file as large as a real memo's limit.
  smallMemo.noteLine = 2 << 20;
  // This wording is fixed: the message speaks of 256 MB in the cases that lower the cap too.
  const QString capEn = QStringLiteral("its texts would fill the database with more than 256 MB");
  const QString capFr = QString::fromUtf8("ses textes rempliraient la base de plus de 256 Mo");
  const QString lineEn = QStringLiteral("This file is not imported: its line %1 is longer than any field of the database can hold.");
  const QString lineFr = QString::fromUtf8("Ce fichier n'est pas importé : sa ligne %1 est plus longue que tout ce qu'un "
                                           "champ de la base peut contenir.");
  // The limit for a line depends on what the line holds. The same 3 MB are refused after NAME and
  // accepted after NOTE. In the last case the long line is a CONC below a note, which is held to
  // the limit of the note.
  const struct {
    const char* what;
    QByteArray file;
    ScreenLimits limits;
    bool ok;
    QString en, fr;
  } cases[] = {
      {"texts past the cap", notes, smallCap, false, capEn, capFr},
      {"texts under the cap", notes, {}, true, {}, {}},
      {"places held twice past the cap", births, placesCap, false, capEn, capFr},
      {"places held once under the cap", marriages, placesCap, true, {}, {}},
      {"two long lines", "0 HEAD " + mb3 + "\r\n0 TRLR " + mb3 + "\r\n", {}, false, lineEn.arg(1), lineFr.arg(1)},
      {"a long name", "0 HEAD\r\n1 CHAR ANSEL\r\n0 @I1@ INDI\r\n1 NAME " + mb3 + "\r\n0 TRLR\r\n", {}, false,
       lineEn.arg(4), lineFr.arg(4)},
      {"a long note that a memo holds", "0 HEAD\n0 @I1@ INDI\n1 NOTE " + mb3 + "\n0 TRLR\n", {}, true, {}, {}},
      {"a note longer than a memo", "0 HEAD\n0 @I1@ INDI\n1 NOTE a\n2 CONC " + mb3 + "\n0 TRLR\n", smallMemo, false,
       lineEn.arg(4), lineFr.arg(4)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = WriteFile(dir, QStringLiteral("a.ged"), c.file);
    ASSERT_FALSE(path.isEmpty());
    const FileScreen s = ScreenGedcomFile(path, c.limits);
    EXPECT_EQ(s.ok, c.ok);
    if (c.ok) {
      // An accepted file has no message in either language. The checks after this branch expect a
      // refusal and an early stop, so they are skipped.
      EXPECT_TRUE(s.errorEn.isEmpty() && s.errorFr.isEmpty());
      continue;
    }
    EXPECT_TRUE(s.errorEn.contains(c.en)) << s.errorEn.toStdString();
    EXPECT_TRUE(s.errorFr.contains(c.fr)) << s.errorFr.toStdString();
    // Refused within the first pieces of the file: it is never read whole.
    EXPECT_GT(s.bytesRead, 0);
    EXPECT_LT(s.bytesRead, c.file.size());
  }
  // UTF-16 is held to the limits of the same text in UTF-8, and refused as early.
  const struct {
    // The files are kept in UTF-8 here and encoded in the loop, so both byte orders and the UTF-8
    // comparison start from the same text. The first one still says UTF-8 in its CHAR line when
    // its bytes are UTF-16.
    const char* what;
    QByteArray file;
    ScreenLimits limits;
    QString en, fr;
  } wide[] = {
      {"UTF-16 texts past the cap", notes, smallCap, capEn, capFr},
      {"a long UTF-16 line", "0 HEAD\r\n1 CHAR UNICODE\r\n0 @I1@ INDI\r\n1 NAME " + mb3 + "\r\n0 TRLR\r\n", {},
       lineEn.arg(4), lineFr.arg(4)},
      {"a long UTF-16 line of letters outside the basic plane", "0 HEAD\n1 NAME " + QString(1 << 19, QChar(u'\u00e9')).toUtf8() +
       QByteArray(600000, 'a').replace("a", "\xF0\x9F\x98\x80") + "\n0 TRLR\n", {}, lineEn.arg(2), lineFr.arg(2)},
  };
  for (const auto& c : wide) {
    for (const bool bigEndian : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (bigEndian ? " (big-endian)" : " (little-endian)"));
      // A new encoder for each file: it keeps state between calls and writes the byte order mark
      // at the start of its first output alone.
      QStringEncoder encoder(bigEndian ? QStringEncoder::Utf16BE : QStringEncoder::Utf16LE,
                             QStringEncoder::Flag::WriteBom);
      const QByteArray file = encoder.encode(QString::fromUtf8(c.file));
      const FileScreen s = ScreenGedcomFile(WriteFile(dir, QStringLiteral("w.ged"), file), c.limits);
      EXPECT_FALSE(s.ok);
      EXPECT_TRUE(s.errorEn.contains(c.en)) << s.errorEn.toStdString();
      EXPECT_TRUE(s.errorFr.contains(c.fr)) << s.errorFr.toStdString();
      EXPECT_LT(s.bytesRead, file.size());
      // The same text in UTF-8 gets the same answer.
      const FileScreen same = ScreenGedcomFile(WriteFile(dir, QStringLiteral("u.ged"), c.file), c.limits);
      // The whole message is compared, so the line number has to agree as well as the reason.
      EXPECT_EQ(same.errorEn, s.errorEn);
    }
  }
  // A small file is not read at all.
  const FileScreen small = ScreenGedcomFile(WriteFile(dir, QStringLiteral("b.ged"), Ged({"0 @I1@ INDI"})));
  EXPECT_TRUE(small.ok);
  EXPECT_EQ(small.bytesRead, 0);

  // The import of the bytes refuses a line longer than any field holds with the same message, and
  // keeps a long note whole.
  const ImportResult name = Import(Ged({"0 @I1@ INDI", "1 NAME " + QString(mb3)}));
  EXPECT_FALSE(name.report.ok);
  EXPECT_EQ(name.report.errorEn, lineEn.arg(4));
  EXPECT_EQ(name.report.errorFr, lineFr.arg(4));
  // A refused import leaves no partial rows: the person's record comes before the long line and is
  // still not in the table.
  EXPECT_TRUE(name.tables.persons.isEmpty());
  const ImportResult note = Import(Ged({"0 @I1@ INDI", "1 NOTE " + QString(mb3)}));
  ASSERT_TRUE(note.report.ok);
  EXPECT_EQ(RowText(*FindRow(note.tables.persons, 1), pf::Note), QString(mb3));
}

// A file larger than any text an import reads is refused by its size, before a byte of it is read
// (sparse files: nothing is written but their first line); UTF-16 when even its half is larger. The
// import of bytes past the limit names the same limit, not another kind of file.
TEST(GedcomRealFiles, AFileLargerThanAnImportReadsIsRefusedByItsSize) {
  QTemporaryDir dir;
  const QString tooLargeEn =
      QStringLiteral("This file is not imported: it is larger than the 2048 MB of text that an import reads.");
  const QString tooLargeFr =
      QString::fromUtf8("Ce fichier n'est pas importé : il est plus grand que les 2048 Mo de texte qu'une importation peut lire.");
  const struct {
    const char* what;
    // The mark and the text are separate literals because a hexadecimal escape would otherwise
    // take in the digit 0 that follows it. The UTF-16 heads give their length, 2 bytes of mark and
    // 7 characters of 2 bytes, since a constructor without it would stop at the first zero byte.
    QByteArray head;
    // The byte order mark is not part of the text. With its 3 bytes taken off, the limit plus 4 is
    // one byte too many. In UTF-16, twice the limit plus 4 loses 2 bytes and halves to the limit
    // plus 1, while twice the limit plus 2 halves to exactly the limit, which is still allowed.
    qint64 size;
    bool bySize;  // else the file is read and refused for its first long line (its zero bytes)
  } cases[] = {
      {"UTF-8 past the limit", "0 HEAD\n1 CHAR UTF-8\n", kLargestGedcomText + 1, true},
      {"UTF-8 at the limit", "0 HEAD\n1 CHAR UTF-8\n", kLargestGedcomText, false},
      {"UTF-8 with a byte order mark past the limit", "\xEF\xBB\xBF" "0 HEAD\n", kLargestGedcomText + 4, true},
      {"ANSEL past the limit", "0 HEAD\n1 CHAR ANSEL\n", qint64(3) << 30, true},
      {"UTF-16 whose half is past the limit", QByteArray("\xFF\xFE" "0\0 \0H\0E\0A\0D\0\n\0", 16),
       2 * kLargestGedcomText + 4, true},
      {"UTF-16 whose half is at the limit", QByteArray("\xFF\xFE" "0\0 \0H\0E\0A\0D\0\n\0", 16),
       2 * kLargestGedcomText + 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = dir.filePath(QStringLiteral("big.ged"));
    {
      // The inner block closes the file before it is screened. Truncating first removes what an
      // earlier case left, and the resize then extends the file with zero bytes, which hold no
      // line break and so form one very long line.
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      ASSERT_EQ(f.write(c.head), c.head.size());
      ASSERT_TRUE(f.resize(c.size));
    }
    const FileScreen s = ScreenGedcomFile(path);
    EXPECT_FALSE(s.ok);
    if (c.bySize) {
      EXPECT_EQ(s.bytesRead, 0);
      EXPECT_EQ(s.errorEn, tooLargeEn);
      EXPECT_EQ(s.errorFr, tooLargeFr);
    } else {
      EXPECT_GT(s.bytesRead, 0);
      // The long line has to be noticed within the first 4,194,304 bytes, although the file goes
      // on for gigabytes.
      EXPECT_LE(s.bytesRead, 4 << 20);
      EXPECT_TRUE(s.errorEn.contains(QStringLiteral("is longer than any field"))) << s.errorEn.toStdString();
    }
    // Removed at once, so that no file of this size stays on the disk during the later cases, even
    // where the file system does not keep it sparse.
    QFile::remove(path);
  }

  // The import of a text past the limit (lowered here, so that a small file meets it).
  const QByteArray file = Ged({"0 @I1@ INDI", "1 NAME Ann /Roe/"});
  {
    // One byte less than the file. The lowered limit reaches both the import and the screening
    // without being passed to either, and the block bounds its life. The next block sets the limit
    // to the exact size and expects success, so the limit itself is included.
    ScopedGedcomTextLimit limit(file.size() - 1);
    const ImportResult r = Import(file);
    EXPECT_FALSE(r.report.ok);
    // Only the start of the sentence is compared with fixed text, because the size it goes on to
    // name comes from the limit in force. The comparison with the screening's message below covers
    // the rest.
    EXPECT_TRUE(r.report.errorEn.startsWith(QStringLiteral("This file is not imported: it is larger than the ")))
        << r.report.errorEn.toStdString();
    EXPECT_TRUE(r.report.errorFr.startsWith(QString::fromUtf8("Ce fichier n'est pas importé : il est plus grand que les ")));
    EXPECT_TRUE(r.tables.persons.isEmpty());
    const FileScreen s = ScreenGedcomFile(WriteFile(dir, QStringLiteral("s.ged"), file));
    EXPECT_FALSE(s.ok);
    EXPECT_EQ(s.errorEn, r.report.errorEn);
    // A file this small is otherwise passed without being read. Its refusal shows that the size is
    // compared with the limit before that shortcut is taken.
    EXPECT_EQ(s.bytesRead, 0);
  }
  {
    ScopedGedcomTextLimit limit(file.size());
    EXPECT_TRUE(Import(file).report.ok);
    EXPECT_TRUE(ScreenGedcomFile(WriteFile(dir, QStringLiteral("s.ged"), file)).ok);
  }
}

// ----- large files -----

// A file of many persons is read in batches on several threads: its rows, their order, the counts
// of the summary and the progress are those of the records one by one.
TEST(GedcomRealFiles, ManyPersonsGiveTheRowsCountsAndProgressOfEachOne) {
  // Each person has one letter to replace (the ū), one pointer to the absent family F99, one
  // object and two events, BIRT and OCCU. Every total is therefore 9,000, except for the 18,000
  // events, and a batch lost or counted twice changes it.
  constexpr int kPersons = 9000;
  QStringList lines;
  for (int i = 1; i <= kPersons; ++i)
    lines << QStringLiteral("0 @I%1@ INDI").arg(i) << QString::fromUtf8("1 NAME Jūra /N%1/").arg(i) << "1 BIRT"
          << "2 PLAC Lyon" << "1 FAMC @F99@" << "1 OBJE" << QStringLiteral("2 FILE p%1.jpg").arg(i) << "1 OCCU Smith";
  // It records the progress counts of each pass, and it is declared before the import because the
  // import reports to it through the pointer.
  kf::test::RecordingUser user;
  const ImportResult r = Import(Ged(lines), &user);
  const QVector<int> persons = user.counts(int(ImportPass::Persons)), events = user.counts(int(ImportPass::Events));
  ASSERT_TRUE(r.report.ok);
  EXPECT_EQ(r.report.persons, kPersons);
  EXPECT_EQ(r.report.events, 2 * kPersons);
  EXPECT_EQ(r.report.multimedia, kPersons);
  EXPECT_EQ(r.report.charsReplaced, kPersons);
  EXPECT_EQ(r.report.missingPointers, kPersons);
  // The counts run from 0 to the total, both included, which makes one more than there are
  // records. Each value has to equal its index, so a count that is skipped, repeated or reported
  // out of order by a batch is caught.
  ASSERT_EQ(persons.size(), kPersons + 1);
  ASSERT_EQ(events.size(), 2 * kPersons + 1);
  for (int i = 0; i < persons.size(); ++i) ASSERT_EQ(persons[i], i);
  for (int i = 0; i < events.size(); ++i) ASSERT_EQ(events[i], i);
  // Each person's rows, in file order.
  ASSERT_EQ(r.tables.multimedia.size(), kPersons);
  ASSERT_EQ(r.tables.events.size(), 2 * kPersons);
  // ASSERT stops at the first wrong row instead of printing thousands of failures.
  for (int i = 0; i < kPersons; ++i) {
    ASSERT_EQ(RowNumber(r.tables.multimedia[i], mf::Person_id), i + 1);
    ASSERT_EQ(RowText(r.tables.multimedia[i], mf::File_name), QStringLiteral("p%1.jpg").arg(i + 1));
    // The events of person i + 1 are rows 2i and 2i + 1, the birth first and then the occupation.
    // For the third person, i is 2 and the occupation is row 5.
    ASSERT_EQ(RowNumber(r.tables.events[2 * i + 1], ef::Person_id), i + 1);
    ASSERT_EQ(RowText(r.tables.events[2 * i + 1], ef::Event), QStringLiteral("OCCU"));
    const db::Row& p = *FindRow(r.tables.persons, i + 1);
    ASSERT_EQ(RowText(p, pf::Surname), QStringLiteral("N%1").arg(i + 1));
    ASSERT_EQ(RowText(p, pf::Given), QStringLiteral("Jura"));
    ASSERT_EQ(RowText(p, pf::File_objet), QStringLiteral("p%1.jpg").arg(i + 1));
  }
}

// ----- summaries -----

// Every count of the import summary and of the export remarks in the singular for 1 and in the
// plural for 2, in both languages.
TEST(GedcomRealFiles, SummariesCountInTheSingularAndThePlural) {
  // The reports are filled in by hand and nothing is imported, so each count can be set without
  // building a file that causes it. The second report starts as a copy and keeps the two flags of
  // the first; only its counts change.
  ImportReport one;
  one.ok = one.trailerSeen = true;
  one.persons = one.families = one.events = one.sources = one.repositories = 1;
  one.textsCut = one.charsReplaced = one.recordsRenumbered = one.missingPointers = one.unreadableLines = 1;
  one.otherParentFamilies = one.objectsNotKept = one.notesNotKept = 1;
  ImportReport two = one;
  two.persons = two.families = two.events = two.sources = two.repositories = 2;
  two.textsCut = two.charsReplaced = two.recordsRenumbered = two.missingPointers = two.unreadableLines = 2;
  two.otherParentFamilies = two.objectsNotKept = two.notesNotKept = 2;
  const struct {
    const ImportReport* report;
    bool french;
    // Ten of the thirteen counted lines are listed. The sentences for other families, objects and
    // notes not kept are compared in both numbers by the tests above that bring them about.
    QStringList lines;
  } imports[] = {
      {&one, false, {"- 1 person,", "- 1 family,", "- 1 event,", "- 1 source,", "- 1 repository. ",
                     "- 1 text longer than its field was cut to its width.",
                     "- 1 character that the database cannot hold was replaced.",
                     "- 1 record without a number, or with a number already taken, got a new number.",
                     "- 1 pointer to a record missing from the file was left empty.",
                     "- 1 unreadable line was passed over."}},
      {&two, false, {"- 2 persons,", "- 2 families,", "- 2 events,", "- 2 sources,", "- 2 repositories. ",
                     "- 2 texts longer than their field were cut to its width.",
                     "- 2 characters that the database cannot hold were replaced.",
                     "- 2 records without a number, or with a number already taken, got a new number.",
                     "- 2 pointers to records missing from the file were left empty.",
                     "- 2 unreadable lines were passed over."}},
      {&one, true, {"- 1 personne,", "- 1 famille,", "- 1 évenement,", "- 1 source,", "- 1 conservatoire. ",
                    "- 1 texte plus long que son champ a été coupé à sa largeur.",
                    "- 1 caractère que la base ne peut pas contenir a été remplacé.",
                    "- 1 enregistrement sans numéro ou au numéro déjà pris a reçu un nouveau numéro.",
                    "- 1 renvoi à un enregistrement absent du fichier a été laissé vide.",
                    "- 1 ligne illisible a été ignorée."}},
      {&two, true, {"- 2 personnes,", "- 2 familles,", "- 2 évenements,", "- 2 sources,", "- 2 conservatoires. ",
                    "- 2 textes plus longs que leur champ ont été coupés à sa largeur.",
                    "- 2 caractères que la base ne peut pas contenir ont été remplacés.",
                    "- 2 enregistrements sans numéro ou au numéro déjà pris ont reçu un nouveau numéro.",
                    "- 2 renvois à des enregistrements absents du fichier ont été laissés vides.",
                    "- 2 lignes illisibles ont été ignorées."}},
  };
  for (const auto& c : imports) {
    const QStringList got = ImportSummaryText(*c.report, "/x/a.ged", "a", c.french).split(QLatin1Char('\n'));
    // The list is searched for an equal element and not for a part of one, so each expected text
    // is a complete line. The commas and the space after the repositories' full stop belong to it.
    for (const QString& line : c.lines) EXPECT_TRUE(got.contains(line)) << line.toStdString();
    // Thirteen counts are set: five kinds of records, five kinds of changes and three kinds of
    // things not kept. The filter takes the lines that start with a dash and a digit, so the other
    // lines of the summary do not matter, while a missing or additional count does.
    EXPECT_EQ(got.filter(QRegularExpression(QStringLiteral("^- \\d"))).size(), 13);
  }

  ExportReport e1;
  e1.charsReplaced = e1.pointersLeftOut = e1.eventsAsEven = e1.eventsLeftOut = e1.objectsLeftOut = 1;
  e1.picturesLeftOut = e1.spousesLeftOut = e1.notesLeftOut = e1.familiesMade = 1;
  ExportReport e2 = e1;
  e2.charsReplaced = e2.pointersLeftOut = e2.eventsAsEven = e2.eventsLeftOut = e2.objectsLeftOut = 2;
  e2.picturesLeftOut = e2.spousesLeftOut = e2.notesLeftOut = e2.familiesMade = 2;
  const struct {
    const ExportReport* report;
    bool french;
    QStringList lines;
  } exports[] = {
      {&e1, false, {"- 1 character outside Windows-1252 was written as \"?\".",
                    "- 1 multimedia object that is empty, or of a missing person, was left out.",
                    "- 1 family was made for couple events that had no family."}},
      {&e2, false, {"- 2 characters outside Windows-1252 were written as \"?\".",
                    "- 2 multimedia objects that are empty, or of a missing person, were left out.",
                    "- 2 families were made for couple events that had no family."}},
      {&e1, true, {"- 1 caractère hors du jeu Windows-1252 a été écrit \"?\".",
                   "- 1 objet multimédia vide ou d'une personne absente n'a pas été écrit.",
                   "- 1 famille a été créée pour des événements de couple sans famille."}},
      {&e2, true, {"- 2 caractères hors du jeu Windows-1252 ont été écrits \"?\".",
                   "- 2 objets multimédia vides ou d'une personne absente n'ont pas été écrits.",
                   "- 2 familles ont été créées pour des événements de couple sans famille."}},
  };
  for (const auto& c : exports) {
    const QStringList got = ExportReportText(*c.report, c.french).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Nine counts are set and each gives one line, with nothing else in the text but empty lines.
    // Three of the nine sentences are compared by their wording and the other six by this number
    // alone, so a new remark in the export report has to be added here too.
    EXPECT_EQ(got.size(), 9);
    for (const QString& line : c.lines) EXPECT_TRUE(got.contains(line)) << line.toStdString();
  }
}

}  // namespace
}  // namespace kf::gedcom
