// How many persons a database can hold: its persons table is full at the capacity of its file
// (blocks of 16 KB numbered in 16 bits). The imports and the conversion count the persons they
// would write and refuse, before they create anything, what would pass it.
#pragma once
#include <QString>
#include <QtGlobal>

namespace kf {

// The capacity of the persons table, or the lower one a ScopedPersonCapacity puts in force.
qint64 PersonCapacity();

// Lowers the capacity the checks see while it lives, so that a test meets the limit with a few rows.
class ScopedPersonCapacity {
 public:
  explicit ScopedPersonCapacity(qint64 capacity);
  ~ScopedPersonCapacity();
  ScopedPersonCapacity(const ScopedPersonCapacity&) = delete;
  ScopedPersonCapacity& operator=(const ScopedPersonCapacity&) = delete;

 private:
  qint64 previous_;
};

// True when `persons` more than the database can hold.
inline bool ExceedsPersonCapacity(qint64 persons) { return persons > PersonCapacity(); }

// The refusal: the number of persons, the capacity, and that nothing was created.
QString PersonCapacityMessage(qint64 persons, bool french);

}  // namespace kf
