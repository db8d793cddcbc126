/*
 * Gathers facts about the Linux host from device folders, sysfs, procfs and system calls, and
 * reshapes them into the values PC firmware and DOS services would give. Small helpers read text,
 * list folder entries and count digits; the public probes combine them. Parsing of the release,
 * the DMI date and the memory text is kept apart from the reading, so those functions work on
 * plain strings. Nothing is cached here, so each call looks at the system afresh.
 */
#include "platform/host/host_probes.h"

#include "platform/host/host_fact_texts.h"
#include "platform/letter_case.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/utsname.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace qor::platform::host {

namespace {

// An empty file gives an empty string and not nullopt: inserting nothing sets the fail bit on the
// string stream, not on the input.
std::optional<std::string> readText(const fs::path& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return s.str();
}

// Without a newline, find gives npos and substr returns the whole text.
std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// Names in a folder that start with a prefix (none when the folder is missing).
std::vector<std::string> entriesStartingWith(const fs::path& folder, const std::string& prefix) {
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code forms keep a missing or unreadable folder from throwing. An error midway ends
    // the loop, and the names found so far are returned, in no particular order.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with(prefix)) names.push_back(name);
    }
    return names;
}

bool isDigitsAfter(const std::string& name, std::size_t prefix) {
    // The size test matters because all_of is true for an empty range: with prefix length 2, "lp0"
    // passes but "lp" does not.
    return name.size() > prefix && std::all_of(name.begin() + static_cast<long>(prefix), name.end(),
                                               [](unsigned char c) { return std::isdigit(c); });
}

// Devices named prefix + number in a folder: lp0, fd1 ...
int countNumbered(const fs::path& folder, const std::string& prefix) {
    int n = 0;
    for (const auto& name : entriesStartingWith(folder, prefix))
        if (isDigitsAfter(name, prefix.size())) ++n;
    return n;
}

int countPrinters() { return countNumbered("/dev", "lp"); }

int countSerialPorts() {
    int n = 0;
    for (const auto& name : entriesStartingWith("/sys/class/tty", "ttyS")) {
        if (!isDigitsAfter(name, 4)) continue;
        const auto type = readText(fs::path("/sys/class/tty") / name / "type");
        // The kernel lists ttyS entries even where no port hardware exists and gives those type 0,
        // so only a nonzero type counts. Text that is not a number also becomes 0.
        if (type && std::atoi(type->c_str()) != 0) ++n;
    }
    return n;
}

int countFloppies() { return countNumbered("/sys/block", "fd"); }

bool isX86() {
#if defined(__x86_64__) || defined(__i386__)
    // Decided by the target the program is compiled for, not by asking the processor at run time.
    return true;
#else
    return false;
#endif
}

bool hasDisplay() {
    std::error_code ec;
    if (fs::exists("/dev/fb0", ec)) return true;
    for (const auto& name : entriesStartingWith("/sys/class/drm", "card")) {
        // Connectors have a dash, as in "card0-HDMI-A-1"; the plain "card0" is the adapter and is
        // skipped.
        if (name.find('-') == std::string::npos) continue;
        const auto status = readText(fs::path("/sys/class/drm") / name / "status");
        // The whole line is compared, since a search for "connected" would also match
        // "disconnected".
        if (status && firstLine(*status) == "connected") return true;
    }
    return false;
}

// The count of decimal digits from `at` on.
std::size_t leadingDigits(const std::string& text, std::size_t at) {
    std::size_t n = 0;
    while (at + n < text.size() && std::isdigit(static_cast<unsigned char>(text[at + n]))) ++n;
    return n;
}

}  // namespace

std::string osVersionFrom(const std::string& sysname, const std::string& release) {
    // "%s %d.%d" with a prefix that ends in a blank, as the DOS version text is built
    const std::size_t major = leadingDigits(release, 0);
    const bool dotted = major > 0 && major < release.size() && release[major] == '.';
    const std::size_t minor = dotted ? leadingDigits(release, major + 1) : 0;
    // Release "6.1.0-13-amd64" has one major and one minor digit, so 1 + 1 + 1 characters are
    // kept: "6.1". A release without digits, a dot and digits at its start is kept whole.
    const std::string version = minor > 0 ? release.substr(0, major + 1 + minor) : release;
    return sysname + "  " + version;
}

std::string osVersionText() {
    utsname u{};
    if (uname(&u) != 0) return "Linux  0.0";
    return osVersionFrom(u.sysname, u.release);
}

std::optional<std::string> machineName() {
    char name[256] = {};
    // One byte less than the buffer is offered, so the zeroed last byte still ends a name that was
    // cut.
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return std::nullopt;
    return upperAscii(name).substr(0, 15);
}

std::array<std::uint8_t, 8> biosDateFromDmi(const std::optional<std::string>& dmiDate) {
    std::array<std::uint8_t, 8> bytes{};  // eight zero bytes: not a date
    if (!dmiDate) return bytes;
    const std::string line = firstLine(*dmiDate);
    // "MM/DD/YYYY"
    const bool date = line.size() >= 10 && leadingDigits(line, 0) >= 2 && line[2] == '/' &&
                      leadingDigits(line, 3) >= 2 && line[5] == '/' && leadingDigits(line, 6) >= 4;
    if (!date) return bytes;
    // The checks fix both slashes in place, so "04/01/2014" becomes "04/01/14", exactly eight
    // characters for the eight bytes, with no terminator.
    const std::string text = line.substr(0, 2) + "/" + line.substr(3, 2) + "/" + line.substr(8, 2);
    std::copy(text.begin(), text.end(), bytes.begin());
    return bytes;
}

std::array<std::uint8_t, 8> biosDateBytes() { return biosDateFromDmi(readText("/sys/class/dmi/id/bios_date")); }

std::uint16_t equipmentWord() {
    // Each count is capped to what its bit field holds: two bits for printers, three for serial
    // ports, and two for floppies stored as count minus one.
    const int printers = std::min(countPrinters(), 3);
    const int serial = std::min(countSerialPorts(), 7);
    const int floppies = std::min(countFloppies(), 4);
    std::uint16_t word = 0;
    // Bit 0 tells one drive from none, as both leave the count field zero. One floppy, x86, two
    // serial ports and one printer give 0x0001 + 0x0002 + 0x0400 + 0x4000 = 0x4403.
    if (floppies > 0) word |= 0x0001 | static_cast<std::uint16_t>((floppies - 1) << 6);
    if (isX86()) word |= 0x0002;
    word |= static_cast<std::uint16_t>(serial << 9);
    word |= static_cast<std::uint16_t>(printers << 14);
    return word;
}

std::uint64_t extendedMemoryFromMeminfo(const std::string& meminfo) {
    const std::uint64_t total = meminfoKB(meminfo, "MemTotal").value_or(0);
    // The comparison keeps the unsigned subtraction from wrapping: 16384 gives 15360, while 1024
    // or less, or a missing entry, gives 0.
    return total > 1024 ? total - 1024 : 0;
}

std::uint64_t extendedMemoryKB() {
    const auto meminfo = readText("/proc/meminfo");
    return meminfo ? extendedMemoryFromMeminfo(*meminfo) : 0;
}

int processorClass() { return isX86() ? 486 : 0; }

std::optional<DisplayCombination> displayCombination() {
    if (!hasDisplay()) return std::nullopt;
    return DisplayCombination{0x08, 0x00};
}

std::optional<std::vector<std::uint8_t>> nvramBytes() {
    std::ifstream in("/dev/nvram", std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    char c;
    while (bytes.size() < 256 - 14 && in.get(c)) bytes.push_back(static_cast<std::uint8_t>(c));
    // At most 242 bytes are taken, so the last one matches CMOS address 255. A device that opens
    // but yields no bytes counts as absent.
    if (bytes.empty()) return std::nullopt;
    return bytes;
}

}  // namespace qor::platform::host
