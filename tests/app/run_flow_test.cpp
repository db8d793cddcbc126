// The run flow as a user sees it: banners, the early ends, the exit path and its messages.
#include "support/sim_pc.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using qortest::RunOptions;
using qortest::runQor;
using qortest::RunResult;
using qortest::TempDir;

// Runs the program and judges it by its exit code, standard error and standard output. Folder
// gives a test its own working directory and a base environment, while a simulated PC takes its
// place where drives or the DOS version matter. A check that rfind(text, 0) is 0 asks whether the
// output starts with that text, and compared find positions prove the order in which messages
// appeared.
const std::string title = "\nNETWORK INVENTORY (QOR) 1.70B\n\n";
const std::string endLine = "QOR: End of program run.\n";

struct Folder {
    TempDir dir;
    // Built anew on each call, so variables one run adds do not reach the next run in the same
    // folder.
    RunOptions options() const {
        RunOptions o;
        o.cwd = dir.path();
        o.env = {{"QORINI", "NOLAN"}};
        return o;
    }
    RunResult run(const std::vector<std::string>& args) const { return runQor(args, options()); }
    RunResult run(const std::vector<std::string>& args, std::map<std::string, std::string> env) const {
        RunOptions o = options();
        // Given variables are laid over the base ones: a QORINI here would replace NOLAN, other
        // names are added beside it.
        for (auto& [k, v] : env) o.env[k] = v;
        return runQor(args, o);
    }
};

// The search resumes one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(RunFlow, NoArgumentShowsBannerEmptyLineAndMessage8) {
    Folder f;
    RunResult r = f.run({});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.rfind(title, 0), 0u) << r.err;
    EXPECT_NE(r.err.find("QOR: ERROR 8 - No command was entered on the command line\n"), std::string::npos) << r.err;
    // Standard output gets the title as well, followed by one more empty line.
    EXPECT_EQ(r.out.rfind(title + "\n", 0), 0u) << r.out;
}

TEST(RunFlow, OptionBeforeCommandWordEndsWithMessage77AndCode0) {
    Folder f;
    RunResult r = f.run({"/QUIET", "STATUS"});
    // The line is refused and no command runs, yet the code is 0, unlike the 1 of a missing or
    // unknown command.
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("QOR: ERROR 77 - Options must be at the end of the command line\n"), std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("STATUS"), std::string::npos) << "nothing ran: " << r.err;
}

TEST(RunFlow, OutOfRangeValueReportsMessage27AndTheRunGoesOn) {
    Folder f;
    // 0 is just below the range of 1 to 1000. The bad value is reported, but RUN still ends
    // normally with code 0.
    RunResult r = f.run({"RUN", "/AUTODAYS=0"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The blank before the line end belongs to the message.
    EXPECT_NE(r.err.find("QOR: ERROR 27 - Value for the 'AUTODAYS' option is out of range \n"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find(endLine), std::string::npos) << r.err;
}

TEST(RunFlow, LockedOptionWithOnErrorEEndsWithItsNumber) {
    Folder f;
    // OVERRIDE names the option to lock and the next line sets it, so the /OUTDIR on the command
    // line is an attempt to change a locked value.
    qortest::writeFile(f.dir / "QOR.INI", "OVERRIDE=OUTDIR\nOUTDIR=C:\\\n");
    RunResult r = f.run({"RUN", "/ONERROR=E", "/OUTDIR=C:\\TMP"});
    // The exit code is the number of the error that caused the end, 63, not the 95 of the abort
    // message printed after it.
    EXPECT_EQ(r.exitCode, 63) << r.err;
    const auto locked = r.err.find("QOR: ERROR 63 - Option is locked from being overridden: OUTDIR\n");
    const auto aborted = r.err.find("QOR: ERROR 95 - Execution aborted\n");
    ASSERT_NE(locked, std::string::npos) << r.err;
    ASSERT_NE(aborted, std::string::npos) << r.err;
    EXPECT_LT(locked, aborted);
}

TEST(RunFlow, NormalEndSaysEndOfProgramRunOnce) {
    Folder f;
    RunResult r = f.run({"RUN"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Counted rather than just found, since an exit path taken twice would print the line twice.
    EXPECT_EQ(occurrences(r.err, endLine), 1u) << r.err;
    EXPECT_EQ(r.err.rfind(title, 0), 0u) << r.err;
}

TEST(RunFlow, UnknownCommandEndsWithMessage11) {
    Folder f;
    RunResult r = f.run({"NOSUCHCMD"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("QOR: ERROR 11 - Invalid command entered on the command line\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(endLine), std::string::npos) << "every end goes through the exit path: " << r.err;
}

TEST(RunFlow, AutoShowsTheBannerOnlyFromItsCommandAndNoEndLine) {
    // A simulated PC, so that the autorun's state file lands in the test's folder.
    const qortest::SimPc pc("[machine]\nbase = bare\n[drives]\nC = c\n");
    RunResult r = pc.qor({"auto", "/BANNER=SITE", "/NOSUCH"}, {{"QORINI", "NOLAN"}});
    // The option error comes from the start-up, the banner only later from AUTO itself.
    const auto optionError = r.err.find("'NOSUCH' is an invalid option");
    ASSERT_NE(optionError, std::string::npos) << r.err;
    for (const char* banner : {"NETWORK INVENTORY", "SITE"}) {
        // This finds the first occurrence, so a banner shown at start-up would lie before the
        // option error and fail the comparison, even if AUTO showed it again later.
        const auto at = r.err.find(banner);
        EXPECT_NE(at, std::string::npos) << r.err;
        EXPECT_GT(at, optionError) << r.err;
    }
    EXPECT_EQ(r.err.find("End of program run."), std::string::npos) << r.err;
}

TEST(RunFlow, QorHelloReplacesBothBannersAndIsNeverCopied) {
    Folder f;
    RunResult r = f.run({"RUN", "/BANNER=SITE"}, {{"QORHELLO", "Good morning"}});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.rfind("\nGood morning\n", 0), 0u) << r.err;
    EXPECT_EQ(r.err.find("NETWORK INVENTORY"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("SITE"), std::string::npos) << r.err;
    // The ordinary title is copied to redirected output; the greeting that replaces it is not.
    EXPECT_EQ(r.out.find("Good morning"), std::string::npos) << r.out;
}

struct BannerCase {
    std::vector<std::string> args;
    std::string shown;
};

class SecondBanner : public ::testing::TestWithParam<BannerCase> {};

TEST_P(SecondBanner, ShowsBannerValueWithBlanksForTheSpaceCharacter) {
    Folder f;
    RunResult r = f.run(GetParam().args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // With no banner value the expected text is empty, and the title must still be followed by two
    // further line ends.
    EXPECT_EQ(r.err.rfind(title + GetParam().shown + "\n\n", 0), 0u) << r.err;
}

// The underscore stands for a blank by default, and the value is shown in capitals: main_site
// becomes MAIN SITE. Once /SPACECHAR names the plus sign, only that is replaced, so MAIN+SITE_2
// keeps its underscore.
INSTANTIATE_TEST_SUITE_P(Values, SecondBanner,
                         ::testing::Values(BannerCase{{"RUN", "/BANNER=main_site"}, "MAIN SITE"},
                                           BannerCase{{"RUN", "/SPACECHAR=+", "/BANNER=MAIN+SITE_2"}, "MAIN SITE_2"},
                                           BannerCase{{"RUN"}, ""}));

// The command line text holds 299 characters (each argument followed by a blank); a longer
// line is refused whole, so nothing of it runs.
TEST(RunFlow, CommandLinePast299CharactersIsRefused) {
    struct Case {
        std::size_t fileLength;  // "RUN " + file + " " is fileLength + 5 characters
        int exitCode;
        bool refused;
    };
    // Both sides of the limit: 294 + 5 = 299 characters still fit, 295 + 5 = 300 do not, and 5000
    // is far past it.
    for (const Case c : {Case{294, 0, false}, Case{295, 1, true}, Case{5000, 1, true}}) {
        Folder f;
        RunResult r = f.run({"RUN", std::string(c.fileLength, 'x')});
        EXPECT_EQ(r.exitCode, c.exitCode) << c.fileLength;
        const auto refusedAt = r.err.find("QOR: ERROR 62 - Buffer not large enough (COMMAND LINE)\n");
        EXPECT_EQ(refusedAt != std::string::npos, c.refused) << r.err;
        if (!c.refused) continue;
        // The search starts at message 62, so message 11 counts only when it follows the refusal.
        EXPECT_NE(r.err.find("QOR: ERROR 11 - Invalid command entered on the command line\n", refusedAt),
                  std::string::npos)
            << r.err;
    }
}

// The command word is the program's own copy: DEBUG M traces it. The run already holds its
// copy of the DEBUG value "M". A MEMSIZE that reads as no number (0X3 is 0) shows nothing.
TEST(RunFlow, CommandWordCopyIsCountedByTheMemoryAccounting) {
    Folder f;
    RunResult r = f.run({"RUN", "/DEBUG=M"});
    EXPECT_NE(r.err.find(" >>  Memstrdup:  3 4\n"), std::string::npos) << r.err;
    r = f.run({"RUN", "/MEMSIZE=0X3"});
    EXPECT_EQ(r.err.find("Memory alloc"), std::string::npos) << r.err;
}

TEST(RunFlow, RedirectedOutputReceivesTheFirstBannerOnce) {
    Folder f;
    RunResult r = f.run({"RUN", "/BANNER=SECOND_ONE"});
    EXPECT_EQ(r.out.rfind(title, 0), 0u) << r.out;
    EXPECT_EQ(occurrences(r.out, "NETWORK INVENTORY"), 1u) << r.out;
    // The second banner stays off standard output. It is looked for with a blank because the
    // underscore in the value is shown as one.
    EXPECT_EQ(r.out.find("SECOND ONE"), std::string::npos) << r.out;
}

TEST(RunFlow, QuietWithCheckShowsNoBanner) {
    Folder f;
    // QUIET is given both as an option and through QOROPT. It removes the banner but not the
    // errors: message 11 must still come through.
    RunResult r = f.run({"CHECK", "/QUIET"}, {{"QOROPT", "QUIET"}});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.find("NETWORK INVENTORY"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("QOR: ERROR 11 - "), std::string::npos) << r.err;
}

TEST(RunFlow, NomsgEDropsTheEndLine) {
    Folder f;
    RunResult r = f.run({"RUN", "/NOMSG=E"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("End of program run."), std::string::npos) << r.err;
}

TEST(RunFlow, RingbellSoundsOnceAtExitUnlessSilenced) {
    Folder f;
    RunResult ringing = f.run({"RUN", "/RINGBELL"});
    // The bell is the BEL character on standard error, so it can be counted like any other text.
    EXPECT_EQ(occurrences(ringing.err, "\a"), 1u) << ringing.err;
    // With both options given, /SILENCEBELL wins.
    RunResult silent = f.run({"RUN", "/RINGBELL", "/SILENCEBELL"});
    EXPECT_EQ(occurrences(silent.err, "\a"), 0u) << silent.err;
}

}  // namespace

namespace {

// One DOS version with the line that must appear in the report and the line from the other startup
// file, which must not.
struct StartupCase {
    const char* dosVersion;
    const char* shown;
    const char* notShown;
};

class StartupFile : public ::testing::TestWithParam<StartupCase> {};

// An OS/2 DOS box (version 10 and up) starts from STARTUP.CMD, DOS from AUTOEXEC.BAT.
TEST_P(StartupFile, ComesFromTheDosVersion) {
    qortest::SimPc pc(std::string("[machine]\nbase = bare\n[dos]\nversion = ") + GetParam().dosVersion +
                      "\n[drives]\nC = c\n");
    // Both startup files are on the disk in each case, so the DOS version alone decides which one
    // is reported.
    qortest::writeFile(pc.host("c/STARTUP.CMD"), "SET OS2START=1\r\n");
    qortest::writeFile(pc.host("c/AUTOEXEC.BAT"), "SET DOSSTART=1\r\n");
    qortest::writeFile(pc.host("c/CONFIG.SYS"), "FILES=30\r\n");
    RunResult r = pc.qor({"STATUS", "TXT"}, {{"QORINI", "NONE"}});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find(GetParam().shown), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(GetParam().notShown), std::string::npos) << r.out;
    // CONFIG.SYS is reported under either version.
    EXPECT_NE(r.out.find("FILES=30"), std::string::npos) << r.out;
}

// 10.30 is past the limit of 10 and takes STARTUP.CMD; 6.20 is below it and takes AUTOEXEC.BAT.
INSTANTIATE_TEST_SUITE_P(Versions, StartupFile,
                         ::testing::Values(StartupCase{"10.30", "SET OS2START=1", "SET DOSSTART=1"},
                                           StartupCase{"6.20", "SET DOSSTART=1", "SET OS2START=1"}));

}  // namespace
