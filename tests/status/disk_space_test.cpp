// DISKSPACE and the DSK request type against a PC with fixed free-space answers: a 40 MB
// C:, a 2 GB D:, a 10 TB network drive F: and an empty E: that reports no space at all.
#include "status/disk_space.h"
#include "status_test_run.h"

#include <chrono>
#include <thread>

namespace {

using namespace qortest;

// total and free are byte counts. Used space is not given here, so the expected used figures in
// this file are total minus free, for example 41943040 - 10000000 = 31943040 for C:.
const char* const kProfile = R"([machine]
base = bare
[clock]
date = 1993-03-01
time = 13:45:00
[dos]
version = 6.20
[drives]
A = a, removable
C = c, total=41943040, free=10000000
D = d, total=2000000000, free=500000000
E = e, total=0, free=0
F = f, remote, total=10995116277760, free=1099511627776
)";

struct Disks : SimPc {
    Disks() : SimPc(kProfile, {"a", "c", "d", "e", "f"}) {}
};

// MB in the report means 1,000,000 bytes, so 41943040 bytes print as 41.9 and not as 40.0. The
// percentages are rounded to one decimal: 31943040 / 41943040 is 76.16%, shown as 76.2%.
const std::string kLineC = "C:      41.9 MB Total        31.9 MB Used (76.2%)        10.0 MB Free (23.8%)\n";
const std::string kLineD = "D:    2000.0 MB Total      1500.0 MB Used (75.0%)       500.0 MB Free (25.0%)\n";
const std::string kLineE = "E:       0.0 MB Total         0.0 MB Used (0.0%)         0.0 MB Free (0.0%)\n";
// This drive overflows the usual column widths and any 32-bit byte count, so the line checks both
// the wide arithmetic and how the columns give way.
const std::string kLineF = "F:  10995116.3 MB Total    9895604.6 MB Used (90.0%)    1099511.6 MB Free (10.0%)\n";
const std::string kHead =
    heading("DISK SPACE REPORT") + "DRIVE     TOTAL SPACE         USED SPACE -- (pct)\t  FREE SPACE -- (pct) \n\n";
const std::string kRule = std::string(79, '-') + "\n";

// Cuts the report out of the full program output, from the blank lines before the first
// 79-character rule up to the closing end-of-run line. If either marker is missing the whole
// output is returned, so the failing comparison shows everything that was printed.
std::string report(const RunResult& r) {
    std::size_t start = r.out.find("\n\n" + std::string(79, '='));
    std::size_t end = r.out.rfind("QOR: End of program run.");
    return start == std::string::npos || end == std::string::npos ? r.out : r.out.substr(start, end - start);
}

TEST(DiskSpace, ReportLinesAndTotals) {
    Disks pc;
    // The LOCAL totals add C:, D: and E: (41943040 + 2000000000 + 0 = 2,041,943,040), while F:
    // counts only under REMOTE. The totals print exact bytes with separators, unlike the MB
    // figures on the drive lines.
    EXPECT_EQ(report(pc.qor({"DISKSPACE", "/LANDRIVES"})),
              kHead + kLineC + kLineD + kLineE + kLineF + kRule +
                  "LOCAL   2,041,943,040      1,531,943,040   (75.0%)      510,000,000   (25.0%)\n"
                  "REMOTE10,995,116,277,760    9,895,604,649,984   (90.0%)   1,099,511,627,776   (10.0%)\n");
    // Local drives only: no REMOTE line; a drive of no space shows 0%.
    EXPECT_EQ(report(pc.qor({"DS", "/DRIVES=CE"})),
              kHead + kLineC + kLineE + kRule +
                  "LOCAL      41,943,040         31,943,040   (76.2%)       10,000,000   (23.8%)\n");
    // With only the network drive listed, the LOCAL line still appears with zeros, and its
    // percentages must come out as 0.0 although the total they are taken from is zero.
    EXPECT_EQ(report(pc.qor({"DS", "/LANDRIVESO"})),
              kHead + kLineF + kRule +
                  "LOCAL               0                  0   (0.0%)                0   (0.0%)\n"
                  "REMOTE10,995,116,277,760    9,895,604,649,984   (90.0%)   1,099,511,627,776   (10.0%)\n");
    // A drive with no space at all and nothing else: no totals.
    EXPECT_EQ(report(pc.qor({"DS", "/DRIVES=E"})), kHead + kLineE);
}

TEST(DiskSpace, RecordsHoldTheWholeByteCounts) {
    Disks pc;
    ASSERT_EQ(pc.qor({"DISKSPACE", "/DBASE", "/OUTDIR=A:\\", "/LANDRIVES", "/SKIPDRIVES=D"}).exitCode, 0);
    RunResult read = python(
        "import dbfread\n"
        "t = dbfread.DBF('" +
        (pc.dir / "a/QORDSKSP.DBF").string() +
        "')\n"
        "print(' '.join('%s:%s%d' % (f.name, f.type, f.length) for f in t.fields))\n"
        "for r in t: print('|'.join(str(r[n]) for n in t.field_names))\n");
    // The percentages are whole numbers cut off rather than rounded: C: has 76.16% used and 23.84%
    // free, stored as 76 and 23, so the two need not add up to 100. N15 leaves room for the 14
    // digits of F:'s total.
    EXPECT_EQ(read.out,
              "DRIVE:C1 TOTAL:N15 USED:N15 FREE:N15 USEDP:N3 FREEP:N3\n"
              "C|41943040|31943040|10000000|76|23\n"
              "E|0|0|0|0|0\n"
              "F|10995116277760|9895604649984|1099511627776|90|10\n");
}

TEST(DiskSpace, StatusItemsAndUnpackedRecords) {
    Disks pc;
    ASSERT_EQ(pc.qor({"STATUS", "DSK", "/ASCII", "/OUTDIR=A:\\", "/DRIVES=CF", "/LANDRIVES"}).exitCode, 0);
    // The packed value is drive number, total, free and used, joined by carets. Drives count from
    // A = 1, so C is 3 and F is 6. Free comes before used here, the reverse of the DISKSPACE
    // record.
    EXPECT_EQ(readFile(pc.dir / "a/QORINV.ASC"),
              "35,\"3^41943040^10000000^31943040\"\r\n35,\"6^10995116277760^1099511627776^9895604649984\"\r\n");
    // Printed, the items are disk lines of the Drive section.
    RunResult printed = pc.qor({"ST", "DSK", "/DRIVES=C"});
    EXPECT_NE(printed.out.find(heading("DRIVE INFORMATION") + kLineC + "\n"), std::string::npos) << printed.out;
    ASSERT_EQ(pc.qor({"STATUS", "DSK", "/DBASE", "/UNPACKFIELDS", "/DESC", "/OUTDIR=A:\\", "/DRIVES=C"}).exitCode, 0);
    RunResult read = python(
        "import dbfread\n"
        "for r in dbfread.DBF('" +
        (pc.dir / "a/QORINV.DBF").string() +
        "'):\n"
        "    print(r['ID'], repr(r['VALUE']), r['DESC'], r['NAME'], r['SIZE'], r['SIZE2'], r['SIZE3'])\n");
    // Unpacked, VALUE stays empty and the parts move to their own fields: the drive as "C:"
    // instead of 3, then total, free and used in the packed order.
    EXPECT_EQ(read.out, "35 '' Drive Info C: 41943040 10000000 31943040\n");
}

TEST(DiskSpace, ServersRefusedUnderStatus) {
    Disks pc;
    RunResult r = pc.qor({"STATUS", "DSK", "/SERVERS"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("The 'SERVERS' option is incompatible with STATUS Command"), std::string::npos) << r.err;
    // Without a network SERVERS changes nothing for the command.
    EXPECT_EQ(
        report(pc.qor({"DS", "/DRIVES=C", "/SERVERS"})),
        kHead + kLineC + kRule + "LOCAL      41,943,040         31,943,040   (76.2%)       10,000,000   (23.8%)\n");
}

// A network drive whose free-space answer never comes is not ready: it is left out of the
// drive list instead of holding the report up.
TEST(DiskSpace, HungNetworkDriveIsNotReady) {
    // The command is called inside the test process here, because the free-space query is replaced
    // by a C++ function. F: states no total or free, so its size can only come from that query.
    StatusRun s(R"([machine]
base = bare
[drives]
C = c, total=41943040, free=10000000
F = f, remote
)",
                {"c", "f"});
    // The query sleeps for 30 seconds against a limit of 200 milliseconds, so its answer cannot
    // arrive in time. C: must still print its usual line, from the figures in the profile.
    s.run->machine.files().setSpaceQuery(
        [](const std::string&) -> std::optional<qor::platform::DiskSpace> {
            std::this_thread::sleep_for(std::chrono::seconds(30));
            return std::nullopt;
        },
        std::chrono::milliseconds(200));
    s.set("LANDRIVES");
    std::string out = stdoutOf([&] { qor::status::diskSpaceCommand(*s.run); });
    EXPECT_NE(out.find(kLineC), std::string::npos) << out;
    EXPECT_EQ(out.find("F:"), std::string::npos) << out;
    qor::status::DriveMeasurement m;
    // Drive 6 is F:, counted from A = 1. Measured directly, the hung drive has to give the code 15
    // instead of blocking the caller.
    EXPECT_EQ(qor::status::measureDrive(*s.run, 6, m), 15);
}

}  // namespace
