// The device records the kernel hands out as bytes or paths, read into host facts: a
// monitor's EDID, a DMI memory device entry, a PnP ID, a USB ID database line, the sysfs
// path of a disk. Each reader gives none where the bytes do not say.
#pragma once

#include "platform/host_facts.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qor::platform::host {

// The monitor name descriptor (tag FCh) of an EDID block; none without one or for a
// block that is no EDID.
std::optional<std::string> edidMonitorName(std::string_view edid);

// A DMI type 17 (memory device) entry as /sys/firmware/dmi/entries/17-N/raw holds it:
// the slot, size and speed; none for an empty slot or an entry too short to tell.
std::optional<MemoryModule> memoryModuleOfDmi(std::string_view raw);

// What a PnP ID names ("PNP0501": "serial port"); none for an ID this table lacks.
std::optional<std::string> pnpDescription(std::string_view id);

// The vendor and product names the USB ID database (usb.ids) gives for the IDs.
struct UsbIdNames {
    std::optional<std::string> vendor, product;
};
UsbIdNames usbIdNames(std::string_view usbIds, std::uint16_t vendor, std::uint16_t product);

// The transport of a disk from the path its /sys/block entry points to: "nvme", "usb",
// "sata", "mmc", "virtio", "scsi"; none where the path does not tell.
std::optional<std::string> transportOfDevicePath(std::string_view path);

// "0000:00:02.0" as lspci writes it: "00:02.0" (the domain stays when it is not 0000).
std::string pciSlotText(std::string_view address);

}  // namespace qor::platform::host
