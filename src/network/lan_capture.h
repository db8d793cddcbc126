// The LAN request type of STATUS: the items of the workstation's network.
#pragma once

namespace qor {
struct Run;
}

namespace qor::network {

bool captureLan(Run& run);

}  // namespace qor::network
