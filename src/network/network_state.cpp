/*
 * Hands out the run's one NetworkState, shared by the network code.
 */
#include "network/network_state.h"

#include "core/run.h"

namespace qor::network {

NetworkState& state(Run& run) { return run.subsystem<NetworkState>(); }

}  // namespace qor::network
