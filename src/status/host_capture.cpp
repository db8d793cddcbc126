// HOS: what an administrator of a Linux machine asks of it today, read through the
// machine's host facts. A fact the machine cannot tell adds no item.
#include "core/run.h"
#include "core/text_utils.h"
#include "platform/host_facts.h"
#include "status/captures.h"
#include "status/item_codes.h"
#include "status/request_types.h"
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

// Item numbers are signed 32-bit. The minimum is taken in 64 bits before the cast, so 3000000000
// becomes 2147483647 instead of a negative number.
std::int32_t clamped(std::uint64_t n) {
    return static_cast<std::int32_t>(std::min<std::uint64_t>(n, std::numeric_limits<std::int32_t>::max()));
}

// An empty text counts as a fact the machine cannot tell, just like an absent one.
void addText(Run& run, item::Code code, const std::optional<std::string>& text) {
    if (text && !text->empty()) addTextItem(run, code, *text);
}

template <class N>
void addNumber(Run& run, item::Code code, const std::optional<N>& number) {
    // Only absence drops the item; a number that is present but zero is still reported.
    if (number) addNumberItem(run, code, clamped(static_cast<std::uint64_t>(*number)));
}

// "2 days 03:04:05"
std::string uptimeText(std::uint64_t seconds) {
    // For 183845 seconds: 2 whole days take 172800, and the remaining 11045 seconds give 3 hours,
    // 4 minutes and 5 seconds, so "2 days 03:04:05".
    const std::uint64_t days = seconds / 86400;
    const unsigned rest = static_cast<unsigned>(seconds % 86400);
    return std::to_string(days) + (days == 1 ? " day " : " days ") +
           format("%02u:%02u:%02u", rest / 3600, rest / 60 % 60, rest % 60);
}

std::string dateTimeText(const platform::DateTime& t) {
    return format("%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
}

void addSystem(Run& run, HostFacts& host) {
    addText(run, item::HostName, host.hostName());
    addText(run, item::Distribution, host.distribution());
    addText(run, item::KernelRelease, host.kernelRelease());
    addText(run, item::KernelMachine, host.kernelMachine());
}

void addProcessorsAndMemory(Run& run, HostFacts& host) {
    addText(run, item::CpuModel, host.cpuModel());
    addNumber(run, item::LogicalCpus, host.logicalCpus());
    addNumber(run, item::CpuSockets, host.cpuSockets());
    addNumber(run, item::CpuCores, host.cpuCores());
    // Kilobytes become whole megabytes, rounded down: 16303428 KB is reported as 15921.
    if (auto kb = host.memoryTotalKB()) addNumberItem(run, item::MemoryTotal, clamped(*kb / 1024));
    // A swap size of zero still adds an item with the value 0; only an unknown size adds none.
    if (auto kb = host.swapTotalKB()) addNumberItem(run, item::SwapTotal, clamped(*kb / 1024));
}

void addRunningTime(Run& run, HostFacts& host) {
    if (auto seconds = host.uptimeSeconds()) addTextItem(run, item::Uptime, uptimeText(*seconds));
    if (auto boot = host.bootTime()) addTextItem(run, item::BootTime, dateTimeText(*boot));
    addText(run, item::Virtualization, host.virtualization());
}

void addFirmware(Run& run, HostFacts& host) {
    struct Row {
        item::Code code;
        DmiField field;
    };
    // The order of the rows is the order in which the firmware items are added. A new firmware
    // field needs only a row here, as the loop below treats them alike.
    static constexpr Row kRows[] = {
        {item::SystemVendor, DmiField::SystemVendor}, {item::SystemProduct, DmiField::SystemProduct},
        {item::SystemSerial, DmiField::SystemSerial}, {item::BiosVendor, DmiField::BiosVendor},
        {item::BiosVersion, DmiField::BiosVersion},   {item::BiosReleaseDate, DmiField::BiosDate},
    };
    for (const Row& row : kRows) addText(run, row.code, host.dmi(row.field));
}

void addNetwork(Run& run, HostFacts& host) {
    // The interface's own item comes first. Its hardware and IP addresses repeat the name in
    // front, because each is a separate item and would otherwise not tell which interface it
    // belongs to.
    for (const auto& i : host.networkInterfaces()) {
        addTextItem(run, item::NetworkInterface, i.name);
        if (i.mac) addTextItem(run, item::MacAddress, i.name + " " + *i.mac);
        for (const auto& a : i.ipv4) addTextItem(run, item::Ipv4Address, i.name + " " + a);
        for (const auto& a : i.ipv6) addTextItem(run, item::Ipv6Address, i.name + " " + a);
    }
    // The interface name follows the address only when it is known, which avoids a trailing blank.
    if (auto g = host.defaultGateway())
        addTextItem(run, item::DefaultGateway, g->interface.empty() ? g->address : g->address + " " + g->interface);
    for (const auto& server : host.dnsServers()) addTextItem(run, item::DnsServer, server);
}

// "/home ext4 51200 MB, 20480 MB free"
void addFilesystems(Run& run, HostFacts& host) {
    // Both sizes are divided down to whole megabytes: 53687091200 bytes give 51200 MB, and
    // anything under 1048576 bytes shows as 0 MB.
    for (const auto& f : host.filesystems())
        addTextItem(run, item::Filesystem,
                    f.mountPoint + " " + f.type + " " + std::to_string(f.totalBytes / kBytesPerMB) + " MB, " +
                        std::to_string(f.freeBytes / kBytesPerMB) + " MB free");
}

std::string bytesText(std::uint64_t bytes) { return std::to_string(bytes) + " bytes"; }

// Items about one device carry its name first: "vda QEMU HARDDISK".
void addOf(Run& run, item::Code code, const std::string& device, const std::optional<std::string>& text) {
    // The value is tested before the name is put in front; afterwards the text would never be
    // empty, and an item holding just the device name would be added.
    if (text && !text->empty()) addTextItem(run, code, device + " " + *text);
}

// "rotational, fixed": what the disk tells of its kind.
std::optional<std::string> diskKind(const platform::BlockDevice& d) {
    std::string kind;
    if (d.rotational) kind = *d.rotational ? "rotational" : "solid state";
    // The comma is added only when the first half is known. A disk with rotational false and
    // removable true gives "solid state, removable"; one with only removable false gives "fixed".
    if (d.removable) kind += std::string(kind.empty() ? "" : ", ") + (*d.removable ? "removable" : "fixed");
    // With neither fact known there is no kind, and addOf then adds no item.
    if (kind.empty()) return std::nullopt;
    return kind;
}

void addDisks(Run& run, HostFacts& host) {
    for (const auto& d : host.blockDevices()) {
        // This item is added for each disk, even when all the optional facts below are absent. The
        // size stays in exact bytes, unlike the megabytes of the filesystem items.
        addTextItem(run, item::BlockDevice, d.name + " " + bytesText(d.sizeBytes));
        addOf(run, item::DiskModel, d.name, d.model);
        addOf(run, item::DiskVendor, d.name, d.vendor);
        addOf(run, item::DiskSerial, d.name, d.serial);
        addOf(run, item::DiskKind, d.name, diskKind(d));
        addOf(run, item::DiskTransport, d.name, d.transport);
    }
    // Partitions come from a list of their own, so their items follow those of all the disks. The
    // mount point is appended only when there is one.
    for (const auto& p : host.partitions())
        addTextItem(run, item::Partition,
                    p.name + " " + bytesText(p.sizeBytes) + (p.mountPoint ? " " + *p.mountPoint : ""));
}

// PCI base class 03h: display controllers.
constexpr std::uint32_t kDisplayClass = 0x03;

void addPci(Run& run, HostFacts& host) {
    // The list is fetched once and kept, because it is walked twice below.
    const auto functions = host.pciFunctions();
    for (const auto& f : functions) {
        addOf(run, item::PciFunction, f.slot, f.className);
        addOf(run, item::PciVendor, f.slot, f.vendorName);
        addOf(run, item::PciDevice, f.slot, f.deviceName);
        addOf(run, item::PciDriver, f.slot, f.driver);
    }
    // A second pass places the display adapters after the items of all PCI functions. The shift
    // drops the low eight bits of the class code: 0x0300 leaves 3 and matches, 0x0280 leaves 2 and
    // does not.
    for (const auto& f : functions)
        if (f.classCode >> 8 == kDisplayClass)
            addOf(run, item::DisplayAdapter, f.slot, f.vendorName + " " + f.deviceName);
    // A monitor without a name is still reported, with "connected" in place of the name.
    for (const auto& m : host.monitors()) addOf(run, item::Monitor, m.connector, m.name.value_or("connected"));
}

// "1-1.2 046d:c52b 12 Mbit/s"
void addUsb(Run& run, HostFacts& host) {
    // The port starts each of a device's items and ties them together, since two devices of the
    // same model share the vendor and product numbers.
    for (const auto& u : host.usbDevices()) {
        addTextItem(
            run, item::UsbDevice,
            u.port + " " + format("%04x:%04x", u.vendorId, u.productId) + (u.speed ? " " + *u.speed + " Mbit/s" : ""));
        addOf(run, item::UsbVendor, u.port, u.vendorName);
        addOf(run, item::UsbProduct, u.port, u.productName);
    }
}

void addPower(Run& run, HostFacts& host) {
    for (const auto& p : host.powerSupplies()) {
        addOf(run, item::PowerSupply, p.name, p.type);
        addOf(run, item::PowerState, p.name, p.state);
        // The charge is reported only for supplies that have one, so a supply without this fact
        // adds no percentage, not 0%.
        if (p.capacityPercent)
            addTextItem(run, item::BatteryCapacity, p.name + " " + std::to_string(*p.capacityPercent) + "%");
    }
}

// "DIMM 0 16384 MB 3200 MT/s"
void addMemoryModules(Run& run, HostFacts& host) {
    // A module without a slot name starts directly with its size, and an unknown speed leaves out
    // the whole "MT/s" part.
    for (const auto& m : host.memoryModules())
        addTextItem(run, item::MemoryModule,
                    (m.slot.empty() ? std::string() : m.slot + " ") + std::to_string(m.sizeMB) + " MB" +
                        (m.speedMTs ? " " + std::to_string(*m.speedMTs) + " MT/s" : ""));
}

void addPnp(Run& run, HostFacts& host) {
    for (const auto& d : host.pnpDevices())
        addTextItem(run, item::PnpDevice, d.name + " " + d.id + (d.description ? " " + *d.description : ""));
}

}  // namespace

// Tells from the command words alone whether the host facts will be wanted. "STATUS" with no type
// named gives true, as do "STATUS *" and a list that includes the host type; "STATUS" with only
// other types gives false. Words starting with a slash are switches and do not count as types.
bool asksForHost(const std::vector<std::string>& words) {
    if (words.empty() || !core::caselessEqual(words.front(), "STATUS")) return false;
    const int host = requestTypeIndexOfCode(TypeHost);
    bool typeNamed = false, hostNamed = false;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word.starts_with('/')) {
            // Just the first nine characters are compared, so the switch also matches with text
            // after it, such as "/NOSTATUS=Y". It decides at once, even when the host type was
            // named before it.
            if (core::caselessEqual(word.substr(0, 9), "/NOSTATUS")) return false;
            continue;
        }
        typeNamed = true;
        // Once set, hostNamed stays set, so the order of the types does not matter.
        hostNamed = hostNamed || word == "*" || findRequestType(word) == host;
    }
    return !typeNamed || hostNamed;
}

// Starts the prefetch before the capture itself, and only when the words call for the host type,
// so that other commands do not ask for it.
void readHostAheadFor(Run& run, const std::vector<std::string>& words) {
    if (asksForHost(words)) run.machine.hostFacts().prefetch();
}

bool captureHost(Run& run) {
    HostFacts& host = run.machine.hostFacts();
    // Asked for here as well, because the capture may be reached without readHostAheadFor having
    // done so.
    host.prefetch();
    // The order of these calls is the order in which the items are added. The result is true even
    // when the machine could tell nothing.
    addSystem(run, host);
    addProcessorsAndMemory(run, host);
    addRunningTime(run, host);
    addFirmware(run, host);
    addNetwork(run, host);
    addFilesystems(run, host);
    addNumber(run, item::InstalledPackages, host.installedPackages());
    addText(run, item::LoginUser, host.loginName());
    addDisks(run, host);
    addPci(run, host);
    addUsb(run, host);
    addPower(run, host);
    addMemoryModules(run, host);
    addPnp(run, host);
    return true;
}

}  // namespace qor::status
