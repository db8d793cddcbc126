// The error log QORERR.LOG (ONERROR L) and the run log QOR.LOG (LOG E): paths, time
// stamps, CR LF line ends, and the single message 46 when the run log cannot be opened.
#include "core/messages.h"

#include "core/date_utils.h"
#include "core/run.h"
#include "utils_test_machine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using qor::core::report;
using qortest::capture;
using qortest::readFile;
using qortest::UtilRun;

// Checks the exact text that reports, plain lines and command lines leave in the two log files. A
// test sets options on a UtilRun, makes its calls inside capture, and then reads the log from the
// host folder behind the simulated drive. The expected entries start with this stamp, so they rely
// on the clock of the simulated machine standing at that moment. The run log stays attached to its
// run between calls, which is why the append test drops it before another run takes over.
const std::string stamp = "03/01/93 13:45:07  ";

// The search resumes one character after the last hit, so overlapping hits count too: "aa" occurs
// twice in "aaa".
std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(MessagesLogs, TimeStampIsDateBlankTimeTwoBlanks) {
    // The year is cut to two digits and the other parts are padded to two, so 9:05:00 gives
    // 09:05:00. The last field leaves no trace in the text.
    EXPECT_EQ(qor::core::timeStamp(qor::platform::DateTime{1993, 3, 1, 13, 45, 7, 1}), stamp);
    EXPECT_EQ(qor::core::timeStamp(qor::platform::DateTime{2026, 12, 20, 9, 5, 0, 0}), "12/20/26 09:05:00  ");
}

TEST(MessagesLogs, ErrorLogEntriesInCurrentDirectorySeparatedByEmptyLine) {
    UtilRun r;
    r.machine->terminal = true;
    r.set("ONERROR", "L");
    capture([&] {
        report(*r.run, qor::msg::FileMissing, "A.TXT");
        qor::core::showLine(*r.run, "plain");
    });
    EXPECT_EQ(readFile(r.host("QORERR.LOG")),
              stamp + "QOR: ERROR 38 - The file (A.TXT) doesn't exist\r\n\r\n" + stamp + "QOR: plain\r\n\r\n");
}

TEST(MessagesLogs, ErrorLogGoesToOutdir) {
    // OUTDIR with and without a closing backslash must lead to the same file.
    for (const char* outdir : {"C:\\LOGS", "C:\\LOGS\\"}) {
        UtilRun r;
        std::filesystem::create_directories(r.host("logs"));
        r.machine->terminal = true;
        r.set("ONERROR", "L");
        r.set("OUTDIR", outdir);
        capture([&] { report(*r.run, qor::msg::OpenError, "X"); });
        EXPECT_EQ(readFile(r.host("logs/QORERR.LOG")), stamp + "QOR: ERROR 46 - Error opening file X\r\n\r\n")
            << outdir;
        EXPECT_FALSE(std::filesystem::exists(r.host("QORERR.LOG")));
    }
}

TEST(MessagesLogs, ErrorLogThatCannotBeOpenedIsDroppedSilently) {
    UtilRun r;
    r.machine->terminal = true;
    r.set("ONERROR", "L");
    r.set("OUTDIR", "C:\\MISSING");
    auto got = capture([&] { report(*r.run, qor::msg::FileMissing, "A"); });
    // The error text holds the reported message alone: the failure to open the log adds no message
    // 46, and the run goes on.
    EXPECT_EQ(got.err, "QOR: ERROR 38 - The file (A) doesn't exist\n");
    EXPECT_EQ(got.exitCode, -1);
}

TEST(MessagesLogs, RunLogStartsWithSeparatorAndAppendsAcrossRuns) {
    UtilRun r;
    r.machine->terminal = true;
    r.set("LOG", "CE");
    capture([&] {
        report(*r.run, qor::msg::FileMissing, "A");
        // The line end given here must not be doubled. The second run below passes its text
        // without one, and both entries end in a single CR LF.
        qor::core::writeRunLogLine(*r.run, "STATUS\n");
        qor::core::showLine(*r.run, "done");
    });
    // The separator starts with an empty line and is written even when the log file is new.
    const std::string rule = "\r\n" + std::string(78, '-') + "\r\n";
    const std::string firstRun = rule + stamp + "QOR: ERROR 38 - The file (A) doesn't exist\r\n" + stamp +
                                 "STATUS\r\n" + stamp + "QOR: done\r\n";
    // The first run lets go of its log here, before the second run opens the same file to append
    // to it.
    r.run->messages.runLog.reset();
    EXPECT_EQ(readFile(r.host("QOR.LOG")), firstRun);

    // A second run in the same folder appends its own separator and entries.
    qor::Run again(*r.machine);
    // This Run is made without UtilRun, so the test sets up the options itself: switches cleared,
    // LOG set, then the set flags copied to the switches.
    again.options.clearSwitches();
    ASSERT_TRUE(qor::core::setOption(again, qor::opt::LOG, "E"));
    again.options.copySetFlagsToSwitches();
    capture([&] { qor::core::writeRunLogLine(again, "next"); });
    again.messages.runLog.reset();
    EXPECT_EQ(readFile(r.host("QOR.LOG")), firstRun + rule + stamp + "next\r\n");
}

TEST(MessagesLogs, LogWithoutLetterEWritesNoMessages) {
    UtilRun r;
    r.machine->terminal = true;
    r.set("LOG", "C");
    capture([&] { report(*r.run, qor::msg::FileMissing, "A"); });
    EXPECT_FALSE(std::filesystem::exists(r.host("QOR.LOG")));
}

TEST(MessagesLogs, RunLogThatCannotBeOpenedReportsMessage46Once) {
    UtilRun r;
    r.machine->terminal = true;
    std::filesystem::create_directories(r.host("QOR.LOG"));  // a folder where the file would be
    r.set("LOG", "E");
    // Three entries try to reach the log, but the failed opening is reported just once. Both
    // messages 38 still appear on the screen.
    auto got = capture([&] {
        report(*r.run, qor::msg::FileMissing, "A");
        report(*r.run, qor::msg::FileMissing, "B");
        qor::core::writeRunLogLine(*r.run, "COMMAND");
    });
    EXPECT_EQ(occurrences(got.err, "QOR: ERROR 46 - Error opening file QOR.LOG - "), 1u) << got.err;
    EXPECT_EQ(occurrences(got.err, "QOR: ERROR 38 - "), 2u);
    EXPECT_EQ(got.exitCode, -1);
    EXPECT_TRUE(std::filesystem::is_directory(r.host("QOR.LOG")));
}

}  // namespace
