// AUTO: the unattended STATUS, taken only when something watched has changed or enough days
// have passed since the last autorun.
#pragma once

namespace qor {
struct Run;
}

namespace qor::autorun {

bool autoCommand(Run& run);

}  // namespace qor::autorun
