#include "network/server_scan.h"

#include "core/messages.h"
#include "core/run.h"
#include "network/lanman_access.h"

namespace qor::network {

namespace {}  // namespace

std::vector<inventory::ServerDisks> serversToScan(Run& run) {
    const std::vector<std::string> servers = run.machine.lan().lanmanServers();
    if (servers.empty()) {
        // a workstation that is not started (or answers an error) says so through its status;
        // a running one simply knows no servers
        if (workstationInfo(run)) core::report(run, msg::NoServersForOperation);
        return {};
    }
    std::vector<inventory::ServerDisks> walk;
    for (const std::string& server : servers) {
        const auto letters = serverDriveList(run, server, true);
        const std::string name = server.rfind("\\\\", 0) == 0 ? server.substr(2) : server;
        walk.push_back({name, letters.value_or("")});
        if (walk.back().letters.empty()) break;
    }
    return walk;
}

}  // namespace qor::network
