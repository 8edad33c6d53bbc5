/*
 * Defines the shared state; a reset assigns over it, so its address stays the same.
 */
#include "kinfolio/app/ProgramState.h"

namespace kf {

ProgramState PS;

void ResetProgramState() { PS = ProgramState{}; }

}  // namespace kf
