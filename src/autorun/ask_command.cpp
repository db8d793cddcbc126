#include "autorun/ask_command.h"

#include "control/run.h"
#include "status/id_form.h"

namespace qor::autorun {

bool askCommand(Run& run) {
    if (!status::askForIds(run) || !run.status.formCompleted) return true;
    return status::saveIds(run);
}

}  // namespace qor::autorun
