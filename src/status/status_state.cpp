/*
 * Fetches the run's shared status state, for callers that may change it and for read-only ones.
 */
#include "status/status_state.h"

#include "core/run.h"

namespace qor::status {

StatusState& state(Run& run) { return run.subsystem<StatusState>(); }
const StatusState& state(const Run& run) { return run.subsystem<StatusState>(); }

}  // namespace qor::status
