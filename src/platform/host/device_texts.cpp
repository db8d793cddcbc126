/*
 * Decodes kernel records and paths by fixed offsets, markers and small constant tables. Readers
 * work on views of the caller's bytes and return strings of their own, so a result may outlive its
 * input. The helpers that read words and hex digits do not test bounds; their callers check
 * lengths first and must go on doing so. No state is kept between calls.
 */
#include "platform/host/device_texts.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstring>

namespace qor::platform::host {

namespace {

// Low byte first: bytes 34 12 (hex) give 0x1234. The casts to unsigned char keep bytes from 0x80
// up from being sign-extended into the high bits. The caller must make sure that at + 1 lies
// within the view.
std::uint16_t word(std::string_view b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

std::uint32_t doubleWord(std::string_view b, std::size_t at) {
    return word(b, at) | static_cast<std::uint32_t>(word(b, at + 2)) << 16;
}

std::string trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    return std::string(text);
}

// String number `index` (from 1) of the string set after a DMI entry's formatted part.
std::optional<std::string> dmiString(std::string_view raw, std::size_t formattedLength, unsigned index) {
    // Index 0 is how a DMI entry says that it has no such string.
    if (index == 0 || formattedLength >= raw.size()) return std::nullopt;
    std::string_view strings = raw.substr(formattedLength);
    // Each string ends in a zero byte and the set in one more, so a zero at the front means no
    // strings are left. In "DIMM A", "Bank 0" index 2 skips 7 bytes and gives "Bank 0", while
    // index 3 meets the closing zero and gives none.
    for (unsigned i = 1;; ++i) {
        const std::size_t end = strings.find('\0');
        if (end == 0 || end == std::string_view::npos) return std::nullopt;  // the set ends
        if (i == index) {
            std::string text = trimmed(strings.substr(0, end));
            if (text.empty()) return std::nullopt;
            return text;
        }
        strings.remove_prefix(end + 1);
    }
}

struct PnpName {
    const char* id;
    const char* description;
};

constexpr PnpName kPnpNames[] = {
    {"PNP0000", "interrupt controller"},
    {"PNP0100", "system timer"},
    {"PNP0103", "HPET timer"},
    {"PNP0200", "DMA controller"},
    {"PNP0303", "keyboard controller"},
    {"PNP030B", "keyboard controller"},
    {"PNP0400", "parallel port"},
    {"PNP0401", "parallel port (ECP)"},
    {"PNP0500", "serial port"},
    {"PNP0501", "serial port"},
    {"PNP0700", "floppy disk controller"},
    {"PNP0800", "PC speaker"},
    {"PNP0A03", "PCI bus"},
    {"PNP0A08", "PCI Express bus"},
    {"PNP0B00", "real-time clock"},
    {"PNP0C01", "system board"},
    {"PNP0C02", "motherboard resources"},
    {"PNP0C04", "math coprocessor"},
    {"PNP0C0F", "PCI interrupt link"},
    {"PNP0F03", "PS/2 mouse"},
    {"PNP0F13", "PS/2 mouse"},
};

bool isHexDigits(std::string_view text, std::size_t count) {
    return text.size() >= count &&
           std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(count),
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

// Always reads four characters, so isHexDigits(digits, 4) must have passed before.
std::uint16_t hexOf(std::string_view digits) {
    std::uint16_t n = 0;
    std::from_chars(digits.data(), digits.data() + 4, n, 16);
    return n;
}

}  // namespace

std::optional<std::string> edidMonitorName(std::string_view edid) {
    static constexpr unsigned char kHeader[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    // The length test covers each offset read below, the last being byte 125.
    if (edid.size() < 128 || std::memcmp(edid.data(), kHeader, sizeof kHeader) != 0) return std::nullopt;
    // The descriptors start at 54, 72, 90 and 108; the last one ends just before byte 126.
    for (std::size_t d = 54; d + 18 <= 126; d += 18) {  // the four 18-byte descriptors
        const std::string_view descriptor = edid.substr(d, 18);
        // A detailed timing has its pixel clock in the first two bytes, so zeros there mark a
        // descriptor that holds something else, and byte 3 tells what.
        if (descriptor[0] != 0 || descriptor[1] != 0 || static_cast<unsigned char>(descriptor[3]) != 0xFC) continue;
        std::string_view name = descriptor.substr(5, 13);
        // A name shorter than 13 characters ends in a line feed. Without one, find gives npos and
        // all 13 are kept.
        name = name.substr(0, name.find('\n'));
        std::string text = trimmed(name);
        if (!text.empty()) return text;
    }
    return std::nullopt;
}

std::optional<MemoryModule> memoryModuleOfDmi(std::string_view raw) {
    constexpr std::size_t kSize = 0x0C, kLocator = 0x10, kSpeed = 0x15, kExtendedSize = 0x1C;
    if (raw.size() < 0x15 || static_cast<unsigned char>(raw[0]) != 17) return std::nullopt;
    const std::size_t length = static_cast<unsigned char>(raw[1]);
    // The length byte is the entry's own claim, so it is held against the bytes really there. The
    // strings start right after that length.
    if (length < 0x15 || length > raw.size()) return std::nullopt;
    const std::uint16_t size = word(raw, kSize);
    if (size == 0 || size == 0xFFFF) return std::nullopt;  // no module, or unknown
    MemoryModule m;
    // This value says that the size does not fit the word; the real one, in MB, is in the 32-bit
    // field that only longer entries have.
    if (size == 0x7FFF) {
        if (length < kExtendedSize + 4) return std::nullopt;
        m.sizeMB = doubleWord(raw, kExtendedSize) & 0x7FFFFFFF;
    } else {
        // 0x4000 is 16384 MB; 0x8800 is 2048 KB and so 2 MB. Less than 1024 KB comes to 0 and is
        // dropped below.
        m.sizeMB = (size & 0x8000) ? (size & 0x7FFF) / 1024u : size;  // bit 15: the size is in KB
    }
    if (m.sizeMB == 0) return std::nullopt;
    m.slot = dmiString(raw, length, static_cast<unsigned char>(raw[kLocator])).value_or("");
    // Older, shorter entries end before the speed; the module is still reported, without one.
    if (length >= kSpeed + 2) {
        const std::uint16_t speed = word(raw, kSpeed);
        if (speed != 0 && speed != 0xFFFF) m.speedMTs = speed;
    }
    return m;
}

std::optional<std::string> pnpDescription(std::string_view id) {
    for (const PnpName& n : kPnpNames)
        if (id == n.id) return std::string(n.description);
    return std::nullopt;
}

// usb.ids: a vendor line is four hex digits, two blanks and the name; its products follow
// as lines of a tab, four hex digits, two blanks and the name. Sections after the vendors
// (device classes, "C 00 ...") start with a letter.
UsbIdNames usbIdNames(std::string_view usbIds, std::uint16_t vendor, std::uint16_t product) {
    UsbIdNames names;
    bool inVendor = false;
    for (std::size_t at = 0; at < usbIds.size();) {
        std::size_t end = usbIds.find('\n', at);
        if (end == std::string_view::npos) end = usbIds.size();
        const std::string_view line = usbIds.substr(at, end - at);
        at = end + 1;
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '\t') {
            const std::string_view entry = line.substr(1);
            // The size test makes sure that a name follows the digits and two blanks. Lines below
            // a product start with two tabs, so their second tab fails the hex test.
            if (inVendor && isHexDigits(entry, 4) && hexOf(entry) == product && entry.size() > 6) {
                names.product = trimmed(entry.substr(6));
                break;
            }
            continue;
        }
        // The vendor name found so far is still returned, with no product name.
        if (inVendor) break;  // the vendor's products are over
        // "C 00" gets here although C is a hex digit, because the blank after it is not.
        if (!isHexDigits(line, 4)) {
            if (std::isalpha(static_cast<unsigned char>(line[0]))) break;  // past the vendor list
            continue;
        }
        if (hexOf(line) == vendor && line.size() > 6) {
            names.vendor = trimmed(line.substr(6));
            inVendor = true;
        }
    }
    return names;
}

std::optional<std::string> transportOfDevicePath(std::string_view path) {
    struct Rule {
        const char* part;
        const char* transport;
    };
    // The most specific part first: a USB stick sits behind a SCSI host, an NVMe disk on PCI.
    static constexpr Rule kRules[] = {
        {"/nvme", "nvme"}, {"/usb", "usb"}, {"/ata", "sata"}, {"/mmc", "mmc"}, {"/virtio", "virtio"}, {"/host", "scsi"},
    };
    // The order decides: a path with both "/ata1" and "/host0" gives "sata", not "scsi".
    for (const Rule& r : kRules)
        if (path.find(r.part) != std::string_view::npos) return std::string(r.transport);
    return std::nullopt;
}

std::string pciSlotText(std::string_view address) {
    if (address.starts_with("0000:")) address.remove_prefix(5);
    return std::string(address);
}

}  // namespace qor::platform::host
