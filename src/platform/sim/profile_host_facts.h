// The host facts of a simulated machine: what its [host] section says, the rest from this
// Linux box when the profile is based on it, else none.
#pragma once

#include "platform/host_facts.h"
#include "platform/sim/host_profile.h"

#include <optional>

namespace qor::platform::sim {

class ProfileHostFacts : public HostFacts {
public:
    // `host`: the facts behind what the profile leaves out; null for a bare profile.
    ProfileHostFacts(const std::optional<HostProfile>& profile, HostFacts* host) : profile_(profile), host_(host) {}

    std::optional<std::string> hostName() override;
    std::optional<std::string> distribution() override;
    std::optional<std::string> kernelRelease() override;
    std::optional<std::string> kernelMachine() override;
    std::optional<std::string> cpuModel() override;
    std::optional<int> logicalCpus() override;
    std::optional<int> cpuSockets() override;
    std::optional<int> cpuCores() override;
    std::optional<std::uint64_t> memoryTotalKB() override;
    std::optional<std::uint64_t> swapTotalKB() override;
    std::optional<std::uint64_t> uptimeSeconds() override;
    std::optional<DateTime> bootTime() override;
    std::optional<std::string> virtualization() override;
    std::optional<std::string> dmi(DmiField field) override;
    std::vector<NetworkInterface> networkInterfaces() override;
    std::optional<Gateway> defaultGateway() override;
    std::vector<std::string> dnsServers() override;
    std::vector<FilesystemSpace> filesystems() override;
    std::optional<int> installedPackages() override;
    std::optional<std::string> loginName() override;
    std::vector<BlockDevice> blockDevices() override;
    std::vector<Partition> partitions() override;
    std::vector<PciFunction> pciFunctions() override;
    std::vector<UsbDevice> usbDevices() override;
    std::vector<Monitor> monitors() override;
    std::vector<PowerSupply> powerSupplies() override;
    std::vector<MemoryModule> memoryModules() override;
    std::vector<PnpDevice> pnpDevices() override;

private:
    // The profile's answer when it gives one, else the host's, else none.
    template <class V, class Fact>
    std::optional<V> answer(std::optional<V> HostProfile::*member, Fact hostFact) {
        if (profile_ && (*profile_).*member) return (*profile_).*member;
        if (host_) return hostFact(*host_);
        return std::nullopt;
    }
    template <class V, class Fact>
    std::vector<V> list(std::optional<std::vector<V>> HostProfile::*member, Fact hostFact) {
        if (profile_ && (*profile_).*member) return *((*profile_).*member);
        if (host_) return hostFact(*host_);
        return {};
    }

    const std::optional<HostProfile>& profile_;
    HostFacts* host_;
};

}  // namespace qor::platform::sim
