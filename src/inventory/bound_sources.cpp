/*
 * Fetches from the run the hooks a SERVERS scan uses.
 */
#include "inventory/bound_sources.h"

#include "core/run.h"

namespace qor::inventory {

BoundSources& boundSources(Run& run) { return run.subsystem<BoundSources>(); }

}  // namespace qor::inventory
