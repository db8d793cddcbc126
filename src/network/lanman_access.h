// The LAN Manager calls of the program: the workstation information, the enumeration with a
// growing receive buffer and the drive list of a server.
#pragma once

#include "platform/machine.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qor {
struct Run;
}

namespace qor::network {

// The longest computer name LAN Manager accepts.
inline constexpr std::size_t ComputerNameLimit = 15;

// NetWkstaGetInfo at level 1 for the local workstation, with the buffer the policy sizes;
// none when the call failed (reported through the status check).
std::optional<platform::LanmanWorkstation> workstationInfo(Run& run);

// An enumerating call: server, receive buffer; answers status and entries read.
using EnumerationCall = std::function<platform::LanmanDisks(const std::string& server, std::span<std::uint8_t>)>;

struct Enumeration {
    std::vector<std::uint8_t> buffer;
    std::uint32_t entriesRead = 0;
};

// Starts from 4000 bytes and adds 4000 before each call (8000, 12000 ...) while the call
// answers "more data"; past 64000 bytes reports "Buffer not large enough". None on any failure.
std::optional<Enumeration> enumerateWithGrowingBuffer(Run& run, const std::string& server, const EnumerationCall& call);

// The drive letters of a server's disks (NetServerDiskEnum, level 0), without A and B when
// `skipFloppies`, filtered by DRIVES and SKIPDRIVES. None when the enumeration failed.
std::optional<std::string> serverDriveList(Run& run, const std::string& server, bool skipFloppies);

// "\\" in front of a name that lacks it.
std::string uncServerName(const std::string& server);

}  // namespace qor::network
