/*
 * The decision and the save share this one state through the run.
 */
#include "autorun/autorun_state.h"

#include "core/run.h"

namespace qor::autorun {

AutorunState& state(Run& run) { return run.subsystem<AutorunState>(); }

}  // namespace qor::autorun
