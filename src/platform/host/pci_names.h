// The names of PCI vendors, devices and classes from the PCI ID database, through libpci.
// The database is loaded once, on the first name asked for; without it (or for an ID it
// lacks) a name is the numeric form lspci prints ("Device 0d57").
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace qor::platform::host {

class PciNames {
public:
    // `root`: the folder that stands for "/" when the database is looked for.
    explicit PciNames(const std::filesystem::path& root);
    ~PciNames();
    PciNames(const PciNames&) = delete;
    PciNames& operator=(const PciNames&) = delete;

    std::string vendor(std::uint16_t vendor);
    std::string device(std::uint16_t vendor, std::uint16_t device);
    std::string className(std::uint16_t classCode);  // class and subclass, 0x0200

private:
    struct Access;
    std::unique_ptr<Access> access_;
};

}  // namespace qor::platform::host
