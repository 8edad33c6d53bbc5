// A database written field by field through the table layer, every field of the six tables holding a
// value: exported, checked by the grammar checker and gramps, imported into a new database, and
// compared field by field with what was written.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "GedcomTestUtil.h"
#include "kinfolio/gedcom/format/GedcomImport.h"
#include "platform/db/TableFile.h"
#include "support/TestSupport.h"

namespace kf::gedcom {
namespace {

QVariant T(const QString& s) { return s; }
QVariant N(qint64 n) { return n; }

QString Repeat(const QString& unit, int size) {
  QString s;
  while (s.size() < size) s += unit;
  s.truncate(size);
  if (s.endsWith(QLatin1Char(' '))) s[size - 1] = QLatin1Char('.');
  return s;
}

// The fixture: accents, "@", CR LF in memos, texts as long as their fields, the empty family.
GedcomTables FixtureRows() {
  GedcomTables t;
  const QString place80 = Repeat(QStringLiteral("Saint-Étienne-de-Lugdarès @ Ardèche "), 80);
  const QString memo = QStringLiteral("Première ligne\r\nSeconde @ ligne\r\n\r\n") + Repeat(QStringLiteral("mot "), 300) + u'x';
  // Person 1: every field, with events that agree with the person's own fields.
  t.persons.append(db::Row{
      N(1), T(QStringLiteral("Lefèvre")), T(QStringLiteral("Émile")), T("Dr"), T("Jr"), T("Mimile"), T("M"),
      T("12 Jan 1850"), T(place80), T("3 MAR 1920"), T("Paris"), T("5 MAR 1920"), T(QStringLiteral("Père-Lachaise")),
      T("AFN-1"), T("123-45-6789"), T("REF@1"), N(1), T("5 MAR 2006"), T("Grand, yeux bleus"), T("Ferme"),
      T("1900"), T("Lyon"), T(memo), T("1"), T("jpg"), T("photos/emile.jpg"), T(QStringLiteral("Émile à 20 ans")),
      N(3), N(4)});
  // Person 2: birth, death, burial and residence held by no event row; a source and a picture that
  // no record holds.
  t.persons.append(db::Row{
      N(2), T("Roe"), T("Ann"), T("Mrs"), T("III"), T("Annie"), T("F"), T("1 FEB 1852"), T("Lyon"),
      T("ABT 1930"), T("Nice"), T("1930"), T("Nice"), T("AFN-2"), T("987"), T("R2"), N(0), T("6 MAR 2006"),
      T("Petite"), T("Maison"), T("1910"), T(QStringLiteral("Vénissieux")), T("Note @ Ann"),
      T("Parish book p. 12"), T("png"), T("photos/ann.png"), T("Ann"), N(0), N(0)});
  for (qint64 id : {3, 4, 5}) {
    db::Row p(pf::Count);
    for (int f = 0; f < pf::Count; ++f) p[f] = T(QStringLiteral("x%1").arg(f));
    p[pf::Person_id] = N(id);
    p[pf::Sex] = T(id == 4 ? "F" : "M");
    p[pf::Birth_date] = p[pf::Birth_place] = p[pf::Death_date] = p[pf::Death_place] = QVariant();
    p[pf::Burial_date] = p[pf::Burial_place] = p[pf::Residence] = p[pf::Resid_date] = p[pf::Resid_place] = QVariant();
    p[pf::Form_objet] = p[pf::File_objet] = p[pf::Title_objet] = QVariant();
    p[pf::Source] = T(QStringLiteral("Source of %1").arg(id));
    p[pf::Famc] = p[pf::Father_id] = p[pf::Mother_id] = N(0);
    t.persons.append(p);
  }

  t.families = {db::Row{N(1), N(3), N(4), T(QStringLiteral("Mariés à l'église\r\nde Lyon @ 10h"))},
                db::Row{N(2), N(1), N(2), T("Second family")},
                db::Row{N(0), N(0), N(0), QVariant()}};

  auto ev = [](qint64 person, const char* tag, const QString& date, const QString& place, const QString& note,
               const QString& source, qint64 spouse, const QString& label) {
    return db::Row{N(person), T(tag), T(date), T(place), T(note), T(source), N(spouse), T(label)};
  };
  t.events = {
      ev(1, "BIRT", "12 JAN 1850", place80.left(70), "Né @ la maison\r\nà midi", "1", 0, "Naissance"),
      ev(1, "DEAT", "3 MAR 1920", "Paris", "Mort", "Book@p.3", 0, "Décès"),
      ev(1, "BURI", "5 MAR 1920", QStringLiteral("Père-Lachaise"), "Inhumé", "1", 0, "Inhumation"),
      ev(1, "RESI", "1900", "Lyon", "Résidence", "1", 0, "Ferme"),
      ev(1, "OCCU", "1880", "Lyon", "Métier", "1", 0, "Forgeron"),
      ev(1, "EVEN", "1890", "Lyon", "Service", "2", 0, "Service militaire"),
      ev(1, "BAPL", "1 JAN 1900", "Salt Lake", "Ordonnance", "1", 0, "Label of the baptism"),
      ev(1, "MARR", "10 JUN 1875", "Lyon", "Mariage @ midi", "1", 2, "Religieux"),
      ev(1, "DIVF", "1890", "Lyon", "Demande", "2", 2, "Requête"),
      ev(1, "SLGS", "1 JAN 1901", "Salt Lake", "Scellement", "1", 2, "Label of the sealing"),
      ev(3, "MARR", "1849", "Lyon", "Mariage des parents", "1", 4, "Civil"),
      // A marriage with a spouse but without a family row.
      ev(5, "MARR", "1860", "Nice", "Mariage sans famille", "2", 2, "Civil"),
  };

  const QString note255 = Repeat(QStringLiteral("Légende @ photo "), 255);
  t.multimedia = {db::Row{N(1), T("jpg"), T("photos/emile.jpg"), T(QStringLiteral("Émile à 20 ans")), T(note255)},
                  db::Row{N(1), T("png"), T(Repeat(QStringLiteral("dossier/é"), 96) + ".png"),
                          T(Repeat(QStringLiteral("Titre é "), 100)), T("Note")},
                  // An object without a file: its title and note still go.
                  db::Row{N(2), T("tif"), QVariant(), T("Portrait perdu"), T("Note @ du portrait")}};

  const QString text255 = Repeat(QStringLiteral("Texte @ de la source, "), 255);
  t.sources = {db::Row{N(1), T(Repeat(QStringLiteral("Auteur é "), 100)), T("Publication"), T("1"), T(text255),
                       T("ABBR"), T(QStringLiteral("Registre paroissial de Lyon")), T(memo)},
               db::Row{N(2), T("Author"), T("Publ"), T("AD69 3E"), T("Text"), T("AB"), T("Title 2"), T("Note 2")}};
  t.repositories = {db::Row{N(1), T(QStringLiteral("Archives départementales")),
                            T(Repeat(QStringLiteral("1 rue @ Haute, Lyon "), 255)), T("+33 4 00 00 00 00")}};
  return t;
}

// The fixture as the table layer stores it.
GedcomTables WriteAndReadBack(const GedcomTables& rows, const QString& dir) {
  GedcomTables stored;
  for (LogicalTable t : kAllTables) {
    const QString path = dir + LogicalTableName(t);
    db::CreateParadoxTable(path, TableLayout(t));
    const auto file = db::OpenParadoxTable(path);
    for (const db::Row& r : rows.of(t)) file->insertRow(r);
    stored.of(t) = db::OpenParadoxTable(path)->readAll();
  }
  return stored;
}

QString RowString(const db::Row& r) {
  QStringList f;
  for (const QVariant& v : r) f << (v.isNull() ? QStringLiteral("<null>") : v.toString());
  return f.join(QLatin1Char('|'));
}

QStringList SortedRows(const QVector<db::Row>& rows) {
  QStringList out;
  for (const db::Row& r : rows) out << RowString(r);
  out.sort();
  return out;
}

// gramps's import report without what comes from gramps itself or from this machine: it reads
// "1 CHAR ANSI" as Latin-1 (flagging Windows-1252 letters from 80 to 9F), it cannot import media
// files that are not on this machine, and it names every user tag ("_" tags, which GEDCOM allows)
// that it has no use for.
int GrampsProblems(const QString& err, QStringList* rest) {
  if (err.contains(QLatin1String("GEDCOM import report: No errors detected"))) return 0;
  const auto count = QRegularExpression(QStringLiteral("GEDCOM import report: (\\d+) errors detected")).match(err);
  if (!count.hasMatch()) return -1;
  int ignored = 0;
  const QRegularExpression item(QStringLiteral("^(.*?)\\s+Line\\s+\\d+: (.*)$"));
  for (QString l : err.mid(count.capturedEnd()).split(QLatin1Char('\n'))) {
    const auto m = item.match(l.trimmed());
    if (!m.hasMatch()) continue;
    const QString what = m.captured(1), line = m.captured(2);
    if ((what.startsWith(QLatin1String("Could not import ")) && line.contains(QLatin1String(" OBJE"))) ||
        what.contains(QLatin1String("DEL or C1 control chars")) ||
        (what == QLatin1String("Line ignored as not understood") &&
         QRegularExpression(QStringLiteral("^\\d+ _[A-Z]+")).match(line).hasMatch()))
      ++ignored;
    else
      *rest << l;
  }
  return count.captured(1).toInt() - ignored;
}

TEST(GedcomRoundTrip, EveryFieldOfEveryTableComesBack) {
  kf::test::TempHome home;
  const GedcomTables fixture = WriteAndReadBack(FixtureRows(), home.sub(QStringLiteral("fixture")));
  ASSERT_EQ(fixture.persons.size(), 5);
  // Every field of every table holds a value somewhere in the fixture.
  for (LogicalTable t : kAllTables) {
    for (int f = 0; f < TableLayout(t).fields.size(); ++f) {
      bool held = false;
      for (const db::Row& r : fixture.of(t)) held |= !r[f].isNull() && !r[f].toString().isEmpty();
      EXPECT_TRUE(held) << LogicalTableName(t).toStdString() << " " << TableLayout(t).fields[f].name.toStdString();
    }
  }

  const ExportResult exported = WriteGedcom(fixture, test::TestExportOptions());
  ASSERT_FALSE(exported.bytes.isEmpty());
  // All went; the one family made for the couple without family row is said.
  EXPECT_EQ(ExportReportText(exported.report, false),
            QStringLiteral("\n- 1 family was made for couple events that had no family."));
  const QString gedPath = home.path() + QStringLiteral("fixture.ged");
  ASSERT_TRUE(home.writeFile(QStringLiteral("fixture.ged"), exported.bytes));

  const NewDatabaseImport back =
      ImportGedcomIntoNewDatabase(exported.bytes, kf::test::BuildProgramDir(), home.sub(QStringLiteral("dbs")),
                                  QStringLiteral("Back"));
  ASSERT_TRUE(back.ok) << back.errorEn.toStdString() << back.report.errorEn.toStdString();
  EXPECT_EQ(back.report.charsReplaced, 0);
  EXPECT_EQ(back.report.missingPointers, 0);
  GedcomTables got;
  const LogicalTable fileOrder[] = {LogicalTable::Families, LogicalTable::Persons,  LogicalTable::Events,
                                    LogicalTable::Multimedia, LogicalTable::Sources, LogicalTable::Repositories};
  for (int i = 0; i < 6; ++i)
    got.of(fileOrder[i]) = db::OpenParadoxTable(home.path() + QStringLiteral("dbs/") + back.files.tableNames[i])->readAll();

  // What comes back differently, each for a reason of GEDCOM:
  GedcomTables want = fixture;
  // 1. A line break in a memo is a CONT line, which does not say CR LF: it comes back as LF.
  const std::pair<LogicalTable, int> memos[] = {{LogicalTable::Persons, pf::Note}, {LogicalTable::Families, ff::Note},
                                                {LogicalTable::Events, ef::Note}, {LogicalTable::Sources, sf::Note}};
  for (const auto& [table, field] : memos)
    for (db::Row& r : want.of(table))
      if (!r[field].isNull()) r[field] = r[field].toString().replace(QLatin1String("\r\n"), QLatin1String("\n"));
  // 2. GEDCOM holds a person's birth, death, burial and residence only as events: the fields of
  //    person 2, which no event row held, come back with their events.
  want.events.append(db::Row{N(2), T("BIRT"), T("1 FEB 1852"), T("Lyon"), {}, {}, N(0), {}});
  want.events.append(db::Row{N(2), T("DEAT"), T("ABT 1930"), T("Nice"), {}, {}, N(0), {}});
  want.events.append(db::Row{N(2), T("BURI"), T("1930"), T("Nice"), {}, {}, N(0), {}});
  want.events.append(db::Row{N(2), T("RESI"), T("1910"), T(QStringLiteral("Vénissieux")), {}, {}, N(0), T("Maison")});
  // 3. A person's picture is one of the person's objects: person 2's comes back as an object too.
  want.multimedia.append(db::Row{N(2), T("png"), T("photos/ann.png"), T("Ann"), {}});
  // 4. A couple is a family record: the marriage of 5 and 2 comes back with the family made for it.
  want.families.append(db::Row{N(3), N(5), N(2), {}});

  for (LogicalTable t : kAllTables) {
    SCOPED_TRACE(LogicalTableName(t).toStdString());
    const QStringList a = SortedRows(got.of(t)), b = SortedRows(want.of(t));
    EXPECT_EQ(a.size(), b.size());
    for (int i = 0; i < qMin(a.size(), b.size()); ++i) EXPECT_EQ(a[i].toStdString(), b[i].toStdString());
  }

  // The file is GEDCOM 5.5 for the grammar checker and for gramps.
  if (kf::test::HaveCommand(QStringLiteral("perl"))) {
    QProcess lint;
    lint.start(QStringLiteral("perl"), {kf::test::ToolsDir() + QStringLiteral("gedlint.pl"), gedPath, QStringLiteral("5.5")});
    ASSERT_TRUE(lint.waitForFinished(120000));
    const QString out = QString::fromUtf8(lint.readAllStandardOutput() + lint.readAllStandardError());
    EXPECT_EQ(lint.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QLatin1String("0 warnings"))) << out.toStdString();
  }
  if (!kf::test::HaveCommand(QStringLiteral("gramps"))) GTEST_SKIP() << "gramps is not installed";
  QProcess gramps;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), home.sub(QStringLiteral("gramps")));
  env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
  gramps.setProcessEnvironment(env);
  gramps.start(QStringLiteral("gramps"), {QStringLiteral("-y"), QStringLiteral("-i"), gedPath, QStringLiteral("-e"),
                                          home.path() + QStringLiteral("gramps.ged")});
  ASSERT_TRUE(gramps.waitForFinished(300000));
  QStringList rest;
  EXPECT_EQ(GrampsProblems(QString::fromUtf8(gramps.readAllStandardError()), &rest), 0) << rest.join('\n').toStdString();
}

}  // namespace
}  // namespace kf::gedcom
