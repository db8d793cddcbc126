// The drive measurements of an autorun decision: for each position of the local drive letter
// list (A and B left out), the number of root directories and the free bytes.
#pragma once

#include "autorun/autorun_state.h"

namespace qor {
struct Run;
}

namespace qor::autorun {

DriveMeasurements measureDrives(Run& run);

}  // namespace qor::autorun
