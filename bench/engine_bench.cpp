// Benchmarks of the SQL engine: loading a database, the person list sort, a person edit written
// through, and the look-ups the pedigree page and the letter bar run, at 10,000 and 200,000 persons.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>

#include <map>
#include <memory>

#include "kinfolio/shell/common/TableLayouts.h"
#include "platform/db/Query.h"
#include "platform/db/Session.h"
#include "platform/db/Table.h"

namespace {

using namespace kf;
using namespace kf::db;

// Table files kept in memory: what is measured is the engine, not the disk.
class MemoryFile : public TableFile {
 public:
  MemoryFile(TableSchema schema, QVector<Row> rows) : schema_(std::move(schema)), rows_(std::move(rows)) {}
  QString path() const override { return QString(); }
  const TableSchema& schema() const override { return schema_; }
  int rowCount() const override { return int(rows_.size()); }
  QVector<Row> readAll() override { return rows_; }
  int updateRow(int index, const Row& row) override {
    rows_[index] = row;
    return index;
  }
  int insertRow(const Row& row) override {
    rows_.push_back(row);
    return int(rows_.size()) - 1;
  }
  void deleteRow(int index) override { rows_.removeAt(index); }
  void empty() override { rows_.clear(); }
  void beginBatch() override {}
  void commitBatch() override {}
  void rollbackBatch() override {}

 private:
  TableSchema schema_;
  QVector<Row> rows_;
};

QString Pick(QRandomGenerator& rng, const QStringList& list) { return list[int(rng.bounded(quint32(list.size())))]; }

// A database of `persons` persons, about 0.225 families and 2 events a person.
std::map<QString, QVector<Row>> MakeRows(int persons) {
  QRandomGenerator rng(7);
  const QStringList stems{"Dupont", "Martin", "Émond", "Bernard", "Durand", "Lefèvre", "Moreau", "Laurent",
                          "Garçon", "Roux", "Fournier", "Girard", "Bonnet", "Mercier", "Faure", "André"};
  QStringList surnames;
  for (const QString& s : stems)
    for (int i = 0; i < 150; ++i) surnames << (i % 7 == 0 ? s.toLower() : s) + (i ? QString::number(i) : QString());
  const QStringList given{"Jean", "Marie", "Émile", "Anne", "Pierre", "Zoé", "Louis", "Hélène", "Paul", "Jeanne"};
  const QStringList places{"Paris", "Lyon", "Besançon", "Nîmes", "Québec", "Genève"};
  const QStringList months{"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  auto date = [&] {
    return QStringLiteral("%1 %2 %3").arg(rng.bounded(1, 29)).arg(Pick(rng, months)).arg(rng.bounded(1600, 2000));
  };
  std::map<QString, QVector<Row>> rows;
  const TableSchema& ps = TableLayout(LogicalTable::Persons);
  const int families = persons * 9 / 40;
  for (int id = 1; id <= persons; ++id) {
    Row r(ps.fields.size());
    r[0] = qint64(id);
    r[1] = Pick(rng, surnames);
    r[2] = Pick(rng, given);
    r[6] = id % 2 ? QStringLiteral("M") : QStringLiteral("F");
    r[7] = date();
    r[8] = Pick(rng, places);
    if (id % 3 == 0) {
      r[9] = date();
      r[10] = Pick(rng, places);
    }
    r[16] = qint64(rng.bounded(families + 1));
    r[17] = QStringLiteral("12 MAR 2004");
    if (id % 5 == 0) r[22] = QStringLiteral("A note of some length about this person and the sources of the dates.");
    r[27] = qint64(rng.bounded(persons + 1));
    r[28] = qint64(rng.bounded(persons + 1));
    rows["PERSONS"] << r;
  }
  for (int id = 0; id <= families; ++id)
    rows["FAMILIES"] << Row{qint64(id), qint64(rng.bounded(persons + 1)), qint64(rng.bounded(persons + 1)), QVariant()};
  const QStringList events{"BIRT", "DEAT", "MARR", "BURI", "RESI"};
  for (int i = 0; i < 2 * persons; ++i)
    rows["EVENTS"] << Row{qint64(rng.bounded(1, persons + 1)), Pick(rng, events), date(), Pick(rng, places),
                          QVariant(), QVariant(), qint64(0), QVariant()};
  rows["MULTIMED"];
  rows["SOURCE"];
  rows["REPOSIT"];
  return rows;
}

const std::map<QString, QVector<Row>>& Data(int persons) {
  static std::map<int, std::map<QString, QVector<Row>>> cache;
  auto it = cache.find(persons);
  if (it == cache.end()) it = cache.emplace(persons, MakeRows(persons)).first;
  return it->second;
}

void UseMemoryFiles(Session& s, int persons) {
  s.SetTableOpener([persons](const QString& path) {
    for (LogicalTable t : kAllTables)
      if (path.endsWith(TableSuffix(t) + QStringLiteral(".db")))
        return std::unique_ptr<TableFile>(new MemoryFile(TableLayout(t), Data(persons).at(LogicalTableName(t))));
    throw DbError(path);
  });
}

void AttachAll(Session& s) {
  for (LogicalTable t : kAllTables) s.Attach(LogicalTableName(t), QStringLiteral("/bench/Big") + TableSuffix(t));
}

double ResidentMegabytes() {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
  return 0;
}

void OpenPersonList(Query& q, const QString& order) {
  q.Close();
  q.SQL().Clear();
  q.SQL().Add(QStringLiteral("select * from PERSONS"));
  q.SQL().Add(order);
  q.Open();
}

// Loading the six tables into SQLite, then the person list, the highest ids and the letter probes.
void BM_OpenDatabase(benchmark::State& state) {
  const int persons = int(state.range(0));
  Data(persons);
  for (auto _ : state) {
    Session s;
    UseMemoryFiles(s, persons);
    AttachAll(s);
    Query list(nullptr, &s);
    OpenPersonList(list, QStringLiteral("order by 2,3"));
    Query q(nullptr, &s);
    for (const char* sql : {"select max(Person_id) from PERSONS", "select max(Family_id) from FAMILIES",
                            "select max(Source_id) from SOURCE", "select max(Repository_id) from REPOSIT"}) {
      q.Close();
      q.SQL().Clear();
      q.SQL().Add(QString::fromLatin1(sql));
      q.Open();
    }
    for (char c = 'A'; c <= 'Z'; ++c) {
      q.Close();
      q.SQL().Clear();
      q.SQL().Add(QStringLiteral("select Surname from PERSONS"));
      q.SQL().Add(QStringLiteral("where Surname like '%1%' or Surname like '%2%'").arg(QChar(c)).arg(QChar(c).toLower()));
      q.Open();
    }
    state.counters["resident_MB"] = ResidentMegabytes();
  }
}
BENCHMARK(BM_OpenDatabase)->Arg(10000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadTables(benchmark::State& state) {
  const int persons = int(state.range(0));
  Data(persons);
  for (auto _ : state) {
    Session s;
    UseMemoryFiles(s, persons);
    AttachAll(s);
  }
}
BENCHMARK(BM_LoadTables)->Arg(10000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);

struct OpenDb {
  Session session;
  Query list{nullptr, &session};
  UpdateSql update;
  explicit OpenDb(int persons) {
    UseMemoryFiles(session, persons);
    AttachAll(session);
    list.SetRequestLive(true);
    list.SetCachedUpdates(true);
    list.SetUpdateObject(&update);
    QStringList sets;
    for (const FieldDef& f : TableLayout(LogicalTable::Persons).fields) sets << f.name + QStringLiteral(" = :") + f.name;
    update.ModifySQL() = {QStringLiteral("update PERSONS"), QStringLiteral("set ") + sets.join(QStringLiteral(", ")),
                          QStringLiteral("where Person_id = :OLD_Person_id")};
    list.AfterPost = [this](DataSet&) {
      update.Apply(UpdateKind::Modify);
      list.CommitUpdates();
    };
    OpenPersonList(list, QStringLiteral("order by 2,3"));
  }
};

OpenDb& Db(int persons) {
  static std::map<int, std::unique_ptr<OpenDb>> dbs;
  auto& db = dbs[persons];
  if (!db) db = std::make_unique<OpenDb>(persons);
  return *db;
}

void BM_PersonListSort(benchmark::State& state) {
  OpenDb& db = Db(int(state.range(0)));
  int flip = 0;
  for (auto _ : state)
    OpenPersonList(db.list, (flip++ % 2) ? QStringLiteral("order by 2,3") : QStringLiteral("order by 3 DESC, 2"));
}
BENCHMARK(BM_PersonListSort)->Arg(10000)->Arg(200000)->Unit(benchmark::kMillisecond);

// Locate the person, edit two fields, post: the modify statement writes the row through.
void BM_PersonEdit(benchmark::State& state) {
  const int persons = int(state.range(0));
  OpenDb& db = Db(persons);
  int n = 0;
  for (auto _ : state) {
    const int id = 1 + (n * 7919) % persons;
    db.list.Locate(QStringLiteral("Person_id"), id, false);
    db.list.Edit();
    db.list.FieldByName(QStringLiteral("Given")).SetAsString(QStringLiteral("Edited %1").arg(n++));
    db.list.FieldByName(QStringLiteral("Note")).SetAsString(QStringLiteral("changed"));
    db.list.Post();
  }
}
BENCHMARK(BM_PersonEdit)->Arg(10000)->Arg(200000)->Unit(benchmark::kMillisecond);

// The look-ups of one pedigree show: a person and a family by id, the children, the couple events.
void BM_PedigreeLookups(benchmark::State& state) {
  const int persons = int(state.range(0));
  OpenDb& db = Db(persons);
  Query person(nullptr, &db.session), family(nullptr, &db.session), children(nullptr, &db.session),
      events(nullptr, &db.session);
  person.SQL() = {QStringLiteral("select * from PERSONS"), QStringLiteral("where Person_id=:param1")};
  family.SQL() = {QStringLiteral("select * from FAMILIES"), QStringLiteral("where Family_id=:param1")};
  children.SQL() = {QStringLiteral("select Given, Sex, Birth_date, Birth_place, Note, Person_id, Death_date, "
                                   "Death_place, Father_id, Mother_id from PERSONS"),
                    QStringLiteral("where Mother_id=:param1"), QStringLiteral("order by Birth_date")};
  events.SQL() = {QStringLiteral("select * from EVENTS"),
                  QStringLiteral("where (Person_id=:param1 or Spouse=:param1) and (Event=:param2 or Event=:param3)")};
  int n = 0;
  for (auto _ : state) {
    const int id = 1 + (n++ * 104729) % persons;
    for (Query* q : {&person, &family, &children, &events}) {
      q->Close();
      q->ParamByName(QStringLiteral("param1")).SetAsInteger(id);
      if (q == &events) {
        q->ParamByName(QStringLiteral("param2")).SetAsString(QStringLiteral("MARR"));
        q->ParamByName(QStringLiteral("param3")).SetAsString(QStringLiteral("DIV"));
      }
      q->Open();
      benchmark::DoNotOptimize(q->RecordCount());
    }
  }
}
BENCHMARK(BM_PedigreeLookups)->Arg(10000)->Arg(200000)->Unit(benchmark::kMicrosecond);

// The events grid filter of the pedigree page on the EVENTS table.
void BM_EventsFilter(benchmark::State& state) {
  const int persons = int(state.range(0));
  OpenDb& db = Db(persons);
  Table events(nullptr, &db.session);
  events.SetLogicalName(QStringLiteral("EVENTS"));
  events.SetTableName(QStringLiteral("/bench/Big_E"));
  events.Open();
  events.SetFiltered(true);
  int n = 0;
  for (auto _ : state) {
    const int id = 1 + (n++ * 104729) % persons;
    events.SetFilter(Filter::Equals("Person_id", id) || Filter::Equals("Spouse", id));
    benchmark::DoNotOptimize(events.RecordCount());
  }
}
BENCHMARK(BM_EventsFilter)->Arg(10000)->Arg(200000)->Unit(benchmark::kMillisecond);

// The search of the persons tab: range, upper-case like, order.
void BM_PersonSearch(benchmark::State& state) {
  OpenDb& db = Db(int(state.range(0)));
  Query q(nullptr, &db.session);
  q.SQL() = {QStringLiteral("select * from PERSONS"),
             QStringLiteral("where Person_id between :param0_a and :param0_b and upper(surname) like :param2 "),
             QStringLiteral("order by Surname, Given")};
  for (auto _ : state) {
    q.Close();
    q.ParamByName(QStringLiteral("param0_a")).SetAsInteger(0);
    q.ParamByName(QStringLiteral("param0_b")).SetAsInteger(9999999);
    q.ParamByName(QStringLiteral("param2")).SetAsString(QStringLiteral("MART%"));
    q.Open();
    benchmark::DoNotOptimize(q.RecordCount());
  }
}
BENCHMARK(BM_PersonSearch)->Arg(10000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {
void BM_Tmp(benchmark::State& state) {
  OpenDb& db = Db(int(state.range(0)));
  for (auto _ : state) OpenPersonList(db.list, QStringLiteral("order by Person_id"));
}
BENCHMARK(BM_Tmp)->Arg(200000)->Unit(benchmark::kMillisecond);
}
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
