#include "network/network_start.h"

#include "network/netware.h"
#include "network/network_type.h"

namespace qor::network {

void startNetwork(Run& run) {
    networkType(run);
    noteNetWareLogin(run);  // the stamps of the output file take it when the file opens
}

}  // namespace qor::network
