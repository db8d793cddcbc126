// The inventory's run state and what other subsystems read of it.
#include "inventory/inventory_state.h"

#include "core/run.h"

namespace qor::inventory {

bool scanAborted(const Run& run) { return state(run).aborted; }

// Sets the flag and returns; the aborted field that scanAborted reads is left alone.
void requestStop(Run& run) { state(run).breakFlag = true; }

// Returns a copy, which does not follow later counting, whereas configurationFiles returns a
// reference to the list in the run's state.
ScanCounters driveCounters(const Run& run) { return state(run).drive; }

void noteConfigurationFile(Run& run, std::string_view fullPath) {
    state(run).configurationFiles.emplace_back(fullPath);
}

const core::CountedVector<std::string>& configurationFiles(const Run& run) { return state(run).configurationFiles; }

InventoryState& state(Run& run) { return run.subsystem<InventoryState>(); }
const InventoryState& state(const Run& run) { return run.subsystem<InventoryState>(); }

}  // namespace qor::inventory
