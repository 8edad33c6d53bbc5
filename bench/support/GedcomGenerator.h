// Generated GEDCOM files of any size for the benchmarks: persons in couples with children, events,
// notes, sources and repositories.
#pragma once
#include <QByteArray>

namespace kf::bench {

// A UTF-8 GEDCOM 5.5 file with `persons` individuals: pairs of spouses, each couple a family with
// a marriage, and the next two persons their children; every person has a birth, an occupation, a
// note of three lines and a source; every other person has a death. One source per 100 persons and
// one repository per 1,000.
QByteArray GenerateGedcom(int persons);

}  // namespace kf::bench
