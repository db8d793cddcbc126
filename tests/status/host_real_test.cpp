// `qor STATUS /DBASE` on this Linux machine: the host section's records agree with what the
// system's own tools say.
#include "status_test_run.h"

#include <gtest/gtest.h>

#include <map>
#include <sys/statvfs.h>

namespace {

using namespace qortest;

// Without a newline find gives npos, and substr then returns the whole text.
std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// For commands that answer with one line. A failing command is reported but does not stop the
// test; whatever it printed is still returned and compared.
std::string shellLine(const std::string& command) {
    RunResult r = runShell(command);
    EXPECT_EQ(r.exitCode, 0) << command << r.err;
    return firstLine(r.out);
}

// The host section's records by item code (the values of one code joined with newlines).
std::multimap<int, std::string> hostRecords(const TempDir& dir) {
    RunOptions options;
    options.cwd = dir.path();
    // This is a full STATUS run, not one limited to HOS, so the file also holds records of other
    // sections. The filter on codes 7000 to 7999 below keeps only the host's.
    RunResult r = runQor({"STATUS", "/DBASE", "/QUICKSTATUS"}, options);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    RunResult read = runShell(
        "/usr/bin/python3 -c \"import dbfread,sys\n"
        "for r in dbfread.DBF(sys.argv[1]): print('%s|%s' % (r['ID'], r['VALUE']))\" '" +
        (dir / "QORINV.DBF").string() + "'");
    EXPECT_EQ(read.exitCode, 0) << read.out << read.err;
    std::multimap<int, std::string> records;
    std::size_t start = 0;
    while (start < read.out.size()) {
        const std::size_t end = read.out.find('\n', start);
        const std::string line = read.out.substr(start, end - start);
        const std::size_t bar = line.find('|');
        // A line without a bar gets code 0, which the range check on the next line throws away.
        const int code = bar == std::string::npos ? 0 : std::stoi(line.substr(0, bar));
        if (code >= 7000 && code < 8000) records.emplace(code, line.substr(bar + 1));
        // When the last line has no newline, start jumps to the end of the text and the loop
        // finishes instead of wrapping around from npos + 1.
        start = end == std::string::npos ? read.out.size() : end + 1;
    }
    return records;
}

// For items that must occur exactly once. With no record it returns an empty string, so the
// caller's comparison fails without touching the end iterator.
std::string only(const std::multimap<int, std::string>& records, int code) {
    EXPECT_EQ(records.count(code), 1u) << code;
    auto found = records.find(code);
    return found == records.end() ? std::string() : found->second;
}

TEST(HostOnThisMachine, RecordsAgreeWithTheSystemsOwnTools) {
    TempDir dir;
    const auto records = hostRecords(dir);
    ASSERT_FALSE(records.empty());

    // Sourcing the file lets the shell remove the quotes around PRETTY_NAME, so the plain value is
    // compared.
    const std::string pretty = shellLine(". /etc/os-release && printf '%s\\n' \"$PRETTY_NAME\"");
    EXPECT_EQ(only(records, 7001), pretty);
    EXPECT_EQ(only(records, 7002), shellLine("uname -r"));
    EXPECT_EQ(only(records, 7003), shellLine("uname -m"));
    EXPECT_EQ(only(records, 7005), shellLine("nproc"));
    // /proc/meminfo counts in units of 1024 bytes, so dividing by 1024 gives MB, with the fraction
    // cut off.
    const std::string memTotal = shellLine("awk '/^MemTotal:/ { print int($2 / 1024) }' /proc/meminfo");
    EXPECT_EQ(only(records, 7008), memTotal);

    struct statvfs root {};
    ASSERT_EQ(statvfs("/", &root), 0);
    // f_blocks and f_bavail are counted in units of f_frsize. f_bsize stands in only when a
    // filesystem reports that as zero.
    const unsigned long long unit = root.f_frsize ? root.f_frsize : root.f_bsize;
    const unsigned long long totalMB = root.f_blocks * unit / (1024 * 1024);
    const unsigned long long freeMB = root.f_bavail * unit / (1024 * 1024);
    std::string rootLine;
    // The space after the slash picks the root filesystem alone; "/boot ..." does not match.
    for (auto [it, end] = records.equal_range(7026); it != end; ++it)
        if (it->second.starts_with("/ ")) rootLine = it->second;
    ASSERT_FALSE(rootLine.empty()) << "no record of the root filesystem";
    // "/ ext4 258019 MB, 73365 MB free": the total exactly, the free space as it moves
    unsigned long long total = 0, free = 0;
    char type[64] = {};
    ASSERT_EQ(std::sscanf(rootLine.c_str(), "/ %63s %llu MB, %llu MB free", type, &total, &free), 3) << rootLine;
    EXPECT_EQ(total, totalMB);
    // The values are unsigned, so the smaller is always subtracted from the larger. Free space may
    // have moved between the two readings: on a 258019 MB disk the allowance is 5160 + 64 = 5224
    // MB.
    EXPECT_LE(free > freeMB ? free - freeMB : freeMB - free, totalMB / 50 + 64) << rootLine;

    if (std::filesystem::exists("/var/lib/dpkg/status")) {
        EXPECT_EQ(only(records, 7027), shellLine("grep -c '^Status: install ok installed$' /var/lib/dpkg/status"));
    }
    EXPECT_EQ(records.count(7000), 1u) << "host name";
    EXPECT_EQ(records.count(7028), 1u) << "login user";
}

TEST(HostOnThisMachine, TheLoopbackInterfaceIsLeftOut) {
    TempDir dir;
    const auto records = hostRecords(dir);
    for (auto [it, end] = records.equal_range(7020); it != end; ++it) EXPECT_NE(it->second, "lo");
}

}  // namespace
