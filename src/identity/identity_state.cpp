/*
 * Fetches the identity state from the run, for changing or for reading only.
 */
#include "identity/identity_state.h"

#include "core/run.h"

namespace qor::identity {

IdentityState& state(Run& run) { return run.subsystem<IdentityState>(); }
const IdentityState& state(const Run& run) { return run.subsystem<IdentityState>(); }

}  // namespace qor::identity
