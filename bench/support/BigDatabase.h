// Generator of large Kinfolio databases for the benchmarks.
#pragma once
#include <QString>

namespace kf::bench {

struct BigDatabase {
  QString folder, name;  // the descriptor is folder + name + ".kfo"
  int persons = 0, families = 0, events = 0, sources = 0, repositories = 0, multimedia = 0;
  QString tablePath(const QString& suffix) const { return folder + name + suffix; }  // suffix "_P" etc.
};

// Writes a complete database (descriptor and the six tables) named `name` into `folder` (ending
// with "/"): `persons` persons with names, dates, places and some notes, about 0.22 families and 2
// events a person, and a few sources, repositories and multimedia rows. Same seed, same database.
BigDatabase MakeBigDatabase(const QString& folder, const QString& name, int persons, unsigned seed = 1);

}  // namespace kf::bench
