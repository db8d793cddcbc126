#include "platform/host/pci_names.h"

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

}  // namespace

struct PciNames::Access {
    pci_access* pci = nullptr;
    std::string databasePath;
};

PciNames::PciNames(const std::filesystem::path& root) : access_(std::make_unique<Access>()) {
    access_->pci = pci_alloc();
    if (!access_->pci) return;
    access_->pci->warning = quiet;
    access_->pci->debug = quiet;
    const std::string standard = access_->pci->id_file_name ? access_->pci->id_file_name : "/usr/share/misc/pci.ids";
    access_->databasePath = (root / standard.substr(standard.starts_with('/') ? 1 : 0)).string();
    pci_set_name_list_path(access_->pci, access_->databasePath.data(), 0);
}

PciNames::~PciNames() {
    if (access_->pci) pci_cleanup(access_->pci);
}

std::string PciNames::vendor(std::uint16_t vendor) {
    char name[256] = {};
    if (!access_->pci) return "Vendor " + hex4(vendor);
    pci_lookup_name(access_->pci, name, sizeof name, PCI_LOOKUP_VENDOR, static_cast<int>(vendor));
    return name;
}

std::string PciNames::device(std::uint16_t vendor, std::uint16_t device) {
    char name[256] = {};
    if (!access_->pci) return "Device " + hex4(device);
    pci_lookup_name(access_->pci, name, sizeof name, PCI_LOOKUP_DEVICE, static_cast<int>(vendor), static_cast<int>(device));
    return name;
}

std::string PciNames::className(std::uint16_t classCode) {
    char name[256] = {};
    if (!access_->pci) return "Class " + hex4(classCode);
    pci_lookup_name(access_->pci, name, sizeof name, PCI_LOOKUP_CLASS, static_cast<int>(classCode));
    return name;
}

}  // namespace qor::platform::host
