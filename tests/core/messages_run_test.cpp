// The reporter in a whole run of qor on a simulated PC: ONERROR ends the run with the
// message number or 1, and QORERR.LOG collects the lines.
#include "support/sim_pc.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using qortest::readFile;
using qortest::RunOptions;
using qortest::runQor;
using qortest::TempDir;

struct Pc : qortest::SimPc {
    Pc() : SimPc(qortest::bareDosProfile("[clock]\ndate = 1993-03-01\ntime = 13:45:07\n")) {}
    qortest::RunResult run(const std::vector<std::string>& args) const { return qor(args, {{"QORINI", "NOLAN"}}); }
};

const std::string line17 = "QOR: ERROR 17 - 'XYZ' is an invalid option \n";
const std::string line95 = "QOR: ERROR 95 - Execution aborted\n";

TEST(MessagesRun, OnErrorEndsTheRunAfterExecutionAborted) {
    struct Case {
        const char* onError;
        int exitCode;
    };
    for (const Case& c : {Case{"/ONERROR=E", 17}, Case{"/ONERROR=Q", 1}}) {
        Pc pc;
        auto result = pc.run({"STATUS", c.onError, "/XYZ"});
        EXPECT_EQ(result.exitCode, c.exitCode) << c.onError;
        EXPECT_NE(result.err.find(line17 + line95), std::string::npos) << result.err;
        // Standard output is a pipe: it gets a copy of every line.
        EXPECT_NE(result.out.find(line17 + line95), std::string::npos) << result.out;
    }
}

TEST(MessagesRun, ErrorLogCollectsStampedLines) {
    Pc pc;
    auto result = pc.run({"STATUS", "/ONERROR=LQ", "/XYZ"});
    EXPECT_EQ(result.exitCode, 1);
    const std::string stamp = "03/01/93 13:45:07  ";
    std::string log = readFile(pc.dir / "c" / "QORERR.LOG");
    EXPECT_EQ(log.rfind(stamp + "QOR: ERROR 17 - 'XYZ' is an invalid option \r\n\r\n" + stamp +
                            "QOR: ERROR 95 - Execution aborted\r\n\r\n",
                        0),
              0u)
        << log;
}

TEST(MessagesRun, OnErrorNKeepsMessagesOffStandardError) {
    Pc pc;
    auto result = pc.run({"STATUS", "/ONERROR=N", "/XYZ"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err.find("QOR:"), std::string::npos) << result.err;
    EXPECT_NE(result.out.find(line17), std::string::npos);
}

}  // namespace
