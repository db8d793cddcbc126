// The keys of a profile's [host] section, each with the parser of its value.
#include "platform/sim/host_profile.h"

#include "platform/sim/profile_values.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <sstream>

namespace qor::platform::sim {

namespace {

// The comma-separated parts of a value, trimmed.
std::vector<std::string> commaParts(const std::string& value) {
    std::vector<std::string> parts;
    std::stringstream s(value);
    for (std::string part; std::getline(s, part, ',');) parts.push_back(trimmed(part));
    return parts;
}

std::string text(const std::string& value) {
    if (value.empty()) throw ValueExpected("a text");
    return value;
}

int count(const std::string& value) { return signedDecimal(value, 1, 1000000); }

bool isAddress(int family, const std::string& text) {
    unsigned char buffer[sizeof(in6_addr)];
    return inet_pton(family, text.c_str(), buffer) == 1;
}

// "192.168.1.10/24" or "fe80::1/64": the address family's text with a prefix.
std::string addressWithPrefix(const std::string& text, int family) {
    const int maxPrefix = family == AF_INET ? 32 : 128;
    const char* what = family == AF_INET ? "an IPv4 address with a prefix (192.168.1.10/24)"
                                         : "an IPv6 address with a prefix (fe80::1/64)";
    const auto slash = text.find('/');
    if (slash == std::string::npos || !isAddress(family, text.substr(0, slash))) throw ValueExpected(what);
    try {
        signedDecimal(text.substr(slash + 1), 0, maxPrefix);
    } catch (const ValueExpected&) {
        throw ValueExpected(what);
    }
    return text;
}

std::string macAddress(const std::string& text) {
    const char* what = "a MAC address (mac=52:54:00:12:34:56)";
    if (text.size() != 17) throw ValueExpected(what);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool colon = i % 3 == 2;
        if (colon ? text[i] != ':' : !std::isxdigit(static_cast<unsigned char>(text[i]))) throw ValueExpected(what);
    }
    return lowerCase(text);
}

// "eth0, mac=52:54:00:12:34:56, 192.168.1.10/24, fe80::1/64"
NetworkInterface networkInterface(const std::string& value) {
    const auto parts = commaParts(value);
    if (parts.empty() || parts[0].empty() || parts[0].find(' ') != std::string::npos)
        throw ValueExpected("an interface name, then any of mac=MAC, IPv4/prefix, IPv6/prefix");
    NetworkInterface i{parts[0], std::nullopt, {}, {}};
    for (std::size_t p = 1; p < parts.size(); ++p) {
        const std::string& part = parts[p];
        if (lowerCase(part).starts_with("mac="))
            i.mac = macAddress(part.substr(4));
        else if (part.find(':') != std::string::npos)
            i.ipv6.push_back(addressWithPrefix(part, AF_INET6));
        else
            i.ipv4.push_back(addressWithPrefix(part, AF_INET));
    }
    return i;
}

// "192.168.1.1, eth0" or "fe80::1, eth0" (the interface may be left out)
Gateway gateway(const std::string& value) {
    const auto parts = commaParts(value);
    const char* what = "a gateway address, then the interface (192.168.1.1, eth0)";
    if (parts.empty() || parts.size() > 2 || !(isAddress(AF_INET, parts[0]) || isAddress(AF_INET6, parts[0])))
        throw ValueExpected(what);
    return Gateway{parts[0], parts.size() > 1 ? parts[1] : std::string()};
}

std::vector<std::string> dnsServers(const std::string& value) {
    std::vector<std::string> servers = splitWords(value);
    if (servers.empty()) throw ValueExpected("DNS server addresses (10.0.0.53 10.0.0.54)");
    for (const auto& s : servers)
        if (!isAddress(AF_INET, s) && !isAddress(AF_INET6, s))
            throw ValueExpected("DNS server addresses (10.0.0.53 10.0.0.54)");
    return servers;
}

// "/home, ext4, total=BYTES, free=BYTES"
FilesystemSpace filesystem(const std::string& value) {
    const char* what = "a mount point, its type, total=BYTES and free=BYTES";
    const auto parts = commaParts(value);
    if (parts.size() != 4 || parts[0].empty() || parts[0][0] != '/' || parts[1].empty()) throw ValueExpected(what);
    FilesystemSpace f{parts[0], parts[1], 0, 0};
    bool total = false, free = false;
    for (std::size_t p = 2; p < 4; ++p) {
        const std::string option = lowerCase(parts[p]);
        if (option.starts_with("total=")) {
            f.totalBytes = decimal(trimmed(option.substr(6)), UINT64_MAX);
            total = true;
        } else if (option.starts_with("free=")) {
            f.freeBytes = decimal(trimmed(option.substr(5)), UINT64_MAX);
            free = true;
        }
    }
    if (!total || !free || f.freeBytes > f.totalBytes) throw ValueExpected(what);
    return f;
}

// The parts of a value between "|" signs, trimmed: for lines whose names may hold commas.
std::vector<std::string> barParts(const std::string& value) {
    std::vector<std::string> parts;
    std::stringstream s(value);
    for (std::string part; std::getline(s, part, '|');) parts.push_back(trimmed(part));
    return parts;
}

// A device name: one word.
std::string deviceName(const std::string& text, const char* what) {
    if (text.empty() || text.find_first_of(" \t") != std::string::npos) throw ValueExpected(what);
    return text;
}

std::optional<std::string> optionalText(const std::string& text) {
    if (text.empty()) return std::nullopt;
    return text;
}

std::uint16_t hexId(const std::string& text, const char* what) {
    if (text.size() != 4) throw ValueExpected(what);
    return static_cast<std::uint16_t>(hexDigits(text, 4, what));
}

// "sda, size=512110190592, model=Samsung SSD 860, vendor=ATA, serial=S3Z9NB0K, ssd, fixed, transport=sata"
BlockDevice disk(const std::string& value) {
    const char* what =
        "a disk name, size=BYTES, then any of model=, vendor=, serial=, transport=, "
        "rotational or ssd, removable or fixed";
    const auto parts = commaParts(value);
    if (parts.empty()) throw ValueExpected(what);
    BlockDevice d;
    d.name = deviceName(parts[0], what);
    bool sized = false;
    for (std::size_t p = 1; p < parts.size(); ++p) {
        const std::string& part = parts[p];
        const std::string word = lowerCase(part);
        const auto equals = part.find('=');
        const std::string given = equals == std::string::npos ? std::string() : trimmed(part.substr(equals + 1));
        if (word.starts_with("size=")) {
            d.sizeBytes = decimal(given, UINT64_MAX);
            sized = true;
        } else if (word.starts_with("model="))
            d.model = text(given);
        else if (word.starts_with("vendor="))
            d.vendor = text(given);
        else if (word.starts_with("serial="))
            d.serial = text(given);
        else if (word.starts_with("transport="))
            d.transport = text(given);
        else if (word == "rotational" || word == "ssd")
            d.rotational = word == "rotational";
        else if (word == "removable" || word == "fixed")
            d.removable = word == "removable";
        else
            throw ValueExpected(what);
    }
    if (!sized) throw ValueExpected(what);
    return d;
}

// "sda1, size=536870912, mount=/boot/efi" (the mount point only where it is mounted)
Partition partition(const std::string& value) {
    const char* what = "a partition name, size=BYTES, then mount=PATH where it is mounted";
    const auto parts = commaParts(value);
    if (parts.size() < 2 || parts.size() > 3) throw ValueExpected(what);
    Partition p{deviceName(parts[0], what), 0, std::nullopt};
    if (!lowerCase(parts[1]).starts_with("size=")) throw ValueExpected(what);
    p.sizeBytes = decimal(trimmed(parts[1].substr(5)), UINT64_MAX);
    if (parts.size() == 3) {
        if (!lowerCase(parts[2]).starts_with("mount=") || parts[2].size() < 7 || trimmed(parts[2].substr(6))[0] != '/')
            throw ValueExpected(what);
        p.mountPoint = trimmed(parts[2].substr(6));
    }
    return p;
}

// "00:02.0 | 0300 | VGA compatible controller | Intel Corporation | UHD Graphics 630 | i915"
PciFunction pciFunction(const std::string& value) {
    const char* what = "slot | class (4 hex digits) | class name | vendor | device [| driver]";
    const auto parts = barParts(value);
    if (parts.size() < 5 || parts.size() > 6) throw ValueExpected(what);
    PciFunction f;
    f.slot = deviceName(parts[0], what);
    f.classCode = hexId(parts[1], what);
    f.className = text(parts[2]);
    f.vendorName = text(parts[3]);
    f.deviceName = text(parts[4]);
    if (parts.size() == 6) f.driver = optionalText(parts[5]);
    return f;
}

// "1-1.2 | 046d:c52b | Logitech, Inc. | Unifying Receiver | 12" (names and speed may be left empty)
UsbDevice usbDevice(const std::string& value) {
    const char* what = "port | vendor:product (hex) | vendor name | product name [| speed in Mbit/s]";
    const auto parts = barParts(value);
    if (parts.size() < 4 || parts.size() > 5 || parts[1].size() != 9 || parts[1][4] != ':') throw ValueExpected(what);
    UsbDevice u;
    u.port = deviceName(parts[0], what);
    u.vendorId = hexId(parts[1].substr(0, 4), what);
    u.productId = hexId(parts[1].substr(5), what);
    u.vendorName = optionalText(parts[2]);
    u.productName = optionalText(parts[3]);
    if (parts.size() == 5) u.speed = optionalText(parts[4]);
    return u;
}

// "card0-HDMI-A-1, DELL U2415" (the EDID name may be left out)
Monitor monitor(const std::string& value) {
    const char* what = "a connector, then the monitor's name";
    const auto parts = commaParts(value);
    if (parts.empty() || parts.size() > 2) throw ValueExpected(what);
    return Monitor{deviceName(parts[0], what), parts.size() == 2 ? optionalText(parts[1]) : std::nullopt};
}

// "BAT0, Battery, Discharging, capacity=87" (state and capacity may be left out)
PowerSupply powerSupply(const std::string& value) {
    const char* what = "a name, a type, then the state and capacity=PERCENT";
    const auto parts = commaParts(value);
    if (parts.size() < 2 || parts.size() > 4) throw ValueExpected(what);
    PowerSupply p{deviceName(parts[0], what), text(parts[1]), std::nullopt, std::nullopt};
    for (std::size_t i = 2; i < parts.size(); ++i) {
        if (lowerCase(parts[i]).starts_with("capacity="))
            p.capacityPercent = signedDecimal(trimmed(parts[i].substr(9)), 0, 100);
        else
            p.state = text(parts[i]);
    }
    return p;
}

// "DIMM 0, size=16384, speed=3200" (MB and MT/s; the speed may be left out)
MemoryModule memoryModule(const std::string& value) {
    const char* what = "a slot, size=MB, then speed=MT/s";
    const auto parts = commaParts(value);
    if (parts.size() < 2 || parts.size() > 3 || parts[0].empty() || !lowerCase(parts[1]).starts_with("size="))
        throw ValueExpected(what);
    MemoryModule m{parts[0], decimal(trimmed(parts[1].substr(5)), UINT32_MAX), std::nullopt};
    if (m.sizeMB == 0) throw ValueExpected(what);
    if (parts.size() == 3) {
        if (!lowerCase(parts[2]).starts_with("speed=")) throw ValueExpected(what);
        m.speedMTs = signedDecimal(trimmed(parts[2].substr(6)), 1, 1000000);
    }
    return m;
}

// "00:01, PNP0501, serial port" (the description may be left out)
PnpDevice pnpDevice(const std::string& value) {
    const char* what = "a PnP device name, its ID, then its description";
    const auto parts = commaParts(value);
    if (parts.size() < 2 || parts.size() > 3) throw ValueExpected(what);
    return PnpDevice{deviceName(parts[0], what), deviceName(parts[1], what),
                     parts.size() == 3 ? optionalText(parts[2]) : std::nullopt};
}

template <class V, std::optional<std::vector<V>> HostProfile::*List, V (*Parse)(const std::string&)>
void listKey(HostProfile& h, const std::string& v) {
    if (!(h.*List)) (h.*List).emplace();
    (h.*List)->push_back(Parse(v));
}

// "2026-12-20 08:15:00"
DateTime dateAndTime(const std::string& value) {
    const auto blank = value.find(' ');
    if (blank == std::string::npos) throw ValueExpected("a date and time (2026-12-20 08:15:00)");
    DateTime d = calendarDate(value.substr(0, blank));
    clockTime(trimmed(value.substr(blank + 1)), d);
    return d;
}

using Apply = void (*)(HostProfile&, const std::string&);

struct HostKey {
    const char* key;
    Apply apply;
};

template <DmiField Field>
void dmiKey(HostProfile& h, const std::string& v) {
    h.dmi[Field] = text(v);
}

const HostKey kHostKeys[] = {
    {"host_name", [](HostProfile& h, const std::string& v) { h.hostName = text(v); }},
    {"distribution", [](HostProfile& h, const std::string& v) { h.distribution = text(v); }},
    {"kernel_release", [](HostProfile& h, const std::string& v) { h.kernelRelease = text(v); }},
    {"kernel_machine", [](HostProfile& h, const std::string& v) { h.kernelMachine = text(v); }},
    {"cpu_model", [](HostProfile& h, const std::string& v) { h.cpuModel = text(v); }},
    {"logical_cpus", [](HostProfile& h, const std::string& v) { h.logicalCpus = count(v); }},
    {"cpu_sockets", [](HostProfile& h, const std::string& v) { h.cpuSockets = count(v); }},
    {"cpu_cores", [](HostProfile& h, const std::string& v) { h.cpuCores = count(v); }},
    {"memory_mb", [](HostProfile& h, const std::string& v) { h.memoryTotalKB = decimal(v, UINT32_MAX) * 1024; }},
    {"swap_mb", [](HostProfile& h, const std::string& v) { h.swapTotalKB = decimal(v, UINT32_MAX) * 1024; }},
    {"uptime", [](HostProfile& h, const std::string& v) { h.uptimeSeconds = decimal(v, UINT32_MAX); }},
    {"boot_time", [](HostProfile& h, const std::string& v) { h.bootTime = dateAndTime(v); }},
    {"virtualization", [](HostProfile& h, const std::string& v) { h.virtualization = text(v); }},
    {"system_vendor", dmiKey<DmiField::SystemVendor>},
    {"system_product", dmiKey<DmiField::SystemProduct>},
    {"system_serial", dmiKey<DmiField::SystemSerial>},
    {"bios_vendor", dmiKey<DmiField::BiosVendor>},
    {"bios_version", dmiKey<DmiField::BiosVersion>},
    {"bios_date", dmiKey<DmiField::BiosDate>},
    {"interface",
     [](HostProfile& h, const std::string& v) {
         if (!h.interfaces) h.interfaces.emplace();
         h.interfaces->push_back(networkInterface(v));
     }},
    {"gateway", [](HostProfile& h, const std::string& v) { h.gateway = gateway(v); }},
    {"dns", [](HostProfile& h, const std::string& v) { h.dnsServers = dnsServers(v); }},
    {"filesystem",
     [](HostProfile& h, const std::string& v) {
         if (!h.filesystems) h.filesystems.emplace();
         h.filesystems->push_back(filesystem(v));
     }},
    {"packages", [](HostProfile& h, const std::string& v) { h.installedPackages = signedDecimal(v, 0, 10000000); }},
    {"login", [](HostProfile& h, const std::string& v) { h.loginName = text(v); }},
    {"disk", listKey<BlockDevice, &HostProfile::disks, disk>},
    {"partition", listKey<Partition, &HostProfile::partitions, partition>},
    {"pci", listKey<PciFunction, &HostProfile::pciFunctions, pciFunction>},
    {"usb", listKey<UsbDevice, &HostProfile::usbDevices, usbDevice>},
    {"monitor", listKey<Monitor, &HostProfile::monitors, monitor>},
    {"power", listKey<PowerSupply, &HostProfile::powerSupplies, powerSupply>},
    {"memory_module", listKey<MemoryModule, &HostProfile::memoryModules, memoryModule>},
    {"pnp", listKey<PnpDevice, &HostProfile::pnpDevices, pnpDevice>},
};

}  // namespace

bool applyHostKey(HostProfile& host, const std::string& key, const std::string& value) {
    const auto rule =
        std::find_if(std::begin(kHostKeys), std::end(kHostKeys), [&](const HostKey& k) { return key == k.key; });
    if (rule == std::end(kHostKeys)) return false;
    rule->apply(host, value);
    return true;
}

std::string hostKeyNames() {
    std::string names;
    for (const HostKey& k : kHostKeys) names += std::string(names.empty() ? "" : ", ") + k.key;
    return names;
}

}  // namespace qor::platform::sim
