/*
 * Serves facts about the computer, each from the first source that has it: the profile's host
 * section, then the real host, then none or an empty list. Nearly every method hands two things to
 * a shared template, a pointer to the profile member and a lambda that asks the host. The choice
 * is made fact by fact, so one report can mix profile and host values. Nothing is stored between
 * calls.
 */
#include "platform/sim/profile_host_facts.h"

namespace qor::platform::sim {

// The lambda runs only when the profile has no host name and there is a host to ask, so a given
// value spares the host query altogether.
std::optional<std::string> ProfileHostFacts::hostName() {
    return answer(&HostProfile::hostName, [](HostFacts& h) { return h.hostName(); });
}
std::optional<std::string> ProfileHostFacts::distribution() {
    return answer(&HostProfile::distribution, [](HostFacts& h) { return h.distribution(); });
}
std::optional<std::string> ProfileHostFacts::kernelRelease() {
    return answer(&HostProfile::kernelRelease, [](HostFacts& h) { return h.kernelRelease(); });
}
std::optional<std::string> ProfileHostFacts::kernelMachine() {
    return answer(&HostProfile::kernelMachine, [](HostFacts& h) { return h.kernelMachine(); });
}
std::optional<std::string> ProfileHostFacts::cpuModel() {
    return answer(&HostProfile::cpuModel, [](HostFacts& h) { return h.cpuModel(); });
}
// Logical CPUs, sockets and cores are chosen independently, with no check that they agree. A
// profile that gives only one of them on a host-based machine leaves the other two describing the
// real processor.
std::optional<int> ProfileHostFacts::logicalCpus() {
    return answer(&HostProfile::logicalCpus, [](HostFacts& h) { return h.logicalCpus(); });
}
std::optional<int> ProfileHostFacts::cpuSockets() {
    return answer(&HostProfile::cpuSockets, [](HostFacts& h) { return h.cpuSockets(); });
}
std::optional<int> ProfileHostFacts::cpuCores() {
    return answer(&HostProfile::cpuCores, [](HostFacts& h) { return h.cpuCores(); });
}
std::optional<std::uint64_t> ProfileHostFacts::memoryTotalKB() {
    return answer(&HostProfile::memoryTotalKB, [](HostFacts& h) { return h.memoryTotalKB(); });
}
std::optional<std::uint64_t> ProfileHostFacts::swapTotalKB() {
    return answer(&HostProfile::swapTotalKB, [](HostFacts& h) { return h.swapTotalKB(); });
}
// Uptime and boot time are not derived from each other: setting one in the profile leaves the
// other to the host.
std::optional<std::uint64_t> ProfileHostFacts::uptimeSeconds() {
    return answer(&HostProfile::uptimeSeconds, [](HostFacts& h) { return h.uptimeSeconds(); });
}
std::optional<DateTime> ProfileHostFacts::bootTime() {
    return answer(&HostProfile::bootTime, [](HostFacts& h) { return h.bootTime(); });
}
std::optional<std::string> ProfileHostFacts::virtualization() {
    return answer(&HostProfile::virtualization, [](HostFacts& h) { return h.virtualization(); });
}

std::optional<std::string> ProfileHostFacts::dmi(DmiField field) {
    // DMI values sit in a map rather than in one optional member each, so the lookup is written
    // out here. The fallback works per field: a field present in the map wins even when its text
    // is empty, and an absent one goes to the host.
    if (profile_) {
        const auto given = profile_->dmi.find(field);
        if (given != profile_->dmi.end()) return given->second;
    }
    return host_ ? host_->dmi(field) : std::nullopt;
}

std::vector<NetworkInterface> ProfileHostFacts::networkInterfaces() {
    // A list in the profile replaces the host's list whole; the two are never merged. An empty
    // list that is present also counts as an answer, which lets a host-based profile state that
    // there are no interfaces.
    return list(&HostProfile::interfaces, [](HostFacts& h) { return h.networkInterfaces(); });
}
std::optional<Gateway> ProfileHostFacts::defaultGateway() {
    return answer(&HostProfile::gateway, [](HostFacts& h) { return h.defaultGateway(); });
}
std::vector<std::string> ProfileHostFacts::dnsServers() {
    return list(&HostProfile::dnsServers, [](HostFacts& h) { return h.dnsServers(); });
}
std::vector<FilesystemSpace> ProfileHostFacts::filesystems() {
    return list(&HostProfile::filesystems, [](HostFacts& h) { return h.filesystems(); });
}
std::optional<int> ProfileHostFacts::installedPackages() {
    return answer(&HostProfile::installedPackages, [](HostFacts& h) { return h.installedPackages(); });
}
std::optional<std::string> ProfileHostFacts::loginName() {
    return answer(&HostProfile::loginName, [](HostFacts& h) { return h.loginName(); });
}

std::vector<BlockDevice> ProfileHostFacts::blockDevices() {
    return list(&HostProfile::disks, [](HostFacts& h) { return h.blockDevices(); });
}
std::vector<Partition> ProfileHostFacts::partitions() {
    return list(&HostProfile::partitions, [](HostFacts& h) { return h.partitions(); });
}
std::vector<PciFunction> ProfileHostFacts::pciFunctions() {
    return list(&HostProfile::pciFunctions, [](HostFacts& h) { return h.pciFunctions(); });
}
std::vector<UsbDevice> ProfileHostFacts::usbDevices() {
    return list(&HostProfile::usbDevices, [](HostFacts& h) { return h.usbDevices(); });
}
std::vector<Monitor> ProfileHostFacts::monitors() {
    return list(&HostProfile::monitors, [](HostFacts& h) { return h.monitors(); });
}
std::vector<PowerSupply> ProfileHostFacts::powerSupplies() {
    return list(&HostProfile::powerSupplies, [](HostFacts& h) { return h.powerSupplies(); });
}
std::vector<MemoryModule> ProfileHostFacts::memoryModules() {
    return list(&HostProfile::memoryModules, [](HostFacts& h) { return h.memoryModules(); });
}
std::vector<PnpDevice> ProfileHostFacts::pnpDevices() {
    return list(&HostProfile::pnpDevices, [](HostFacts& h) { return h.pnpDevices(); });
}

}  // namespace qor::platform::sim
