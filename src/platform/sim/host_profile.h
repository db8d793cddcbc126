// The [host] section of a machine profile: the host facts a simulated machine answers.
// A fact the section does not give is the host's (base = host) or none (base = bare).
#pragma once

#include "platform/host_facts.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qor::platform::sim {

struct HostProfile {
    std::optional<std::string> hostName, distribution, kernelRelease, kernelMachine, cpuModel;
    std::optional<int> logicalCpus, cpuSockets, cpuCores;
    std::optional<std::uint64_t> memoryTotalKB, swapTotalKB;
    std::optional<std::uint64_t> uptimeSeconds;
    std::optional<DateTime> bootTime;
    std::optional<std::string> virtualization;
    std::map<DmiField, std::string> dmi;
    std::optional<std::vector<NetworkInterface>> interfaces;  // one `interface` line each
    std::optional<Gateway> gateway;
    std::optional<std::vector<std::string>> dnsServers;
    std::optional<std::vector<FilesystemSpace>> filesystems;  // one `filesystem` line each
    std::optional<int> installedPackages;
    std::optional<std::string> loginName;
    // One line each; a list given replaces the host's whole list.
    std::optional<std::vector<BlockDevice>> disks;
    std::optional<std::vector<Partition>> partitions;
    std::optional<std::vector<PciFunction>> pciFunctions;
    std::optional<std::vector<UsbDevice>> usbDevices;
    std::optional<std::vector<Monitor>> monitors;
    std::optional<std::vector<PowerSupply>> powerSupplies;
    std::optional<std::vector<MemoryModule>> memoryModules;
    std::optional<std::vector<PnpDevice>> pnpDevices;
};

// Applies one `key = value` line of [host] (the key in lower case). False for a key the
// section does not know; throws ValueExpected for a value that does not parse.
bool applyHostKey(HostProfile& host, const std::string& key, const std::string& value);
// The keys of [host], for the message on an unknown one.
std::string hostKeyNames();

}  // namespace qor::platform::sim
