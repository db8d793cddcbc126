// The autorun decision: whether this AUTO run takes a status inventory.
#pragma once

namespace qor {
struct Run;
}

namespace qor::autorun {

// Measures the drives, reads the state record and tests the selected conditions; true when
// STATUS is to run. Sets the decision-started marker that STATUS consults under ASK.
bool autorunDecision(Run& run);

}  // namespace qor::autorun
