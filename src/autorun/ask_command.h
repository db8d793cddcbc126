// ASK: the ID entry form, then the IDs saved into the autorun state file.
#pragma once

namespace qor {
struct Run;
}

namespace qor::autorun {

bool askCommand(Run& run);

}  // namespace qor::autorun
