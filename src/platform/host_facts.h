// What a Linux administrator asks of a machine today: the distribution, kernel, processors,
// memory, firmware, network and filesystems. Each answer is optional: a fact the machine
// cannot tell (a file that is missing or unreadable) is none, never a guess.
#pragma once

#include "platform/machine.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qor::platform {

// The firmware strings of /sys/class/dmi/id.
enum class DmiField { SystemVendor, SystemProduct, SystemSerial, BiosVendor, BiosVersion, BiosDate };

struct NetworkInterface {
    std::string name;
    std::optional<std::string> mac;  // "52:54:00:12:34:56"
    std::vector<std::string> ipv4;   // "192.168.1.10/24"
    std::vector<std::string> ipv6;   // "fe80::1/64"
};

struct Gateway {
    std::string address;
    std::string interface;  // may be empty
};

struct FilesystemSpace {
    std::string mountPoint;
    std::string type;
    std::uint64_t totalBytes = 0;
    std::uint64_t freeBytes = 0;  // available to an ordinary user, as df counts it
};

class HostFacts {
public:
    virtual ~HostFacts() = default;

    virtual std::optional<std::string> hostName() = 0;
    virtual std::optional<std::string> distribution() = 0;   // PRETTY_NAME of /etc/os-release
    virtual std::optional<std::string> kernelRelease() = 0;  // uname -r
    virtual std::optional<std::string> kernelMachine() = 0;  // uname -m
    virtual std::optional<std::string> cpuModel() = 0;
    virtual std::optional<int> logicalCpus() = 0;
    virtual std::optional<int> cpuSockets() = 0;
    virtual std::optional<int> cpuCores() = 0;
    virtual std::optional<std::uint64_t> memoryTotalKB() = 0;
    virtual std::optional<std::uint64_t> swapTotalKB() = 0;
    virtual std::optional<std::uint64_t> uptimeSeconds() = 0;
    virtual std::optional<DateTime> bootTime() = 0;  // local time
    virtual std::optional<std::string> virtualization() = 0;
    virtual std::optional<std::string> dmi(DmiField field) = 0;
    virtual std::vector<NetworkInterface> networkInterfaces() = 0;  // every one but lo
    virtual std::optional<Gateway> defaultGateway() = 0;
    virtual std::vector<std::string> dnsServers() = 0;
    virtual std::vector<FilesystemSpace> filesystems() = 0;
    virtual std::optional<int> installedPackages() = 0;
    virtual std::optional<std::string> loginName() = 0;
};

}  // namespace qor::platform
