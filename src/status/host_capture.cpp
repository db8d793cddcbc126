// HOS: what an administrator of a Linux machine asks of it today, read through the
// machine's host facts. A fact the machine cannot tell adds no item.
#include "core/run.h"
#include "platform/host_facts.h"
#include "status/captures.h"
#include "status/host_items.h"
#include "status/status_items.h"
#include "status/status_output.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace qor::status {

namespace {

using platform::DmiField;
using platform::HostFacts;

constexpr std::uint64_t kBytesPerMB = std::uint64_t{1024} * 1024;

std::int32_t clamped(std::uint64_t n) {
    return static_cast<std::int32_t>(std::min<std::uint64_t>(n, std::numeric_limits<std::int32_t>::max()));
}

void addText(Run& run, HostItem item, const std::optional<std::string>& text) {
    if (text && !text->empty()) addTextItem(run, item, *text);
}

template <class N>
void addNumber(Run& run, HostItem item, const std::optional<N>& number) {
    if (number) addNumberItem(run, item, clamped(static_cast<std::uint64_t>(*number)));
}

// "2 days 03:04:05"
std::string uptimeText(std::uint64_t seconds) {
    const std::uint64_t days = seconds / 86400;
    const unsigned rest = static_cast<unsigned>(seconds % 86400);
    return std::to_string(days) + (days == 1 ? " day " : " days ") +
           format("%02u:%02u:%02u", rest / 3600, rest / 60 % 60, rest % 60);
}

std::string dateTimeText(const platform::DateTime& t) {
    return format("%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
}

void addSystem(Run& run, HostFacts& host) {
    addText(run, HostNameItem, host.hostName());
    addText(run, DistributionItem, host.distribution());
    addText(run, KernelReleaseItem, host.kernelRelease());
    addText(run, KernelMachineItem, host.kernelMachine());
}

void addProcessorsAndMemory(Run& run, HostFacts& host) {
    addText(run, CpuModelItem, host.cpuModel());
    addNumber(run, LogicalCpusItem, host.logicalCpus());
    addNumber(run, CpuSocketsItem, host.cpuSockets());
    addNumber(run, CpuCoresItem, host.cpuCores());
    if (auto kb = host.memoryTotalKB()) addNumberItem(run, MemoryTotalItem, clamped(*kb / 1024));
    if (auto kb = host.swapTotalKB()) addNumberItem(run, SwapTotalItem, clamped(*kb / 1024));
}

void addRunningTime(Run& run, HostFacts& host) {
    if (auto seconds = host.uptimeSeconds()) addTextItem(run, UptimeItem, uptimeText(*seconds));
    if (auto boot = host.bootTime()) addTextItem(run, BootTimeItem, dateTimeText(*boot));
    addText(run, VirtualizationItem, host.virtualization());
}

void addFirmware(Run& run, HostFacts& host) {
    struct Row {
        HostItem item;
        DmiField field;
    };
    static constexpr Row kRows[] = {
        {SystemVendorItem, DmiField::SystemVendor}, {SystemProductItem, DmiField::SystemProduct},
        {SystemSerialItem, DmiField::SystemSerial}, {BiosVendorItem, DmiField::BiosVendor},
        {BiosVersionItem, DmiField::BiosVersion},   {BiosDateItem, DmiField::BiosDate},
    };
    for (const Row& row : kRows) addText(run, row.item, host.dmi(row.field));
}

void addNetwork(Run& run, HostFacts& host) {
    for (const auto& i : host.networkInterfaces()) {
        addTextItem(run, NetworkInterfaceItem, i.name);
        if (i.mac) addTextItem(run, MacAddressItem, i.name + " " + *i.mac);
        for (const auto& a : i.ipv4) addTextItem(run, Ipv4AddressItem, i.name + " " + a);
        for (const auto& a : i.ipv6) addTextItem(run, Ipv6AddressItem, i.name + " " + a);
    }
    if (auto g = host.defaultGateway())
        addTextItem(run, DefaultGatewayItem, g->interface.empty() ? g->address : g->address + " " + g->interface);
    for (const auto& server : host.dnsServers()) addTextItem(run, DnsServerItem, server);
}

// "/home ext4 51200 MB, 20480 MB free"
void addFilesystems(Run& run, HostFacts& host) {
    for (const auto& f : host.filesystems())
        addTextItem(run, FilesystemItem,
                    f.mountPoint + " " + f.type + " " + std::to_string(f.totalBytes / kBytesPerMB) + " MB, " +
                        std::to_string(f.freeBytes / kBytesPerMB) + " MB free");
}

std::string bytesText(std::uint64_t bytes) { return std::to_string(bytes) + " bytes"; }

// Items about one device carry its name first: "vda QEMU HARDDISK".
void addOf(Run& run, HostItem item, const std::string& device, const std::optional<std::string>& text) {
    if (text && !text->empty()) addTextItem(run, item, device + " " + *text);
}

// "rotational, fixed": what the disk tells of its kind.
std::optional<std::string> diskKind(const platform::BlockDevice& d) {
    std::string kind;
    if (d.rotational) kind = *d.rotational ? "rotational" : "solid state";
    if (d.removable) kind += std::string(kind.empty() ? "" : ", ") + (*d.removable ? "removable" : "fixed");
    if (kind.empty()) return std::nullopt;
    return kind;
}

void addDisks(Run& run, HostFacts& host) {
    for (const auto& d : host.blockDevices()) {
        addTextItem(run, BlockDeviceItem, d.name + " " + bytesText(d.sizeBytes));
        addOf(run, DiskModelItem, d.name, d.model);
        addOf(run, DiskVendorItem, d.name, d.vendor);
        addOf(run, DiskSerialItem, d.name, d.serial);
        addOf(run, DiskKindItem, d.name, diskKind(d));
        addOf(run, DiskTransportItem, d.name, d.transport);
    }
    for (const auto& p : host.partitions())
        addTextItem(run, PartitionItem, p.name + " " + bytesText(p.sizeBytes) + (p.mountPoint ? " " + *p.mountPoint : ""));
}

// PCI base class 03h: display controllers.
constexpr std::uint32_t kDisplayClass = 0x03;

void addPci(Run& run, HostFacts& host) {
    const auto functions = host.pciFunctions();
    for (const auto& f : functions) {
        addOf(run, PciFunctionItem, f.slot, f.className);
        addOf(run, PciVendorItem, f.slot, f.vendorName);
        addOf(run, PciDeviceItem, f.slot, f.deviceName);
        addOf(run, PciDriverItem, f.slot, f.driver);
    }
    for (const auto& f : functions)
        if (f.classCode >> 8 == kDisplayClass) addOf(run, DisplayAdapterItem, f.slot, f.vendorName + " " + f.deviceName);
    for (const auto& m : host.monitors()) addOf(run, MonitorItem, m.connector, m.name.value_or("connected"));
}

// "1-1.2 046d:c52b 12 Mbit/s"
void addUsb(Run& run, HostFacts& host) {
    for (const auto& u : host.usbDevices()) {
        addTextItem(run, UsbDeviceItem,
                    u.port + " " + format("%04x:%04x", u.vendorId, u.productId) + (u.speed ? " " + *u.speed + " Mbit/s" : ""));
        addOf(run, UsbVendorItem, u.port, u.vendorName);
        addOf(run, UsbProductItem, u.port, u.productName);
    }
}

void addPower(Run& run, HostFacts& host) {
    for (const auto& p : host.powerSupplies()) {
        addOf(run, PowerSupplyItem, p.name, p.type);
        addOf(run, PowerStateItem, p.name, p.state);
        if (p.capacityPercent) addTextItem(run, BatteryCapacityItem, p.name + " " + std::to_string(*p.capacityPercent) + "%");
    }
}

// "DIMM 0 16384 MB 3200 MT/s"
void addMemoryModules(Run& run, HostFacts& host) {
    for (const auto& m : host.memoryModules())
        addTextItem(run, MemoryModuleItem,
                    (m.slot.empty() ? std::string() : m.slot + " ") + std::to_string(m.sizeMB) + " MB" +
                        (m.speedMTs ? " " + std::to_string(*m.speedMTs) + " MT/s" : ""));
}

void addPnp(Run& run, HostFacts& host) {
    for (const auto& d : host.pnpDevices())
        addTextItem(run, PnpDeviceItem, d.name + " " + d.id + (d.description ? " " + *d.description : ""));
}

}  // namespace

bool captureHost(Run& run) {
    HostFacts& host = run.machine.hostFacts();
    addSystem(run, host);
    addProcessorsAndMemory(run, host);
    addRunningTime(run, host);
    addFirmware(run, host);
    addNetwork(run, host);
    addFilesystems(run, host);
    addNumber(run, InstalledPackagesItem, host.installedPackages());
    addText(run, LoginUserItem, host.loginName());
    addDisks(run, host);
    addPci(run, host);
    addUsb(run, host);
    addPower(run, host);
    addMemoryModules(run, host);
    addPnp(run, host);
    return true;
}

}  // namespace qor::status
