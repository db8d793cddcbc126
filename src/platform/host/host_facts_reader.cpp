/*
 * Answers questions about the host from files below root_ and from live system calls, and leaves
 * most of the parsing to the text readers. Facts that several methods need are kept in optional
 * members on first use. The slow ones go through ReadOnce members, which prefetch can fill on
 * threads and the public methods then take from. The optional members are filled without a lock
 * here, so whatever a thread shares must be in place before that thread starts.
 */
#include "platform/host/host_facts_reader.h"

#include "platform/host/local_time.h"
#include "platform/host/sysfs_files.h"
#include "platform/dos_space.h"
#include "platform/host_mounts.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fcntl.h>
#include <ifaddrs.h>
#include <malloc.h>
#include <map>
#include <net/if.h>
#include <netpacket/packet.h>
#include <pwd.h>
#include <set>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>
#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace fs = std::filesystem;

namespace qor::platform::host {

namespace {

// Bounds the wait for each network filesystem in filesystems(), where a server that does not
// answer could otherwise hold up the whole list.
constexpr std::chrono::milliseconds kNetworkMountLimit{2000};

std::optional<utsname> unameOf() {
    utsname u{};
    if (uname(&u) != 0) return std::nullopt;
    return u;
}

// Sockets and cores from /sys/devices/system/cpu/cpuN/topology, where /proc/cpuinfo keeps none.
CpuCounts sysfsTopology(const fs::path& cpuFolder) {
    std::set<std::string> packages;
    // Core ids can repeat from package to package, so a core is known by the pair. Two packages
    // with cores 0 to 3 have four different ids but eight pairs. Hardware threads of one core
    // share a pair and count once.
    std::set<std::pair<std::string, std::string>> cores;
    std::error_code ec;
    // The error_code forms keep the iteration from throwing; a missing folder ends the loop at
    // once and leaves both counts empty.
    for (fs::directory_iterator it(cpuFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Skips neighbours such as cpufreq and cpuidle, which share the prefix. The size test
        // comes first because name[3] is read.
        if (name.size() < 4 || !name.starts_with("cpu") || !std::isdigit(static_cast<unsigned char>(name[3]))) continue;
        auto package = readLine(it->path() / "topology/physical_package_id");
        auto core = readLine(it->path() / "topology/core_id");
        if (!package || !core) continue;
        packages.insert(*package);
        cores.insert({*package, *core});
    }
    CpuCounts t;
    if (!packages.empty()) t.sockets = static_cast<int>(packages.size());
    if (!cores.empty()) t.cores = static_cast<int>(cores.size());
    return t;
}

// The hypervisor's own name, from CPUID leaf 40000000h (x86 only, when the CPU says a
// hypervisor runs it).
std::optional<std::string> cpuidHypervisor() {
#if defined(__x86_64__) || defined(__i386__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    // Bit 31 of ECX in leaf 1 says that a hypervisor is present; without it the answer to leaf
    // 40000000h means nothing.
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx) || !(ecx & (1u << 31))) return std::nullopt;
    // The plain macro is needed: __get_cpuid checks the leaf against the highest basic leaf and
    // would refuse this one.
    __cpuid(0x40000000, eax, ebx, ecx, edx);
    char signature[13] = {};
    // The signature runs EBX, ECX, EDX, unlike the CPU vendor string of leaf 0, which runs EBX,
    // EDX, ECX.
    std::memcpy(signature, &ebx, 4);
    std::memcpy(signature + 4, &ecx, 4);
    std::memcpy(signature + 8, &edx, 4);
    // The length is given outright because a signature may hold zero bytes, at which a plain C
    // string would end.
    return hypervisorOfSignature(std::string_view(signature, 12));
#else
    return std::nullopt;
#endif
}

// Goes from the most direct evidence to the least: a file holding the name, then marker files that
// merely exist, and last the cgroup paths, which are searched for known engine names.
std::optional<std::string> containerEngine(const fs::path& root) {
    if (auto name = readLine(root / "run/systemd/container")) return name;
    if (pathExists(root / ".dockerenv")) return std::string("docker");
    if (pathExists(root / "run/.containerenv")) return std::string("podman");
    if (auto cgroup = readText(root / "proc/1/cgroup")) return containerOfCgroup(*cgroup);
    return std::nullopt;
}

const char* dmiFile(DmiField field) {
    switch (field) {
        case DmiField::SystemVendor: return "sys_vendor";
        case DmiField::SystemProduct: return "product_name";
        case DmiField::SystemSerial: return "product_serial";
        case DmiField::BiosVendor: return "bios_vendor";
        case DmiField::BiosVersion: return "bios_version";
        case DmiField::BiosDate: return "bios_date";
    }
    return "";
}

std::string macText(const sockaddr_ll& link) {
    std::string text;
    // Room for a colon, two hex digits and the terminator.
    char part[4];
    // sll_addr holds eight bytes, while sll_halen can be larger for some link types, so the loop
    // stops at eight.
    for (int i = 0; i < link.sll_halen && i < 8; ++i) {
        std::snprintf(part, sizeof part, i ? ":%02x" : "%02x", link.sll_addr[i]);
        text += part;
    }
    return text;
}

std::optional<std::string> addressText(const ifaddrs& entry) {
    char text[INET6_ADDRSTRLEN] = {};
    if (entry.ifa_addr->sa_family == AF_INET) {
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry.ifa_addr);
        const auto* mask = reinterpret_cast<const sockaddr_in*>(entry.ifa_netmask);
        if (!inet_ntop(AF_INET, &address->sin_addr, text, sizeof text)) return std::nullopt;
        // A missing mask counts as a single-host prefix, 32 here and 128 for IPv6.
        const int prefix = mask ? prefixLength(reinterpret_cast<const unsigned char*>(&mask->sin_addr), 4) : 32;
        return std::string(text) + "/" + std::to_string(prefix);
    }
    const auto* address = reinterpret_cast<const sockaddr_in6*>(entry.ifa_addr);
    const auto* mask = reinterpret_cast<const sockaddr_in6*>(entry.ifa_netmask);
    if (!inet_ntop(AF_INET6, &address->sin6_addr, text, sizeof text)) return std::nullopt;
    const int prefix = mask ? prefixLength(mask->sin6_addr.s6_addr, 16) : 128;
    return std::string(text) + "/" + std::to_string(prefix);
}

}  // namespace

std::optional<std::string> HostFactsReader::hostName() {
    // gethostname need not terminate a name it cuts short. Passing one byte less than the zeroed
    // buffer keeps a terminator in any case.
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return std::nullopt;
    return std::string(name);
}

std::optional<std::string> HostFactsReader::distribution() {
    // The first file that can be read decides, even when it has no pretty name; the second is
    // tried only if the first cannot be read.
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"})
        if (auto text = readText(file(path))) return prettyName(*text);
    return std::nullopt;
}

std::optional<std::string> HostFactsReader::kernelRelease() {
    auto u = unameOf();
    if (!u || !*u->release) return std::nullopt;
    return std::string(u->release);
}

std::optional<std::string> HostFactsReader::kernelMachine() {
    auto u = unameOf();
    if (!u || !*u->machine) return std::nullopt;
    return std::string(u->machine);
}

const CpuInfo& HostFactsReader::cpuInfo() {
    if (!cpuInfo_) {
        std::string head;  // the first processor's entry is enough
        readLines(file("/proc/cpuinfo"), [&](std::string_view piece) {
            head.append(piece);
            // Searches all the text gathered so far, not just the new piece, because the two
            // newlines may fall into different pieces.
            return head.find("\n\n") == std::string::npos;
        });
        // The text may run on into the next entry, which the parser ignores. A failed read leaves
        // it empty, and the empty result is kept as well, so the file is not tried again.
        cpuInfo_ = parseFirstCpu(head);
    }
    return *cpuInfo_;
}

const CpuCounts& HostFactsReader::cpuCounts() {
    if (!cpuCounts_) {
        // The host:: is needed because the member of the same name hides the free function. An
        // unknown CPU count becomes 0, which that function answers with neither count, leading to
        // sysfs below.
        cpuCounts_ = host::cpuCounts(cpuInfo(), logicalCpus().value_or(0));
        if (!cpuCounts_->sockets || !cpuCounts_->cores) {  // an ARM kernel's entries tell neither
            // Replaces both counts even if one was known, so the two come from the same source.
            cpuCounts_ = sysfsTopology(file("/sys/devices/system/cpu"));
        }
    }
    return *cpuCounts_;
}

std::optional<std::string> HostFactsReader::cpuModel() { return cpuInfo().model; }

// Read once: the CPU counts ask for it too.
std::optional<int> HostFactsReader::logicalCpus() {
    // The outer optional says whether the read was tried, the inner one what it gave. A failure is
    // therefore remembered too; meminfo_ works the same way.
    if (!logicalCpus_) logicalCpus_ = readLogicalCpus();
    return *logicalCpus_;
}

std::optional<int> HostFactsReader::readLogicalCpus() const {
    // The file comes first because it lies below root_ and so follows a test tree; sysconf answers
    // for the running machine and serves only when the list is missing or does not parse.
    if (auto online = readLine(file("/sys/devices/system/cpu/online")))
        if (auto count = cpuListCount(*online)) return count;
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    if (online <= 0) return std::nullopt;
    return static_cast<int>(online);
}

std::optional<int> HostFactsReader::cpuSockets() { return cpuCounts().sockets; }
std::optional<int> HostFactsReader::cpuCores() { return cpuCounts().cores; }

const std::optional<std::string>& HostFactsReader::meminfo() {
    if (!meminfo_) meminfo_ = readText(file("/proc/meminfo"));
    return *meminfo_;
}

std::optional<std::uint64_t> HostFactsReader::memoryTotalKB() {
    return meminfo() ? meminfoKB(*meminfo(), "MemTotal") : std::nullopt;
}

std::optional<std::uint64_t> HostFactsReader::swapTotalKB() {
    return meminfo() ? meminfoKB(*meminfo(), "SwapTotal") : std::nullopt;
}

std::optional<std::uint64_t> HostFactsReader::uptimeSeconds() {
    auto text = readText(file("/proc/uptime"));
    // Without host:: this would name the method itself.
    return text ? host::uptimeSeconds(*text) : std::nullopt;
}

std::optional<DateTime> HostFactsReader::bootTime() {
    auto text = readText(file("/proc/stat"));
    auto epoch = text ? bootEpoch(*text) : std::nullopt;
    if (!epoch) return std::nullopt;
    return localDateTime(static_cast<std::time_t>(*epoch));
}

std::optional<std::string> HostFactsReader::virtualization() {
    std::optional<std::string> machine;
    if (cpuInfo().hypervisorFlag) {
        // From here each source is asked only if the one before gave no name: CPUID, the DMI
        // strings, then the type file. The general wording comes last, since the CPU flag has
        // already settled that a hypervisor is there.
        machine = cpuidHypervisor();
        if (!machine)
            machine =
                hypervisorOfDmi(dmi(DmiField::SystemVendor).value_or(""), dmi(DmiField::SystemProduct).value_or(""));
        if (!machine) machine = readLine(file("/sys/hypervisor/type"));
        if (!machine) machine = std::string("virtual machine");
    } else if (auto xen = readLine(file("/sys/hypervisor/type"))) {
        // Without the CPU flag the type file alone is enough, and its text is used as it stands.
        machine = xen;
    }
    std::optional<std::string> container = containerEngine(root_);
    // A container inside a virtual machine names both, for example "docker on kvm".
    if (container && machine) return *container + " on " + *machine;
    if (container) return container;
    if (machine) return machine;
    // "none" is a real answer and needs a flags list that could have shown the hypervisor. Without
    // such a list its absence proves nothing, and the fact stays empty.
    if (cpuInfo().hasFlags) return std::string("none");  // an x86 CPU would say "hypervisor"
    return std::nullopt;
}

std::optional<std::string> HostFactsReader::dmi(DmiField field) {
    return readLine(file("/sys/class/dmi/id") / dmiFile(field));
}

std::vector<NetworkInterface> HostFactsReader::networkInterfaces() {
    // The fallback is the same reader that prefetch() hands to its thread, so the method does not
    // depend on prefetch() having run. installedPackages() follows the same pattern.
    return interfaces_.get([this] { return readNetworkInterfaces(); });
}

// getifaddrs gives a separate entry for each address, so entries are gathered by interface name,
// in the order the names first appear.
std::vector<NetworkInterface> HostFactsReader::readNetworkInterfaces() const {
    std::vector<NetworkInterface> out;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return out;
    // The reference points into out and holds only until the next push_back; the loop asks for a
    // new one for each entry.
    auto entryOf = [&](const std::string& name) -> NetworkInterface& {
        for (auto& i : out)
            if (i.name == name) return i;
        out.push_back(NetworkInterface{name, std::nullopt, {}, {}});
        return out.back();
    };
    for (const ifaddrs* e = list; e; e = e->ifa_next) {
        // ifa_addr may be null for an interface without an address, so it must be tested before
        // the family is read below. The loopback interface is left out.
        if (!e->ifa_name || std::string_view(e->ifa_name) == "lo" || !e->ifa_addr) continue;
        // Made before the family is looked at, so an interface with no usable address is still
        // listed by name.
        NetworkInterface& i = entryOf(e->ifa_name);
        switch (e->ifa_addr->sa_family) {
            case AF_PACKET: {
                const auto* link = reinterpret_cast<const sockaddr_ll*>(e->ifa_addr);
                if (link->sll_halen > 0) i.mac = macText(*link);
                break;
            }
            case AF_INET:
                if (auto a = addressText(*e)) i.ipv4.push_back(*a);
                break;
            case AF_INET6:
                if (auto a = addressText(*e)) i.ipv6.push_back(*a);
                break;
            default: break;
        }
    }
    // Everything kept has been copied into strings by now; the entries must not be used after
    // this.
    freeifaddrs(list);
    return out;
}

std::optional<Gateway> HostFactsReader::defaultGateway() {
    // IPv4 goes first; the IPv6 table is read only when no IPv4 default gateway turns up.
    if (auto route = readText(file("/proc/net/route")))
        if (auto g = ipv4DefaultGateway(*route)) return g;
    if (auto route = readText(file("/proc/net/ipv6_route"))) return ipv6DefaultGateway(*route);
    return std::nullopt;
}

std::vector<std::string> HostFactsReader::dnsServers() {
    auto text = readText(file("/etc/resolv.conf"));
    return text ? nameservers(*text) : std::vector<std::string>{};
}

std::vector<FilesystemSpace> HostFactsReader::filesystems() {
    std::vector<FilesystemSpace> out;
    for (const MountEntry& m : realFilesystems(mounts())) {  // the mount table the devices read too
        // The leading slash is dropped because joining an absolute path would discard root_: with
        // root "/tmp/t", "/home" becomes "/tmp/t/home". The mount point must not be empty, or
        // substr throws.
        const std::string point = (root_ / m.mountPoint.substr(1)).string();
        // The lambda holds its own copy of the path and so does not depend on this round's
        // variable.
        const std::optional<DiskSpace> space =
            isNetworkFilesystem(m.fsType) ? answerWithin([point] { return statDiskSpace(point); }, kNetworkMountLimit)
                                          : statDiskSpace(point);
        // A filesystem that gives no answer is left out rather than shown with zero sizes.
        if (!space) continue;
        // Reports the mount point as the table has it, without root_.
        out.push_back(FilesystemSpace{m.mountPoint, m.fsType, space->total, space->free});
    }
    return out;
}

namespace {

// The read-ahead threads allocate little: they take their memory from the one heap arena the
// run has, where each would otherwise make one of its own on its first allocation (64 MB of
// address space mapped, trimmed and opened up, under the lock that the page faults of the
// other threads take). These are the only threads a run starts.
void shareTheHeap() {
#ifdef M_ARENA_MAX
    // The setting holds for the whole process and has to be made before the threads first
    // allocate.
    mallopt(M_ARENA_MAX, 1);
#endif
}

}  // namespace

// The disks, the PCI functions, the package count, the interfaces and the other devices take
// most of the host section's time, most of it in the kernel (sysfs reads, the PCI ID
// database, the 1 MB dpkg status file, netlink): read beside the caller's own reads, on other
// cores. Each runs once; what it finds is taken when first asked for. Each has a thread of its
// own: on three threads, the short reads sharing one, STATUS HOS took 4 to 5 % longer here on
// a quiet machine and 2 % longer with every core busy. The PCI functions (their sysfs files,
// then the names), the longest, start first.
void HostFactsReader::prefetch() {
    shareTheHeap();
    pci_.readOn(threads_[0], [this] { return readPciFunctions(); });
    // Started before the mount table is read, so the longest job runs during that read; it does
    // not use the table.
    threads_[0].start();
    // Called for its effect: it fills mounts_ while the disk thread has not started yet. Moved
    // below the start loop, it could race with scanBlocks.
    mounts();
    blocks_.readOn(threads_[1], [this] { return scanBlocks(); });
    packages_.readOn(threads_[2], [this] { return countInstalledPackages(); });
    interfaces_.readOn(threads_[3], [this] { return readNetworkInterfaces(); });
    devices_.readOn(threads_[4], [this] { return readOtherDevices(); });
    // The first thread is in this loop again, so the code relies on start() accepting a repeated
    // call.
    for (ReadAheadThread& thread : threads_) thread.start();
}

std::optional<int> HostFactsReader::installedPackages() {
    return packages_.get([this] { return countInstalledPackages(); });
}

std::optional<int> HostFactsReader::countInstalledPackages() const {
    // The mapping lives until the return is done, so the view from text() stays valid while the
    // packages are counted.
    if (const MappedFile status(file("/var/lib/dpkg/status")); status.mapped())
        return installedPackageCount(status.text());
    int count = 0;  // a file that cannot be mapped is read piece by piece
    if (!readLines(
            file("/var/lib/dpkg/status"),
            [&](std::string_view piece) {
                // Each piece is counted by itself and the sums are added, so a status line has to
                // lie whole within one piece to be found.
                count += installedPackageCount(piece);
                return true;
            },
            1 << 16))
        return std::nullopt;
    return count;
}

std::optional<std::string> HostFactsReader::loginName() {
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    // getpwuid_r also returns 0 when the user has no entry and then leaves found null, so both are
    // tested. The real user id is asked for, not the effective one.
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) != 0 || !found || !found->pw_name ||
        !*found->pw_name)
        return std::nullopt;
    // pw_name points into the local buffer, so the name must be copied before returning.
    return std::string(found->pw_name);
}

}  // namespace qor::platform::host
