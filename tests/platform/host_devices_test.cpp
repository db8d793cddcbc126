// The host's devices as the host reader finds them in a small tree standing for "/": disks
// and partitions of /sys/block, PCI functions named from a PCI ID database in the tree (or
// by number without one), USB devices, monitors with their EDID, power supplies, DMI memory
// devices and PnP devices; and the readers of the bytes behind them.
#include "platform/host/device_texts.h"
#include "platform/host/host_facts_reader.h"
#include "platform/host/pci_names.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace qor::platform;
using qortest::TempDir;
using qortest::writeFile;
namespace fs = std::filesystem;

// Reads hardware facts back from a small copy of /sys, /proc and /usr/share written into a
// temporary directory, and feeds handmade bytes and text to the parsers behind them. DeviceTree
// writes the files in its constructor, with edidNamed and dmiMemoryDevice supplying binary ones; a
// HostFactsReader is then pointed at the directory as if it were the root. The pciDatabaseFor
// tests cut a PCI ID list down to the functions present, using small, damaged and large lists. The
// last test checks that facts fetched ahead equal those read on demand.
std::string edidNamed(const std::string& name) {
    std::string edid(128, '\0');
    const unsigned char header[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    for (std::size_t i = 0; i < 8; ++i) edid[i] = static_cast<char>(header[i]);
    // Descriptors are 18 bytes each and start at byte 54, so this one starts at 72.
    const std::size_t d = 54 + 18;  // the second descriptor
    edid[d + 3] = static_cast<char>(0xFC);
    // The name field holds 13 bytes: the name, a newline that ends it, then spaces. DELL U2419H
    // has 11 characters, so one space follows its newline.
    std::string text = name + "\n";
    text.resize(13, ' ');
    edid.replace(d + 5, 13, text);
    return edid;
}

// A DMI type 17 entry of 0x28 bytes: size word, locator string 1, speed, extended size.
std::string dmiMemoryDevice(std::uint16_t size, std::uint16_t speed, std::uint32_t extended,
                            const std::string& locator) {
    std::string raw(0x28, '\0');
    raw[0] = 17;
    raw[1] = 0x28;
    auto put16 = [&](std::size_t at, std::uint16_t v) {
        raw[at] = static_cast<char>(v & 0xFF);
        raw[at + 1] = static_cast<char>(v >> 8);
    };
    put16(0x0C, size);
    raw[0x10] = 1;
    put16(0x15, speed);
    // The 32-bit extended size is written as two halves: 65536 gives 0 in the low word and 1 in
    // the high one.
    put16(0x1C, static_cast<std::uint16_t>(extended & 0xFFFF));
    put16(0x1E, static_cast<std::uint16_t>(extended >> 16));
    // The strings follow the fixed part, each ended by a zero byte, and one more zero ends the
    // entry. The 1 at 0x10 picks the first string, the locator.
    return raw + locator + '\0' + "BANK 0" + '\0' + '\0';
}

// The target need not exist, as create_symlink stores the text as given. The i915 driver link
// below points at nothing in the tree, and its last component is enough for the driver's name.
void linkTo(const fs::path& link, const fs::path& target) {
    fs::create_directories(link.parent_path());
    fs::create_symlink(target, link);
}

// dir is declared after the constructor yet built before its body runs, as members are, so the
// paths are valid from the first writeFile.
struct DeviceTree {
    DeviceTree() {
        // The disk's files lie under its full device path and sys/block holds a link to it, as on
        // Linux. The path carries the ata1 part from which the sata transport is told.
        const fs::path sda = "sys/devices/pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0/block/sda";
        // The kernel gives sizes here in units of 512 bytes, whatever the disk's own sector size.
        writeFile(dir / sda / "size", "1953525168\n");
        writeFile(dir / sda / "dev", "8:0\n");
        writeFile(dir / sda / "removable", "0\n");
        writeFile(dir / sda / "queue/rotational", "1\n");
        writeFile(dir / sda / "device/model", "WDC WD10EZEX-08W\n");
        writeFile(dir / sda / "device/vendor", "ATA     \n");
        // The partition file is what marks sda1 as a partition, unlike the queue and device
        // directories beside it.
        writeFile(dir / sda / "sda1/partition", "1\n");
        writeFile(dir / sda / "sda1/size", "2048\n");
        writeFile(dir / sda / "sda1/dev", "8:1\n");
        writeFile(dir / sda / "sda2/partition", "2\n");
        writeFile(dir / sda / "sda2/size", "4096\n");
        writeFile(dir / sda / "sda2/dev", "8:2\n");
        linkTo(dir / "sys/block/sda", "../devices/pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0/block/sda");
        // The two loop devices differ in their device numbers: 7:1 stands in the mount table below
        // and 7:0 does not, so loop1 is listed and loop0 is not.
        for (const char* loop : {"loop0", "loop1"}) {
            writeFile(dir / "sys/block" / loop / "size", "8\n");
            writeFile(dir / "sys/block" / loop / "removable", "0\n");
        }
        writeFile(dir / "sys/block/loop0/dev", "7:0\n");
        writeFile(dir / "sys/block/loop1/dev", "7:1\n");
        // The third field is the device number, which ties a mount to the dev files above, and the
        // fifth is the mount point. 8:2 is mounted twice, at / and, through its /home folder, at
        // /srv/home.
        writeFile(dir / "proc/self/mountinfo",
                  "21 1 8:2 / / rw - ext4 /dev/sda2 rw\n"
                  "22 21 8:2 /home /srv/home rw - ext4 /dev/sda2 rw\n"
                  "23 21 7:1 / /snap/core rw - squashfs /dev/loop1 ro\n");

        const fs::path pci = dir / "sys/bus/pci/devices";
        writeFile(pci / "0000:00:02.0/vendor", "0x8086\n");
        writeFile(pci / "0000:00:02.0/device", "0x3e92\n");
        writeFile(pci / "0000:00:02.0/class", "0x030000\n");
        linkTo(pci / "0000:00:02.0/driver", "../../../bus/pci/drivers/i915");
        // This function lies in PCI domain 1, and its vendor is not in the list below, but its
        // class is.
        writeFile(pci / "0001:00:1c.0/vendor", "0x1234\n");
        writeFile(pci / "0001:00:1c.0/device", "0x5678\n");
        writeFile(pci / "0001:00:1c.0/class", "0x0c0330\n");
        writeFile(dir / "usr/share/misc/pci.ids",
                  "# a few lines of the PCI ID database\n"
                  "8086  Intel Corporation\n"
                  "\t3e92  CoffeeLake-S GT2 [UHD Graphics 630]\n"
                  "C 03  Display controller\n"
                  "\t00  VGA compatible controller\n"
                  "C 0c  Serial bus controller\n"
                  "\t03  USB controller\n");

        const fs::path usb = dir / "sys/bus/usb/devices";
        writeFile(usb / "1-4/idVendor", "046d\n");
        writeFile(usb / "1-4/idProduct", "c52b\n");
        writeFile(usb / "1-4/manufacturer", "Logitech\n");
        writeFile(usb / "1-4/product", "USB Receiver\n");
        writeFile(usb / "1-4/speed", "12\n");
        writeFile(usb / "1-4:1.0/bInterfaceClass", "03\n");
        // 1-7 has no strings of its own, so its names must come from usb.ids, where another
        // product of the same vendor stands first.
        writeFile(usb / "1-7/idVendor", "0781\n");
        writeFile(usb / "1-7/idProduct", "5583\n");
        writeFile(usb / "1-7/speed", "5000\n");
        writeFile(dir / "usr/share/misc/usb.ids",
                  "# USB IDs\n0781  SanDisk Corp.\n\t5581  Ultra\n\t5583  Ultra Fit\n0782  Other\n"
                  "C 00  (Defined at Interface level)\n");

        const fs::path drm = dir / "sys/class/drm";
        writeFile(drm / "card0/dev", "226:0\n");
        writeFile(drm / "card0-DP-1/status", "connected\n");
        writeFile(drm / "card0-DP-1/edid", edidNamed("DELL U2419H"));
        writeFile(drm / "card0-HDMI-A-1/status", "disconnected\n");
        // Connected but with an empty EDID: the monitor is still reported, without a name.
        writeFile(drm / "card0-HDMI-A-2/status", "connected\n");
        writeFile(drm / "card0-HDMI-A-2/edid", "");

        const fs::path power = dir / "sys/class/power_supply";
        writeFile(power / "AC/type", "Mains\n");
        writeFile(power / "AC/online", "1\n");
        writeFile(power / "BAT0/type", "Battery\n");
        writeFile(power / "BAT0/status", "Charging\n");
        writeFile(power / "BAT0/capacity", "55\n");

        const fs::path dmi = dir / "sys/firmware/dmi/entries";
        writeFile(dmi / "17-0/raw", dmiMemoryDevice(16384, 3200, 0, "DIMM 0"));
        writeFile(dmi / "17-1/raw", dmiMemoryDevice(0, 0, 0, "DIMM 1"));
        // The first byte is the entry's type, 16 here, so the reader must pass it over.
        writeFile(dmi / "16-0/raw", "\x10\x17");

        writeFile(dir / "sys/bus/pnp/devices/00:01/id", "PNP0501\n");
        // A device may list several IDs, one a line; the first is the one reported.
        writeFile(dir / "sys/bus/pnp/devices/00:02/id", "PNP0303\nPNP030b\n");
        writeFile(dir / "sys/bus/pnp/devices/00:03/id", "XYZ0001\n");
    }
    TempDir dir;
};

TEST(HostDevices, DisksAndPartitionsComeFromSysBlockWithoutUnmountedLoopDevices) {
    DeviceTree tree;
    host::HostFactsReader facts(tree.dir.path());
    const auto disks = facts.blockDevices();
    ASSERT_EQ(disks.size(), 2u);
    EXPECT_EQ(disks[0].name, "loop1");  // it holds a mounted filesystem
    const BlockDevice& sda = disks[1];
    EXPECT_EQ(sda.name, "sda");
    EXPECT_EQ(sda.sizeBytes, 1953525168ull * 512);
    EXPECT_EQ(sda.model, "WDC WD10EZEX-08W");
    EXPECT_EQ(sda.vendor, "ATA");
    EXPECT_EQ(sda.serial, std::nullopt);
    EXPECT_EQ(sda.rotational, true);
    EXPECT_EQ(sda.removable, false);
    EXPECT_EQ(sda.transport, "sata");

    const auto parts = facts.partitions();
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].name, "sda1");
    EXPECT_EQ(parts[0].sizeBytes, 2048u * 512);
    EXPECT_EQ(parts[0].mountPoint, std::nullopt);
    EXPECT_EQ(parts[1].name, "sda2");
    EXPECT_EQ(parts[1].mountPoint, "/");  // the shortest of its mount points
}

TEST(HostDevices, PciFunctionsAreNamedFromTheIdDatabaseOrByNumber) {
    DeviceTree tree;
    host::HostFactsReader facts(tree.dir.path());
    const auto functions = facts.pciFunctions();
    ASSERT_EQ(functions.size(), 2u);
    // Domain 0000 is left out of the slot; the second function keeps its 0001.
    EXPECT_EQ(functions[0].slot, "00:02.0");
    // The class file holds 0x030000; the last byte, the programming interface, is dropped.
    EXPECT_EQ(functions[0].classCode, 0x0300u);
    EXPECT_EQ(functions[0].className, "VGA compatible controller");
    EXPECT_EQ(functions[0].vendorName, "Intel Corporation");
    EXPECT_EQ(functions[0].deviceName, "CoffeeLake-S GT2 [UHD Graphics 630]");
    EXPECT_EQ(functions[0].driver, "i915");
    EXPECT_EQ(functions[1].slot, "0001:00:1c.0");
    EXPECT_EQ(functions[1].className, "USB controller");
    EXPECT_EQ(functions[1].vendorName, "Vendor 1234");
    EXPECT_EQ(functions[1].deviceName, "Device 5678");
    EXPECT_EQ(functions[1].driver, std::nullopt);

    fs::remove(tree.dir / "usr/share/misc/pci.ids");
    // A new reader makes sure that names read before the removal cannot answer.
    host::HostFactsReader withoutDatabase(tree.dir.path());
    const auto numeric = withoutDatabase.pciFunctions();
    ASSERT_EQ(numeric.size(), 2u);
    EXPECT_EQ(numeric[0].vendorName, "Vendor 8086");
    EXPECT_EQ(numeric[0].deviceName, "Device 3e92");
    EXPECT_EQ(numeric[0].className, "Class 0300");
}

TEST(HostDevices, UsbDevicesUseTheirOwnStringsElseTheUsbIdDatabase) {
    DeviceTree tree;
    host::HostFactsReader facts(tree.dir.path());
    const auto devices = facts.usbDevices();
    ASSERT_EQ(devices.size(), 2u);  // the interface 1-4:1.0 is no device
    EXPECT_EQ(devices[0].port, "1-4");
    EXPECT_EQ(devices[0].vendorId, 0x046d);
    EXPECT_EQ(devices[0].productId, 0xc52b);
    EXPECT_EQ(devices[0].vendorName, "Logitech");
    EXPECT_EQ(devices[0].productName, "USB Receiver");
    EXPECT_EQ(devices[0].speed, "12");
    EXPECT_EQ(devices[1].vendorName, "SanDisk Corp.");
    EXPECT_EQ(devices[1].productName, "Ultra Fit");
    EXPECT_EQ(devices[1].speed, "5000");
}

TEST(HostDevices, MonitorsPowerSuppliesMemoryModulesAndPnpDevices) {
    DeviceTree tree;
    host::HostFactsReader facts(tree.dir.path());
    const auto monitors = facts.monitors();
    ASSERT_EQ(monitors.size(), 2u);
    EXPECT_EQ(monitors[0].connector, "card0-DP-1");
    EXPECT_EQ(monitors[0].name, "DELL U2419H");
    EXPECT_EQ(monitors[1].connector, "card0-HDMI-A-2");
    EXPECT_EQ(monitors[1].name, std::nullopt);

    const auto power = facts.powerSupplies();
    ASSERT_EQ(power.size(), 2u);
    EXPECT_EQ(power[0].name, "AC");
    EXPECT_EQ(power[0].type, "Mains");
    // The mains supply has no status file, so its state comes from online being 1; the battery's
    // comes from status.
    EXPECT_EQ(power[0].state, "online");
    EXPECT_EQ(power[0].capacityPercent, std::nullopt);
    EXPECT_EQ(power[1].state, "Charging");
    EXPECT_EQ(power[1].capacityPercent, 55);

    const auto modules = facts.memoryModules();
    ASSERT_EQ(modules.size(), 1u);  // the empty slot and the type 16 entry are left out
    EXPECT_EQ(modules[0].slot, "DIMM 0");
    EXPECT_EQ(modules[0].sizeMB, 16384u);
    EXPECT_EQ(modules[0].speedMTs, 3200);

    const auto pnp = facts.pnpDevices();
    ASSERT_EQ(pnp.size(), 3u);
    EXPECT_EQ(pnp[0].id, "PNP0501");
    EXPECT_EQ(pnp[0].description, "serial port");
    EXPECT_EQ(pnp[1].id, "PNP0303");
    EXPECT_EQ(pnp[1].description, "keyboard controller");
    EXPECT_EQ(pnp[2].description, std::nullopt);
}

TEST(HostDevices, AnEmptyTreeTellsNoDevices) {
    TempDir empty;
    // Missing directories are no error: these lists just come back empty.
    host::HostFactsReader facts(empty.path());
    EXPECT_TRUE(facts.blockDevices().empty());
    EXPECT_TRUE(facts.partitions().empty());
    EXPECT_TRUE(facts.pciFunctions().empty());
    EXPECT_TRUE(facts.usbDevices().empty());
    EXPECT_TRUE(facts.monitors().empty());
    EXPECT_TRUE(facts.powerSupplies().empty());
    EXPECT_TRUE(facts.memoryModules().empty());
    EXPECT_TRUE(facts.pnpDevices().empty());
}

TEST(DeviceTexts, EdidNamesOnlyABlockThatIsAnEdid) {
    EXPECT_EQ(host::edidMonitorName(edidNamed("LG ULTRAFINE")), "LG ULTRAFINE");
    // An EDID block has 128 bytes, so 100 are refused even though the header and the name are
    // whole.
    EXPECT_EQ(host::edidMonitorName(edidNamed("X").substr(0, 100)), std::nullopt);  // cut short
    std::string notEdid = edidNamed("X");
    notEdid[1] = 0;
    EXPECT_EQ(host::edidMonitorName(notEdid), std::nullopt);
    std::string unnamed(128, '\0');
    EXPECT_EQ(host::edidMonitorName(unnamed), std::nullopt);
}

TEST(DeviceTexts, DmiMemoryDeviceSizes) {
    struct Case {
        std::string raw;
        std::optional<std::uint64_t> sizeMB;
    };
    // A size word is in MB unless its top bit says KB: 0x8000 | 2048 is 2048 KB, so 2 MB. 0x7FFF
    // sends the reader to the extended size, 0xFFFF means unknown and 0 an empty slot. The last
    // entry claims 0xFF bytes but holds 34, so its length must be checked before the fields are
    // read.
    const Case cases[] = {
        {dmiMemoryDevice(8192, 2666, 0, "A"), 8192},
        {dmiMemoryDevice(0x7FFF, 0, 65536, "A"), 65536},                      // the extended size
        {dmiMemoryDevice(0x8000 | 2048, 0, 0, "A"), 2},                       // a size in KB
        {dmiMemoryDevice(0, 0, 0, "A"), std::nullopt},                        // an empty slot
        {dmiMemoryDevice(0xFFFF, 0, 0, "A"), std::nullopt},                   // unknown
        {dmiMemoryDevice(8192, 0, 0, "A").substr(0, 0x10), std::nullopt},     // too short
        {std::string("\x11\xFF") + std::string(0x20, '\x01'), std::nullopt},  // a length past the end
    };
    for (const Case& c : cases) {
        const auto m = host::memoryModuleOfDmi(c.raw);
        EXPECT_EQ(m ? std::optional<std::uint64_t>(m->sizeMB) : std::nullopt, c.sizeMB);
    }
    const auto speedless = host::memoryModuleOfDmi(dmiMemoryDevice(4096, 0, 0, "ChannelA-DIMM0"));
    ASSERT_TRUE(speedless);
    EXPECT_EQ(speedless->slot, "ChannelA-DIMM0");
    EXPECT_EQ(speedless->speedMTs, std::nullopt);
}

TEST(DeviceTexts, TransportOfADiskPath) {
    struct Case {
        const char* path;
        std::optional<std::string> transport;
    };
    // The answer comes from a component along the path, not from the disk's name: the paths of sda
    // and sdb both end in host, target and block parts, but one passes usb2 and the other ata1.
    // The virtual device has no transport.
    const Case cases[] = {
        {"../devices/pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0/nvme0n1", "nvme"},
        {"../devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0/block/sdb", "usb"},
        {"../devices/pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0/block/sda", "sata"},
        {"../devices/pci0000:00/0000:00:02.0/virtio1/block/vda", "virtio"},
        {"../devices/virtual/block/loop0", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(host::transportOfDevicePath(c.path), c.transport) << c.path;
}

TEST(PciDatabaseCut, KeepsTheLinesOfTheFunctionsPresentAndTheClassList) {
    const std::string database =
        "# List of PCI ID's\n#\n"
        "0001  Vendor One\n\t0001  Device A\n\t\t1111 2222  Subsystem A\n\t0002  Device B\n"
        "# a comment inside the list\n"
        "1af4  Red Hat, Inc.\n\t1041  Virtio 1.0 network device\n"
        "8086  Intel Corporation\n\t0d58  Other\n\t3e92  UHD Graphics 630\n\t\t1028 0869  Dell UHD\n\t3e93  Next\n"
        "ffff  Illegal Vendor ID\n"
        "C 00  Unclassified device\n\t00  Non-VGA unclassified device\nC 03  Display controller\n\t00  VGA\n";
    // Two of these four are in the list. 8086:1234 has its vendor there but no device line, and
    // vendor 9999 is missing altogether, so neither adds a line.
    const std::set<host::PciId> present{{0x0001, 0x0002}, {0x8086, 0x3e92}, {0x8086, 0x1234}, {0x9999, 0x0001}};
    // Device A goes together with its subsystem line, 3e92 keeps its own, and the comments drop
    // out. The class list stays whole, whatever devices are present.
    EXPECT_EQ(host::pciDatabaseFor(database, present),
              "0001  Vendor One\n\t0002  Device B\n"
              "8086  Intel Corporation\n\t3e92  UHD Graphics 630\n\t\t1028 0869  Dell UHD\n"
              "C 00  Unclassified device\n\t00  Non-VGA unclassified device\nC 03  Display controller\n\t00  VGA\n");
    EXPECT_EQ(host::pciDatabaseFor("", present), "");
    // The last line has no newline, and it must be kept without adding one.
    EXPECT_EQ(host::pciDatabaseFor("8086  Intel\n\t3e92  UHD", {{0x8086, 0x3e92}}), "8086  Intel\n\t3e92  UHD");
}

TEST(PciDatabaseCut, ADamagedDatabaseGivesWhatItCanAndNeverHangs) {
    std::string noise;
    // A fixed seed gives the same noise on each run, so a failure can be repeated.
    unsigned seed = 24;
    for (int i = 0; i < 200000; ++i) {
        seed = seed * 1103515245 + 12345;
        const char pick[] = "0123456789abcdef \t\n#C";
        // The higher bits are used because the low bits of such a generator repeat quickly; the -
        // 1 keeps the string's closing zero out of the noise.
        noise += pick[(seed >> 16) % (sizeof pick - 1)];
    }
    const std::set<host::PciId> wanted{{0x1af4, 0x1041}, {0x8086, 0x3e92}};
    const std::string cut = host::pciDatabaseFor(noise, wanted);  // returns, whatever it holds
    EXPECT_LE(cut.size(), noise.size());
    // out of order: a vendor the bisection cannot reach is left out, never guessed
    const std::string unsorted = "8086  Intel\n\t3e92  UHD\n1af4  Red Hat, Inc.\n\t1041  Net\nC 02  Network\n";
    // Just the class list is checked: with 8086 before 1af4, which vendors a bisection finds
    // depends on where it lands.
    EXPECT_NE(host::pciDatabaseFor(unsorted, wanted).find("C 02  Network"), std::string::npos);
    EXPECT_EQ(host::pciDatabaseFor("\t\t\t\n\n####\n", wanted), "");
}

TEST(PciDatabaseCut, FindsEveryVendorOfALargeDatabase) {
    std::string database = "# generated\n";
    // Vendors are multiples of 3, so the numbers between are absent. Each has one device, numbered
    // v ^ 0x5a5a, so a mix-up of vendors would show in the device line too.
    for (unsigned v = 0; v < 0x1000; v += 3) {
        char line[64];
        std::snprintf(line, sizeof line, "%04x  Vendor %u\n\t%04x  Device of %u\n", v, v, v ^ 0x5a5a, v);
        database += line;
    }
    database += "C 02  Network controller\n";
    // 0 is the first vendor and 0xffc the last but one, before 0xfff. 0x7ff and 0xffe are 2047 and
    // 4094, not multiples of 3, so they fall between two vendors and the cut is the class list
    // alone.
    for (unsigned v : {0u, 3u, 0x7ffu, 0x801u, 0xffcu, 0xffeu}) {
        const std::string cut =
            host::pciDatabaseFor(database, {{static_cast<std::uint16_t>(v), static_cast<std::uint16_t>(v ^ 0x5a5a)}});
        char expected[96];
        if (v % 3 == 0)
            std::snprintf(expected, sizeof expected,
                          "%04x  Vendor %u\n\t%04x  Device of %u\nC 02  Network controller\n", v, v, v ^ 0x5a5a, v);
        else
            std::snprintf(expected, sizeof expected, "C 02  Network controller\n");
        EXPECT_EQ(cut, expected) << v;
    }
}

// A vendor with thousands of devices (as Intel's block is), their subsystems and comments
// between them: each device present is found with its subsystems, one that is not there
// (between two, before the first, after the last) is left out.
TEST(PciDatabaseCut, FindsEachDeviceOfALargeVendorBlock) {
    std::string database = "0001  Before\n\t0002  Not this one\n8086  Intel Corporation\n";
    // This makes 9358 devices, 7 apart, from 0x10 to 0xffeb. Those divisible by 5 carry two
    // subsystem lines and those divisible by 11 a comment after them, so a bisection may land on a
    // line that is not a device.
    for (unsigned d = 0x10; d < 0xfff0; d += 7) {
        char line[96];
        std::snprintf(line, sizeof line, "\t%04x  Device %u\n", d, d);
        database += line;
        if (d % 5 == 0) {
            std::snprintf(line, sizeof line, "\t\t1028 %04x  Subsystem of %u\n\t\t17aa %04x  Another\n", d, d, d);
            database += line;
        }
        if (d % 11 == 0) database += "# a comment between devices\n";
    }
    database += "8087  Intel Corporation (next)\n\t0011  Of the next vendor\nC 02  Network controller\n";
    const std::string tail = "C 02  Network controller\n";
    const std::string head = "8086  Intel Corporation\n";
    // 0x7fff is 32767, which is not 16 plus a multiple of 7, while 0x8001 is 32769, or 16 + 7 *
    // 4679, and divisible by 11. 0x0002 and 0x0011 exist, but under the vendors before and after.
    // On a miss the vendor's own line still stays.
    const struct {
        std::uint16_t device;
        std::string lines;  // besides the vendor's line and the class list
    } cases[] = {
        {0x0010, "\t0010  Device 16\n"},
        {0x001e, "\t001e  Device 30\n\t\t1028 001e  Subsystem of 30\n\t\t17aa 001e  Another\n"},
        {0x7fff, ""},                        // between two devices
        {0x8001, "\t8001  Device 32769\n"},  // a comment follows
        {0xffeb, "\tffeb  Device 65515\n\t\t1028 ffeb  Subsystem of 65515\n\t\t17aa ffeb  Another\n"},
        {0x0002, ""},  // another vendor's device
        {0x0011, ""},  // the next vendor's device
        {0xffff, ""},  // after the last
        {0x0001, ""},  // before the first
    };
    for (const auto& c : cases)
        EXPECT_EQ(host::pciDatabaseFor(database, {{0x8086, c.device}}), head + c.lines + tail) << c.device;
}

}  // namespace

namespace {

// What a reader tells of the facts it may read ahead, as one text.
std::string aheadFacts(HostFacts& facts) {
    // Unset facts are written as - or -1, so a fact that one reader lacks shows up as a difference
    // in the text.
    std::string text;
    for (const BlockDevice& d : facts.blockDevices())
        text += d.name + " " + std::to_string(d.sizeBytes) + " " + d.model.value_or("-") + "\n";
    for (const Partition& p : facts.partitions()) text += p.name + " " + p.mountPoint.value_or("-") + "\n";
    for (const PciFunction& f : facts.pciFunctions())
        text += f.slot + " " + f.className + " " + f.vendorName + " " + f.deviceName + "\n";
    for (const UsbDevice& u : facts.usbDevices()) text += u.port + " " + u.productName.value_or("-") + "\n";
    for (const Monitor& m : facts.monitors()) text += m.connector + " " + m.name.value_or("-") + "\n";
    for (const PowerSupply& p : facts.powerSupplies()) text += p.name + " " + p.state.value_or("-") + "\n";
    for (const MemoryModule& m : facts.memoryModules()) text += m.slot + " " + std::to_string(m.sizeMB) + "\n";
    for (const PnpDevice& d : facts.pnpDevices()) text += d.name + " " + d.id + "\n";
    for (const NetworkInterface& i : facts.networkInterfaces()) text += i.name + "\n";  // the kernel's, live
    text += std::to_string(facts.installedPackages().value_or(-1));
    return text;
}

}  // namespace

TEST(HostDevices, FactsReadAheadAreTheFactsReadWhenAsked) {
    DeviceTree tree;
    // Package b was removed and just its configuration is left, so two packages count as
    // installed.
    writeFile(tree.dir / "var/lib/dpkg/status",
              "Package: a\nStatus: install ok installed\n\nPackage: b\nStatus: deinstall ok config-files\n\n"
              "Package: c\nStatus: install ok installed\n");
    host::HostFactsReader asked(tree.dir.path());
    host::HostFactsReader ahead(tree.dir.path());
    ahead.prefetch();
    ahead.prefetch();  // a second call starts nothing more
    const std::string expected = aheadFacts(asked);
    EXPECT_EQ(aheadFacts(ahead), expected);
    EXPECT_EQ(aheadFacts(ahead), expected);  // taken once, kept
    EXPECT_NE(expected.find("sda2 /"), std::string::npos);
    EXPECT_NE(expected.find("00:02 PNP0303"), std::string::npos) << expected;
    EXPECT_TRUE(expected.ends_with("\n2"));
}
