// Which network the workstation belongs to, and its network name.
#pragma once

#include "network/network_state.h"

#include <string>

namespace qor {
struct Run;
}

namespace qor::network {

// NetWare when a shell answers, else Banyan Vines when present, else LAN Manager when its
// workstation answers, else none; detected once per run, none under SKIPLAN.
NetworkType networkType(Run& run);

}  // namespace qor::network
