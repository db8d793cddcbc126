// Command-line parsing: command word, file arguments, option forms and shortcuts, the
// QORUSER echo and user-defined command expansion.
#include "core/command_line.h"
#include "core/option_table.h"
#include "option_test_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using qor::core::fileSpecCount;
using qor::core::optionGiven;
using qor::core::optionValue;
using qor::core::parseCommandLine;
using qor::core::setOption;
using qortest::OptionRun;
using qortest::stderrOf;

std::vector<std::string> fileSpecs(const qor::Run& run) {
    return {run.fileSpecs.begin(), run.fileSpecs.begin() + fileSpecCount(run)};
}

struct ParseCase {
    const char* line;
    const char* commandWord;
    std::vector<std::string> files;
    std::vector<std::pair<const char*, const char*>> values;  // option, value
    const char* messages;
};

TEST(ParseCommandLine, WordsFilesAndOptions) {
    const ParseCase cases[] = {
        {"files *.exe /totals /dbase ", "FILES", {"*.EXE"}, {{"TOTALS", ""}, {"FILETYPE", "DBASE"}}, ""},
        {"STATUS /OUTDIR=F:\\INV ", "STATUS", {}, {{"OUTDIR", "F:\\INV"}}, ""},
        {"STATUS /OUTDIR:F:\\INV ", "STATUS", {}, {{"OUTDIR", "F:\\INV"}}, ""},
        {"STATUS /OUTDIR:F:\\INV=X ", "STATUS", {}, {}, "QOR: ERROR 17 - 'OUTDIR:F:\\INV' is an invalid option \n"},
        {"status -quiet ", "STATUS", {}, {{"QUIET", ""}}, ""},
        {"STATUS /BATCHFILE ", "STATUS", {}, {{"FILETYPE", "BATCHFILE"}}, ""},
        {"STATUS /LOTUS /ASCII ", "STATUS", {}, {{"FILETYPE", "ASCII"}}, ""},
        {"STATUS /PARADOX ", "STATUS", {}, {{"FILETYPE", "PARADOX"}}, ""},
        {"status /nohw a: ", "STATUS", {"A:"}, {{"NOHW", ""}}, ""},
        {"\tfiles\t*.com\t\t/hdrl=2\t", "FILES", {"*.COM"}, {{"HDRLEVEL", "2"}}, ""},
        {"ST /OUTDIR^=C:\\ /OUTDIR=F:\\ /OUTDIR^=A:\\ ", "ST", {}, {{"OUTDIR", "F:\\"}}, ""},
        {"ST /NOSUCH /AUTODAYS=0 / ",
         "ST",
         {},
         {},
         "QOR: ERROR 17 - 'NOSUCH' is an invalid option \n"
         "QOR: ERROR 27 - Value for the 'AUTODAYS' option is out of range \n"
         "QOR: ERROR 17 - '' is an invalid option \n"},
        {"", "", {}, {}, ""},
        {"   ", "", {}, {}, ""},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.line);
        OptionRun fixture;
        qor::Run& run = *fixture.run;
        bool parsed = false;
        EXPECT_EQ(stderrOf([&] { parsed = parseCommandLine(run, c.line); }), c.messages);
        EXPECT_TRUE(parsed);
        EXPECT_EQ(run.commandWord, c.commandWord);
        EXPECT_EQ(fileSpecs(run), c.files);
        for (const auto& [name, value] : c.values) {
            const int row = run.options.find(name);
            EXPECT_TRUE(optionGiven(run, run.options.definition(row).code)) << name;
            EXPECT_EQ(optionValue(run, name), value) << name;
        }
    }
}

std::string fileArguments(int count) {
    std::string line = "FILES";
    for (int i = 0; i < count; ++i) line += " F" + std::to_string(i);
    return line;
}

TEST(ParseCommandLine, TwentyFileArgumentsAreAccepted) {
    OptionRun fixture;
    EXPECT_EQ(stderrOf([&] { parseCommandLine(*fixture.run, fileArguments(20)); }), "");
    EXPECT_EQ(fileSpecCount(*fixture.run), 20);
    EXPECT_EQ(fixture.run->fileSpecs[19], "F19");
}

TEST(ParseCommandLine, TheTwentyFirstFileArgumentEndsTheRun) {
    OptionRun fixture;
    int code = -1;
    const std::string err = stderrOf([&] {
        try {
            parseCommandLine(*fixture.run, fileArguments(21));
        } catch (const qor::RunExit& e) {
            code = e.code;
        }
    });
    EXPECT_EQ(err, "QOR: ERROR 5 - Too many command line options/commands entered\n");
    EXPECT_EQ(code, 1);
    EXPECT_EQ(fileSpecCount(*fixture.run), 20);
}

struct EchoCase {
    const char* qorUser;  // nullptr: not set
    const char* shown;
};

TEST(ParseCommandLine, QorUserShowsTheUpperCasedLine) {
    const EchoCase cases[] = {
        {nullptr, ""},
        {"ANN", "QOR: Command Line: STATUS /NOHW A: \n"},
        {"X SHOWCMD", ""},
    };
    for (const EchoCase& c : cases) {
        SCOPED_TRACE(c.qorUser ? c.qorUser : "unset");
        OptionRun fixture;
        if (c.qorUser) fixture.setEnv("QORUSER", c.qorUser);
        EXPECT_EQ(stderrOf([&] { parseCommandLine(*fixture.run, "status /nohw a: "); }), c.shown);
    }
}

TEST(UserCommands, ExpansionReplacesTheCommandWordAndKeepsTheRest) {
    OptionRun fixture;
    qor::Run& run = *fixture.run;
    setOption(run, qor::opt::COMMAND, "INV STATUS /NOHW");
    setOption(run, qor::opt::COMMAND, "INV FILES");
    setOption(run, qor::opt::COMMAND, "ALL INV /TOTALS");
    EXPECT_TRUE(parseCommandLine(run, "all a: /quiet "));
    EXPECT_EQ(run.commandWord, "STATUS");
    EXPECT_EQ(fileSpecs(run), std::vector<std::string>{"A:"});
    EXPECT_TRUE(optionGiven(run, qor::opt::NOHW));
    EXPECT_TRUE(optionGiven(run, qor::opt::TOTALS));
    EXPECT_TRUE(optionGiven(run, qor::opt::QUIET));
    EXPECT_EQ(run.userCommands.expansions, 2);
}

TEST(UserCommands, ADefinitionWithoutTextFailsTheParseSilently) {
    OptionRun fixture;
    qor::Run& run = *fixture.run;
    run.commandWord = "BEFORE";
    setOption(run, qor::opt::COMMAND, "EMPTY");
    bool parsed = true;
    EXPECT_EQ(stderrOf([&] { parsed = parseCommandLine(run, "empty /totals"); }), "");
    EXPECT_FALSE(parsed);
    EXPECT_EQ(run.commandWord, "BEFORE");
    EXPECT_FALSE(optionGiven(run, qor::opt::TOTALS));
}

TEST(UserCommands, SelfReferenceStopsAfterTwentySixExpansions) {
    OptionRun fixture;
    qor::Run& run = *fixture.run;
    setOption(run, qor::opt::COMMAND, "LOOP LOOP /TOTALS");
    bool parsed = true;
    EXPECT_EQ(stderrOf([&] { parsed = parseCommandLine(run, "LOOP"); }),
              "QOR: ERROR 64 - Number of nested commands exceeded limit\n");
    EXPECT_FALSE(parsed);
    EXPECT_EQ(run.userCommands.expansions, 26);
    EXPECT_EQ(run.commandWord, "");
    // The count is never reset: a second parse fails at once.
    EXPECT_EQ(stderrOf([&] { parsed = parseCommandLine(run, "LOOP"); }),
              "QOR: ERROR 64 - Number of nested commands exceeded limit\n");
}

TEST(UserCommands, AnExpansionPastThreeHundredCharactersIsRefused) {
    OptionRun fixture;
    qor::Run& run = *fixture.run;
    setOption(run, qor::opt::COMMAND, "BIG STATUS");
    std::string line = "BIG";
    for (int i = 0; i < 30; ++i) line += " /TOTALS";  // 6 + 30 * 8 = 246 characters: fits
    bool parsed = false;
    EXPECT_EQ(stderrOf([&] { parsed = parseCommandLine(run, line); }), "");
    EXPECT_TRUE(parsed);
    for (int i = 0; i < 10; ++i) line += " /TOTALS";  // 326: does not
    EXPECT_EQ(stderrOf([&] { parsed = parseCommandLine(run, line); }),
              "QOR: ERROR 62 - Buffer not large enough (COMMAND LINE)\n");
    EXPECT_FALSE(parsed);
}

TEST(ParseCommandLine, LongLinesAndLongValuesAreHandled) {
    OptionRun fixture;
    qor::Run& run = *fixture.run;
    std::string line = "STATUS /BANNER=" + std::string(400, 'w');
    for (int i = 0; i < 60; ++i) line += " /NOHW";
    EXPECT_EQ(stderrOf([&] { EXPECT_TRUE(parseCommandLine(run, line)); }), "");
    EXPECT_EQ(optionValue(run, "BANNER"), std::string(99, 'W'));
    EXPECT_TRUE(optionGiven(run, qor::opt::NOHW));
    const std::string err = stderrOf([&] { parseCommandLine(run, "ST /" + std::string(500, 'Q')); });
    EXPECT_EQ(err.rfind("QOR: ERROR 17 - 'QQQQ", 0), 0u);
    EXPECT_LE(err.size(), 200u);  // the message line is cut to its limit
}

}  // namespace
