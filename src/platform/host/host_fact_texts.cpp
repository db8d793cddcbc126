/*
 * Turns the raw text of Linux status files, and a few firmware and CPUID strings, into single
 * facts. Most readers split their text with linesOf and wordsOf, pick a line or column by key or
 * position, and convert digits with number. The helpers pass views into the caller's text, which
 * must stay alive during the call, while the results are numbers or strings of their own. No file
 * is opened here, and nothing but constant tables lasts from one call to the next.
 */
#include "platform/host/host_fact_texts.h"

#include <algorithm>
#include <arpa/inet.h>
#include <bit>
#include <cctype>
#include <charconv>
#include <cstring>
#include <utility>

namespace qor::platform::host {

namespace {

// The views point into text. A final newline adds no empty last line ("a\n" gives one line), but
// blank lines in between are kept, because parseFirstCpu needs them to find the end of an entry.
std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = text.find('\n', i);
        if (end == std::string_view::npos) end = text.size();
        lines.push_back(text.substr(i, end - i));
        i = end + 1;
    }
    return lines;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// A run of whitespace counts as one separator, so padded columns keep the same word positions
// however wide they are.
std::vector<std::string_view> wordsOf(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        std::size_t start = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        // Trailing whitespace leaves i equal to start at the end of the line; the test keeps that
        // from adding an empty word.
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// Reads the digits at the front and ignores what follows, so "16 kB" gives 16. Leading whitespace
// or a plus sign gives none, and so does a value too large for N.
template <class N>
std::optional<N> number(std::string_view text, int base = 10) {
    N value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (ec != std::errc() || end == text.data()) return std::nullopt;
    return value;
}

// "key : value" of /proc/cpuinfo.
std::pair<std::string_view, std::string_view> cpuinfoField(std::string_view line) {
    const std::size_t colon = line.find(':');
    // Only the first colon splits, so a value may hold colons itself. A line without one becomes a
    // key with an empty value.
    if (colon == std::string_view::npos) return {trimmed(line), {}};
    return {trimmed(line.substr(0, colon)), trimmed(line.substr(colon + 1))};
}

std::string lowerCase(std::string_view s) {
    std::string out(s);
    // The cast matters: std::tolower is undefined for a negative char other than EOF.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// A hexadecimal IPv4 address of /proc/net/route (host byte order of a little-endian box).
std::optional<std::string> routeAddress(std::string_view hex) {
    auto value = number<std::uint32_t>(hex, 16);
    // The length test is needed because number alone would accept fewer digits. For example
    // "0101A8C0" is the value 0x0101A8C0, which lies in little-endian memory as C0 A8 01 01 and
    // prints as 192.168.1.1.
    if (!value || hex.size() != 8) return std::nullopt;
    char text[INET_ADDRSTRLEN] = {};
    in_addr address{};
    address.s_addr = *value;  // the kernel writes the address as it lies in memory
    if (!inet_ntop(AF_INET, &address, text, sizeof text)) return std::nullopt;
    return std::string(text);
}

// These digits stand in network order, unlike those of routeAddress, so each pair goes straight
// into the byte at its place and no byte order comes into it.
std::optional<std::string> routeAddress6(std::string_view hex) {
    if (hex.size() != 32) return std::nullopt;
    in6_addr address{};
    for (std::size_t i = 0; i < 16; ++i) {
        auto byte = number<unsigned>(hex.substr(2 * i, 2), 16);
        if (!byte) return std::nullopt;
        address.s6_addr[i] = static_cast<unsigned char>(*byte);
    }
    char text[INET6_ADDRSTRLEN] = {};
    if (!inet_ntop(AF_INET6, &address, text, sizeof text)) return std::nullopt;
    return std::string(text);
}

}  // namespace

// The first PRETTY_NAME line decides: if its value is empty the result is none, and later lines
// are not looked at.
std::optional<std::string> prettyName(std::string_view osRelease) {
    for (std::string_view line : linesOf(osRelease)) {
        line = trimmed(line);
        if (!line.starts_with("PRETTY_NAME=")) continue;
        std::string_view value = trimmed(line.substr(12));
        // The size test keeps a lone quote from pairing with itself, which would make size() - 2
        // wrap around.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        std::string out;
        for (std::size_t i = 0; i < value.size(); ++i) {
            // The backslash is dropped and the character after it copied as it stands. A backslash
            // at the very end has nothing to escape and is kept.
            if (value[i] == '\\' && i + 1 < value.size()) ++i;  // shell escapes: \" \\ \$ \`
            out.push_back(value[i]);
        }
        if (out.empty()) return std::nullopt;
        return out;
    }
    return std::nullopt;
}

CpuInfo parseFirstCpu(std::string_view cpuinfo) {
    CpuInfo info;
    bool inEntry = false;
    for (std::string_view line : linesOf(cpuinfo)) {
        if (trimmed(line).empty()) {
            if (inEntry) break;  // a blank line ends the first entry
            continue;
        }
        inEntry = true;
        auto [key, value] = cpuinfoField(line);
        // The key depends on the processor architecture. The first one with a value wins, and
        // later ones do not replace it.
        if ((key == "model name" || key == "Model" || key == "cpu model") && !info.model && !value.empty()) {
            info.model = std::string(value);
        } else if (key == "siblings") {
            info.siblings = number<int>(value);
        } else if (key == "cpu cores") {
            info.coresPerSocket = number<int>(value);
        } else if (key == "flags") {
            info.hasFlags = true;
            // Whole words are compared, so a longer flag that merely contains the word does not
            // count.
            const auto words = wordsOf(value);
            if (std::find(words.begin(), words.end(), "hypervisor") != words.end()) info.hypervisorFlag = true;
        }
    }
    return info;
}

CpuCounts cpuCounts(const CpuInfo& cpu, int logical) {
    // The optionals are tested before they are read, and the signs before the remainder, which
    // would otherwise divide by zero. A remainder means the sockets are not alike: 12 logical CPUs
    // with 8 siblings give neither count.
    if (!cpu.siblings || !cpu.coresPerSocket || *cpu.siblings <= 0 || *cpu.coresPerSocket <= 0 || logical <= 0 ||
        logical % *cpu.siblings != 0)
        return {};
    // With 16 logical CPUs, 8 siblings and 4 cores per socket this gives 2 sockets and 8 cores.
    const int sockets = logical / *cpu.siblings;
    return {sockets, sockets * *cpu.coresPerSocket};
}

// Adds up the ranges: "0-14,16" is 15 + 1 = 16. One bad piece makes the whole result none.
std::optional<int> cpuListCount(std::string_view list) {
    int count = 0;
    for (std::string_view range : wordsOf(list)) {
        std::size_t start = 0;
        // The comparison includes size() so that an empty piece after a trailing comma is still
        // seen and rejected.
        while (start <= range.size()) {
            std::size_t end = range.find(',', start);
            if (end == std::string_view::npos) end = range.size();
            const std::string_view part = range.substr(start, end - start);
            const std::size_t dash = part.find('-');
            // Without a dash, substr(0, npos) is the whole piece, and a single CPU becomes a range
            // of one.
            const auto first = number<int>(part.substr(0, dash));
            const auto last = dash == std::string_view::npos ? first : number<int>(part.substr(dash + 1));
            if (!first || !last || *last < *first) return std::nullopt;
            count += *last - *first + 1;
            start = end + 1;
        }
    }
    // A blank list reports none rather than zero CPUs.
    if (count == 0) return std::nullopt;
    return count;
}

// The key is given without its colon and must match the whole name. The unit after the number is
// not checked.
std::optional<std::uint64_t> meminfoKB(std::string_view meminfo, std::string_view key) {
    for (std::string_view line : linesOf(meminfo)) {
        auto [name, value] = cpuinfoField(line);
        if (name != key) continue;
        const auto words = wordsOf(value);
        if (words.empty()) return std::nullopt;
        return number<std::uint64_t>(words[0]);
    }
    return std::nullopt;
}

std::optional<std::uint64_t> uptimeSeconds(std::string_view uptime) {
    const auto words = wordsOf(uptime);
    if (words.empty()) return std::nullopt;
    // The fraction is cut off, not rounded: "350.97" gives 350. Without a point, find returns npos
    // and the whole word is used.
    return number<std::uint64_t>(words[0].substr(0, words[0].find('.')));
}

std::optional<std::int64_t> bootEpoch(std::string_view stat) {
    for (std::string_view line : linesOf(stat)) {
        const auto words = wordsOf(line);
        if (words.size() == 2 && words[0] == "btime") return number<std::int64_t>(words[1]);
    }
    return std::nullopt;
}

std::optional<Gateway> ipv4DefaultGateway(std::string_view route) {
    constexpr unsigned kUp = 0x1, kGateway = 0x2;
    std::optional<Gateway> best;
    unsigned long bestMetric = 0;
    for (std::string_view line : linesOf(route)) {
        const auto w = wordsOf(line);
        // Columns used: 0 interface, 1 destination, 2 gateway, 3 flags, 6 metric, 7 mask.
        // Destination and mask must both be zero for a default route; the heading line drops out
        // here too, since its second word is not zeros.
        if (w.size() < 8 || w[1] != "00000000" || w[7] != "00000000") continue;
        const auto flags = number<unsigned>(w[3], 16);
        const auto metric = number<unsigned long>(w[6]);
        // The flags are hexadecimal and both bits must be set: 0003 passes, while 0001, a route
        // that is up but has no gateway, is skipped.
        if (!flags || !metric || (*flags & (kUp | kGateway)) != (kUp | kGateway)) continue;
        const auto address = routeAddress(w[2]);
        // On equal metrics the earlier line stays. bestMetric means something only once best is
        // set, hence the test of best first.
        if (!address || (best && *metric >= bestMetric)) continue;
        best = Gateway{*address, std::string(w[0])};
        bestMetric = *metric;
    }
    return best;
}

std::optional<Gateway> ipv6DefaultGateway(std::string_view ipv6Route) {
    // Compared as text with both the destination and the next hop; a next hop of all zeros means
    // the route has no gateway.
    const std::string zeros(32, '0');
    std::optional<Gateway> best;
    unsigned long bestMetric = 0;
    for (std::string_view line : linesOf(ipv6Route)) {
        const auto w = wordsOf(line);
        // destination, prefix, source, source prefix, next hop, metric, refs, use, flags, device
        if (w.size() < 10 || w[0] != zeros || w[1] != "00" || w[4] == zeros) continue;
        // The metric is hexadecimal in this file, unlike the IPv4 table: "00000400" is 1024.
        const auto metric = number<unsigned long>(w[5], 16);
        const auto address = routeAddress6(w[4]);
        if (!metric || !address || (best && *metric >= bestMetric)) continue;
        best = Gateway{*address, std::string(w[9])};
        bestMetric = *metric;
    }
    return best;
}

std::vector<std::string> nameservers(std::string_view resolvConf) {
    std::vector<std::string> servers;
    for (std::string_view line : linesOf(resolvConf)) {
        const auto w = wordsOf(line);
        // Only the first word after the keyword is taken. Repeated servers are kept.
        if (w.size() >= 2 && w[0] == "nameserver") servers.emplace_back(w[1]);
    }
    return servers;
}

int installedPackageCount(std::string_view dpkgStatus) {
    // a line of its own; the status file is large, so the search skips rather than scans
    // (glibc's memmem, which compares pairs of characters, is faster here than a
    // Boyer-Moore-Horspool search)
    static constexpr std::string_view kInstalled = "Status: install ok installed";
    int count = 0;
    for (std::size_t at = 0; at < dpkgStatus.size();) {
        const void* hit =
            ::memmem(dpkgStatus.data() + at, dpkgStatus.size() - at, kInstalled.data(), kInstalled.size());
        if (!hit) break;
        const auto found = static_cast<std::size_t>(static_cast<const char*>(hit) - dpkgStatus.data());
        const std::size_t end = found + kInstalled.size();
        // A hit counts only when it fills its line, so the same words inside a longer line are
        // left out. The start and end of the text serve as line ends.
        const bool lineStart = found == 0 || dpkgStatus[found - 1] == '\n';
        const bool lineEnd = end == dpkgStatus.size() || dpkgStatus[end] == '\n';
        if (lineStart && lineEnd) ++count;
        // Going on after the hit loses nothing: the marker's capital S occurs only at its front,
        // so two hits cannot overlap.
        at = end;
    }
    return count;
}

std::optional<std::string> hypervisorOfSignature(std::string_view signature) {
    static const std::pair<std::string_view, const char*> kSignatures[] = {
        {"KVMKVMKVM", "kvm"},          {"Microsoft Hv", "microsoft"}, {"VMwareVMware", "vmware"},
        {"XenVMMXenVMM", "xen"},       {"TCGTCGTCGTCG", "qemu"},      {"VBoxVBoxVBox", "oracle"},
        {" lrpepyh  vr", "parallels"}, {"ACRNACRNACRN", "acrn"},      {"bhyve bhyve ", "bhyve"},
        {"QNXQVMBSQG", "qnx"},
    };
    // A prefix is enough because the caller passes all twelve bytes, and a shorter signature such
    // as "KVMKVMKVM" is followed by padding.
    for (const auto& [prefix, name] : kSignatures)
        if (signature.starts_with(prefix)) return std::string(name);
    return std::nullopt;
}

std::optional<std::string> hypervisorOfDmi(std::string_view vendor, std::string_view product) {
    static const std::pair<std::string_view, const char*> kVendors[] = {
        {"qemu", "qemu"},         {"kvm", "kvm"},
        {"vmware", "vmware"},     {"virtualbox", "oracle"},
        {"innotek", "oracle"},    {"xen", "xen"},
        {"bochs", "bochs"},       {"parallels", "parallels"},
        {"amazon ec2", "amazon"}, {"google compute engine", "google"},
    };
    // Both strings are lowered to match the table's lower-case parts. The space keeps the end of
    // one and the start of the other from forming a match together.
    const std::string both = lowerCase(vendor) + " " + lowerCase(product);
    // The first matching row wins, so vendor "QEMU" with a product naming KVM gives "qemu".
    for (const auto& [part, name] : kVendors)
        if (contains(both, part)) return std::string(name);
    // The vendor alone is not enough, as physical Microsoft machines carry it too.
    if (contains(both, "microsoft corporation") && contains(both, "virtual machine")) return std::string("microsoft");
    return std::nullopt;
}

std::optional<std::string> containerOfCgroup(std::string_view cgroup) {
    static const std::pair<std::string_view, const char*> kEngines[] = {
        {"/docker", "docker"}, {"docker-", "docker"}, {"/kubepods", "kubernetes"},
        {"/lxc", "lxc"},       {"libpod", "podman"},  {"/machine.slice/", "systemd-nspawn"},
    };
    // Table order decides when several parts occur: a path with both "/kubepods" and "docker-"
    // gives "docker".
    for (const auto& [part, name] : kEngines)
        if (contains(cgroup, part)) return std::string(name);
    return std::nullopt;
}

int prefixLength(const unsigned char* mask, std::size_t bytes) {
    int bits = 0;
    for (std::size_t i = 0; i < bytes; ++i) bits += std::popcount(static_cast<unsigned>(mask[i]));
    return bits;
}

}  // namespace qor::platform::host
