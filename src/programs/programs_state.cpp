/*
 * Fetches the program search state that the run holds.
 */
#include "programs/programs_state.h"

#include "core/run.h"

namespace qor::programs {

ProgramsState& state(Run& run) { return run.subsystem<ProgramsState>(); }

}  // namespace qor::programs
