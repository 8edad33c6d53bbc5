// The conversion's quick paths give what the plain ones give: the base read as cells against the base
// read as values, and the tables written row by row as they are made against the tables made whole
// and then written, with threads and with every thread start refused.
#include <QDir>
#include <QFile>

#include "QuickEntryFixture.h"
#include "kinquick/QuickEntryConversion.h"
#include "platform/db/Session.h"
#include "platform/system/Threads.h"

namespace kf::kinquick::test {
namespace {

// A base of every kind of row: ids out of order, at the edges of the id range and blank, all sexes
// and blank, accents of both languages and the euro sign, texts of the fields' full length, empty
// texts, extreme and partial dates, couples entered from one side or both, one parent or two. With
// `badLinks`, some links name the row itself or a missing id.
QVector<db::Row> VariedBase(int n, bool badLinks) {
  QVector<db::Row> base;
  const char* const sexes[] = {"M", "F", "", "?", "f"};
  const char* const dates[] = {"1 JAN 0001", "31 DEC 9999", "ABT 1850", "1er février 1790", "vers 1700", "", "BET 1800 AND 1810"};
  const char* const places[] = {"Genève", "Saint-Étienne", "Köln", "Zürich", "", "Crèvecœur", "Ærøskøbing", "€"};
  auto idOf = [&](int i) -> qint64 { return i == n ? 2147483647 : qint64((i * 37) % (n + 11)) + 1; };
  auto link = [&](int i) -> qint64 { return i == 5 ? 0 : idOf(i); };  // the row without id cannot be named
  for (int i = 1; i <= n; ++i) {
    const qint64 id = i == 5 ? 0 : idOf(i);  // one row without id
    const qint64 father = i > 3 && i % 3 ? link(i - 2) : 0, mother = i > 5 && i % 4 ? link(i - 3) : 0;
    const qint64 spouse = i % 6 == 1 && i < n ? link(i + 1) : i == 8 ? link(n) : 0;
    db::Row r = BaseRow(id, i % 9 ? QString::fromUtf8("Éçœ%1").arg(i % 17) : QString(), QStringLiteral("G%1").arg(i % 5),
                        QString::fromLatin1(sexes[i % 5]), father, mother, spouse);
    r[Date_naiss] = QString::fromUtf8(dates[i % 7]);
    r[Lieu_naiss] = QString::fromUtf8(places[i % 8]);
    if (i % 10 == 0) r[Nom] = QString(30, QChar(u'ÿ'));
    if (i % 12 == 0) r[Prenom] = QString(50, QChar(u'a'));
    if (i % 14 == 0) r[Note] = QString(255, QChar(u'é'));
    if (i % 11 == 0) r[Note_mar] = QStringLiteral("noce « civile »");
    if (i % 7 == 0) r[Lieu_deces] = QString::fromUtf8(places[(i / 7) % 8]);
    if (i % 13 == 0) r[Date_inhum] = QString();  // empty, not null
    if (i % 15 == 0) r[Note_inhum] = QStringLiteral("  spaces  ");
    if (i % 16 == 0) r[Date_mar] = QStringLiteral("1850"), r[Lieu_mar] = QStringLiteral("O'Brien \"x\"");
    base << r;
  }
  if (badLinks) {
    base[3][Id_pere] = base[3][Id_perso];  // the row itself
    base[4][Id_mere] = qint64(999999);     // no row
    base[6][Id_epoux] = qint64(1000000);
  }
  return base;
}

class ConversionPaths : public ProgramFolderTest {
 protected:
  // The rows in a quick-entry table of the session, as Kinquick holds its base.
  void Attach(const QVector<db::Row>& rows) {
    const QString path = home->sub(QStringLiteral("bases")) + QStringLiteral("Kinqik1");
    QFile::remove(path + ".db");
    QFile::remove(path + ".px");
    QFile::remove(path + ".mb");
    db::CreateParadoxTable(path, QuickEntryLayout());
    auto file = db::OpenParadoxTable(path);
    file->beginBatch();
    for (const db::Row& r : rows) file->insertRow(r);
    file->commitBatch();
    if (session.IsAttached("Kinqik1")) session.Detach("Kinqik1");
    session.Attach("Kinqik1", path);
  }
  // The rows as the conversion used to read them: one value per cell.
  QVector<db::Row> RowsAsValues() {
    QVector<int> all;
    for (int i = 0; i < kQuickEntryFieldCount; ++i) all << i;
    QVector<db::Row> rows;
    session.ScanRows("Kinqik1", all, [&](qint64, const db::Row& values) { rows.push_back(values); });
    return rows;
  }
  // The bytes of the persons, events and families files of a database.
  static QMap<QString, QByteArray> TableBytes(const QString& folder, const QString& name) {
    QMap<QString, QByteArray> out;
    for (const char* suffix : {"_P", "_E", "_F"})
      for (const char* ext : {".db", ".px", ".mb"}) {
        QFile f(folder + name + suffix + ext);
        if (f.open(QIODevice::ReadOnly)) out.insert(QString::fromLatin1(suffix) + ext, f.readAll());
      }
    return out;
  }
  // The tables made whole, then written one after the other.
  QMap<QString, QByteArray> WrittenWhole(const ConvertedTables& t, const QString& name) {
    const QString folder = home->sub(QStringLiteral("whole"));
    DatabaseFileSet files;
    EXPECT_TRUE(CreateDatabaseFiles(programDir, folder, name, files).ok());
    const std::pair<const char*, const QVector<db::Row>*> tables[] = {{"_P", &t.persons}, {"_E", &t.events}, {"_F", &t.families}};
    for (const auto& [suffix, rows] : tables) {
      auto file = db::OpenParadoxTable(folder + name + suffix);
      auto loader = file->replaceRows();
      for (const db::Row& r : *rows) loader->append(r);
      loader->commit();
    }
    return TableBytes(folder, name);
  }

  db::Session session;
};

TEST_F(ConversionPaths, TheCellsReadGiveTheTablesAndLinksOfTheValuesRead) {
  for (const bool badLinks : {false, true}) {
    SCOPED_TRACE(badLinks);
    Attach(VariedBase(400, badLinks));
    const QVector<db::Row> values = RowsAsValues();
    const QuickEntryBase cells = ReadQuickEntryBase(session, "Kinqik1");
    ASSERT_EQ(cells.size(), 400);
    ASSERT_EQ(values.size(), 400);
    const ConvertedTables plain = ConvertQuickEntryRows(values, 1), quick = ConvertQuickEntryRows(cells, 1);
    ASSERT_GT(plain.families.size(), 50);
    ASSERT_GT(plain.events.size(), 400);
    EXPECT_EQ(quick.persons, plain.persons);
    EXPECT_EQ(quick.events, plain.events);
    EXPECT_EQ(quick.families, plain.families);
    const QVector<LinkProblem> plainLinks = FindBadLinks(values), quickLinks = FindBadLinks(cells);
    EXPECT_EQ(plainLinks.size(), badLinks ? 3 : 0);
    ASSERT_EQ(quickLinks.size(), plainLinks.size());
    for (int i = 0; i < plainLinks.size(); ++i) {
      EXPECT_EQ(quickLinks[i].personId, plainLinks[i].personId);
      EXPECT_EQ(quickLinks[i].field, plainLinks[i].field);
      EXPECT_EQ(quickLinks[i].target, plainLinks[i].target);
    }
  }
}

TEST_F(ConversionPaths, TablesWrittenAsTheyAreMadeAreTheTablesMadeWhole) {
  Attach(VariedBase(600, false));
  const QMap<QString, QByteArray> whole = WrittenWhole(ConvertQuickEntryRows(RowsAsValues(), 1), "Varied");
  ASSERT_TRUE(whole.contains("_P.db") && whole.contains("_E.db") && whole.contains("_F.db"));
  struct Case {
    const char* name;
    int threadStarts;  // -1: no limit
  } cases[] = {{"Threads", -1}, {"NoThread", 0}, {"OneThread", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<ScopedThreadStartLimit> limit;
    if (c.threadStarts >= 0) limit = std::make_unique<ScopedThreadStartLimit>(c.threadStarts);
    const QString folder = home->sub(QString::fromLatin1(c.name));
    const ConversionResult r = ConvertBaseToDatabase(ReadQuickEntryBase(session, "Kinqik1"), "Varied", programDir, folder);
    ASSERT_EQ(r.status, ConversionResult::Created) << r.detail.toStdString();
    EXPECT_EQ(r.persons, 600);
    if (limit) {
      EXPECT_GT(limit->refused(), 0);
    }
    const QMap<QString, QByteArray> written = TableBytes(folder, "Varied");
    EXPECT_EQ(written.keys(), whole.keys());
    for (auto it = whole.begin(); it != whole.end(); ++it) EXPECT_TRUE(written.value(it.key()) == it.value()) << it.key().toStdString();
  }
}

// The table's name enters the SQL text as a name whatever it holds: a base attached under a name
// made of SQL reads as under its plain name, and changes nothing.
TEST_F(ConversionPaths, ATableNameMadeOfSqlStaysAName) {
  Attach(VariedBase(20, false));
  const QString hostile = QStringLiteral("Kinqik1\"; DELETE FROM \"Kinqik1");
  session.Attach(hostile, session.AttachedPath("Kinqik1"));
  const ConvertedTables plain = ConvertQuickEntryRows(ReadQuickEntryBase(session, "Kinqik1"), 1);
  const ConvertedTables named = ConvertQuickEntryRows(ReadQuickEntryBase(session, hostile), 1);
  EXPECT_EQ(named.persons.size(), 20);
  EXPECT_EQ(named.persons, plain.persons);
  EXPECT_EQ(named.events, plain.events);
  EXPECT_EQ(ReadQuickEntryBase(session, "Kinqik1").size(), 20);
}

}  // namespace
}  // namespace kf::kinquick::test
