// --help, -h, /? and --version, driven through the real binary: they answer before any INI
// file or environment option is read, and only as the first argument.
#include "app/command_table.h"
#include "app/help.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using qortest::RunOptions;
using qortest::RunResult;
using qortest::TempDir;

// A directory whose QOR.INI and environment would each give a message if they were read.
struct NoisySite {
    // Has to live as long as the runs that use options, since their working directory is this
    // folder.
    TempDir dir;
    RunOptions options;
    NoisySite() {
        qortest::writeFile(dir / "QOR.INI", "NOSUCHOPTION=1\r\n");
        options.cwd = dir.path();
        options.env = {{"QOR", "/ALSONOTANOPTION"}, {"QOROPT", "NOTASWITCH"}};
    }
};

// For tests that expect a particular message: no INI file can add settings or messages of its own.
RunOptions withoutIniFiles() {
    RunOptions options;
    options.env = {{"QORINI", "NONE"}};
    return options;
}

class UsageWord : public ::testing::TestWithParam<const char*> {};

// The empty error output is the evidence that nothing was read, as the bad INI line and the two
// bad environment values would each have produced a message there.
TEST_P(UsageWord, PrintsTheUsageOnStandardOutputBeforeAnythingIsRead) {
    NoisySite site;
    const RunResult r = qortest::runQor({GetParam()}, site.options);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    // rfind with position 0 can match only at the start, so nothing may be printed ahead of the
    // usage line.
    EXPECT_EQ(r.out.rfind("Usage: qor COMMAND", 0), 0u) << r.out;
    for (const char* word : {"QOROPT", "QORINI", "QORMACHINE", "QORCDFILE", "QOR.INI", "Exit codes", "/FILETYPE=word"})
        EXPECT_NE(r.out.find(word), std::string::npos) << word;
    // Takes the names from the live command table, so a command added there without a line in the
    // usage text fails here.
    for (const qor::app::CommandRow& row : qor::app::commandTable())
        EXPECT_NE(r.out.find(std::string("  ") + row.name), std::string::npos) << row.name;
}

INSTANTIATE_TEST_SUITE_P(Words, UsageWord, ::testing::Values("--help", "-h", "/?"));

// The limit is 79 and not 80 because a character in the last column can make a terminal wrap and
// leave a blank line.
TEST(UsageText, FitsAnEightyColumnScreen) {
    std::istringstream lines(qor::app::usageText());
    std::string line;
    while (std::getline(lines, line)) EXPECT_LE(line.size(), 79u) << line;
}

// Only the beginning is compared, so the output may go on after the build number. A version change
// has to be made here too.
TEST(VersionWord, PrintsTheProgramAndBuildVersion) {
    NoisySite site;
    const RunResult r = qortest::runQor({"--version"}, site.options);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.rfind("qor 1.70B\nbuild 1.70.0", 0), 0u) << r.out;
}

// The unknown section makes the profile unreadable. The closing RESET run is the control: its exit
// code 1 shows that the profile really is refused, without which the successes in the loop would
// prove nothing.
TEST(HelpWords, AnswerEvenWhenTheMachineProfileCannotBeRead) {
    TempDir dir;
    qortest::writeFile(dir / "bad.ini", "[nosuchsection]\n");
    for (const char* word : {"--version", "--help"}) {
        RunOptions options;
        options.env = {{"QORMACHINE", (dir / "bad.ini").string()}};
        const RunResult r = qortest::runQor({word}, options);
        SCOPED_TRACE(word);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.err, "");
        // Accepts either opening for either word; the tests above settle which word prints which
        // text.
        EXPECT_TRUE(r.out.rfind("qor 1.70B\n", 0) == 0 || r.out.rfind("Usage: qor", 0) == 0) << r.out;
    }
    RunOptions options;
    options.env = {{"QORMACHINE", (dir / "bad.ini").string()}};
    EXPECT_EQ(qortest::runQor({"RESET"}, options).exitCode, 1);  // any other run still refuses the profile
}

// As a later argument "--help" goes through option parsing, which reports it as '-HELP': one dash
// is gone and the rest is in upper case. The invalid option is reported but the exit code stays 0.
TEST(HelpWords, AfterTheCommandWordTheyAreOrdinaryOptions) {
    const RunResult r = qortest::runQor({"RESET", "--help"}, withoutIniFiles());
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.err.find("ERROR 17 - '-HELP' is an invalid option"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("Usage:"), std::string::npos);
}

// The help words are matched exactly: "-h" and "/?" give help, while "-H" and "-?" do not. Those
// count as options standing before a command, hence message 77, again with exit code 0.
TEST(HelpWords, OtherSpellingsStayOptionsInFirstPlace) {
    for (const char* word : {"-H", "--HELP", "/H", "-?"}) {
        const RunResult r = qortest::runQor({word}, withoutIniFiles());
        SCOPED_TRACE(word);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_NE(r.err.find("ERROR 77 - Options must be at the end of the command line"), std::string::npos);
        EXPECT_EQ(r.out.find("Usage:"), std::string::npos);
    }
}

}  // namespace
