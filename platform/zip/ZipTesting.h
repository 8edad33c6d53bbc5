// Fault injection for the tests of the extraction: makes a rename of the placing phase fail.
#pragma once

namespace kf::zip {

// -1: no fault; n: the (n+1)-th rename (a target moved aside or a staged file put in place) fails.
void SetRenameFault(int failAfterRenames);
// -1: none; n: the process ends (as if killed) at the (n+1)-th rename of the placing phase.
void SetExitAfterRenames(int renames);
// -1: none; n: the process kills itself (SIGKILL) once n entries are staged, before the placing.
void SetKillAfterStagedEntries(int entries);

}  // namespace kf::zip
