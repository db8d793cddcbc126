#include "output/output_state.h"

#include "core/run.h"

namespace qor::output {

OutputState& state(Run& run) { return run.subsystem<OutputState>(); }
const OutputState& state(const Run& run) { return run.subsystem<OutputState>(); }

}  // namespace qor::output
