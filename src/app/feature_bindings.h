// Fills the slots through which a subsystem calls one that builds on it: STATUS and DISKSPACE
// the program search, the LAN Manager capture and server disk space (status/bound_captures.h),
// the file scan the network's servers (inventory/bound_sources.h). Once per run, before the
// command runs.
#pragma once

namespace qor {
struct Run;
}

namespace qor::app {

void bindFeatures(Run& run);

}  // namespace qor::app
