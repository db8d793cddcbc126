// The host's devices in the HOS request type, driven through the device keys of a profile's
// [host] section: the report, the dBASE records and the delimited records carry each one.
#include "status_test_run.h"
#include "support/screen.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace qortest;

// One expected item, with its value in full as the records carry it. The printed report is derived
// from the same table by sorting and shortening, so a change to the fixture needs only one edit
// here.
struct DeviceItem {
    int code;
    const char* value;
    const char* description;
};

// Every item of tests/fixtures/status/devicebox.ini, in capture order.
const DeviceItem kItems[] = {
    {7029, "nvme0n1 512110190592 bytes", "Block device"},
    {7030, "nvme0n1 Samsung SSD 980 PRO 500GB", "Disk model"},
    {7032, "nvme0n1 S5GXNF0R123456", "Disk serial"},
    {7033, "nvme0n1 solid state, fixed", "Disk kind"},
    {7034, "nvme0n1 nvme", "Disk transport"},
    {7029, "sdb 31914983424 bytes", "Block device"},
    {7030, "sdb Ultra Fit", "Disk model"},
    {7031, "sdb SanDisk", "Disk vendor"},
    {7033, "sdb rotational, removable", "Disk kind"},
    {7034, "sdb usb", "Disk transport"},
    {7035, "nvme0n1p1 536870912 bytes /boot/efi", "Partition"},
    {7035, "nvme0n1p2 511571165184 bytes /", "Partition"},
    {7035, "sdb1 31913934848 bytes", "Partition"},
    {7036, "00:02.0 VGA compatible controller", "PCI function"},
    {7037, "00:02.0 Intel Corporation", "PCI vendor"},
    {7038, "00:02.0 CoffeeLake-S GT2 [UHD Graphics 630]", "PCI device"},
    {7039, "00:02.0 i915", "PCI driver"},
    {7036, "00:1f.6 Ethernet controller", "PCI function"},
    {7037, "00:1f.6 Intel Corporation", "PCI vendor"},
    {7038, "00:1f.6 Ethernet Connection (7) I219-LM", "PCI device"},
    {7039, "00:1f.6 e1000e", "PCI driver"},
    {7036, "01:00.0 Non-Volatile memory controller", "PCI function"},
    {7037, "01:00.0 Samsung Electronics Co Ltd", "PCI vendor"},
    {7038, "01:00.0 NVMe SSD Controller PM9A1/PM9A3/980PRO", "PCI device"},
    {7039, "01:00.0 nvme", "PCI driver"},
    {7036, "00:16.3 Serial controller", "PCI function"},
    {7037, "00:16.3 Intel Corporation", "PCI vendor"},
    {7038, "00:16.3 Cannon Lake PCH Active Management Technology - SOL", "PCI device"},
    {7040, "00:02.0 Intel Corporation CoffeeLake-S GT2 [UHD Graphics 630]", "Display adapter"},
    {7041, "card0-DP-1 DELL U2419H", "Monitor"},
    {7041, "card0-HDMI-A-2 connected", "Monitor"},
    {7042, "usb1 1d6b:0002 480 Mbit/s", "USB device"},
    {7043, "usb1 Linux Foundation", "USB vendor"},
    {7044, "usb1 2.0 root hub", "USB product"},
    {7042, "1-4 046d:c52b 12 Mbit/s", "USB device"},
    {7043, "1-4 Logitech, Inc.", "USB vendor"},
    {7044, "1-4 Unifying Receiver", "USB product"},
    {7042, "1-7 0781:5583", "USB device"},
    {7045, "AC Mains", "Power supply"},
    {7046, "AC online", "Power state"},
    {7045, "BAT0 Battery", "Power supply"},
    {7046, "BAT0 Discharging", "Power state"},
    {7047, "BAT0 87%", "Battery capacity"},
    {7048, "DIMM1 16384 MB 2666 MT/s", "Memory module"},
    {7048, "DIMM2 8192 MB", "Memory module"},
    {7049, "00:01 PNP0501 serial port", "PnP device"},
    {7049, "00:02 PNP0303 keyboard controller", "PnP device"},
    {7049, "00:05 ACPI0007", "PnP device"},
};

// Stores the profile under the name box.ini, which the error messages checked at the end of this
// file repeat. The tests name no output folder, and their files are found in the folder of drive
// C.
struct DeviceBox : SimPc {
    explicit DeviceBox(const std::string& profile = fixtureProfile("devicebox.ini"))
        : SimPc(profile, {"c"}, "box.ini") {}
};

TEST(HostDevices, EveryDeviceItemPrintsInTheHostSectionInTableOrder) {
    DeviceBox box;
    RunResult r = box.qor({"STATUS", "HOS"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<DeviceItem> inReportOrder(std::begin(kItems), std::end(kItems));
    // The sort has to be stable. The table goes disk by disk, while the report goes code by code:
    // sdb's 7029 moves ahead of nvme0n1's 7030, yet nvme0n1's own 7029 must stay before sdb's.
    std::stable_sort(inReportOrder.begin(), inReportOrder.end(),
                     [](const DeviceItem& a, const DeviceItem& b) { return a.code < b.code; });
    std::string section = heading("HOST INFORMATION");
    // The report shows at most 50 characters of a value. The 58 characters of "00:16.3 Cannon Lake
    // PCH Active Management Technology - SOL" therefore end in "Technolo", while the records keep
    // the full text.
    for (const DeviceItem& item : inReportOrder)
        section += textLine(item.description, std::string(item.value).substr(0, 50));
    // The searched text runs from the heading through the end-of-run line in one piece, so an
    // extra, missing or misplaced item anywhere in the section makes the search fail.
    EXPECT_NE(r.out.find(section + "\nQOR: End of program run.\n"), std::string::npos) << r.out;
}

// The records keep the capture order of the table, unlike the printed section, so the expected
// list is built without sorting. Comparing whole vectors checks order and number of records along
// with their contents.
TEST(HostDevices, EveryDeviceItemIsADbaseRecord) {
    DeviceBox box;
    RunResult r = box.qor({"STATUS", "HOS", "/DBASE", "/DESC"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    RunResult read = runShell(
        "/usr/bin/python3 -c \"import dbfread,sys\n"
        "for r in dbfread.DBF(sys.argv[1]): print('%s|%s|%s' % (r['ID'], r['VALUE'], r['DESC']))\" '" +
        (box.dir / "c" / "QORINV.DBF").string() + "'");
    ASSERT_EQ(read.exitCode, 0) << read.err;
    std::vector<std::string> expected;
    for (const DeviceItem& item : kItems)
        expected.push_back(std::to_string(item.code) + "|" + item.value + "|" + item.description);
    EXPECT_EQ(linesOf(read.out), expected);
}

// The code is written bare and both texts in quotes, as in 7045,"AC Mains","Power supply". The
// quotes matter for values such as "1-4 Logitech, Inc.", whose comma would otherwise split the
// field.
TEST(HostDevices, EveryDeviceItemIsADelimitedRecord) {
    DeviceBox box;
    RunResult r = box.qor({"STATUS", "HOS", "/ASCII", "/DESC"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> expected;
    for (const DeviceItem& item : kItems)
        expected.push_back(std::to_string(item.code) + ",\"" + item.value + "\",\"" + item.description + "\"");
    EXPECT_EQ(linesOf(readFile(box.dir / "c" / "QORINV.ASC")), expected);
}

TEST(HostDevices, AMachineThatTellsNoDevicesAddsNoDeviceItems) {
    // The host name is given so that the host section has something to report. The one record left
    // then shows that absent devices add nothing, not even empty items. Without /DESC the record
    // has no third field.
    DeviceBox box("[machine]\nbase = bare\n[dos]\nversion = 6.22\n[drives]\nC = c\n[host]\nhost_name = quiet\n");
    RunResult r = box.qor({"STATUS", "HOS", "/ASCII"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(linesOf(readFile(box.dir / "c" / "QORINV.ASC")), std::vector<std::string>{"7000,\"quiet\""});
}

TEST(HostDevices, ADeviceLineThatDoesNotParseNamesTheFileAndLine) {
    struct Case {
        const char* line;
        const char* expected;
    };
    // Each line breaks one rule of its key, such as a missing size, a class of three digits,
    // commas where bars belong, or a capacity of 120 outside 0 to 100. The second text is the part
    // of the message that states the accepted form.
    const Case cases[] = {
        {"disk = sda", "size=BYTES"},
        {"disk = sda, size=10, spinning", "rotational or ssd"},
        {"partition = sda1, size=10, mount=boot", "mount=PATH"},
        {"pci = 00:02.0 | 300 | VGA | Intel | UHD", "class (4 hex digits)"},
        {"pci = 00:02.0, 0300, VGA, Intel, UHD", "slot | class"},
        {"usb = 1-4 | 046dc52b | Logitech | Receiver", "vendor:product"},
        {"power = BAT0, Battery, Full, capacity=120", "from 0 to 100"},
        {"memory_module = DIMM1, size=0", "size=MB"},
        {"pnp = 00:01", "its ID"},
    };
    for (const Case& c : cases) {
        DeviceBox box(std::string("[machine]\nbase = bare\n[drives]\nC = c\n[host]\n") + c.line + "\n");
        RunResult r = box.qor({"STATUS", "HOS"});
        // A bad device line ends the run with exit code 1, and no host section may be printed. The
        // checks are EXPECTs, so one failing case does not hide the ones after it.
        EXPECT_EQ(r.exitCode, 1) << c.line;
        EXPECT_NE(r.err.find("box.ini:6: [host]"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << c.line << "\n" << r.err;
        EXPECT_EQ(r.out.find("HOST INFORMATION"), std::string::npos);
    }
}

}  // namespace
