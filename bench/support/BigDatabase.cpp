/*
 * Generates family databases of a chosen size from a seeded random generator and hands them to the
 * benchmarks. The six tables are built one after another in memory and each is written in one
 * batch; ids run from 1 without gaps, so a reference is simply a number drawn within the other
 * table's count. The draws all come from one sequence, so adding or moving one changes the data
 * drawn after it. Databases are cached by size for the process, and a run that modifies its tables
 * works on a copy.
 */
#include "bench/support/BigDatabase.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>

#include <map>
#include <memory>

#include "kinfolio/app/common/TableLayouts.h"
#include "platform/db/TableFile.h"

namespace kf::bench {
namespace {

const QStringList kSurnames{"Martin", "Bernard", "Dubois", "Thomas", "Robert", "Richard", "Petit", "Durand",
                            "Leroy", "Moreau", "Simon", "Laurent", "Lefèvre", "Michel", "Garcia", "David",
                            "Bertrand", "Roux", "Vincent", "Fournier", "Morel", "Girard", "André", "Lefebvre",
                            "Mercier", "Dupont", "Lambert", "Bonnet", "François", "Martinez", "Smith", "Jones",
                            "Williams", "Brown", "Taylor", "Wilson", "Évrard", "Müller", "O'Brien", "Nguyen"};
const QStringList kGiven{"Jean", "Marie", "Pierre", "Jeanne", "Louis", "Anne", "François", "Catherine",
                         "Jacques", "Marguerite", "Émile", "Hélène", "Joseph", "Françoise", "Antoine", "Élise",
                         "Charles", "Madeleine", "Henri", "Louise", "John", "Mary", "William", "Elizabeth"};
const QStringList kPlaces{"Paris, Seine, France", "Lyon, Rhône, France", "Marseille, Bouches-du-Rhône, France",
                          "Besançon, Doubs, France", "Nancy, Meurthe-et-Moselle, France", "Québec, Canada",
                          "Genève, Suisse", "Liège, Belgique", "London, England", "Boston, Massachusetts, USA",
                          "Saint-Étienne, Loire, France", "Nîmes, Gard, France"};
const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
// The event loop draws its index with upTo(8), so a change in the length of this list must be made
// there as well.
const char* const kEvents[] = {"BIRT", "DEAT", "BURI", "BAPM", "OCCU", "RESI", "CENS", "MARR"};

class Gen {
 public:
  explicit Gen(unsigned seed) : rng_(seed) {}
  // Gives 0 to n - 1, so n must be positive; callers add 1 where they need an id.
  int upTo(int n) { return int(rng_.bounded(quint32(n))); }
  const QString& pick(const QStringList& l) { return l[upTo(int(l.size()))]; }
  // One date in six is a bare year, one in six an approximate one, the rest are full dates. Days
  // stop at 28 so that they exist in every month.
  QString date(int year) {
    switch (upTo(6)) {
      case 0: return QString::number(year);
      case 1: return QStringLiteral("ABT %1").arg(year);
      default: return QStringLiteral("%1 %2 %3").arg(upTo(28) + 1).arg(QLatin1String(kMonths[upTo(12)])).arg(year);
    }
  }
  // Gives a null value unless the draw falls below percent, so 30 fills about 30 notes in 100. A
  // note has 5 to 64 words, but one in ten draws from the wider range of 5 to 404. Every twelfth
  // word ends a sentence and a line.
  QVariant note(int percent) {
    if (upTo(100) >= percent) return {};
    QString t;
    const int words = 5 + upTo(upTo(10) == 0 ? 400 : 60);
    for (int i = 0; i < words; ++i) t += pick(kGiven) + (i % 12 == 11 ? QStringLiteral(".\r\n") : QStringLiteral(" "));
    return t;
  }

 private:
  QRandomGenerator rng_;
};

// Values go in by position, so each row must follow the field order of the table's layout.
void Fill(const QString& path, LogicalTable t, const QVector<db::Row>& rows) {
  db::CreateParadoxTable(path, TableLayout(t));
  auto table = db::OpenParadoxTable(path);
  table->beginBatch();
  for (const db::Row& r : rows) table->insertRow(r);
  table->commitBatch();
}

}  // namespace

BigDatabase MakeBigDatabase(const QString& folder, const QString& name, int persons, unsigned seed) {
  Gen g(seed);
  BigDatabase d{folder, name, persons};
  // The minimum of 1 keeps the later draws over these counts valid for small databases: 50 persons
  // give 11 families, 1 source and 1 repository. Multimedia may be 0, as nothing draws from it.
  d.families = std::max(1, persons * 22 / 100);
  d.sources = std::max(1, persons / 100);
  d.repositories = std::max(1, persons / 1000);
  d.multimedia = persons / 20;
  QFile descriptor(folder + name + QStringLiteral(".kfo"));
  descriptor.open(QIODevice::WriteOnly);
  descriptor.close();

  // Families: husbands and wives among the persons; children point to them through Famc.
  QVector<db::Row> families;
  // Both partners are drawn independently from 1 to persons, so the ids exist, but one person may
  // appear in several families.
  for (int f = 1; f <= d.families; ++f)
    families.append({qint64(f), qint64(g.upTo(persons) + 1), qint64(g.upTo(persons) + 1), g.note(10)});
  Fill(d.tablePath(QStringLiteral("_F")), LogicalTable::Families, families);

  QVector<db::Row> people;
  people.reserve(persons);
  for (int p = 1; p <= persons; ++p) {
    const int born = 1600 + g.upTo(400);
    // Eight persons in ten get a parent family; 0 stands for none.
    const qint64 famc = g.upTo(10) < 8 ? g.upTo(d.families) + 1 : 0;
    // Family id f sits at index f - 1. Without a family the row is empty, so its fields may be
    // read only when famc is not 0.
    const db::Row& fam = famc ? families[int(famc - 1)] : db::Row{};
    // The last two values repeat the partners of the parent family, which keeps each person's
    // parents in agreement with the families table. The later dates lie 60 and 61 years after the
    // birth year, so a person born in 1700 gets 1760 and, one time in three, 1761.
    people.append({qint64(p), g.pick(kSurnames).toUpper(), g.pick(kGiven) + QLatin1Char(' ') + g.pick(kGiven),
                   QVariant(), g.upTo(20) == 0 ? QVariant(QStringLiteral("Jr")) : QVariant(), QVariant(),
                   QString(QLatin1Char(g.upTo(2) ? 'M' : 'F')), g.date(born), g.pick(kPlaces), g.date(born + 60),
                   g.pick(kPlaces), g.upTo(3) == 0 ? QVariant(g.date(born + 61)) : QVariant(),
                   g.upTo(3) == 0 ? QVariant(g.pick(kPlaces)) : QVariant(), QVariant(), QVariant(),
                   QString::number(p), famc ? QVariant(famc) : QVariant(qint64(0)), QStringLiteral("12 MAR 2024"),
                   QVariant(), QVariant(), QVariant(), QVariant(), g.note(30),
                   QString::number(g.upTo(d.sources) + 1), QVariant(), QVariant(), QVariant(),
                   famc ? fam[1] : QVariant(qint64(0)), famc ? fam[2] : QVariant(qint64(0))});
  }
  Fill(d.tablePath(QStringLiteral("_P")), LogicalTable::Persons, people);
  // Drops the person rows before the events, twice as many, are built, to hold down memory at
  // large sizes.
  people.clear();

  QVector<db::Row> events;
  for (int p = 1; p <= persons; ++p) {
    for (int k = 0; k < 2; ++k) {
      const char* tag = kEvents[g.upTo(8)];
      const bool couple = QLatin1String(tag) == QLatin1String("MARR");
      // Only a MARR event carries a partner id; the others leave that field null.
      events.append({qint64(p), QString::fromLatin1(tag), g.date(1600 + g.upTo(420)), g.pick(kPlaces), g.note(15),
                     QString::number(g.upTo(d.sources) + 1), couple ? QVariant(qint64(g.upTo(persons) + 1)) : QVariant(),
                     QVariant()});
    }
  }
  d.events = int(events.size());
  Fill(d.tablePath(QStringLiteral("_E")), LogicalTable::Events, events);
  events.clear();

  QVector<db::Row> media;
  for (int m = 0; m < d.multimedia; ++m)
    media.append({qint64(g.upTo(persons) + 1), QStringLiteral("jpeg"), QStringLiteral("/home/user/photos/%1.jpg").arg(m),
                  QStringLiteral("Photo %1").arg(m), QVariant()});
  Fill(d.tablePath(QStringLiteral("_M")), LogicalTable::Multimedia, media);

  QVector<db::Row> sources;
  // Source ids cover 1 to d.sources, the range from which persons and events drew their
  // references, which are stored as text.
  for (int s = 1; s <= d.sources; ++s)
    sources.append({qint64(s), g.pick(kSurnames), QStringLiteral("Registre paroissial %1").arg(s),
                    QString::number(g.upTo(d.repositories) + 1), QVariant(), QStringLiteral("RP%1").arg(s),
                    QStringLiteral("Baptêmes, mariages, sépultures %1").arg(1600 + g.upTo(400)), g.note(40)});
  Fill(d.tablePath(QStringLiteral("_S")), LogicalTable::Sources, sources);

  QVector<db::Row> repos;
  for (int r = 1; r <= d.repositories; ++r)
    repos.append({qint64(r), QStringLiteral("Archives départementales %1").arg(r),
                  QStringLiteral("%1 rue de la République, %2").arg(r).arg(g.pick(kPlaces)), QStringLiteral("03 81 00 00 00")});
  Fill(d.tablePath(QStringLiteral("_R")), LogicalTable::Repositories, repos);
  return d;
}

// The fallback deletes its folder when destroyed, so it must outlive all use of the returned path.
// The closing slash lets callers append file names directly.
QString DataFolder(const QTemporaryDir& fallback) {
  return qEnvironmentVariableIsSet("KF_BENCH_DIR") ? qEnvironmentVariable("KF_BENCH_DIR") + u'/' : fallback.path() + u'/';
}

const BigDatabase& SharedBigDatabase(int persons) {
  // Each entry owns the temporary folder beside the description, so the files last as long as the
  // cache. Map entries do not move on insertion, so references returned earlier stay valid.
  static std::map<int, std::pair<std::unique_ptr<QTemporaryDir>, BigDatabase>> cache;
  auto it = cache.find(persons);
  if (it == cache.end()) {
    auto dir = std::make_unique<QTemporaryDir>();
    const QString folder = DataFolder(*dir);
    const QString name = QStringLiteral("Big%1").arg(persons);
    BigDatabase db{folder, name, persons};
    // A database already on disk is taken as it is, with only folder, name and persons filled in
    // here; the other counts are set when it is generated.
    if (!QFile::exists(db.descriptor())) db = MakeBigDatabase(folder, name, persons);
    it = cache.emplace(persons, std::make_pair(std::move(dir), db)).first;
  }
  return it->second.second;
}

// The folder must end with a slash, since file names are appended to it directly.
QString FreshCopy(const BigDatabase& db, const QString& folder) {
  QDir().mkpath(folder);
  for (const QString& f : QDir(db.folder).entryList({db.name + u'*'}, QDir::Files)) {
    // QFile::copy does not overwrite, so the file of an earlier run has to go first for the copy
    // to start from the original data.
    QFile::remove(folder + f);
    QFile::copy(db.folder + f, folder + f);
  }
  return folder + db.name + QStringLiteral(".kfo");
}

}  // namespace kf::bench
