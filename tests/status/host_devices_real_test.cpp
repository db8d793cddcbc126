// `qor STATUS HOS /DBASE` on this Linux machine: the disks agree with `lsblk --json` and the
// PCI functions with `lspci -mm`, field by field.
#include "status_test_run.h"
#include "support/screen.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace qortest;

// Relies on the shell's own `command -v`, which exits with 0 only when the name can be run, so the
// tests can skip on a machine that lacks the tool.
bool onPath(const std::string& program) { return runShell("command -v " + program + " >/dev/null").exitCode == 0; }

// The device records of the host section: code -> "device rest" texts, in capture order.
std::multimap<int, std::string> deviceRecords(const TempDir& dir) {
    RunOptions options;
    // The run starts in the temporary folder because QORINV.DBF is written to the current
    // directory and is read back from there below.
    options.cwd = dir.path();
    RunResult r = runQor({"STATUS", "HOS", "/DBASE"}, options);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    RunResult read = runShell(
        "/usr/bin/python3 -c \"import dbfread,sys\n"
        "for r in dbfread.DBF(sys.argv[1]): print('%s|%s' % (r['ID'], r['VALUE']))\" '" +
        (dir / "QORINV.DBF").string() + "'");
    EXPECT_EQ(read.exitCode, 0) << read.err;
    // A multimap, since one code occurs once per device. Entries with equal codes keep the order
    // in which they were inserted, which is the order of the file.
    std::multimap<int, std::string> records;
    for (const std::string& line : linesOf(read.out)) {
        // Only the first bar separates code from value, so a value that contains a bar itself
        // stays whole. Lines without a bar are dropped before std::stoi could fail on them.
        const std::size_t bar = line.find('|');
        if (bar != std::string::npos) records.emplace(std::stoi(line.substr(0, bar)), line.substr(bar + 1));
    }
    return records;
}

// The text of the record `code` about `device` ("vda 0x1af4" gives "0x1af4"); none without one.
std::optional<std::string> about(const std::multimap<int, std::string>& records, int code, const std::string& device) {
    // The space added to the device name makes the match exact: "sda " finds "sda 0x1af4" but not
    // a record about "sdaa". The first match is returned, and the missing case is an empty
    // optional, which compares unequal to any expected text.
    for (auto [it, end] = records.equal_range(code); it != end; ++it)
        if (it->second.starts_with(device + " ")) return it->second.substr(device.size() + 1);
    return std::nullopt;
}

// One line per disk of `lsblk --json`: name|size|model|vendor|serial|rota|rm|tran ("-" for null).
std::vector<std::string> lsblkDisks() {
    // --nodeps keeps partitions out and --bytes gives sizes as plain numbers. The Python step
    // turns null into "-" and booleans into "true" or "false", the spellings the test compares
    // with, and drops loop, ram and zram devices by name.
    RunResult r = runShell(
        "lsblk --json --bytes --nodeps -o NAME,SIZE,MODEL,VENDOR,SERIAL,ROTA,RM,TRAN,TYPE | /usr/bin/python3 -c \""
        "import json,sys\n"
        "def t(v): return '-' if v is None else str(v).strip().lower() if isinstance(v, bool) else str(v).strip()\n"
        "for d in json.load(sys.stdin)['blockdevices']:\n"
        "  if d['type'] == 'disk' and not d['name'].startswith(('loop', 'ram', 'zram')):\n"
        "    print('|'.join(t(d[k]) for k in ('name', 'size', 'model', 'vendor', 'serial', 'rota', 'rm', 'tran')))\"");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return linesOf(r.out);
}

TEST(HostDevicesOnThisMachine, DisksAgreeWithLsblk) {
    if (!onPath("lsblk")) GTEST_SKIP() << "lsblk is not installed";
    if (!std::filesystem::exists("/sys/block")) GTEST_SKIP() << "no /sys/block on this machine";
    TempDir dir;
    const auto records = deviceRecords(dir);
    const auto disks = lsblkDisks();
    if (disks.empty()) GTEST_SKIP() << "lsblk lists no disk on this machine";
    for (const std::string& line : disks) {
        std::vector<std::string> f;
        // Splits at each bar and keeps empty fields. On the last field find gives npos, so substr
        // takes the rest of the line and the loop ends after storing it.
        for (std::size_t start = 0;;) {
            const std::size_t bar = line.find('|', start);
            f.push_back(line.substr(start, bar - start));
            if (bar == std::string::npos) break;
            start = bar + 1;
        }
        // Must stop the test rather than just report, because the lines below index f up to 7. A
        // bar inside a model name would also show up here as a ninth field.
        ASSERT_EQ(f.size(), 8u) << line;
        const std::string& name = f[0];
        SCOPED_TRACE(line);
        EXPECT_EQ(about(records, 7029, name), f[1] + " bytes");
        // lsblk leaves a field empty where udev tells it nothing; qor reads sysfs, so it only
        // has to agree where lsblk knows
        if (f[2] != "-") {
            EXPECT_EQ(about(records, 7030, name), f[2]);
        }
        if (f[3] != "-") {
            EXPECT_EQ(about(records, 7031, name), f[3]);
        }
        if (f[4] != "-") {
            EXPECT_EQ(about(records, 7032, name), f[4]);
        }
        // For rota true and rm false this gives "rotational, fixed". It is compared without a "-"
        // guard, unlike the descriptive fields around it.
        const std::string kind = std::string(f[5] == "true" ? "rotational" : "solid state") + ", " +
                                 (f[6] == "true" ? "removable" : "fixed");
        EXPECT_EQ(about(records, 7033, name), kind);
        if (f[7] != "-") {
            EXPECT_EQ(about(records, 7034, name), f[7]);
        }
    }
    // The loop proves that each disk of lsblk has a record. Equal counts add the other direction,
    // that qor reports no disk lsblk leaves out.
    EXPECT_EQ(records.count(7029), disks.size()) << "a disk that lsblk does not list, or the other way";
}

TEST(HostDevicesOnThisMachine, PciFunctionsAgreeWithLspci) {
    if (!onPath("lspci")) GTEST_SKIP() << "lspci is not installed";
    if (!std::filesystem::exists("/sys/bus/pci/devices")) GTEST_SKIP() << "no /sys/bus/pci on this machine";
    // slot|class|vendor|device from `lspci -mm`, named from the PCI ID database alone as qor
    // names them (not from udev's hardware database)
    RunResult lspci = runShell(
        "lspci -mm -O hwdb.disable=1 | /usr/bin/python3 -c \""
        "import shlex,sys\n"
        "for line in sys.stdin:\n"
        "  f = shlex.split(line)\n"
        "  print(f[0] + '|' + f[1] + '|' + f[2] + '|' + f[3])\"");
    ASSERT_EQ(lspci.exitCode, 0) << lspci.err;
    const auto functions = linesOf(lspci.out);
    if (functions.empty()) GTEST_SKIP() << "lspci lists no PCI function on this machine";
    TempDir dir;
    const auto records = deviceRecords(dir);
    for (const std::string& line : functions) {
        SCOPED_TRACE(line);
        // a, b and c are the three bars. In "00:02.0|VGA compatible controller|..." a is 7 and b
        // is 33, so the class is the b - a - 1 = 25 characters between them. The device name runs
        // to the end of the line.
        const std::size_t a = line.find('|'), b = line.find('|', a + 1), c = line.find('|', b + 1);
        const std::string slot = line.substr(0, a);
        EXPECT_EQ(about(records, 7036, slot), line.substr(a + 1, b - a - 1));
        EXPECT_EQ(about(records, 7037, slot), line.substr(b + 1, c - b - 1));
        EXPECT_EQ(about(records, 7038, slot), line.substr(c + 1));
    }
    EXPECT_EQ(records.count(7036), functions.size());

    // the network device: every PCI network controller (class 02) is named as lspci names it
    RunResult network = runShell("lspci -mm -O hwdb.disable=1 -d ::0200; lspci -mm -O hwdb.disable=1 -d ::0280");
    for (const std::string& line : linesOf(network.out)) {
        const std::string slot = line.substr(0, line.find(' '));
        EXPECT_TRUE(about(records, 7038, slot)) << line;
        // The quotes around the name make it match a complete field of the lspci line, not a part
        // of one. value_or is needed because the EXPECT_TRUE above does not stop the test when the
        // record is missing.
        EXPECT_NE(line.find("\"" + about(records, 7038, slot).value_or("?") + "\""), std::string::npos) << line;
    }
}

TEST(HostDevicesOnThisMachine, PciDriversAreTheKernelsDriversInUse) {
    if (!onPath("lspci")) GTEST_SKIP() << "lspci is not installed";
    if (!std::filesystem::exists("/sys/bus/pci/devices")) GTEST_SKIP() << "no /sys/bus/pci on this machine";
    // Lines that start with a hex digit open a new function and set the slot; the driver line
    // belongs to the slot seen last. In "Kernel driver in use: i915" the driver is the fifth word.
    RunResult lspci =
        runShell("lspci -k | awk '/^[0-9a-f]/ { slot = $1 } /Kernel driver in use:/ { print slot \"|\" $5 }'");
    ASSERT_EQ(lspci.exitCode, 0) << lspci.err;
    TempDir dir;
    const auto records = deviceRecords(dir);
    std::size_t drivers = 0;
    for (const std::string& line : linesOf(lspci.out)) {
        const std::string slot = line.substr(0, line.find('|'));
        EXPECT_EQ(about(records, 7039, slot), line.substr(line.find('|') + 1)) << line;
        ++drivers;
    }
    // Functions without a bound driver give no line from awk and must have no 7039 record either,
    // so the two counts agree even when some functions are driverless.
    EXPECT_EQ(records.count(7039), drivers);
}

}  // namespace
