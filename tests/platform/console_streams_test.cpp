// Standard output and error sent to one place: a log file gets the very bytes, in the very
// order, that one pipe gets (standard error joining standard output's buffer on a file).
#include "support/sim_pc.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using namespace qortest;
namespace fs = std::filesystem;

std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

TEST(ConsoleStreams, ALogFileOfBothStreamsHoldsWhatOnePipeOfThemCarries) {
    SimPc pc;
    pc.file("c/ONE/A.TXT");
    pc.file("c/TWO/B.TXT");
    const char* bin = std::getenv("QOR_BIN");
    const fs::path log = pc.dir / "run.log";
    // message 17 on both streams, progress lines on standard error, the listing on standard output
    const std::string run = "cd " + quoted(pc.dir.path().string()) +
                            " && env -i PATH=/usr/bin:/bin TZ=UTC QORMACHINE=" + quoted(pc.profilePath().string()) +
                            " " + quoted(fs::absolute(bin ? bin : "build/qor").string()) + " FILES 'C:\\' /NOSUCHOPT";
    RunResult piped = runShell(run + " 2>&1 | cat");
    RunResult filed = runShell(run + " >" + quoted(log.string()) + " 2>&1");
    ASSERT_EQ(filed.exitCode, 0) << filed.err;
    const std::string logged = readFile(log);
    // each message on standard error, then its copy on standard output, line after line
    for (const std::string line : {"QOR: ERROR 17 - 'NOSUCHOPT' is an invalid option \n",
                                   "QOR: Starting file scan...\n", "QOR: End of program run.\n"})
        EXPECT_NE(logged.find(line + line), std::string::npos) << line << logged;
    EXPECT_NE(logged.find("  [ C:\\TWO\\ ]  "), std::string::npos) << logged;
    EXPECT_EQ(logged, piped.out);
}

}  // namespace
