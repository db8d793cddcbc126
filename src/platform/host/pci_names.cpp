#include "platform/host/pci_names.h"

#include "platform/host/sysfs_files.h"

#include <cstring>
#include <map>
#include <sys/mman.h>
#include <unistd.h>

extern "C" {
#include <pci/pci.h>
}

namespace qor::platform::host {

namespace {

// A damaged database line only costs the names it held: nothing is written to the screen.
void quiet(char*, ...) {}

std::string hex4(unsigned n) {
    static constexpr char kDigits[] = "0123456789abcdef";
    return {kDigits[n >> 12 & 15], kDigits[n >> 8 & 15], kDigits[n >> 4 & 15], kDigits[n & 15]};
}

// An in-memory file holding `text`; -1 when the kernel offers none.
int memoryFile(const std::string& text) {
    const int fd = ::memfd_create("pci.ids", MFD_CLOEXEC);
    if (fd < 0) return -1;
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) {
            ::close(fd);
            return -1;
        }
        done += static_cast<std::size_t>(n);
    }
    return fd;
}

// The database is sorted by vendor, each vendor's line followed by its devices' lines (one
// tab) and their subsystems' (two tabs), then the class list from the first "C " line.
// The cut is made by finding the few lines wanted, not by reading all 37,000: the vendors
// and the class list by bisection, the devices by a skipping search within their block.
class PciDatabase {
public:
    explicit PciDatabase(std::string_view text) : text_(text) {}

    std::size_t lineEnd(std::size_t at) const {
        const void* newline = at < text_.size() ? std::memchr(text_.data() + at, '\n', text_.size() - at) : nullptr;
        return newline ? static_cast<std::size_t>(static_cast<const char*>(newline) - text_.data()) + 1 : text_.size();
    }
    std::string_view line(std::size_t at) const { return text_.substr(at, lineEnd(at) - at); }

    // Order of the top lines: vendors by ID, the class list after every vendor; none for a
    // line that is neither.
    static std::optional<std::uint32_t> keyOf(std::string_view line) {
        if (line.starts_with("C ")) return kClassList;
        return idOf(line);
    }

    // The first top line whose key is at least `key`, or the end: a bisection over the
    // text's offsets, each probe moved on to the next top line. What a probe steps through
    // is remembered, so a large block (a vendor with thousands of devices) is stepped
    // through once in all the searches, not once per probe.
    std::size_t lowerBound(std::uint32_t key) const {
        std::size_t low = 0, high = text_.size();  // the wanted line starts in [low, high]
        while (high - low > 256) {
            const std::size_t middle = low + (high - low) / 2;
            const std::size_t probe = topLineFrom(middle);
            const auto probeKey = probe < text_.size() ? keyOf(line(probe)) : std::nullopt;
            if (probe >= text_.size() || !probeKey || *probeKey >= key)
                high = middle;
            else
                low = lineEnd(probe);
        }
        for (std::size_t at = topLineFrom(low); at < text_.size(); at = topLineFrom(lineEnd(at))) {
            const auto k = keyOf(line(at));
            if (k && *k >= key) return at;
        }
        return text_.size();
    }

    // The line of `device` in the block of device lines [begin, end), a vendor's: a bisection
    // too, since a vendor's devices are sorted, each probe moved on to the next device line
    // (one tab) past the subsystem lines (two tabs) and comments between.
    std::optional<std::size_t> deviceLine(std::uint16_t device, std::size_t begin, std::size_t end) const {
        std::size_t low = begin, high = end;  // the wanted line starts in [low, high]
        while (high - low > 256) {
            const std::size_t middle = low + (high - low) / 2;
            const std::size_t probe = deviceLineFrom(middle, end);
            const auto probeKey = probe < end ? deviceKeyOf(line(probe)) : std::nullopt;
            if (probe >= end || !probeKey || *probeKey >= device)
                high = middle;
            else
                low = lineEnd(probe);
        }
        for (std::size_t at = deviceLineFrom(low, end); at < end; at = deviceLineFrom(lineEnd(at), end)) {
            const auto k = deviceKeyOf(line(at));
            if (k && *k == device) return at;
            if (k && *k > device) break;
        }
        return std::nullopt;
    }

    std::optional<std::size_t> topLine(std::uint32_t key) const {
        const std::size_t at = lowerBound(key);
        if (at < text_.size() && keyOf(line(at)) == key) return at;
        return std::nullopt;
    }

    static constexpr std::uint32_t kClassList = 0x10000;

private:
    // Four hexadecimal digits followed by two blanks: a vendor ("8086  Intel") or, after its
    // tab, a device.
    static std::optional<std::uint32_t> idOf(std::string_view text) {
        std::uint32_t id = 0;
        if (text.size() < 5 || text[4] != ' ') return std::nullopt;
        for (char c : text.substr(0, 4)) {
            const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (digit < 0) return std::nullopt;
            id = id * 16 + static_cast<std::uint32_t>(digit);
        }
        return id;
    }
    static std::optional<std::uint32_t> deviceKeyOf(std::string_view line) {
        return line.size() > 1 && line[0] == '\t' ? idOf(line.substr(1)) : std::nullopt;
    }

    // The first device line at or after `at`, or `end`.
    std::size_t deviceLineFrom(std::size_t at, std::size_t end) const {
        if (at > 0 && text_[at - 1] != '\n') at = lineEnd(at);
        while (at < end && !(text_[at] == '\t' && at + 1 < text_.size() && text_[at + 1] != '\t')) at = lineEnd(at);
        return std::min(at, end);
    }

    // The first vendor or class line at or after `at`.
    std::size_t topLineFrom(std::size_t at) const {
        if (at > 0 && text_[at - 1] != '\n') at = lineEnd(at);
        const std::size_t start = at;
        auto next = stepped_.upper_bound(at);  // the first stretch stepped through after `at`
        if (next != stepped_.begin() && std::prev(next)->second > at) return std::prev(next)->second;
        while (at < text_.size() && !isTopLine(text_[at])) {
            if (next != stepped_.end() && at >= next->first) {
                at = next->second;
                break;
            }
            at = lineEnd(at);
        }
        if (at > start) stepped_[start] = at;
        return at;
    }

    static bool isTopLine(char first) { return first != '\t' && first != '#' && first != '\n' && first != '\r'; }

    std::string_view text_;
    mutable std::map<std::size_t, std::size_t> stepped_;  // from a line start to the top line that ends its stretch
};

}  // namespace

std::string pciDatabaseFor(std::string_view database, const std::set<PciId>& devices) {
    const PciDatabase db(database);
    std::string cut;
    for (auto it = devices.begin(); it != devices.end();) {
        const std::uint16_t vendor = it->vendor;
        if (const auto vendorLine = db.topLine(vendor)) {
            cut.append(db.line(*vendorLine));
            const std::size_t end = db.lowerBound(vendor + 1u);
            for (; it != devices.end() && it->vendor == vendor; ++it) {
                const auto found = db.deviceLine(it->device, db.lineEnd(*vendorLine), end);
                if (!found) continue;
                std::size_t at = *found;
                do {  // the device's line and its subsystems' lines
                    cut.append(db.line(at));
                    at = db.lineEnd(at);
                } while (at < end && database.substr(at).starts_with("\t\t"));
            }
        }
        while (it != devices.end() && it->vendor == vendor) ++it;
    }
    if (const auto classes = db.topLine(PciDatabase::kClassList)) cut.append(database.substr(*classes));
    return cut;
}

struct PciNames::Access {
    pci_access* pci = nullptr;
    std::string databasePath;
    int databaseFd = -1;
    // The whole database stays mapped as long as the names: unmapping it at once, while the
    // run's other threads read on other cores, would cost a round of TLB flushes on them.
    std::unique_ptr<MappedFile> whole;
    int flags = 0;  // added to every lookup
};

PciNames::PciNames(const std::filesystem::path& root, const std::set<PciId>& devices)
    : access_(std::make_unique<Access>()) {
    access_->pci = pci_alloc();
    if (!access_->pci) return;
    access_->pci->warning = quiet;
    access_->pci->debug = quiet;
    access_->pci->id_lookup_mode = 0;  // no network lookups, so no cache of them in the home folder
    // Names come from the database file alone. udev's hardware database would be asked for
    // each ID the file lacks, and libpci 3.9 leaks the udev handle it opens for that when
    // the machine has no hardware database.
    access_->flags = PCI_LOOKUP_NO_HWDB;
    // libpci's own name is the compressed "pci.ids.gz", which it looks for first and then
    // without ".gz"; Debian ships the plain file, which is the one cut here.
    const std::string standard = access_->pci->id_file_name ? access_->pci->id_file_name : "/usr/share/misc/pci.ids";
    access_->databasePath = (root / standard.substr(standard.starts_with('/') ? 1 : 0)).string();
    std::string plain = access_->databasePath;
    if (plain.ends_with(".gz")) plain.resize(plain.size() - 3);
    access_->whole = std::make_unique<MappedFile>(plain);
    if (access_->whole->mapped()) {
        access_->databaseFd = memoryFile(pciDatabaseFor(access_->whole->text(), devices));
        const std::string cut = "/proc/self/fd/" + std::to_string(access_->databaseFd);
        if (access_->databaseFd >= 0 && pathExists(cut)) access_->databasePath = cut;
    }
    // else libpci looks for the file itself (a compressed pci.ids.gz beside it, say)
    pci_set_name_list_path(access_->pci, access_->databasePath.data(), 0);
}

PciNames::~PciNames() {
    if (access_->pci) pci_cleanup(access_->pci);
    if (access_->databaseFd >= 0) ::close(access_->databaseFd);
}

std::string PciNames::vendor(std::uint16_t vendor) {
    const std::uint32_t key = 1u << 24 | vendor;  // vendors, classes and devices apart
    if (const auto known = names_.find(key); known != names_.end()) return known->second;
    char name[256] = {};
    if (!access_->pci) return "Vendor " + hex4(vendor);
    pci_lookup_name(access_->pci, name, sizeof name, PCI_LOOKUP_VENDOR | access_->flags, static_cast<int>(vendor));
    return names_[key] = name;
}

std::string PciNames::device(std::uint16_t vendor, std::uint16_t device) {
    char name[256] = {};
    if (!access_->pci) return "Device " + hex4(device);
    pci_lookup_name(access_->pci, name, sizeof name, PCI_LOOKUP_DEVICE | access_->flags, static_cast<int>(vendor),
                    static_cast<int>(device));
    return name;
}

std::string PciNames::className(std::uint16_t classCode) {
    const std::uint32_t key = 2u << 24 | classCode;
    if (const auto known = names_.find(key); known != names_.end()) return known->second;
    char name[256] = {};
    if (!access_->pci) return "Class " + hex4(classCode);
    pci_lookup_name(access_->pci, name, sizeof name, PCI_LOOKUP_CLASS | access_->flags, static_cast<int>(classCode));
    return names_[key] = name;
}

}  // namespace qor::platform::host
