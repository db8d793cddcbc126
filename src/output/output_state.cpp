/*
 * Fetches the output layer's DatasetState from the run itself, for changing or only reading.
 */
#include "output/output_state.h"

#include "core/run.h"

namespace qor::output {

DatasetState& state(Run& run) { return run.subsystem<DatasetState>(); }
const DatasetState& state(const Run& run) { return run.subsystem<DatasetState>(); }

}  // namespace qor::output
