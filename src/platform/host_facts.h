// What a Linux administrator asks of a machine today: the distribution, kernel, processors,
// memory, firmware, network, filesystems and the devices the hardware listers show. Each answer is optional: a fact the machine
// cannot tell (a file that is missing or unreadable) is none, never a guess.
#pragma once

#include "platform/machine.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qor::platform {

// The firmware strings of /sys/class/dmi/id.
enum class DmiField { SystemVendor, SystemProduct, SystemSerial, BiosVendor, BiosVersion, BiosDate };

struct NetworkInterface {
    std::string name;
    std::optional<std::string> mac;  // "52:54:00:12:34:56"
    std::vector<std::string> ipv4;   // "192.168.1.10/24"
    std::vector<std::string> ipv6;   // "fe80::1/64"
};

struct Gateway {
    std::string address;
    std::string interface;  // may be empty
};

struct FilesystemSpace {
    std::string mountPoint;
    std::string type;
    std::uint64_t totalBytes = 0;
    std::uint64_t freeBytes = 0;  // available to an ordinary user, as df counts it
};

// A disk of /sys/block (loop, ram and zram devices only when they hold a mounted filesystem).
struct BlockDevice {
    std::string name;  // "vda", "nvme0n1"
    std::uint64_t sizeBytes = 0;
    std::optional<std::string> model, vendor, serial;
    std::optional<bool> rotational, removable;
    std::optional<std::string> transport;  // "sata", "usb", "nvme", "virtio" ...
};

struct Partition {
    std::string name;  // "vda1"
    std::uint64_t sizeBytes = 0;
    std::optional<std::string> mountPoint;
};

// A PCI function with its names from the PCI ID database (the numeric IDs where it has none).
struct PciFunction {
    std::string slot;             // "00:02.0" (the domain only when it is not 0000)
    std::uint32_t classCode = 0;  // class and subclass: 0x0300 is a VGA display adapter
    std::string className, vendorName, deviceName;
    std::optional<std::string> driver;
};

struct UsbDevice {
    std::string port;  // the kernel's bus-port name: "1-1.2", "usb1" for a root hub
    std::uint16_t vendorId = 0, productId = 0;
    std::optional<std::string> vendorName, productName;
    std::optional<std::string> speed;  // "480" (Mbit/s)
};

struct Monitor {
    std::string connector;            // "card0-HDMI-A-1"
    std::optional<std::string> name;  // the EDID's monitor name
};

struct PowerSupply {
    std::string name;                  // "BAT0", "AC"
    std::string type;                  // "Battery", "Mains", "USB" ...
    std::optional<std::string> state;  // "Discharging", "online" ...
    std::optional<int> capacityPercent;
};

struct MemoryModule {
    std::string slot;  // the DMI device locator, "DIMM 0"
    std::uint64_t sizeMB = 0;
    std::optional<int> speedMTs;
};

struct PnpDevice {
    std::string name;                        // "00:01"
    std::string id;                          // "PNP0501"
    std::optional<std::string> description;  // "serial port"
};

class HostFacts {
public:
    virtual ~HostFacts() = default;

    // Starts reading, beside the caller, the facts that take longest (the disks, the PCI
    // functions and their names, the package count, the network interfaces, the other
    // devices), so that they are there when asked for.
    // A reader that keeps its facts at hand does nothing.
    virtual void prefetch() {}

    virtual std::optional<std::string> hostName() = 0;
    virtual std::optional<std::string> distribution() = 0;   // PRETTY_NAME of /etc/os-release
    virtual std::optional<std::string> kernelRelease() = 0;  // uname -r
    virtual std::optional<std::string> kernelMachine() = 0;  // uname -m
    virtual std::optional<std::string> cpuModel() = 0;
    virtual std::optional<int> logicalCpus() = 0;
    virtual std::optional<int> cpuSockets() = 0;
    virtual std::optional<int> cpuCores() = 0;
    virtual std::optional<std::uint64_t> memoryTotalKB() = 0;
    virtual std::optional<std::uint64_t> swapTotalKB() = 0;
    virtual std::optional<std::uint64_t> uptimeSeconds() = 0;
    virtual std::optional<DateTime> bootTime() = 0;  // local time
    virtual std::optional<std::string> virtualization() = 0;
    virtual std::optional<std::string> dmi(DmiField field) = 0;
    virtual std::vector<NetworkInterface> networkInterfaces() = 0;  // every one but lo
    virtual std::optional<Gateway> defaultGateway() = 0;
    virtual std::vector<std::string> dnsServers() = 0;
    virtual std::vector<FilesystemSpace> filesystems() = 0;
    virtual std::optional<int> installedPackages() = 0;
    virtual std::optional<std::string> loginName() = 0;
    virtual std::vector<BlockDevice> blockDevices() = 0;
    virtual std::vector<Partition> partitions() = 0;
    virtual std::vector<PciFunction> pciFunctions() = 0;
    virtual std::vector<UsbDevice> usbDevices() = 0;
    virtual std::vector<Monitor> monitors() = 0;  // connected ones
    virtual std::vector<PowerSupply> powerSupplies() = 0;
    virtual std::vector<MemoryModule> memoryModules() = 0;  // filled slots
    virtual std::vector<PnpDevice> pnpDevices() = 0;
};

}  // namespace qor::platform
