// The save after an autorun's STATUS: this run's measurements into the state file.
#pragma once

namespace qor {
struct Run;
}

namespace qor::autorun {

// False when the state file could not be written; an open that fails is an internal error,
// and nothing is written then.
bool saveAfterRun(Run& run);

}  // namespace qor::autorun
