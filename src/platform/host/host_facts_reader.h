// The host facts of this Linux box, read where the box keeps them. Every read is guarded:
// a file that is missing or unreadable leaves its fact out.
#pragma once

#include "platform/host_facts.h"
#include "platform/host/host_fact_texts.h"
#include "platform/host/pci_names.h"
#include "platform/host/read_once.h"
#include "platform/host_mounts.h"

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace qor::platform::host {

class HostFactsReader : public HostFacts {
public:
    // `root`: the folder that stands for "/" when the files are read (tests give a small
    // tree); the kernel's own answers (uname, interfaces, the login name) are always live.
    explicit HostFactsReader(std::filesystem::path root = "/") : root_(std::move(root)) {}

    void prefetch() override;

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
    std::filesystem::path file(const char* path) const { return root_ / (path + 1); }
    const CpuInfo& cpuInfo();
    const CpuCounts& cpuCounts();
    std::optional<int> readLogicalCpus() const;
    const std::optional<std::string>& meminfo();
    const std::vector<MountEntry>& mounts();
    std::optional<std::string> mountPointOf(const std::filesystem::path& blockFolder);
    const std::optional<std::string>& usbIds();
    struct BlockScan {
        std::vector<BlockDevice> disks;
        std::vector<Partition> partitions;
    };
    struct OtherDevices {
        std::vector<UsbDevice> usb;
        std::vector<Monitor> monitors;
        std::vector<PowerSupply> powerSupplies;
        std::vector<MemoryModule> memoryModules;
        std::vector<PnpDevice> pnp;
    };
    BlockScan scanBlocks();
    std::vector<PciFunction> readPciFunctions();
    std::optional<int> countInstalledPackages() const;
    std::vector<NetworkInterface> readNetworkInterfaces() const;
    OtherDevices readOtherDevices();
    std::vector<UsbDevice> readUsbDevices();
    std::vector<Monitor> readMonitors() const;
    std::vector<PowerSupply> readPowerSupplies() const;
    std::vector<MemoryModule> readMemoryModules() const;
    std::vector<PnpDevice> readPnpDevices() const;

    std::filesystem::path root_;
    std::optional<CpuInfo> cpuInfo_;                     // read once
    std::optional<CpuCounts> cpuCounts_;                 // made once
    std::optional<std::optional<int>> logicalCpus_;      // read once
    std::optional<std::optional<std::string>> meminfo_;  // read once
    std::optional<std::vector<MountEntry>> mounts_;      // read once
    // What prefetch() reads ahead, each on a thread of its own that reads only its own files
    // and members (the disks read the mount table, which prefetch() reads before they start
    // and no one writes after).
    ReadOnce<BlockScan> blocks_;
    ReadOnce<std::vector<PciFunction>> pci_;
    ReadOnce<std::optional<int>> packages_;
    ReadOnce<std::vector<NetworkInterface>> interfaces_;
    ReadOnce<OtherDevices> devices_;
    std::optional<std::optional<std::string>> usbIds_;  // read once, when a device has no strings
    std::unique_ptr<PciNames> pciNames_;                // the PCI ID database, loaded once
    // Last, so that they end (joined) before anything they read goes.
    std::array<ReadAheadThread, 5> threads_;
};

}  // namespace qor::platform::host
