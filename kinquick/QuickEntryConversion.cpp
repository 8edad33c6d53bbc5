#include "kinquick/QuickEntryConversion.h"

#include <QHash>
#include <QStringList>
#include <QSet>

#include <algorithm>
#include <functional>
#include <limits>
#include <vector>

#include "kinfolio/app/common/DatabaseFiles.h"
#include "kinfolio/app/common/DatabaseStaging.h"
#include "kinfolio/app/common/PersonCapacity.h"
#include "platform/db/DataSet.h"
#include "platform/db/Session.h"
#include "platform/db/SqlText.h"
#include "kinfolio/app/common/TableLayouts.h"
#include "platform/system/FileOps.h"
#include "platform/system/Threads.h"

namespace kf::kinquick {
namespace {

qint64 IdOf(const QVariant& v) { return v.isNull() ? 0 : qint64(db::ValueAsInteger(v)); }

// A text field's value as a text; empty when the field is blank.
QString TextOf(const QVariant& v) {
  if (v.isNull()) return QString();
  if (v.typeId() == QMetaType::QString) return *static_cast<const QString*>(v.constData());
  return v.toString();
}

// A text field's value, null when it is empty.
QVariant Text(const QuickEntryBase& base, qsizetype row, QuickEntryField f) {
  return base.blank(row, f) ? QVariant() : QVariant(base.text(row, f));
}

bool AnyText(const QuickEntryBase& base, qsizetype row, std::initializer_list<QuickEntryField> fields) {
  for (QuickEntryField f : fields)
    if (!base.blank(row, f)) return true;
  return false;
}

bool HasMarriage(const QuickEntryBase& base, qsizetype row) {
  return AnyText(base, row, {Date_mar, Lieu_mar, Note_mar}) || base.number(row, Id_epoux) > 0;
}

using PairKey = QPair<qint64, qint64>;
PairKey Unordered(qint64 a, qint64 b) { return a < b ? PairKey(a, b) : PairKey(b, a); }

// What the rows of the three tables are made from, besides the base: the persons in id order (rows
// without an id take the ids after the highest), each one's family as a child, and the couples.
struct Plan {
  std::vector<qsizetype> rows;  // base rows in id order
  std::vector<qint64> ids;      // their ids
  std::vector<qint64> famc;     // per person: the family of its father and mother, 0 without parents
  std::vector<std::pair<qint64, qint64>> families;  // husband and wife of the families 1, 2...
};

Plan MakePlan(const QuickEntryBase& base) {
  Plan plan;
  const qsizetype n = base.size();
  std::vector<std::pair<qint64, qsizetype>> order;
  order.reserve(size_t(n));
  qint64 top = 0;
  for (qsizetype i = 0; i < n; ++i) {
    const qint64 id = base.number(i, Id_perso);
    order.push_back({id, i});
    top = std::max(top, id);
  }
  for (auto& o : order)
    if (o.first <= 0) o.first = ++top;
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  plan.rows.reserve(size_t(n));
  plan.ids.reserve(size_t(n));
  for (const auto& [id, row] : order) plan.ids.push_back(id), plan.rows.push_back(row);

  // A person is a woman when its sex is "F"; of rows sharing an id the last one counts.
  QHash<qint64, bool> isWoman;
  isWoman.reserve(n);
  for (size_t i = 0; i < plan.rows.size(); ++i) isWoman.insert(plan.ids[i], base.textIs(plan.rows[i], Sexe, 'F'));

  QHash<PairKey, qint64> familyOf;
  familyOf.reserve(n / 2 + 1);
  auto addFamily = [&](qint64 husband, qint64 wife) {
    const PairKey key = Unordered(husband, wife);
    if (familyOf.contains(key)) return;
    plan.families.push_back({husband, wife});
    familyOf.insert(key, qint64(plan.families.size()));
  };
  for (size_t i = 0; i < plan.rows.size(); ++i) {
    const qsizetype row = plan.rows[i];
    if (!HasMarriage(base, row)) continue;
    const qint64 holder = plan.ids[i], spouse = base.number(row, Id_epoux);
    if (isWoman.value(holder) && !isWoman.value(spouse))
      addFamily(spouse, holder);
    else
      addFamily(holder, spouse);
  }
  for (const qsizetype row : plan.rows) {
    const qint64 f = base.number(row, Id_pere), m = base.number(row, Id_mere);
    if (f > 0 || m > 0) addFamily(f, m);
  }
  plan.famc.reserve(size_t(n));
  for (const qsizetype row : plan.rows) {
    const qint64 f = base.number(row, Id_pere), m = base.number(row, Id_mere);
    plan.famc.push_back(f > 0 || m > 0 ? familyOf.value(Unordered(f, m)) : qint64(0));
  }
  return plan;
}

// The rows of the three tables, in the layouts of the Kinfolio tables. Each fills every field that a
// row of its table may hold, so that one row can be filled again and again.
class RowMaker {
 public:
  RowMaker(const QuickEntryBase& base, const Plan& plan) : base_(base), plan_(plan) {}

  int personFields() const { return int(P.fields.size()); }
  int eventFields() const { return int(E.fields.size()); }
  int familyFields() const { return int(F.fields.size()); }

  void person(size_t i, db::Row& p) const {
    const qsizetype r = plan_.rows[i];
    p[pId] = plan_.ids[i];
    p[pSurname] = Text(base_, r, Nom);
    p[pGiven] = Text(base_, r, Prenom);
    p[pSex] = base_.blank(r, Sexe) ? QStringLiteral("?") : base_.text(r, Sexe);
    p[pNote] = Text(base_, r, Note);
    p[pFather] = base_.number(r, Id_pere);
    p[pMother] = base_.number(r, Id_mere);
    p[pBirthDate] = Text(base_, r, Date_naiss);
    p[pBirthPlace] = Text(base_, r, Lieu_naiss);
    p[pDeathDate] = Text(base_, r, Date_deces);
    p[pDeathPlace] = Text(base_, r, Lieu_deces);
    p[pFamc] = plan_.famc[i];
  }

  // Calls sink(row) for each event of the person, in the order birth, marriage, death, burial;
  // fresh() gives the row to fill.
  template <class Fresh, class Sink>
  void events(size_t i, Fresh&& fresh, Sink&& sink) const {
    const qsizetype r = plan_.rows[i];
    auto event = [&](const QString& tag, QuickEntryField date, QuickEntryField place, QuickEntryField note, bool spouse) {
      db::Row& e = fresh();
      e[eId] = plan_.ids[i];
      e[eEvent] = tag;
      e[eDate] = Text(base_, r, date);
      e[ePlace] = Text(base_, r, place);
      e[eLibelle] = Text(base_, r, note);
      e[eSpouse] = spouse ? QVariant(base_.number(r, Id_epoux)) : QVariant();
      sink(e);
    };
    if (AnyText(base_, r, {Date_naiss, Lieu_naiss, Note_naiss})) event(kBirth, Date_naiss, Lieu_naiss, Note_naiss, false);
    if (HasMarriage(base_, r)) event(kMarriage, Date_mar, Lieu_mar, Note_mar, true);
    if (AnyText(base_, r, {Date_deces, Lieu_deces, Note_deces})) event(kDeath, Date_deces, Lieu_deces, Note_deces, false);
    if (AnyText(base_, r, {Date_inhum, Lieu_inhum, Note_inhum})) event(kBurial, Date_inhum, Lieu_inhum, Note_inhum, false);
  }

  // The families 1, 2... then the family 0 with neither husband nor wife: familyCount() in all.
  size_t familyCount() const { return plan_.families.size() + 1; }
  void family(size_t k, db::Row& f) const {
    const bool last = k == plan_.families.size();
    f[0] = last ? qint64(0) : qint64(k + 1);
    f[1] = last ? qint64(0) : plan_.families[k].first;
    f[2] = last ? qint64(0) : plan_.families[k].second;
  }

 private:
  const QuickEntryBase& base_;
  const Plan& plan_;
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
  // One text per tag, shared by all the events.
  const QString kBirth = QStringLiteral("BIRT"), kMarriage = QStringLiteral("MARR"), kDeath = QStringLiteral("DEAT"),
                kBurial = QStringLiteral("BURI");
};

}  // namespace

void QuickEntryBase::reserve(qsizetype rows) {
  numbers_.reserve(size_t(rows) * kNumbers);
  texts_.reserve(size_t(rows) * kTexts);
}

int QuickEntryBase::slot(QuickEntryField field) {
  switch (field) {
    case Id_perso: return 0;
    case Id_pere: return 1;
    case Id_mere: return 2;
    case Id_epoux: return 3;
    default: return int(field) - (field > Id_epoux ? 4 : field > Id_mere ? 3 : 1);
  }
}

void QuickEntryBase::addText(const char* utf8, qsizetype size) {
  Span s;
  if (size > 0) {
    if (bytes_.size() + size > qsizetype(std::numeric_limits<quint32>::max()))
      throw db::DbError(QStringLiteral("The quick-entry base is too large to be converted"));
    s.at = quint32(bytes_.size());
    s.size = quint32(size);
    bytes_.append(utf8, size);
  }
  texts_.push_back(s);
}

void QuickEntryBase::append(const db::Row& row) {
  for (int f = 0; f < kQuickEntryFieldCount; ++f) {
    const auto field = QuickEntryField(f);
    if (field == Id_perso || field == Id_pere || field == Id_mere || field == Id_epoux) {
      numbers_.push_back(IdOf(row[f]));
    } else {
      const QByteArray utf8 = TextOf(row[f]).toUtf8();
      addText(utf8.constData(), utf8.size());
    }
  }
}

void QuickEntryBase::append(const db::RawCell* cells) {
  for (int f = 0; f < kQuickEntryFieldCount; ++f) {
    const auto field = QuickEntryField(f);
    const db::RawCell& c = cells[f];
    if (field == Id_perso || field == Id_pere || field == Id_mere || field == Id_epoux) {
      numbers_.push_back(c.kind == db::RawCell::Null ? 0 : qint64(db::CellInteger(c)));
    } else if (c.kind == db::RawCell::Text || c.kind == db::RawCell::Null) {
      addText(c.text, c.kind == db::RawCell::Text ? c.size : 0);
    } else {
      // A number in a text field reads as the value the session would give of it.
      const QVariant v = c.kind == db::RawCell::Integer ? QVariant(c.integer) : QVariant(c.real);
      const QByteArray utf8 = v.toString().toUtf8();
      addText(utf8.constData(), utf8.size());
    }
  }
}

QString QuickEntryBase::text(qsizetype row, QuickEntryField field) const {
  const Span s = span(row, field);
  return s.size == 0 ? QString() : QString::fromUtf8(bytes_.constData() + s.at, qsizetype(s.size));
}

bool QuickEntryBase::textIs(qsizetype row, QuickEntryField field, char c) const {
  const Span s = span(row, field);
  return s.size == 1 && bytes_[qsizetype(s.at)] == c;
}

QuickEntryBase ReadQuickEntryBase(db::Session& session, const QString& logicalName) {
  const db::TableSchema& schema = session.Schema(logicalName);
  if (schema.fields.size() < kQuickEntryFieldCount)
    throw db::DbError(QStringLiteral("%1 is not a quick-entry table").arg(logicalName));
  QStringList fields;
  for (int f = 0; f < kQuickEntryFieldCount; ++f) fields << db::QuoteIdentifier(schema.fields[f].name);
  QuickEntryBase base;
  base.reserve(qsizetype(session.RowIds(logicalName).size()));
  // The table's name is quoted as the session quotes it: any name stays a name.
  session.ScanSelect(QStringLiteral("SELECT %1 FROM %2").arg(fields.join(u','), db::QuoteIdentifier(logicalName)),
                     [&](const db::RawCell* cells) { base.append(cells); });
  return base;
}

QuickEntryBase QuickEntryBaseOf(const QVector<db::Row>& rows) {
  QuickEntryBase base;
  base.reserve(rows.size());
  for (const db::Row& r : rows)
    if (r.size() >= kQuickEntryFieldCount) base.append(r);
  return base;
}

ConvertedTables ConvertQuickEntryRows(const QVector<db::Row>& base) {
  const int parts = base.size() < 20000 ? 1 : WorkerThreads(4);
  return ConvertQuickEntryRows(QuickEntryBaseOf(base), parts);
}

ConvertedTables ConvertQuickEntryRows(const QVector<db::Row>& base, int parts) {
  return ConvertQuickEntryRows(QuickEntryBaseOf(base), parts);
}

ConvertedTables ConvertQuickEntryRows(const QuickEntryBase& base, int parts) {
  const Plan plan = MakePlan(base);
  const RowMaker make(base, plan);
  ConvertedTables out;
  // The persons and their events are made in parts of the ordered rows side by side, each part
  // into its own lists, which are then joined in order.
  struct Part {
    QVector<db::Row> persons, events;
  };
  const size_t n = plan.rows.size();
  parts = std::clamp(parts, 1, std::max(1, int(n)));
  std::vector<Part> made(static_cast<size_t>(parts));
  ForkJoin(parts, [&](int k) {
    Part& part = made[size_t(k)];
    const size_t from = n * size_t(k) / size_t(parts), to = n * size_t(k + 1) / size_t(parts);
    part.persons.reserve(qsizetype(to - from));
    for (size_t i = from; i < to; ++i) {
      db::Row p(make.personFields());
      make.person(i, p);
      part.persons.push_back(std::move(p));
      db::Row e;
      make.events(
          i, [&]() -> db::Row& { return e = db::Row(make.eventFields()); },
          [&](db::Row& row) { part.events.push_back(std::move(row)); });
    }
  });
  qsizetype personCount = 0, eventCount = 0;
  for (const Part& part : made) personCount += part.persons.size(), eventCount += part.events.size();
  out.persons.reserve(personCount);
  out.events.reserve(eventCount);
  for (Part& part : made) {
    out.persons += std::move(part.persons);
    out.events += std::move(part.events);
  }
  out.families.reserve(qsizetype(make.familyCount()));
  for (size_t k = 0; k < make.familyCount(); ++k) {
    db::Row f(make.familyFields());
    make.family(k, f);
    out.families.push_back(std::move(f));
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

QVector<LinkProblem> FindBadLinks(const QuickEntryBase& base) {
  QSet<qint64> ids;
  ids.reserve(base.size());
  for (qsizetype r = 0; r < base.size(); ++r) ids.insert(base.number(r, Id_perso));
  QVector<LinkProblem> out;
  for (qsizetype r = 0; r < base.size(); ++r) {
    const qint64 id = base.number(r, Id_perso);
    for (QuickEntryField f : {Id_pere, Id_mere, Id_epoux}) {
      const qint64 target = base.number(r, f);
      if (target > 0 && (target == id || !ids.contains(target))) out.push_back({id, f, target});
    }
  }
  return out;
}

namespace {

ConversionResult Convert(const QuickEntryBase& base, const std::function<QVector<LinkProblem>()>& findBadLinks,
                         const QString& typedName, const QString& programDir, const QString& databasesDir);

}  // namespace

ConversionResult ConvertBaseToDatabase(const QuickEntryBase& base, const QString& typedName,
                                       const QString& programDir, const QString& databasesDir) {
  return Convert(base, [&] { return FindBadLinks(base); }, typedName, programDir, databasesDir);
}

ConversionResult ConvertBaseToDatabase(const QVector<db::Row>& base, const QString& typedName,
                                       const QString& programDir, const QString& databasesDir) {
  return Convert(QuickEntryBaseOf(base), [&] { return FindBadLinks(base); }, typedName, programDir, databasesDir);
}

namespace {

ConversionResult Convert(const QuickEntryBase& base, const std::function<QVector<LinkProblem>()>& findBadLinks,
                         const QString& typedName, const QString& programDir, const QString& databasesDir) {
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
  r.persons = base.size();
  if (ExceedsPersonCapacity(r.persons)) {
    r.status = ConversionResult::TooManyPersons;
    return r;
  }
  // The links are checked while the persons are ordered and the families found (both only read
  // the base); what was found of a base with bad links is dropped.
  Plan plan;
  ForkJoin(2, [&](int task) {
    if (task == 0)
      r.problems = findBadLinks();
    else
      plan = MakePlan(base);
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
    // The three tables are made and written side by side, each into its own files, one row at a
    // time (no table is held whole); a failure of any of them leaves no database.
    const RowMaker make(base, plan);
    struct Target {
      const char* suffix;
      QString error;
    };
    Target targets[] = {{"_P.db", {}}, {"_E.db", {}}, {"_F.db", {}}};
    const QString stagedBase = staging + r.name;
    ForkJoin(int(std::size(targets)), [&](int i) {
      Target& t = targets[i];
      try {
        auto file = db::OpenParadoxTable(stagedBase + QLatin1String(t.suffix));
        auto loader = file->replaceRows();
        if (i == 0) {
          db::Row p(make.personFields());
          for (size_t k = 0; k < plan.rows.size(); ++k) {
            make.person(k, p);
            loader->append(p);
          }
        } else if (i == 1) {
          db::Row e(make.eventFields());
          for (size_t k = 0; k < plan.rows.size(); ++k)
            make.events(k, [&]() -> db::Row& { return e; }, [&](const db::Row& row) { loader->append(row); });
        } else {
          db::Row f(make.familyFields());
          for (size_t k = 0; k < make.familyCount(); ++k) {
            make.family(k, f);
            loader->append(f);
          }
        }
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
      // The engine names the files being built out of sight: the message names them in their folder.
      r.detail = NamedAsPlaced(t.error, databasesDir);
      return false;
    }
    return true;
  });
  if (!staged.built && r.status == ConversionResult::WriteFailed) return r;
  if (staged.placing.failure == CreateFailure::OpenElsewhere) {
    r.status = ConversionResult::OpenElsewhere;
    r.holder = staged.holder;
    return r;
  }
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

}  // namespace
}  // namespace kf::kinquick
