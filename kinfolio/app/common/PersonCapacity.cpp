/*
 * Gives the number of persons a database may hold, derived from the persons table layout unless a
 * scope puts another value in force. The refusal text reads the same function as the check, so
 * both name one limit.
 */
#include "kinfolio/app/common/PersonCapacity.h"

#include "kinfolio/app/common/TableLayouts.h"
#include "kinfolio/app/common/Texts.h"

namespace kf {
namespace {

qint64& Override() {
  static qint64 capacity = 0;  // 0: none
  return capacity;
}

}  // namespace

qint64 PersonCapacity() {
  static const qint64 file = db::ParadoxRowCapacity(TableLayout(LogicalTable::Persons));
  return Override() > 0 ? Override() : file;
}

// Each scope restores the value it found, so nested scopes must end in reverse order. A capacity
// of 0 or less lets the file's own capacity through.
ScopedPersonCapacity::ScopedPersonCapacity(qint64 capacity) : previous_(Override()) { Override() = capacity; }
ScopedPersonCapacity::~ScopedPersonCapacity() { Override() = previous_; }

QString PersonCapacityMessage(qint64 persons, bool french) {
  return TrIn(french,
              "%1 personnes : une base de données en contient au plus %2 (sa table des personnes est alors "
              "pleine).\n\nRien n'a été créé.",
              "%1 persons: a database holds at most %2 (its table of persons is then full).\n\nNothing has been "
              "created.",
              persons, PersonCapacity());
}

}  // namespace kf
