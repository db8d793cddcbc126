// What the network subsystem does once at the start of a run.
#pragma once

namespace qor {
struct Run;
}

namespace qor::network {

// Detects the network type and keeps the NetWare login for the record stamps.
void startNetwork(Run& run);

}  // namespace qor::network
