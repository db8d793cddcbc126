// The SERVERS mode of the file scan: the LAN Manager servers it walks and the drives of
// their administrative shares.
#pragma once

#include "inventory/scanner.h"

#include <vector>

namespace qor {
struct Run;
}

namespace qor::network {

// Each server of the LAN in order, with its drive letters (no floppies; DRIVES and
// SKIPDRIVES applied). The list ends with the first server that gives no letters, which is
// kept with empty letters so that the walk ends there. No servers at all: the workstation's
// status when it does not answer (not started: "Shell or Workstation service not loaded"
// outside STATUS), else message 48.
std::vector<inventory::ServerDisks> serversToScan(Run& run);

}  // namespace qor::network
