// The LAN Manager workstation's configuration as status items (the Lanman rows of the item table).
#pragma once

namespace qor {
struct Run;
}

namespace qor::network {

// Adds the Lanman items from one NetWkstaGetInfo call; false (and nothing added) when no
// workstation information came back.
bool captureWorkstation(Run& run);

}  // namespace qor::network
