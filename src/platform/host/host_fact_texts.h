// The texts this Linux box keeps about itself (/etc/os-release, /proc/cpuinfo, /proc/meminfo,
// /proc/net/route, /etc/resolv.conf, the dpkg status file ...) read into host facts. Each
// reader takes the text and gives none where the text does not say.
#pragma once

#include "platform/host_facts.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qor::platform::host {

// PRETTY_NAME of an os-release text, unquoted.
std::optional<std::string> prettyName(std::string_view osRelease);

// The first processor's entry of /proc/cpuinfo (the kernel writes every entry alike, and
// a large machine's whole file takes milliseconds to make).
struct CpuInfo {
    std::optional<std::string> model;
    std::optional<int> siblings;        // logical CPUs of its socket
    std::optional<int> coresPerSocket;  // "cpu cores"
    bool hypervisorFlag = false;        // the "hypervisor" CPU flag
    bool hasFlags = false;              // the entry lists CPU flags at all
};
CpuInfo parseFirstCpu(std::string_view cpuinfo);

// Sockets and cores of `logical` CPUs alike; none when the entry does not tell.
struct CpuCounts {
    std::optional<int> sockets, cores;
};
CpuCounts cpuCounts(const CpuInfo& cpu, int logical);

// The count of CPUs in a kernel CPU list ("0-14,16"); none when it does not parse.
std::optional<int> cpuListCount(std::string_view list);

// A "Key:   N kB" line of /proc/meminfo.
std::optional<std::uint64_t> meminfoKB(std::string_view meminfo, std::string_view key);
// The first number of /proc/uptime, whole seconds.
std::optional<std::uint64_t> uptimeSeconds(std::string_view uptime);
// The "btime" line of /proc/stat: the boot time in seconds since the epoch.
std::optional<std::int64_t> bootEpoch(std::string_view stat);

// The default route of /proc/net/route (lowest metric), and of /proc/net/ipv6_route.
std::optional<Gateway> ipv4DefaultGateway(std::string_view route);
std::optional<Gateway> ipv6DefaultGateway(std::string_view ipv6Route);

// The "nameserver" lines of a resolv.conf text, in order.
std::vector<std::string> nameservers(std::string_view resolvConf);

// Packages the dpkg status text marks "install ok installed".
int installedPackageCount(std::string_view dpkgStatus);

// The hypervisor a CPUID 40000000h vendor signature names; none for an unknown one.
std::optional<std::string> hypervisorOfSignature(std::string_view signature);
// The hypervisor DMI vendor or product strings name; none when they name none.
std::optional<std::string> hypervisorOfDmi(std::string_view vendor, std::string_view product);
// The container engine a /proc/1/cgroup text names; none when it names none.
std::optional<std::string> containerOfCgroup(std::string_view cgroup);

// Bits set in a network mask: the prefix length.
int prefixLength(const unsigned char* mask, std::size_t bytes);

}  // namespace qor::platform::host
