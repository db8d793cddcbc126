// The command table and what the dispatcher prepares before a handler runs.
#include "app/command_table.h"
#include "core/option_table.h"
#include "core/run.h"
#include "platform/machine.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace qor;
using qortest::RunOptions;
using qortest::RunResult;
using qortest::TempDir;

struct WordCase {
    const char* word;
    const char* command;  // null: no row
};

class CommandWord : public ::testing::TestWithParam<WordCase> {};

// A null command in the case means the lookup must fail, so the test ends there. The ASSERT in the
// other branch matters: it stops the test before a null row is dereferenced.
TEST_P(CommandWord, FindsTheFirstRowByNameOrAlias) {
    const app::CommandRow* row = app::findCommand(GetParam().word);
    if (!GetParam().command) {
        EXPECT_EQ(row, nullptr);
        return;
    }
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->name, GetParam().command);
}

// The last four words must find nothing. "st" shows that findCommand itself is case-sensitive, and
// "STAT" that a shortened name does not match unless it is an alias. Lower-case words typed on a
// command line still work, as the CommandLog cases show.
INSTANTIATE_TEST_SUITE_P(Table, CommandWord,
                         ::testing::Values(WordCase{"ST", "STATUS"}, WordCase{"STATUS", "STATUS"},
                                           WordCase{"SHELL", "MAKESHELL"}, WordCase{"DS", "DISKSPACE"},
                                           WordCase{"AU", "AUTO"}, WordCase{"RPT", "REPEAT"},
                                           WordCase{"CD", "CHANGEDIR"}, WordCase{"PRO", "PROGRAMS"},
                                           WordCase{"FINDEXES", "FINDEXES"}, WordCase{"RUN", "RUN"},
                                           WordCase{"st", nullptr}, WordCase{"", nullptr}, WordCase{"CHECK", nullptr},
                                           WordCase{"STAT", nullptr}));

// Pins the position of each row as well as its name, so a new command has to be entered here at
// the same place.
TEST(CommandTable, HoldsTheTwentyTwoCommandsInOrder) {
    const char* expected[] = {"TESTMCA",   "TESTHLL",   "TESTEXT",  "TESTLOC",   "TESTEQ", "REPEAT",
                              "DISKSPACE", "SHOWSIZES", "PROGRAMS", "FINDEXES",  "FILES",  "WHERE",
                              "BAKS",      "ANALDISK",  "DESTROY",  "CHANGEDIR", "STATUS", "RESET",
                              "MAKESHELL", "AUTO",      "ASK",      "RUN"};
    auto table = app::commandTable();
    // Must be an ASSERT: the loop runs to the table's size and would read past the end of expected
    // if the table were longer.
    ASSERT_EQ(table.size(), std::size(expected));
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_STREQ(table[i].name, expected[i]);
        EXPECT_NE(table[i].handler, nullptr) << table[i].name;
    }
}

// outputType is cast to core::OutputType before the command is entered, and kind is the number of
// the DatasetKind expected afterwards. Renumbering either enum changes what these cases mean.
struct StateCase {
    const char* word;
    int outputType;
    const char* shortName;
    bool statusRun;
    int kind;
};

class PerCommandState : public ::testing::TestWithParam<StateCase> {};

// Fills the run with what an earlier command could have left behind, a path and a Finished state,
// so the last two checks prove that enterCommand clears them and not merely that they start out
// empty.
TEST_P(PerCommandState, ComesFromTheRow) {
    auto machine = platform::createHostMachine();
    qor::Run run(*machine);
    run.output.type = static_cast<qor::core::OutputType>(GetParam().outputType);
    run.output.path = "C:\\OLD.DBF";
    run.output.state = qor::core::OutputState::Finished;
    // The lookup result is dereferenced unchecked, so each word in the cases must be an exact
    // upper-case name or alias from the table.
    app::enterCommand(run, *app::findCommand(GetParam().word));
    EXPECT_EQ(run.commandShortName, GetParam().shortName);
    EXPECT_EQ(run.statusRun, GetParam().statusRun);
    EXPECT_EQ(static_cast<int>(run.output.kind), GetParam().kind);
    EXPECT_EQ(run.output.path, "");
    EXPECT_EQ(run.output.state, qor::core::OutputState::None);
}

// The output type can override the row's dataset kind: BAKS gets kind 0 under type 1 but kind 9
// under type 5, as RUN does. AU gives the same short name, status flag and kind as STATUS. A short
// name may be empty, as for FINDEXES.
INSTANTIATE_TEST_SUITE_P(Rows, PerCommandState,
                         ::testing::Values(StateCase{"STATUS", 1, "ST", true, 7}, StateCase{"AU", 1, "ST", true, 7},
                                           StateCase{"FINDEXES", 1, "", false, 1},
                                           StateCase{"FILES", 1, "FI", false, 4}, StateCase{"BAKS", 1, "BK", false, 0},
                                           StateCase{"DS", 0, "DS", false, 6}, StateCase{"RUN", 5, "RUN", false, 9},
                                           StateCase{"BAKS", 5, "BK", false, 9},
                                           StateCase{"SHOWSIZES", 3, "SHOWSIZES", false, 0}));

// Starts from a state with a dataset kind but no request, then changes one condition at a time, so
// each expectation has a single cause. The order matters: autoRun is set back to false before ASK
// is given, otherwise the last check would pass because of AUTO. ASK comes last because it is not
// taken back.
TEST(Dispatch, OpensOutputOnlyWhenRequestedForADatasetOutsideAutoAndAsk) {
    auto machine = platform::createHostMachine();
    qor::Run run(*machine);
    run.output.kind = qor::core::DatasetKind::Status;
    EXPECT_FALSE(app::dispatcherOpensOutput(run)) << "no FILETYPE";
    run.output.requested = true;
    EXPECT_TRUE(app::dispatcherOpensOutput(run));
    run.output.kind = qor::core::DatasetKind::None;
    EXPECT_FALSE(app::dispatcherOpensOutput(run)) << "no dataset";
    run.output.kind = qor::core::DatasetKind::Status;
    run.autoRun = true;
    EXPECT_FALSE(app::dispatcherOpensOutput(run)) << "AUTO opens it itself";
    run.autoRun = false;
    core::setOption(run, qor::opt::ASK);
    EXPECT_FALSE(app::dispatcherOpensOutput(run)) << "ASK: STATUS opens it after the form";
}

// Runs the real binary inside the temporary folder, so the log, INI and output files that the
// tests look for are found there. With QORINI set to NOLAN a QOR.INI in that folder is still
// obeyed, which the user command test relies on.
RunResult runIn(const TempDir& dir, const std::vector<std::string>& args) {
    RunOptions o;
    o.cwd = dir.path();
    o.env = {{"QORINI", "NOLAN"}};
    return qortest::runQor(args, o);
}

struct LogCase {
    const char* word;
    const char* logged;
};

class CommandLog : public ::testing::TestWithParam<LogCase> {};

// The log must hold the table's name, not the word typed: "rpt" is logged as REPEAT. The line end
// is part of the searched text, so a longer name that merely starts with the expected one does not
// match.
TEST_P(CommandLog, LogCWritesTheRowName) {
    TempDir dir;
    RunResult r = runIn(dir, {GetParam().word, "/LOG=C"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string log = qortest::readFile(dir / "QOR.LOG");
    EXPECT_NE(log.find(std::string("COMMAND: ") + GetParam().logged + "\r\n"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Words, CommandLog,
                         ::testing::Values(LogCase{"run", "RUN"}, LogCase{"rpt", "REPEAT"},
                                           LogCase{"Shell", "MAKESHELL"}));

// Looks for the COMMAND: line and not for the file itself, so other log entries would not fail the
// test.
TEST(Dispatch, WithoutLogCNoRunLogIsWritten) {
    TempDir dir;
    RunResult r = runIn(dir, {"RUN", "/LOG=E"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(qortest::readFile(dir / "QOR.LOG").find("COMMAND:"), std::string::npos);
}

// The INI line defines INV as MAKESHELL INI. QORSHELL.INI is the proof that the expansion ran, and
// typing "inv" shows that the case of a user command does not matter.
TEST(Dispatch, UserCommandFromIniRunsItsExpansion) {
    TempDir dir;
    qortest::writeFile(dir / "QOR.INI", "COMMAND=INV MAKESHELL INI\n");
    RunResult r = runIn(dir, {"inv"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(dir / "QORSHELL.INI")) << r.err;
}

TEST(Dispatch, BatchOutputOpensAFileEvenForRun) {
    TempDir dir;
    RunResult r = runIn(dir, {"RUN", "/FILETYPE=BATCH"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("Created Datafile - "), std::string::npos) << r.err;
    EXPECT_TRUE(std::filesystem::exists(dir / "QORBATCH.BAT")) << r.err;
}

// The same run as in the test above with only /ASK added. RUN does not open the output later by
// itself, so neither the message nor the file may appear.
TEST(Dispatch, AskKeepsTheDispatcherFromOpeningOutput) {
    TempDir dir;
    RunResult r = runIn(dir, {"RUN", "/FILETYPE=BATCH", "/ASK"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("Created Datafile - "), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "QORBATCH.BAT"));
}

}  // namespace
