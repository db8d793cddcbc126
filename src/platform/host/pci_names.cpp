#include "platform/host/pci_names.h"

#include "platform/host/sysfs_files.h"

#include <cctype>
#include <charconv>
#include <sys/mman.h>
#include <unistd.h>

extern "C" {
#include <pci/pci.h>
}

namespace qor::platform::host {

namespace {

constexpr std::size_t kDatabaseLimit = 64u << 20;

// A damaged database line only costs the names it held: nothing is written to the screen.
void quiet(char*, ...) {}

std::string hex4(unsigned n) {
    static constexpr char kDigits[] = "0123456789abcdef";
    return {kDigits[n >> 12 & 15], kDigits[n >> 8 & 15], kDigits[n >> 4 & 15], kDigits[n & 15]};
}

std::optional<std::uint16_t> hexWord(std::string_view line) {
    if (line.size() < 4) return std::nullopt;
    std::uint16_t id = 0;
    const auto [end, ec] = std::from_chars(line.data(), line.data() + 4, id, 16);
    if (ec != std::errc() || end != line.data() + 4) return std::nullopt;
    return id;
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

}  // namespace

std::string pciDatabaseFor(std::string_view database, const std::set<PciId>& devices) {
    std::string cut;
    bool inVendor = false;  // a wanted vendor's block is being read
    std::uint16_t vendor = 0;
    bool inDevice = false;  // a wanted device's lines are being read
    for (std::size_t at = 0; at < database.size();) {
        const std::size_t start = at;
        std::size_t end = database.find('\n', at);
        end = end == std::string_view::npos ? database.size() : end + 1;
        const std::string_view line = database.substr(start, end - start);
        at = end;
        if (line.starts_with("C ")) {  // the class list, then the rest of the file
            cut.append(database.substr(start));
            break;
        }
        if (line.starts_with("\t\t")) {  // a subsystem of the device above
            if (inDevice) cut.append(line);
        } else if (line.starts_with('\t')) {
            const auto id = inVendor ? hexWord(line.substr(1)) : std::nullopt;
            inDevice = id && devices.contains(PciId{vendor, *id});
            if (inDevice) cut.append(line);
        } else if (!line.starts_with('#') && line.find_first_not_of(" \r\n") != std::string_view::npos) {
            const auto id = hexWord(line);
            const auto first = id ? devices.lower_bound(PciId{*id, 0}) : devices.end();
            inVendor = first != devices.end() && first->vendor == *id;
            inDevice = false;
            if (inVendor) {
                vendor = *id;
                cut.append(line);
            }
        }
    }
    return cut;
}

struct PciNames::Access {
    pci_access* pci = nullptr;
    std::string databasePath;
    int databaseFd = -1;
    int flags = 0;  // added to every lookup
};

PciNames::PciNames(const std::filesystem::path& root, const std::set<PciId>& devices)
    : access_(std::make_unique<Access>()) {
    access_->pci = pci_alloc();
    if (!access_->pci) return;
    access_->pci->warning = quiet;
    access_->pci->debug = quiet;
    access_->pci->id_lookup_mode = 0;  // no network lookups, so no cache of them in the home folder
    if (root != "/") access_->flags = PCI_LOOKUP_NO_HWDB;
    // libpci's own name is the compressed "pci.ids.gz", which it looks for first and then
    // without ".gz"; Debian ships the plain file, which is the one cut here.
    const std::string standard = access_->pci->id_file_name ? access_->pci->id_file_name : "/usr/share/misc/pci.ids";
    access_->databasePath = (root / standard.substr(standard.starts_with('/') ? 1 : 0)).string();
    std::string plain = access_->databasePath;
    if (plain.ends_with(".gz")) plain.resize(plain.size() - 3);
    if (const auto whole = readBytes(plain, kDatabaseLimit)) {
        access_->databaseFd = memoryFile(pciDatabaseFor(*whole, devices));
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
    char name[256] = {};
    if (!access_->pci) return "Vendor " + hex4(vendor);
    pci_lookup_name(access_->pci, name, sizeof name, PCI_LOOKUP_VENDOR | access_->flags, static_cast<int>(vendor));
    return name;
}

std::string PciNames::device(std::uint16_t vendor, std::uint16_t device) {
    char name[256] = {};
    if (!access_->pci) return "Device " + hex4(device);
    pci_lookup_name(access_->pci, name, sizeof name, PCI_LOOKUP_DEVICE | access_->flags, static_cast<int>(vendor),
                    static_cast<int>(device));
    return name;
}

std::string PciNames::className(std::uint16_t classCode) {
    char name[256] = {};
    if (!access_->pci) return "Class " + hex4(classCode);
    pci_lookup_name(access_->pci, name, sizeof name, PCI_LOOKUP_CLASS | access_->flags, static_cast<int>(classCode));
    return name;
}

}  // namespace qor::platform::host
