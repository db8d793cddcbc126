// The devices of this Linux box as sysfs names them: disks and partitions, PCI functions,
// USB devices, monitors, power supplies, memory modules and PnP devices. Nothing here
// starts a process; the PCI names come from libpci, loaded once.
#include "platform/host/device_texts.h"
#include "platform/host/host_facts_reader.h"
#include "platform/host/sysfs_files.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace fs = std::filesystem;

namespace qor::platform::host {

namespace {

// The kernel gives block sizes in units of 512 bytes, whatever sector size the disk itself uses:
// 2048 means 1 MiB.
constexpr std::uint64_t kSectorBytes = 512;

// Loop, RAM and compressed-RAM disks are the system's own, not hardware.
bool isVirtualDisk(const std::string& name) {
    return name.starts_with("loop") || name.starts_with("ram") || name.starts_with("zram");
}

// Keeps "not known" apart from "no": a missing number stays none, and only a number of 0 becomes
// false.
std::optional<bool> flag(std::optional<std::uint64_t> n) {
    if (!n) return std::nullopt;
    return *n != 0;
}

// "254:1" of a block folder's dev file.
std::optional<std::pair<unsigned, unsigned>> deviceNumbers(const fs::path& blockFolder) {
    const auto dev = readLine(blockFolder / "dev");
    if (!dev) return std::nullopt;
    unsigned major = 0, minor = 0;
    // Both numbers must be read; a half-read pair could match the wrong mount.
    if (std::sscanf(dev->c_str(), "%u:%u", &major, &minor) != 2) return std::nullopt;
    return std::pair{major, minor};
}

std::vector<std::string> partitionsOf(const fs::path& diskFolder, const std::string& disk) {
    std::vector<std::string> names;
    // Partition folders lie inside the disk's folder and start with its name, as sda1 does in sda.
    // The "partition" file tells them from other entries that share the prefix.
    for (const std::string& entry : folderEntries(diskFolder))
        if (entry.starts_with(disk) && pathExists(diskFolder / entry / "partition")) names.push_back(entry);
    return names;
}

std::optional<std::string> nonEmpty(std::optional<std::string> text) {
    if (text && text->empty()) return std::nullopt;
    return text;
}

}  // namespace

const std::vector<MountEntry>& HostFactsReader::mounts() {
    // Read on the first call and then kept, so later mounts do not show up in this reader. An
    // unreadable file is kept as an empty list and not tried again.
    if (!mounts_) {
        auto text = readText(file("/proc/self/mountinfo"));
        mounts_ = text ? parseMountInfo(*text) : std::vector<MountEntry>{};
    }
    return *mounts_;
}

// Matches by device number, not by name, since the source named in a mount can differ from the
// sysfs name. A device mounted at both "/" and "/var/data" gives "/"; between points of equal
// length the first one listed stays.
std::optional<std::string> HostFactsReader::mountPointOf(const fs::path& blockFolder) {
    const auto numbers = deviceNumbers(blockFolder);
    if (!numbers) return std::nullopt;
    std::optional<std::string> point;
    for (const MountEntry& m : mounts())  // the shortest mount point of the device
        if (m.major == numbers->first && m.minor == numbers->second && (!point || m.mountPoint.size() < point->size()))
            point = m.mountPoint;
    return point;
}

// A missing file leaves its field unset and does not drop the disk; only the size falls back to 0.
static BlockDevice diskOf(const fs::path& folder, const std::string& name) {
    const SysfsFolder disk(folder);
    BlockDevice d;
    d.name = name;
    d.sizeBytes = disk.number("size").value_or(0) * kSectorBytes;
    d.model = disk.line("device/model");
    d.vendor = disk.line("device/vendor");
    d.serial = disk.line("device/serial");
    // The serial can also stand in the disk's own folder, which is asked only when the device
    // folder gives none.
    if (!d.serial) d.serial = disk.line("serial");
    d.rotational = flag(disk.number("queue/rotational"));
    d.removable = flag(disk.number("removable"));
    // Entries of /sys/block are links into the device tree, so the target names the buses on the
    // way to the disk.
    if (auto target = linkTarget(folder)) d.transport = transportOfDevicePath(*target);
    return d;
}

// One pass over /sys/block for the disks and their partitions. A loop, RAM or zram disk
// counts only when it or one of its partitions holds a mounted filesystem.
HostFactsReader::BlockScan HostFactsReader::scanBlocks() {
    BlockScan scan;
    const fs::path block = file("/sys/block");
    for (const std::string& name : folderEntries(block)) {
        const fs::path folder = block / name;
        // Tested before the partitions are looked up, which spares the work for idle loop devices.
        if (isVirtualDisk(name) && readNumber(folder / "size").value_or(0) == 0)
            continue;  // an unused loop or zram disk
        std::vector<Partition> parts;
        bool mounted = false;
        for (const std::string& part : partitionsOf(folder, name)) {
            auto point = mountPointOf(folder / part);
            // Must come before the push below, which moves the mount point away.
            mounted = mounted || point;
            parts.push_back(
                Partition{part, readNumber(folder / part / "size").value_or(0) * kSectorBytes, std::move(point)});
        }
        // A filesystem may sit directly on the device without partitions, as with a mounted image
        // on loop0, so the disk's own number is looked up too.
        if (isVirtualDisk(name) && !mounted && !mountPointOf(folder)) continue;
        scan.disks.push_back(diskOf(folder, name));
        // A real disk lists all its partitions, mounted or not; a virtual one only those that are
        // mounted.
        for (Partition& p : parts)
            if (!isVirtualDisk(name) || p.mountPoint) scan.partitions.push_back(std::move(p));
    }
    return scan;
}

// Takes the disks half of the scan, and partitions() the other half. Both hand the same function
// to blocks_, so neither may scan by rules of its own.
std::vector<BlockDevice> HostFactsReader::blockDevices() {
    return blocks_.get([this] { return scanBlocks(); }).disks;
}
std::vector<Partition> HostFactsReader::partitions() {
    return blocks_.get([this] { return scanBlocks(); }).partitions;
}

std::vector<PciFunction> HostFactsReader::pciFunctions() {
    return pci_.get([this] { return readPciFunctions(); });
}

// Works in two passes. The first collects the numbers of the functions and the set of distinct
// IDs, because PciNames wants all IDs when it is built; the second turns numbers into names.
std::vector<PciFunction> HostFactsReader::readPciFunctions() {
    struct Ids {
        std::string address;
        std::uint16_t vendor, device, classCode;
        std::optional<std::string> driver;
    };
    std::vector<Ids> found;
    std::set<PciId> ids;
    const fs::path devices = file("/sys/bus/pci/devices");
    for (const std::string& address : folderEntries(devices)) {
        const SysfsFolder folder(devices / address);
        const auto vendor = folder.hexNumber("vendor");
        const auto device = folder.hexNumber("device");
        const auto classWord = folder.hexNumber("class");  // class, subclass, programming interface
        // All three numbers are needed for the name lookups, so a function lacking one is left
        // out.
        if (!vendor || !device || !classWord) continue;
        found.push_back(Ids{address, static_cast<std::uint16_t>(*vendor), static_cast<std::uint16_t>(*device),
                            static_cast<std::uint16_t>(*classWord >> 8), folder.linkName("driver")});
        ids.insert(PciId{static_cast<std::uint16_t>(*vendor), static_cast<std::uint16_t>(*device)});
    }
    std::vector<PciFunction> out;
    // Leaves before PciNames is built, so a box without PCI devices does not pay for it.
    if (found.empty()) return out;
    // Built on first need and kept for later calls, with the IDs found at that time.
    if (!pciNames_) pciNames_ = std::make_unique<PciNames>(root_, ids);
    for (const Ids& function : found) {
        PciFunction f;
        f.slot = pciSlotText(function.address);
        f.classCode = function.classCode;
        f.className = pciNames_->className(function.classCode);
        f.vendorName = pciNames_->vendor(function.vendor);
        f.deviceName = pciNames_->device(function.vendor, function.device);
        f.driver = function.driver;
        out.push_back(std::move(f));
    }
    return out;
}

const std::optional<std::string>& HostFactsReader::usbIds() {
    // Two layers of optional: the outer one says whether the files were tried, the inner one
    // whether a text was found. A failed search is thus remembered too.
    if (!usbIds_) {
        usbIds_ = readText(file("/usr/share/misc/usb.ids"));
        if (!*usbIds_) usbIds_ = readText(file("/var/lib/usbutils/usb.ids"));
    }
    return *usbIds_;
}

std::vector<UsbDevice> HostFactsReader::readUsbDevices() {
    std::vector<UsbDevice> out;
    const fs::path devices = file("/sys/bus/usb/devices");
    for (const std::string& port : folderEntries(devices)) {
        // Interfaces have names such as "1-2:1.0", while the device itself is "1-2".
        if (port.find(':') != std::string::npos) continue;  // an interface of a device
        const SysfsFolder folder(devices / port);
        const auto vendor = folder.hexNumber("idVendor");
        const auto product = folder.hexNumber("idProduct");
        if (!vendor || !product) continue;
        UsbDevice u;
        u.port = port;
        u.vendorId = static_cast<std::uint16_t>(*vendor);
        u.productId = static_cast<std::uint16_t>(*product);
        u.vendorName = folder.line("manufacturer");
        u.productName = folder.line("product");
        // The names the device reports win over the database. The order of the tests matters:
        // usbIds() loads the whole text, so it is called only when a name is missing.
        if ((!u.vendorName || !u.productName) && usbIds()) {
            const UsbIdNames names = usbIdNames(*usbIds(), u.vendorId, u.productId);
            if (!u.vendorName) u.vendorName = names.vendor;
            if (!u.productName) u.productName = names.product;
        }
        u.speed = folder.line("speed");
        out.push_back(std::move(u));
    }
    return out;
}

std::vector<Monitor> HostFactsReader::readMonitors() const {
    std::vector<Monitor> out;
    const fs::path drm = file("/sys/class/drm");
    for (const std::string& connector : folderEntries(drm)) {
        // Keeps connectors such as "card0-HDMI-A-1" and passes over "card0", the card itself, and
        // entries such as "renderD128".
        if (!connector.starts_with("card") || connector.find('-') == std::string::npos) continue;
        // A status that cannot be read compares unequal, so that connector is skipped as well.
        if (readLine(drm / connector / "status") != "connected") continue;
        const auto edid = readBytes(drm / connector / "edid");
        // A connected monitor stays in the list without a name when its EDID is missing or names
        // none.
        out.push_back(Monitor{connector, edid ? edidMonitorName(*edid) : std::nullopt});
    }
    return out;
}

std::vector<PowerSupply> HostFactsReader::readPowerSupplies() const {
    std::vector<PowerSupply> out;
    const fs::path supplies = file("/sys/class/power_supply");
    for (const std::string& name : folderEntries(supplies)) {
        const fs::path folder = supplies / name;
        const auto type = readLine(folder / "type");
        if (!type) continue;
        PowerSupply p{name, *type, readLine(folder / "status"), std::nullopt};
        // Supplies without a status, as mains adapters often are, get their state from the online
        // file: 1 gives "online", 0 gives "offline", and no file leaves it unset.
        if (!p.state)
            if (const auto online = flag(readNumber(folder / "online"))) p.state = *online ? "online" : "offline";
        // A figure above 100 is no percentage, so it is left out and not cut to 100. The test also
        // makes the cast to int lossless.
        if (const auto capacity = readNumber(folder / "capacity"); capacity && *capacity <= 100)
            p.capacityPercent = static_cast<int>(*capacity);
        out.push_back(std::move(p));
    }
    return out;
}

std::vector<MemoryModule> HostFactsReader::readMemoryModules() const {
    std::vector<MemoryModule> out;
    const fs::path entries = file("/sys/firmware/dmi/entries");
    for (const std::string& entry : folderEntries(entries)) {
        // Entries are named by type and instance, so "17-0" is the first memory device.
        if (!entry.starts_with("17-")) continue;
        const auto raw = readBytes(entries / entry / "raw", 4096);  // root only
        // For a user who may not read the entries the list comes out empty, with no error.
        if (!raw) continue;
        // Empty slots give none, so the list holds only slots with a module of known size.
        if (auto module = memoryModuleOfDmi(*raw)) out.push_back(std::move(*module));
    }
    return out;
}

std::vector<PnpDevice> HostFactsReader::readPnpDevices() const {
    std::vector<PnpDevice> out;
    const fs::path devices = file("/sys/bus/pnp/devices");
    for (const std::string& name : folderEntries(devices)) {
        // A device with an empty ID is left out, but one whose ID is not in the table stays,
        // without a description.
        const auto id = nonEmpty(readLine(devices / name / "id"));
        if (!id) continue;
        out.push_back(PnpDevice{name, *id, pnpDescription(*id)});
    }
    return out;
}

// The devices that are mostly absent from a server or a virtual machine: one thread reads
// them all.
HostFactsReader::OtherDevices HostFactsReader::readOtherDevices() {
    // Items in braces are evaluated from left to right, so the five readers run one after another.
    // Their order must match that of the struct's members.
    return OtherDevices{readUsbDevices(), readMonitors(), readPowerSupplies(), readMemoryModules(), readPnpDevices()};
}

// Asks for the whole set and takes one list from it, as the four accessors below do, so asking for
// one kind can mean reading all five. All must pass the same function to devices_.
std::vector<UsbDevice> HostFactsReader::usbDevices() {
    return devices_.get([this] { return readOtherDevices(); }).usb;
}
std::vector<Monitor> HostFactsReader::monitors() {
    return devices_.get([this] { return readOtherDevices(); }).monitors;
}
std::vector<PowerSupply> HostFactsReader::powerSupplies() {
    return devices_.get([this] { return readOtherDevices(); }).powerSupplies;
}
std::vector<MemoryModule> HostFactsReader::memoryModules() {
    return devices_.get([this] { return readOtherDevices(); }).memoryModules;
}
std::vector<PnpDevice> HostFactsReader::pnpDevices() {
    return devices_.get([this] { return readOtherDevices(); }).pnp;
}

}  // namespace qor::platform::host
