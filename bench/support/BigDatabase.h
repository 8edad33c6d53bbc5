// Generator of large Kinfolio databases for the benchmarks.
#pragma once
#include <QString>

class QTemporaryDir;

namespace kf::bench {

struct BigDatabase {
  QString folder, name;  // the descriptor is folder + name + ".kfo"
  int persons = 0, families = 0, events = 0, sources = 0, repositories = 0, multimedia = 0;
  QString tablePath(const QString& suffix) const { return folder + name + suffix; }  // suffix "_P" etc.
  QString descriptor() const { return folder + name + QStringLiteral(".kfo"); }
};

// Writes a complete database (descriptor and the six tables) named `name` into `folder` (ending
// with "/"): `persons` persons with names, dates, places and some notes, about 0.22 families and 2
// events a person, and a few sources, repositories and multimedia rows. Same seed, same database.
BigDatabase MakeBigDatabase(const QString& folder, const QString& name, int persons, unsigned seed = 1);

// The folder for generated data: KF_BENCH_DIR when it is set (kept between runs), else `fallback`;
// ends with "/".
QString DataFolder(const QTemporaryDir& fallback);

// One generated database of each size for the whole run, in a temporary folder, or in KF_BENCH_DIR
// when it is set, where a database made by an earlier run is used again.
const BigDatabase& SharedBigDatabase(int persons);

// Copies the database's files into `folder` (ending with "/"), for a benchmark that changes them;
// returns the copy's descriptor.
QString FreshCopy(const BigDatabase& db, const QString& folder);

}  // namespace kf::bench
