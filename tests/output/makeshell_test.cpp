// MAKESHELL: the QORSHELL.INI template and the empty dBASE shells.
#include "support/fault_support.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using qortest::RunOptions;
using qortest::RunResult;
using qortest::TempDir;

// The shells are written to the current directory, so running inside the TempDir keeps each test's
// files apart and lets it check exactly what was made.
RunResult runIn(const TempDir& dir, const std::vector<std::string>& args) {
    RunOptions o;
    o.cwd = dir.path();
    o.env = {{"QORINI", "NOLAN"}};
    return qortest::runQor(args, o);
}

// Moves on by one character after a match, so overlapping matches count too: "aa" occurs twice in
// "aaa".
std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Record count and field names as an independent reader sees them.
std::string dbfSummary(const fs::path& file) {
    // The output has the form "records fields" and a newline, such as "0 12". The path goes in as
    // an argument within single quotes, so it must not contain one.
    return qortest::runShell(
               "/usr/bin/python3 -c \"import dbfread,sys; t=dbfread.DBF(sys.argv[1]); "
               "print(len(list(t)), len(t.field_names))\" '" +
               file.string() + "'")
        .out;
}

TEST(MakeShell, IniWritesEveryOptionCommentedWithCrLf) {
    TempDir dir;
    RunResult r = runIn(dir, {"MAKESHELL", "INI"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string text = qortest::readFile(dir / "QORSHELL.INI");
    // rfind with start 0 can match at the very beginning and nowhere else, which makes this a
    // starts-with check.
    EXPECT_EQ(text.rfind("  QORSHELL.INI file  \r\n\r\n  ; DEBUG1  \r\n  ; DEBUG2  \r\n", 0), 0u) << text.substr(0, 80);
    // One match for each option line, the first of them right after the blank line. The number has
    // to change whenever the template gains or loses an option.
    EXPECT_EQ(occurrences(text, "\r\n  ; "), 196u);
    // Equal counts mean that no line feed stands without its carriage return.
    EXPECT_EQ(occurrences(text, "\n"), occurrences(text, "\r\n")) << "every line ends CR LF";
    const std::string last = "  ; SPOOLDIR  \r\n";
    EXPECT_EQ(text.compare(text.size() - last.size(), last.size(), last), 0);
}

TEST(MakeShell, ShortWordsInAnyCaseAndUnknownWordsIgnored) {
    TempDir dir;
    // Short forms in lower case for MAKESHELL and INI, with a word between them that means nothing
    // and must not stop the run.
    RunResult r = runIn(dir, {"shell", "nothing", "i"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::exists(dir / "QORSHELL.INI"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1) << "only the INI";
}

TEST(MakeShell, IniThatCannotBeCreatedIsAFatalFileError) {
    TempDir dir;
    // A directory in the file's place makes the open fail whatever rights the user has, so the
    // test also works for root.
    fs::create_directory(dir / "QORSHELL.INI");
    RunResult r = runIn(dir, {"MAKESHELL", "INI"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("QOR: ERROR 3 - Error on file QORSHELL.INI with operation OPEN\n"), std::string::npos)
        << r.err;
}

// The template cannot be written on a full disk: a fatal file error, and no half-written
// QORSHELL.INI left in the current directory.
TEST(MakeShell, IniOnAFullDiskLeavesNoFile) {
    TempDir dir;
    const fs::path disk = dir / "disk";
    const std::string why = qortest::mountSmallDisk(disk, 64 * 1024);
    // Mounting may not be possible on the test machine; the reason is then shown and the case
    // skipped.
    if (!why.empty()) GTEST_SKIP() << why;
    qortest::fillDisk(disk / "FILLER", 0);
    RunOptions o;
    o.cwd = disk;
    o.env = {{"QORINI", "NOLAN"}};
    RunResult r = qortest::runQor({"MAKESHELL", "INI"}, o);
    // Must be read before the unmount, which takes the disk's files out of sight. The checks wait
    // until after it, so a failed one cannot leave the disk mounted.
    const bool left = fs::exists(disk / "QORSHELL.INI");
    qortest::unmountDisk(disk);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    // The operation is WRITE, not OPEN: the file could be created and the failure came later,
    // which is when a partial file could remain.
    EXPECT_NE(r.err.find("QOR: ERROR 3 - Error on file QORSHELL.INI with operation WRITE\n"), std::string::npos)
        << r.err;
    EXPECT_FALSE(left) << "a half-written template stayed behind";
}

TEST(MakeShell, ProgramsAdaptersAndIniInOneRun) {
    TempDir dir;
    RunResult r = runIn(dir, {"MAKESHELL", "PROGRAMS", "MCA", "INI"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    ASSERT_TRUE(fs::exists(dir / "QORPROGI.DBF")) << r.err;
    ASSERT_TRUE(fs::exists(dir / "QORMCA.DBF")) << r.err;
    EXPECT_TRUE(fs::exists(dir / "QORSHELL.INI"));
    for (const char* name : {"QORPROGI.DBF", "QORMCA.DBF"}) {
        const std::string summary = dbfSummary(dir / name);
        // The leading "0 " is the record count. The next check rules out "0 0", a table without
        // fields.
        EXPECT_EQ(summary.rfind("0 ", 0), 0u) << name << ": " << summary;
        EXPECT_NE(summary, "0 0\n") << name << " has its fields";
    }
}

}  // namespace
