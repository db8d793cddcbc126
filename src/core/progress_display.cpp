#include "core/progress_display.h"

#include "core/option_codes.h"
#include "core/option_table.h"
#include "core/run.h"
#include "platform/host_defaults.h"

namespace qor::core {

bool progressDrawn(Run& run, platform::ConsoleStream stream) {
    return !optionGiven(run, opt::QUIET) && run.machine.hostDefaults().drawsProgress(stream);
}

}  // namespace qor::core
