// The printed status report: the collected items in sections, one formatter per type.
#pragma once

namespace qor {
struct Run;
}

namespace qor::status {

// Prints the item list; does nothing when an output dataset is open.
void printStatusReport(Run& run);

}  // namespace qor::status
