// DISKSPACE /SERVERS on a LAN Manager network: the space of every server's administrative
// shares, as disk space records with the SERVER field or as a report.
#pragma once

#include <optional>

namespace qor { struct Run; }

namespace qor::network {

// Each server of the SERVERS scan, each drive letter of it (\\SERVER\C$ ...): a record when an
// output file is open, otherwise the server's name and a disk line per share, then the
// REMOTE total. A share that gives no answer ends that server's drives.
bool serverDiskSpace(Run& run);

// DISKSPACE /SERVERS: the servers' report on a LAN Manager network, none on any other.
std::optional<bool> serverDiskSpaceOnLanManager(Run& run);

}  // namespace qor::network
