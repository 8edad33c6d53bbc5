// Fault injection for the tests of the table files: makes a commit, or the play-back of a journal
// that an open finds, fail after a number of in-place writes, either as a write error (the commit
// rolls back; the play-back leaves the journal for the next open) or as a crash (the journal stays
// behind).
#pragma once
#include "platform/db/TableFile.h"

namespace kf::db::paradox {

struct WriteFault {
  int failAfterWrites = -1;  // -1: no fault; n: the (n+1)-th in-place write fails
  bool crash = false;        // leave the journal and the half-written files, as a crash would
};
void SetWriteFault(const WriteFault& fault);

// Thrown instead of DbError by a simulated crash; the table object is unusable afterwards.
class SimulatedCrash : public DbError {
 public:
  using DbError::DbError;
};

}  // namespace kf::db::paradox
