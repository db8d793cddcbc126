// The user break handler: BREAK=N, BREAK=Q and the question answered through the BIOS keyboard.
#include "core/break_handler.h"
#include "core/memory.h"
#include "core/option_table.h"
#include "core/run.h"
#include "platform/machine.h"
#include "support/sim_pc.h"
#include "support/test_support.h"
#include "utils_test_machine.h"

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <string>

namespace {

using namespace qor;

// A machine whose keyboard holds the given keys, then ESC.
struct KeyboardMachine : qortest::SimPc {
    // The base class is built before the member, so the profile with the keys is ready when
    // loadMachine() runs.
    explicit KeyboardMachine(const std::string& keys)
        : SimPc("[machine]\nbase = host\n[keyboard]\nkeys = " + keys + "\n", {}), machine(loadMachine()) {}
    std::unique_ptr<platform::Machine> machine;
};

struct BreakCase {
    // Without a value the option is left unset, which is not the same as an empty setting.
    std::optional<std::string> breakValue;
    std::string keys;
    bool aborts;
    int nextKey;  // what the keyboard gives after the handler: shows whether it asked
};

class UserBreak : public ::testing::TestWithParam<BreakCase> {};

TEST_P(UserBreak, ContinuesOrAbortsWithCode1) {
    const BreakCase& c = GetParam();
    KeyboardMachine pc(c.keys);
    qor::Run run(*pc.machine);
    if (c.breakValue) core::setOption(run, qor::opt::BREAK, *c.breakValue);
    if (c.aborts) {
        try {
            core::onUserBreak(run);
            // Reached only if the handler returns. The failure is recorded without an exception,
            // so the checks of the abort flag and the next key still run.
            ADD_FAILURE() << "the run should end";
        } catch (const RunExit& end) {
            EXPECT_EQ(end.code, 1);
        }
    } else {
        EXPECT_NO_THROW(core::onUserBreak(run));
    }
    // The flag must agree with the outcome: set when RunExit was thrown, clear when the run goes
    // on.
    EXPECT_EQ(run.abort, c.aborts);
    // With keys "yz", a handler that asked has used up y and leaves z, and one that did not ask
    // leaves y.
    EXPECT_EQ(run.machine.bios().readKey(), c.nextKey);
}

// Either case of Y aborts, while N and Enter let the run continue. An unrecognised BREAK value
// such as X asks as if the option were unset, and NO works like N. For Q the first key is n, which
// would decline if it were read, so the abort shows that no question was put.
INSTANTIATE_TEST_SUITE_P(
    Answers, UserBreak,
    ::testing::Values(BreakCase{std::nullopt, "yz", true, 'z'}, BreakCase{std::nullopt, "Yz", true, 'z'},
                      BreakCase{std::nullopt, "nz", false, 'z'}, BreakCase{std::nullopt, "\\rz", false, 'z'},
                      BreakCase{std::string("X"), "yz", true, 'z'}, BreakCase{std::string("N"), "yz", false, 'y'},
                      BreakCase{std::string("NO"), "yz", false, 'y'}, BreakCase{std::string("Q"), "nz", true, 'n'}));

TEST(UserBreak, ArrivesAtTheNextMachineCallOnceInstalled) {
    KeyboardMachine pc("n");
    qor::Run run(*pc.machine);
    core::setOption(run, qor::opt::BREAK, "Q");
    core::installUserBreak(run);
    // The signal itself must not end the run: raise is outside the try block, and RunExit is
    // expected only from pollBreak, the next machine call. The waiting n would refuse an abort, so
    // BREAK=Q has to act without asking.
    std::raise(SIGINT);
    try {
        run.machine.console().pollBreak();
        ADD_FAILURE() << "BREAK=Q ends the run at the break";
    } catch (const RunExit& end) {
        EXPECT_EQ(end.code, 1);
    }
    EXPECT_TRUE(run.abort);
}

TEST(UserBreak, BreakNLetsTheWorkGoOn) {
    // The waiting y would confirm an abort, so a run that goes on has not asked.
    KeyboardMachine pc("y");
    qor::Run run(*pc.machine);
    core::setOption(run, qor::opt::BREAK, "N");
    core::installUserBreak(run);
    std::raise(SIGINT);
    EXPECT_NO_THROW(run.machine.console().pollBreak());
    EXPECT_FALSE(run.abort);
}

TEST(OutOfMemoryStop, ReportsMessage82AndEndsWithCode1) {
    KeyboardMachine pc("x");
    qor::Run run(*pc.machine);
    // Capturing starts before the try block and ends after it, so the text is collected even
    // though the call leaves by an exception.
    testing::internal::CaptureStderr();
    try {
        core::outOfMemoryStop(run);
    } catch (const RunExit& end) {
        EXPECT_EQ(end.code, 1);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("QOR: ERROR 82 - Out of Memory\n"), std::string::npos) << err;
    EXPECT_TRUE(run.abort);
}

}  // namespace

namespace {

using qortest::RunOptions;
using qortest::RunResult;

// A command interpreter that sends the break to the qor that started it, so that the break
// arrives while qor waits for it: the archive step (ZIP) runs it, and the viewer step that
// follows is the next machine call, where the break is delivered.
struct BreakingInterpreter {
    qortest::TempDir dir;
    BreakingInterpreter() {
        qortest::writeFile(dir / "breaker.sh", "#!/bin/sh\nkill -INT $PPID\n");
        // The script is started as a program through COMSPEC, so its owner needs execute
        // permission on it.
        std::filesystem::permissions(dir / "breaker.sh", std::filesystem::perms::owner_all);
    }
    RunResult run(std::vector<std::string> extra) const {
        std::vector<std::string> args{"RUN", "/FILETYPE=BATCH", "/ZIP", "/VIEWER=SHOW"};
        args.insert(args.end(), extra.begin(), extra.end());
        RunOptions o;
        // Running in the temporary folder keeps files written under relative names out of the
        // source tree.
        o.cwd = dir.path();
        o.env = {{"QORINI", "NOLAN"}, {"COMSPEC", (dir / "breaker.sh").string()}};
        return qortest::runQor(args, o);
    }
};

// Expected outcome of a real qor process that gets SIGINT while its child is running.
struct DeliveredCase {
    std::vector<std::string> options;
    int exitCode;
    bool endLine;  // the run ended through the exit path
    bool asked;
};

class DeliveredBreak : public ::testing::TestWithParam<DeliveredCase> {};

TEST_P(DeliveredBreak, EndsOrContinuesTheRun) {
    BreakingInterpreter pc;
    RunResult r = pc.run(GetParam().options);
    EXPECT_EQ(r.exitCode, GetParam().exitCode) << r.err;
    EXPECT_EQ(r.err.find("QOR: End of program run.\n") != std::string::npos, GetParam().endLine) << r.err;
    // The prompt is matched with its bell and line ends, so a change to any of those control
    // characters fails the rows that expect the question.
    EXPECT_EQ(r.err.find("\a\n\n\rQOR: User break -- abort processing (Y/N)? \r") != std::string::npos,
              GetParam().asked)
        << r.err;
}

// ESC counts as no, so the run without a BREAK setting asks and still ends with 0. Under NOSIG the
// signal keeps its default action and kills the process: the code is 128 plus the signal number,
// 130 for SIGINT, and the closing line never appears.
INSTANTIATE_TEST_SUITE_P(Settings, DeliveredBreak,
                         ::testing::Values(DeliveredCase{{"/BREAK=Q"}, 1, true, false},  // abort at once
                                           DeliveredCase{{"/BREAK=N"}, 0, true, false},  // no effect
                                           DeliveredCase{{}, 0, true, true},             // asked; no keyboard gives ESC
                                           DeliveredCase{{"/NOSIG"}, 128 + SIGINT, false, false}));  // not caught

TEST(UserBreak, RefusedHandlerEndsTheRunUnlessNosig) {
    for (bool nosig : {false, true}) {
        qortest::UtilRun r;
        // Makes the simulated machine turn down the break handler, which must happen before
        // installUserBreak asks for it.
        r.machine->refuseBreakHandler = true;
        if (nosig) r.set("NOSIG");
        auto got = qortest::capture([&] { core::installUserBreak(*r.run); });
        EXPECT_EQ(got.err, nosig ? "" : "Can't set sh. Executing aborted.\n");
        // Here -1 means that the captured call returned without ending the run, as it must under
        // NOSIG.
        EXPECT_EQ(got.exitCode, nosig ? -1 : 1);
    }
}

}  // namespace
