#include "network/network_start.h"

#include "network/network_type.h"
#include "network/server_scan.h"

namespace qor::network {

void startNetwork(Run& run) {
    networkType(run);
    installServerSource(run);
}

}  // namespace qor::network
