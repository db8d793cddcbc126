#include "autorun/auto_command.h"

#include "autorun/autorun_decision.h"
#include "autorun/save_after_run.h"
#include "core/banner.h"
#include "core/run.h"
#include "output/dataset.h"
#include "status/status_command.h"

namespace qor::autorun {

bool autoCommand(Run& run) {
    const bool takeInventory = autorunDecision(run);
    // A run started with AUTO shows no banner at start-up: it shows both here, whatever the
    // decision.
    core::showBanner(run, core::BannerCall::First, run.commandWord);
    core::showBanner(run, core::BannerCall::Second, run.commandWord);
    if (!takeInventory) return true;
    if (run.output.requested && !run.output.isOpen() && !output::openbasedata(run)) return true;
    status::statusCommand(run);
    saveAfterRun(run);
    return true;
}

}  // namespace qor::autorun
