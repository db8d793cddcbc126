/*
 * Saves the IDs only after a completed form; otherwise returns true with nothing saved.
 */
#include "autorun/ask_command.h"

#include "core/run.h"
#include "identity/id_form.h"
#include "identity/identity_state.h"

namespace qor::autorun {

bool askCommand(Run& run) {
    if (!identity::askForIds(run) || !identity::state(run).formCompleted) return true;
    return identity::saveIds(run);
}

}  // namespace qor::autorun
