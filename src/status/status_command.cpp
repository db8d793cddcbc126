// Placeholder until the status capture lands: every status command says it is not built.
#include "status/status_command.h"

#include "control/messages.h"
#include "control/run.h"

namespace qor::status {

bool statusCommand(Run& run) { control::reportNotImplemented(run); return false; }
bool resetCommand(Run&) { return true; }
bool testMcaCommand(Run& run) { control::reportNotImplemented(run); return false; }
bool testExtCommand(Run& run) { control::reportNotImplemented(run); return false; }
bool testEqCommand(Run& run) { control::reportNotImplemented(run); return false; }
bool testLocCommand(Run& run) { control::reportNotImplemented(run); return false; }

}  // namespace qor::status
