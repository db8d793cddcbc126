// The LAN Manager workstation's configuration as status items 500 to 528.
#pragma once

namespace qor { struct Run; }

namespace qor::network {

// Adds items 500 to 528 from one NetWkstaGetInfo call; false (and nothing added) when no
// workstation information came back.
bool captureWorkstation(Run& run);

}  // namespace qor::network
