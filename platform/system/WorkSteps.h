// The steps of the work on files that a kill test stops at: the writers of files (a table's blocks,
// an extracted entry, a placing's renames) count one step before each write or rename. A process told
// a step kills itself there (SIGKILL), as a kill from outside would stop it, so that a test reaches
// every moment of the work by its number rather than by a time.
#pragma once
#include <QtGlobal>

namespace kf {

// Counts one step; at the step set by SetKillAtWorkStep the process is killed.
void WorkStep();
// -1 (the default): no step kills; n: the process is killed at its step n (counted from 0).
void SetKillAtWorkStep(qint64 step);
// The steps counted so far by this process.
qint64 WorkStepsTaken();

}  // namespace kf
