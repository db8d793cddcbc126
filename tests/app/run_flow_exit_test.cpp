// The exit path with an output file open: the file is finished, then taken back.
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using qortest::RunOptions;
using qortest::RunResult;
using qortest::TempDir;

// MAKESHELL PROGRAMS opens the programs shell; the INI that follows cannot be created (a
// folder has its name), so the run ends with a fatal message while the shell is open.
struct BrokenShellRun {
    TempDir dir;
    BrokenShellRun() { fs::create_directory(dir / "QORSHELL.INI"); }
    RunResult run(std::vector<std::string> extra = {}) const {
        std::vector<std::string> args{"MAKESHELL", "PROGRAMS", "INI"};
        // The extra options go behind the three words because the program wants options at the end
        // of the command line.
        args.insert(args.end(), extra.begin(), extra.end());
        RunOptions o;
        o.cwd = dir.path();
        o.env = {{"QORINI", "NOLAN"}};
        return qortest::runQor(args, o);
    }
    // The shell is written before the INI fails, so whether it exists after the run shows what the
    // exit path did with it.
    fs::path shell() const { return dir / "QORPROGI.DBF"; }
};

TEST(ExitPath, AbnormalEndDeletesTheFileThisRunCreated) {
    BrokenShellRun f;
    RunResult r = f.run();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE(fs::exists(f.shell()));
    const auto deleted = r.err.find("QOR: File has been deleted: ");
    // The position is the starting point of the next search, which ties the file name to the
    // notice, so the test cannot go on without it.
    ASSERT_NE(deleted, std::string::npos) << r.err;
    EXPECT_NE(r.err.find("QORPROGI.DBF\n", deleted), std::string::npos) << r.err;
    EXPECT_LT(deleted, r.err.find("QOR: End of program run.\n")) << r.err;
}

TEST(ExitPath, SavefileKeepsTheUnfinishedFile) {
    BrokenShellRun f;
    RunResult r = f.run({"/SAVEFILE"});
    // Keeping the file does not turn the failed run into a good one: the exit code is still 1.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(fs::exists(f.shell()));
    EXPECT_EQ(r.err.find("File has been deleted"), std::string::npos) << r.err;
}

TEST(ExitPath, NomsgFDropsOnlyTheDeletionNotice) {
    BrokenShellRun f;
    // F silences the notice alone. The file is still deleted and the end line still appears; the
    // next test shows E doing the reverse.
    RunResult r = f.run({"/NOMSG=F"});
    EXPECT_FALSE(fs::exists(f.shell()));
    EXPECT_EQ(r.err.find("File has been deleted"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("QOR: End of program run.\n"), std::string::npos) << r.err;
}

TEST(ExitPath, NomsgEKeepsTheDeletionNoticeButDropsTheEndLine) {
    BrokenShellRun f;
    RunResult r = f.run({"/NOMSG=E"});
    EXPECT_NE(r.err.find("File has been deleted"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("End of program run."), std::string::npos) << r.err;
}

TEST(ExitPath, AbnormalEndNeverDeletesAFileItAppendedTo) {
    BrokenShellRun f;
    {
        RunOptions o;
        o.cwd = f.dir.path();
        o.env = {{"QORINI", "NOLAN"}};
        // Without INI on the line this run succeeds and leaves a complete shell behind. The
        // failing run below then finds a file it did not create, which is the case under test.
        ASSERT_EQ(qortest::runQor({"MAKESHELL", "PROGRAMS"}, o).exitCode, 0);
    }
    // The contents are kept as well, because a file that survives but was changed by the failed
    // run must also fail the test.
    const std::string before = qortest::readFile(f.shell());
    ASSERT_FALSE(before.empty());
    RunResult r = f.run({"/APPEND"});
    EXPECT_EQ(r.exitCode, 1);
    ASSERT_TRUE(fs::exists(f.shell())) << r.err;
    EXPECT_EQ(qortest::readFile(f.shell()), before);
    EXPECT_EQ(r.err.find("File has been deleted"), std::string::npos) << r.err;
}

}  // namespace
