// DISKSPACE /SERVERS on a LAN Manager network: the space of every server's administrative
// shares, as disk space records with the SERVER field or as a report.
#pragma once

#include <optional>

namespace qor {
struct Run;
}

namespace qor::network {

// Each server of the SERVERS scan, each drive letter of it (\\SERVER\C$ ...): a record when an
// output file is open, otherwise the server's name and a disk line per share, then the
// REMOTE total. A share that gives no answer ends that server's drives.
bool serverDiskSpace(Run& run);

// DISKSPACE /SERVERS by the network type: the servers' report on LAN Manager, "Command not
// supported on this LAN" on NetWare and Vines, none without a network (SKIPLAN included).
std::optional<bool> serverDiskSpaceByNetwork(Run& run);

}  // namespace qor::network
