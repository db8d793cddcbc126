// The names of PCI vendors, devices and classes from the PCI ID database, through libpci.
// The database is loaded once per run. libpci parses and hashes all of its 1.3 MB, which
// takes ten milliseconds, so it is handed the lines that can matter here: the lines of the
// vendors and devices present and the class list, cut from the file in one pass. Without the database
// (or for an ID it lacks) a name is the numeric form lspci prints ("Device 0d57").
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace qor::platform::host {

struct PciId {
    std::uint16_t vendor = 0, device = 0;
    auto operator<=>(const PciId&) const = default;
};

class PciNames {
public:
    // `root`: the folder that stands for "/" when the database is looked for.
    // `devices`: the vendor and device IDs whose names will be asked for.
    PciNames(const std::filesystem::path& root, const std::set<PciId>& devices);
    ~PciNames();
    PciNames(const PciNames&) = delete;
    PciNames& operator=(const PciNames&) = delete;

    std::string vendor(std::uint16_t vendor);
    std::string device(std::uint16_t vendor, std::uint16_t device);
    std::string className(std::uint16_t classCode);  // class and subclass, 0x0200

private:
    struct Access;
    std::unique_ptr<Access> access_;
    // Each name is looked up once: an ID the database lacks costs libpci a search of udev's
    // hardware database every time it is asked for.
    std::map<std::uint32_t, std::string> names_;
};

// The lines of a PCI ID database text that name the given vendors and devices (with the
// devices' subsystems), and the class list: a database libpci reads as the whole for them.
std::string pciDatabaseFor(std::string_view database, const std::set<PciId>& devices);

}  // namespace qor::platform::host
