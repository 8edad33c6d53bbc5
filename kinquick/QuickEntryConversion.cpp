#include "kinquick/QuickEntryConversion.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <functional>
#include <thread>
#include <vector>

#include "kinfolio/app/common/DatabaseFiles.h"
#include "kinfolio/app/common/DatabaseStaging.h"
#include "kinfolio/app/common/PersonCapacity.h"
#include "platform/db/DataSet.h"
#include "kinfolio/app/common/TableLayouts.h"
#include "platform/system/FileOps.h"
#include "platform/system/Threads.h"

namespace kf::kinquick {
namespace {

qint64 IdOf(const QVariant& v) { return v.isNull() ? 0 : qint64(db::ValueAsInteger(v)); }

// A text field's value, null when it is empty.
QVariant Text(const QVariant& v) {
  if (v.isNull()) return QVariant();
  if (v.typeId() == QMetaType::QString) return static_cast<const QString*>(v.constData())->isEmpty() ? QVariant() : v;
  const QString s = v.toString();
  return s.isEmpty() ? QVariant() : QVariant(s);
}

bool AnyText(const db::Row& r, std::initializer_list<QuickEntryField> fields) {
  for (QuickEntryField f : fields)
    if (!Text(r[f]).isNull()) return true;
  return false;
}

// A base row with its id; rows without an id take the ids after the highest.
struct OrderedRow {
  qint64 id;
  const db::Row* row;
};
std::vector<OrderedRow> InIdOrder(const QVector<db::Row>& base) {
  std::vector<OrderedRow> rows;
  rows.reserve(size_t(base.size()));
  qint64 top = 0;
  for (const db::Row& r : base) {
    if (r.size() < kQuickEntryFieldCount) continue;
    const qint64 id = IdOf(r[Id_perso]);
    rows.push_back({id, &r});
    top = std::max(top, id);
  }
  for (OrderedRow& r : rows)
    if (r.id <= 0) r.id = ++top;
  std::stable_sort(rows.begin(), rows.end(), [](const OrderedRow& a, const OrderedRow& b) { return a.id < b.id; });
  return rows;
}

using PairKey = QPair<qint64, qint64>;
PairKey Unordered(qint64 a, qint64 b) { return a < b ? PairKey(a, b) : PairKey(b, a); }

}  // namespace

ConvertedTables ConvertQuickEntryRows(const QVector<db::Row>& base) {
  const int parts = base.size() < 20000 ? 1 : std::clamp(int(std::thread::hardware_concurrency()), 1, 4);
  return ConvertQuickEntryRows(base, parts);
}

ConvertedTables ConvertQuickEntryRows(const QVector<db::Row>& base, int parts) {
  const std::vector<OrderedRow> rows = InIdOrder(base);
  const db::TableSchema& P = TableLayout(LogicalTable::Persons);
  const db::TableSchema& E = TableLayout(LogicalTable::Events);
  const db::TableSchema& F = TableLayout(LogicalTable::Families);
  const int pId = P.indexOf("Person_id"), pSurname = P.indexOf("Surname"), pGiven = P.indexOf("Given"),
            pSex = P.indexOf("Sex"), pNote = P.indexOf("Note"), pFather = P.indexOf("Father_id"),
            pMother = P.indexOf("Mother_id"), pBirthDate = P.indexOf("Birth_date"),
            pBirthPlace = P.indexOf("Birth_place"), pDeathDate = P.indexOf("Death_date"),
            pDeathPlace = P.indexOf("Death_place"), pFamc = P.indexOf("Famc");
  const int eId = E.indexOf("Person_id"), eEvent = E.indexOf("Event"), eDate = E.indexOf("Date_ev"),
            ePlace = E.indexOf("Place"), eSpouse = E.indexOf("Spouse"), eLibelle = E.indexOf("Libelle");

  ConvertedTables out;
  QHash<qint64, QString> sexOf;
  sexOf.reserve(qsizetype(rows.size()));
  for (const OrderedRow& o : rows) sexOf.insert(o.id, (*o.row)[Sexe].toString());

  struct Marriage {
    qint64 holder, spouse;
  };
  // The persons and their events are made in parts of the ordered rows side by side, each part
  // into its own lists, which are then joined in order.
  struct Part {
    QVector<db::Row> persons, events;
    QVector<Marriage> marriages;
  };
  parts = std::clamp(parts, 1, std::max(1, int(rows.size())));
  std::vector<Part> made(static_cast<size_t>(parts));
  ForkJoin(parts, [&](int k) {
    Part& part = made[size_t(k)];
    const size_t from = rows.size() * size_t(k) / size_t(parts), to = rows.size() * size_t(k + 1) / size_t(parts);
    part.persons.reserve(qsizetype(to - from));
    for (size_t i = from; i < to; ++i) {
      const OrderedRow& o = rows[i];
      const db::Row& r = *o.row;
      const qint64 id = o.id;
      db::Row p(P.fields.size());
      p[pId] = id;
      p[pSurname] = Text(r[Nom]);
      p[pGiven] = Text(r[Prenom]);
      const QString sex = r[Sexe].toString();
      p[pSex] = sex.isEmpty() ? QStringLiteral("?") : sex;
      p[pNote] = Text(r[Note]);
      p[pFather] = IdOf(r[Id_pere]);
      p[pMother] = IdOf(r[Id_mere]);
      p[pBirthDate] = Text(r[Date_naiss]);
      p[pBirthPlace] = Text(r[Lieu_naiss]);
      p[pDeathDate] = Text(r[Date_deces]);
      p[pDeathPlace] = Text(r[Lieu_deces]);
      part.persons.push_back(p);

      auto event = [&](const char* tag, QuickEntryField date, QuickEntryField place, QuickEntryField note,
                       bool spouse) {
        db::Row e(E.fields.size());
        e[eId] = id;
        e[eEvent] = QString::fromLatin1(tag);
        e[eDate] = Text(r[date]);
        e[ePlace] = Text(r[place]);
        e[eLibelle] = Text(r[note]);
        if (spouse) e[eSpouse] = IdOf(r[Id_epoux]);
        part.events.push_back(e);
      };
      if (AnyText(r, {Date_naiss, Lieu_naiss, Note_naiss})) event("BIRT", Date_naiss, Lieu_naiss, Note_naiss, false);
      if (AnyText(r, {Date_mar, Lieu_mar, Note_mar}) || IdOf(r[Id_epoux]) > 0) {
        event("MARR", Date_mar, Lieu_mar, Note_mar, true);
        part.marriages.push_back({id, IdOf(r[Id_epoux])});
      }
      if (AnyText(r, {Date_deces, Lieu_deces, Note_deces})) event("DEAT", Date_deces, Lieu_deces, Note_deces, false);
      if (AnyText(r, {Date_inhum, Lieu_inhum, Note_inhum})) event("BURI", Date_inhum, Lieu_inhum, Note_inhum, false);
    }
  });
  QVector<Marriage> marriages;
  qsizetype personCount = 0, eventCount = 0;
  for (const Part& part : made) personCount += part.persons.size(), eventCount += part.events.size();
  out.persons.reserve(personCount);
  out.events.reserve(eventCount);
  for (Part& part : made) {
    out.persons += std::move(part.persons);
    out.events += std::move(part.events);
    marriages += std::move(part.marriages);
  }

  QHash<PairKey, qint64> familyOf;
  auto addFamily = [&](qint64 husband, qint64 wife) {
    const PairKey key = Unordered(husband, wife);
    if (familyOf.contains(key)) return;
    const qint64 id = qint64(out.families.size()) + 1;
    familyOf.insert(key, id);
    db::Row f(F.fields.size());
    f[0] = id;
    f[1] = husband;
    f[2] = wife;
    out.families.push_back(f);
  };
  for (const Marriage& m : marriages) {
    const bool holderIsWoman = sexOf.value(m.holder) == QLatin1String("F");
    const bool spouseIsWoman = sexOf.value(m.spouse) == QLatin1String("F");
    if (holderIsWoman && !spouseIsWoman)
      addFamily(m.spouse, m.holder);
    else
      addFamily(m.holder, m.spouse);
  }
  for (const db::Row& p : std::as_const(out.persons)) {
    const qint64 f = p[pFather].toLongLong(), m = p[pMother].toLongLong();
    if (f > 0 || m > 0) addFamily(f, m);
  }
  db::Row empty(F.fields.size());
  empty[0] = qint64(0);
  empty[1] = qint64(0);
  empty[2] = qint64(0);
  out.families.push_back(empty);

  for (db::Row& p : out.persons) {
    const qint64 f = p[pFather].toLongLong(), m = p[pMother].toLongLong();
    p[pFamc] = f > 0 || m > 0 ? familyOf.value(Unordered(f, m)) : qint64(0);
  }
  return out;
}

QVector<LinkProblem> FindBadLinks(const QVector<db::Row>& base) {
  QSet<qint64> ids;
  for (const db::Row& r : base)
    if (r.size() > Id_perso) ids.insert(IdOf(r[Id_perso]));
  QVector<LinkProblem> out;
  for (const db::Row& r : base) {
    if (r.size() < kQuickEntryFieldCount) continue;
    const qint64 id = IdOf(r[Id_perso]);
    for (QuickEntryField f : {Id_pere, Id_mere, Id_epoux}) {
      const qint64 target = IdOf(r[f]);
      if (target > 0 && (target == id || !ids.contains(target))) out.push_back({id, f, target});
    }
  }
  return out;
}

ConversionResult ConvertBaseToDatabase(const QVector<db::Row>& base, const QString& typedName,
                                       const QString& programDir, const QString& databasesDir) {
  ConversionResult r;
  r.name = NormalizeDatabaseName(typedName);
  r.basePath = databasesDir + r.name;
  // The letter rule applies to the name that the files will carry.
  if (!DatabaseNameStartsWithLetter(r.name)) {
    r.status = ConversionResult::BadFirstLetter;
    return r;
  }
  if (!IsUsableDatabaseName(r.name, &r.detail)) {
    r.status = ConversionResult::UnusableName;
    return r;
  }
  for (const db::Row& row : base) r.persons += row.size() >= kQuickEntryFieldCount ? 1 : 0;
  if (ExceedsPersonCapacity(r.persons)) {
    r.status = ConversionResult::TooManyPersons;
    return r;
  }
  // The links are checked while the tables are built (both only read the base); tables built from
  // a base with bad links are dropped.
  ConvertedTables tables;
  ForkJoin(2, [&](int task) {
    if (task == 0)
      r.problems = FindBadLinks(base);
    else
      tables = ConvertQuickEntryRows(base);
  });
  if (!r.problems.isEmpty()) {
    r.status = ConversionResult::BadLinks;
    return r;
  }

  // Built out of sight and put in place whole: a killed conversion leaves no database that can be opened.
  CreateResult created;
  const StagedBuild staged = BuildStagedDatabase(databasesDir, r.name, [&](const QString& staging) {
    DatabaseFileSet files;
    created = CreateDatabaseFiles(programDir, staging, r.name, files);
    if (!created.ok()) return false;
    // The three tables are written side by side, each into its own files; a failure of any of them
    // leaves no database.
    struct Target {
      const char* suffix;
      QVector<db::Row>* rows;
      QString error;
    };
    Target targets[] = {{"_P.db", &tables.persons, {}}, {"_E.db", &tables.events, {}}, {"_F.db", &tables.families, {}}};
    const QString base = staging + r.name;
    ForkJoin(int(std::size(targets)), [&](int i) {
      Target& t = targets[i];
      try {
        auto file = db::OpenParadoxTable(base + QLatin1String(t.suffix));
        auto loader = file->replaceRows();
        for (const db::Row& row : std::as_const(*t.rows)) loader->append(row);
        loader->commit();
      } catch (const db::DbError& e) {
        t.error = e.message();
      } catch (const std::exception& e) {
        t.error = QString::fromLocal8Bit(e.what());
      }
    });
    for (const Target& t : targets) {
      if (t.error.isEmpty()) continue;
      r.status = ConversionResult::WriteFailed;
      r.detail = t.error;
      return false;
    }
    return true;
  });
  if (!staged.built && r.status == ConversionResult::WriteFailed) return r;
  if (!staged.ok()) {
    r.status = ConversionResult::NotCreated;
    // The file concerned is the final one, not its staging copy.
    r.detail = !staged.placing.ok() ? staged.placing.file
                                    : created.failure == CreateFailure::TemplateMissing ? created.file
                                                                                         : r.basePath;
    return r;
  }
  r.status = ConversionResult::Created;
  return r;
}

}  // namespace kf::kinquick
