// The HOS request type driven through a machine profile's [host] section: every item in the
// report and as records, when the section appears at all, and the login name in the stamps.
#include "status/captures.h"
#include "status_test_run.h"
#include "support/screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace qortest;

// value is text even for numbers, because the records carry plain digits. number only decides
// which line format the printed report uses for the item.
struct HostItem {
    int code;
    const char* value;
    const char* description;
    bool number;
};

// Every item of tests/fixtures/status/linuxbox.ini, in capture order (each interface with its
// addresses); the report prints them in the order of the item table, which is code order.
const HostItem kItems[] = {
    {7000, "build-07.example.org", "Host name", false},
    {7001, "Debian GNU/Linux 12 (bookworm)", "Distribution", false},
    {7002, "6.1.0-28-amd64", "Kernel release", false},
    {7003, "x86_64", "Kernel machine", false},
    {7004, "Intel(R) Xeon(R) Silver 4314 CPU @ 2.40GHz", "CPU model", false},
    {7005, "64", "Logical CPUs", true},
    {7006, "2", "CPU sockets", true},
    {7007, "32", "CPU cores", true},
    {7008, "257640", "Memory total MB", true},
    {7009, "8191", "Swap total MB", true},
    {7010, "2 days 03:04:05", "Uptime", false},
    {7011, "2026-12-18 06:25:55", "Boot time", false},
    {7012, "none", "Virtualization", false},
    {7013, "Dell Inc.", "System vendor", false},
    {7014, "PowerEdge R650", "System product", false},
    {7015, "7XK2LM3", "System serial", false},
    {7016, "Dell Inc.", "BIOS vendor", false},
    {7017, "1.13.2", "BIOS version", false},
    {7018, "05/14/2024", "BIOS release date", false},
    {7020, "eno1", "Network interface", false},
    {7021, "eno1 b0:7b:25:0a:11:02", "MAC address", false},
    {7022, "eno1 10.20.30.41/24", "IPv4 address", false},
    {7023, "eno1 fe80::b27b:25ff:fe0a:1102/64", "IPv6 address", false},
    {7020, "eno2", "Network interface", false},
    {7021, "eno2 b0:7b:25:0a:11:03", "MAC address", false},
    {7020, "wg0", "Network interface", false},
    {7022, "wg0 10.99.0.7/32", "IPv4 address", false},
    {7023, "wg0 fd42::7/64", "IPv6 address", false},
    {7024, "10.20.30.1 eno1", "Default gateway", false},
    {7025, "10.20.30.2", "DNS server", false},
    {7025, "2001:db8::53", "DNS server", false},
    {7026, "/ ext4 102400 MB, 51200 MB free", "Filesystem", false},
    {7026, "/srv/data xfs 4194304 MB, 1048576 MB free", "Filesystem", false},
    {7026, "/mnt/share nfs4 1 MB, 0 MB free", "Filesystem", false},
    {7027, "2143", "Installed packages", true},
    {7028, "builder", "Login user", false},
};

// A copy of the Linux workstation profile with its drive folder.
struct LinuxBox : SimPc {
    explicit LinuxBox(const std::string& profile = fixtureProfile("linuxbox.ini")) : SimPc(profile, {"c"}, "box.ini") {}
};

std::string hostSection() {
    std::vector<HostItem> inReportOrder(std::begin(kItems), std::end(kItems));
    // Capture order lists eno1 with its addresses before eno2, so code 7020 comes up again after
    // 7023. Sorting gathers all 7020 lines first, and stability keeps eno1, eno2 and wg0 in
    // sequence within each code.
    std::stable_sort(inReportOrder.begin(), inReportOrder.end(),
                     [](const HostItem& a, const HostItem& b) { return a.code < b.code; });
    std::string section = heading("HOST INFORMATION");
    // Numeric items go through numberLine as integers. Text items are cut to 50 characters, the
    // most the report prints of a value; the records compared elsewhere are not cut.
    for (const HostItem& item : inReportOrder)
        section += item.number ? numberLine(item.description, std::stol(item.value))
                               : textLine(item.description, std::string(item.value).substr(0, 50));
    return section + "\n";
}

// The records of a dBASE output file as "ID|VALUE|DESC|USERID", read by python3-dbfread.
std::vector<std::string> dbaseRecords(const std::filesystem::path& dbf) {
    // USERID is printed last on purpose: the stamp tests take what follows the last bar, which
    // works whatever the value and description contain.
    RunResult read = runShell(
        "/usr/bin/python3 -c \"import dbfread,sys\n"
        "for r in dbfread.DBF(sys.argv[1]): print('%s|%s|%s|%s' % (r['ID'], r['VALUE'], r['DESC'], r['USERID']))\" '" +
        dbf.string() + "'");
    EXPECT_EQ(read.exitCode, 0) << read.out << read.err;
    return linesOf(read.out);
}

TEST(HostSection, EveryItemOfTheProfilePrintsInTheHostSection) {
    LinuxBox box;
    RunResult r = box.qor({"STATUS", "HOS"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Including the end-of-run line pins the end of the section, so an additional item after the
    // last expected one is noticed too.
    EXPECT_NE(r.out.find(hostSection() + "QOR: End of program run.\n"), std::string::npos) << r.out;
}

TEST(HostSection, EveryItemIsARecordOfTheStatusDataset) {
    LinuxBox box;
    // The type is given by its single letter here, where the test above spells out HOS. /ID fills
    // the user ID of each record; with no other source it is the profile's login, builder.
    RunResult r = box.qor({"STATUS", "H", "/DBASE", "/ID", "/DESC"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> expected;
    for (const HostItem& item : kItems)
        expected.push_back(std::to_string(item.code) + "|" + item.value + "|" + item.description + "|builder");
    EXPECT_EQ(dbaseRecords(box.dir / "c" / "QORINV.DBF"), expected);
}

TEST(HostSection, RunsByDefaultAndOnlyWhereTheMachineTellsHostFacts) {
    const std::string bare = "[machine]\nbase = bare\n[dos]\nversion = 6.22\n[drives]\nC = c\n";
    struct Case {
        std::string profile;
        std::vector<std::string> args;
        bool section;
    };
    // The exclusions cover the full type name and the lower-case letter inside a list. The last
    // case matters for scripts: asking for HOS on a machine without host facts succeeds with exit
    // code 0 and simply prints no section.
    const Case cases[] = {
        {fixtureProfile("linuxbox.ini"), {"STATUS"}, true},
        {fixtureProfile("linuxbox.ini"), {"STATUS", "*"}, true},
        {fixtureProfile("linuxbox.ini"), {"STATUS", "/NOSTATUS=HOS"}, false},
        {fixtureProfile("linuxbox.ini"), {"STATUS", "/NOSTATUS=ENV,h"}, false},
        {fixtureProfile("linuxbox.ini"), {"STATUS", "MAI"}, false},
        {bare, {"STATUS"}, false},
        {bare, {"STATUS", "HOS"}, false},
    };
    for (const Case& c : cases) {
        LinuxBox box(c.profile);
        RunResult r = box.qor(c.args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out.find("HOST INFORMATION") != std::string::npos, c.section) << c.args.back() << r.out;
        // HOS must be accepted as a known request type on every profile, so a missing section
        // never comes with a complaint about the argument.
        EXPECT_EQ(r.err.find("Unrecognizable"), std::string::npos) << r.err;
    }
}

// The host's facts are read ahead from the start only for a command line that captures HOS
// (reading them for nothing costs time, never output): STATUS alone, with HOS (or its letter)
// or "*" among its types, whatever the options but NOSTATUS.
TEST(HostSection, ReadAheadOnlyForACommandLineThatAsksForIt) {
    // words starts with the command itself, without the program name. STATUS has to come first, so
    // {"AUTO", "STATUS"} does not ask. Words that begin with a slash are not types, which is why
    // {"STATUS", "/DBASE"} counts as STATUS alone.
    const struct {
        std::vector<std::string> words;
        bool asks;
    } cases[] = {
        {{"STATUS"}, true},
        {{"status", "hos"}, true},
        {{"STATUS", "MAI", "H"}, true},
        {{"STATUS", "*"}, true},
        {{"STATUS", "HOS", "/DBASE", "/OUTDIR=C:\\X"}, true},
        {{"STATUS", "/DBASE"}, true},
        {{"STATUS", "TSR"}, false},
        {{"STATUS", "MAI", "VID"}, false},
        {{"STATUS", "/NOSTATUS=HOS"}, false},
        {{"STATUS", "HOS", "/nostatus=ENV"}, false},
        {{"FILES", "HOS"}, false},
        {{"AUTO", "STATUS"}, false},
        {{}, false},
    };
    // asksForHost is called directly because a wrong answer would not change any output. Any
    // NOSTATUS gives false, even "/nostatus=ENV" beside HOS: the facts are then only read later.
    for (const auto& c : cases) {
        std::string line;
        for (const std::string& w : c.words) line += w + " ";
        EXPECT_EQ(qor::status::asksForHost(c.words), c.asks) << line;
    }
}

TEST(HostSection, SitsBetweenMainAndVideoAndLeavesMainAsItWas) {
    LinuxBox box;
    // HOS is named last on the command line, yet its section must come out between the other two,
    // so the report's own order decides and not that of the arguments.
    RunResult withHost = box.qor({"STATUS", "MAI", "VID", "HOS"});
    RunResult without = box.qor({"STATUS", "MAI", "VID"});
    ASSERT_EQ(withHost.exitCode, 0) << withHost.err;
    const std::size_t main = withHost.out.find("MAIN INFORMATION");
    const std::size_t host = withHost.out.find("HOST INFORMATION");
    const std::size_t video = withHost.out.find("VIDEO INFORMATION");
    ASSERT_NE(host, std::string::npos);
    EXPECT_LT(main, host);
    EXPECT_LT(host, video);
    // the Main section keeps its DOS view: the host name is no machine name, the kernel no OS version
    EXPECT_EQ(withHost.out.substr(0, host), without.out.substr(0, host));
    EXPECT_EQ(without.out.find("build-07"), std::string::npos);
}

TEST(HostSection, TheLoginNameStampsTheUserIdWhenNothingElseGivesOne) {
    struct Case {
        std::vector<std::string> options;
        std::string userId;
    };
    // The first case leaves the login name as the only source of the ID. In the second the option
    // has to win over the login.
    const Case cases[] = {
        {{}, "builder"},
        {{"/USERID=OPS7"}, "OPS7"},
    };
    for (const Case& c : cases) {
        LinuxBox box;
        std::vector<std::string> args{"STATUS", "MAI", "/DBASE", "/ID", "/DESC"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        RunResult r = box.qor(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const auto records = dbaseRecords(box.dir / "c" / "QORINV.DBF");
        // Without this check an empty output file would let the loop below pass without comparing
        // a single record.
        ASSERT_FALSE(records.empty());
        // The user ID is the text after the last bar, so a record ending in "|OPS7" yields "OPS7".
        for (const std::string& record : records) EXPECT_EQ(record.substr(record.rfind('|') + 1), c.userId) << record;
    }
}

TEST(HostSection, ABareProfileWithoutALoginLeavesTheUserIdEmpty) {
    // This profile has no [host] section and so no login name, and the command line gives no
    // /USERID either.
    LinuxBox box("[machine]\nbase = bare\n[dos]\nversion = 6.22\n[drives]\nC = c\n");
    RunResult r = box.qor({"STATUS", "MAI", "/DBASE", "/ID", "/DESC"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto records = dbaseRecords(box.dir / "c" / "QORINV.DBF");
    ASSERT_FALSE(records.empty());
    // With an empty USERID the last character printed for a record is the separator itself. /ID is
    // given, so the field is empty for lack of a name and not because it was left out of the
    // request.
    for (const std::string& record : records) EXPECT_EQ(record.back(), '|') << record;
}

}  // namespace
