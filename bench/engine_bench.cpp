// Benchmarks of the SQL engine on generated Paradox databases: opening (loading the tables into
// SQLite), the person list sort, a person edit written through to the files, and the look-ups of the
// pedigree page, the events filter and the search, at 10,000 and 200,000 persons.
#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QFile>

#include <map>
#include <memory>

#include "bench/support/BenchMain.h"
#include "bench/support/BigDatabase.h"
#include "kinfolio/app/common/TableLayouts.h"
#include "kinfolio/persons/PedigreeDatabase.h"
#include "platform/db/Query.h"
#include "platform/db/Session.h"
#include "platform/db/Table.h"

namespace {

using namespace kf;
using namespace kf::db;

// One generated database of each size for the whole run, in a temporary folder, or in KF_BENCH_DIR
// when it is set, where a database made by an earlier run is used again.
const kf::bench::BigDatabase& Big(int persons) { return kf::bench::SharedBigDatabase(persons); }

// As the open command does: the six files loaded side by side (the persons rows kept for the person
// list), then attached.
void AttachAll(Session& s, int persons) {
  std::vector<std::pair<QString, QString>> files;
  for (LogicalTable t : kAllTables) files.push_back({LogicalTableName(t), Big(persons).tablePath(TableSuffix(t))});
  s.Preload(files, {QStringLiteral("PERSONS")});
  for (const auto& [name, path] : files) s.Attach(name, path);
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
  Big(persons);
  for (auto _ : state) {
    Session s;
    AttachAll(s, persons);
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
    // The letter buttons: the initials in use, from one pass over the person list, as the program does.
    benchmark::DoNotOptimize(ProbeSurnameLetters(q, list));
    state.counters["resident_MB"] = ResidentMegabytes();
  }
}
BENCHMARK(BM_OpenDatabase)->Arg(10000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadTables(benchmark::State& state) {
  const int persons = int(state.range(0));
  Big(persons);
  for (auto _ : state) {
    Session s;
    AttachAll(s, persons);
  }
}
BENCHMARK(BM_LoadTables)->Arg(10000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);

struct OpenDb {
  Session session;
  Query list{nullptr, &session};
  UpdateSql update;
  explicit OpenDb(int persons) {
    AttachAll(session, persons);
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
  events.SetTableName(Big(persons).tablePath(QStringLiteral("_E")));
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

int main(int argc, char** argv) { return kf::bench::RunBenchmarks(argc, argv, kf::bench::BenchApp::Core); }
