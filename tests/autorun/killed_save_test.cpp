// An AUTO run killed (SIGKILL) at any system call of its run, the save included, leaves the
// state file as it was before the run or as the finished run writes it, never in between.
#include "autorun_test_pc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sstream>

namespace {

using namespace autoruntest;

std::string quoted(const std::string& text) { return "'" + text + "'"; }

// The qor AUTO command line under strace; `inject` kills it at that system call.
std::string tracedAuto(const AutoPc& pc, const std::string& strace) {
    const char* bin = std::getenv("QOR_BIN");
    return "cd " + quoted(pc.dir.path().string()) + " && QORMACHINE=" + quoted(pc.profilePath().string()) +
           " /usr/bin/strace -qq " + strace + " " + quoted(bin ? bin : "qor") +
           " AUTO /FORCE /QUICKSTATUS /NOSTATUS=ENV >/dev/null 2>&1";
}

// The system calls of one run, in order, as strace names them.
std::vector<std::string> systemCalls(const AutoPc& pc) {
    const std::filesystem::path log = pc.dir / "calls.txt";
    qortest::runShell(tracedAuto(pc, "-o " + quoted(log.string())));
    std::vector<std::string> calls;
    std::istringstream lines(readFile(log));
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("---", 0) != 0 && line.rfind("+++", 0) != 0) calls.push_back(line);
    return calls;
}

TEST(KilledSave, LeavesTheOldStateFileOrTheNewOneWhole) {
    if (!std::filesystem::exists("/usr/bin/strace")) GTEST_SKIP() << "strace is not installed";
    AutoPc pc;
    pc.date = "1993-02-01";
    ASSERT_TRUE(pc.autoRuns());
    const std::string before = pc.fileBytes();
    pc.date = "1993-03-01";
    pc.freeC = "20000000";
    ASSERT_TRUE(pc.autoRuns({"/FORCE"}));
    const std::string after = pc.fileBytes();
    ASSERT_NE(before, after);

    writeFile(pc.stateFile(), before);
    const std::vector<std::string> calls = systemCalls(pc);
    ASSERT_EQ(pc.fileBytes(), after) << "the traced run saves as the plain one does";
    std::size_t saveStart = calls.size();
    for (std::size_t i = 0; i < calls.size(); ++i)
        if (calls[i].find("QORAUTO.") != std::string::npos && calls[i].find("O_CREAT") != std::string::npos) {
            saveStart = i;
            break;
        }
    ASSERT_LT(saveStart, calls.size()) << "the save creates a file";

    // Every call from shortly before the save to the end, and every fifth one before it.
    std::set<std::size_t> killPoints;
    for (std::size_t n = 1; n <= calls.size(); n += 5) killPoints.insert(n);
    for (std::size_t n = saveStart > 5 ? saveStart - 5 : 1; n <= calls.size(); ++n) killPoints.insert(n);
    int oldKept = 0, newWhole = 0;
    for (std::size_t n : killPoints) {
        SCOPED_TRACE("killed at system call " + std::to_string(n) + ": " + calls[n - 1]);
        writeFile(pc.stateFile(), before);
        std::filesystem::remove(pc.dir / "c/QORAUTO.$$$");
        qortest::runShell(tracedAuto(pc, "-e inject=all:signal=KILL:when=" + std::to_string(n)));
        const std::string now = pc.fileBytes();
        EXPECT_TRUE(now == before || now == after) << now.size() << " bytes";
        (now == before ? oldKept : newWhole) += 1;
    }
    EXPECT_GT(oldKept, 0);
    EXPECT_GT(newWhole, 0);
}

}  // namespace
