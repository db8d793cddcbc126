// The external command runner as the inventory uses it: the virus scanner of VIR, the
// viewer and archive commands after the output file closes, DEBUG S, and the runner's codes.
#include "autorun_test_pc.h"
#include "core/command_runner.h"
#include "core/run.h"
#include "support/sim_pc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

namespace {

using namespace autoruntest;

// A PC whose PATH holds upper-case scripts (option values are upper case) that note how
// they were called in calls.log.
struct ToolPc : AutoPc {
    ToolPc() { std::filesystem::create_directories(dir / "bin"); }
    void script(const std::filesystem::path& path, const std::string& body) const {
        writeFile(path, "#!/bin/sh\n" + body + "\n");
        ::chmod(path.c_str(), 0755);
    }
    void tool(const std::string& name, const std::string& body = "") const {
        script(dir / "bin" / name, "echo " + name + " \"$@\" >> '" + log().string() + "'\n" + body);
    }
    std::filesystem::path log() const { return dir / "calls.log"; }
    std::string calls() const { return std::filesystem::exists(log()) ? readFile(log()) : ""; }
    RunResult qorWithTools(std::vector<std::string> args) const {
        return qor(args, {{"PATH", (dir / "bin").string() + ":/usr/bin:/bin"}});
    }
};

TEST(VirusScan, RunsTheCommandOncePerStatusAndNeverWithoutIt) {
    ToolPc pc;
    pc.tool("VSCAN");
    // A command line with blanks comes from QOR.INI: the command line splits at blanks.
    writeFile(pc.dir / "c/QOR.INI", "VIRUSCMD=VSCAN /ALL\r\n");
    RunResult r = pc.qorWithTools({"STATUS", "/QUICKSTATUS", "/DEBUG=S"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(pc.calls(), "VSCAN /ALL\n");
    EXPECT_NE(r.err.find(" >> DOS command: VSCAN /ALL\n"), std::string::npos) << r.err;
    std::filesystem::remove(pc.dir / "c/QOR.INI");
    r = pc.qorWithTools({"STATUS", "VIR", "U", "VIR", "/VIRUSCMD=VSCAN"});
    EXPECT_EQ(pc.calls(), "VSCAN /ALL\nVSCAN\n");
    r = pc.qorWithTools({"STATUS", "/QUICKSTATUS"});
    EXPECT_EQ(pc.calls(), "VSCAN /ALL\nVSCAN\n");
    r = pc.qorWithTools({"STATUS", "/QUICKSTATUS", "/VIRUSCMD=VSCAN", "/NOSTATUS=VIR"});
    EXPECT_EQ(pc.calls(), "VSCAN /ALL\nVSCAN\n");
    EXPECT_EQ(r.err.find("DOS command"), std::string::npos);
    // AUTO runs STATUS and so the scanner too.
    EXPECT_TRUE(pc.qorWithTools({"AUTO", "/QUICKSTATUS", "/VIRUSCMD=VSCAN"}).out.find("MAIN INFORMATION") !=
                std::string::npos);
    EXPECT_EQ(pc.calls(), "VSCAN /ALL\nVSCAN\nVSCAN\n");
}

TEST(VirusScan, AMissingScannerIsReportedByTheInterpreterAndStatusGoesOn) {
    ToolPc pc;
    RunResult r = pc.qorWithTools({"STATUS", "/QUICKSTATUS", "/VIRUSCMD=NOSUCHSCANNER"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("NOSUCHSCANNER"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("not found"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("CMOS INFORMATION"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("End of program run."), std::string::npos) << r.err;
}

TEST(VirusScan, WithoutAValueTheInputDirectorysScannerCoversTheFixedLocalDrives) {
    ToolPc pc;
    pc.equipment = "4403";  // one floppy: the local drives are A, C and D
    std::filesystem::create_directories(pc.dir / "c/QOR");
    pc.script(pc.dir / "c/QOR/SCAN.EXE", "echo \"SCAN $*\" >> '" + pc.log().string() + "'");
    RunResult r = pc.qorWithTools({"STATUS", "VIR", "/VIRUSCMD", "/INDIR=C:\\QOR", "/DEBUG=S"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(pc.calls(), "SCAN C: D: /NOEXPIRE /NOPAUSE /REPORT QORVIRUS.RPT /NOBREAK\n");
    const std::string program = "'" + (pc.dir / "c/QOR/SCAN.EXE").string() + "'";
    EXPECT_NE(r.err.find(" >> DOS command: " + program + " C: D:  /NOEXPIRE"), std::string::npos) << r.err;
    // Neither a value nor INDIR: nothing to run.
    r = pc.qorWithTools({"STATUS", "VIR", "/VIRUSCMD", "/DEBUG=S"});
    EXPECT_EQ(r.err.find("DOS command"), std::string::npos) << r.err;
}

TEST(PostOutput, ViewerAndArchiveSeeTheClosedFileUnderItsHostPath) {
    ToolPc pc;
    // Each tool notes its arguments and the size of the file it was given.
    pc.tool("VIEWIT", "wc -c < \"$1\" >> '" + pc.log().string() + "'");
    pc.tool("ARCIT");
    writeFile(pc.dir / "c/QOR.INI", "ZIP=ARCIT -A\r\n");
    RunResult r = pc.qorWithTools({"STATUS", "MAI", "/FILETYPE=ASCII", "/VIEWER=VIEWIT", "/DEBUG=S"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string file = (pc.dir / "c/QORINV.ASC").string();
    const auto size = std::filesystem::file_size(file);
    EXPECT_EQ(pc.calls(), "ARCIT -A " + file + "\nVIEWIT " + file + "\n" + std::to_string(size) + "\n");
    EXPECT_NE(r.err.find(" >> DOS command: VIEWIT '" + file + "'\n"), std::string::npos) << r.err;
}

// A run that ends before its output is finished deletes the file or takes it back: no
// archive or viewer command sees it, not even one that SAVEFILE keeps half written. A run
// stopped by RECSLIMIT has finished its file, which both commands then see.
TEST(PostOutput, NeitherRunsOnTheFileOfAnAbnormalEnd) {
    struct Case {
        const char* name;
        std::vector<std::string> options;
        bool fileBefore;  // QORINV.ASC holds an earlier run's lines
        bool commandsRun;
    };
    const Case cases[] = {
        {"created, then deleted", {"XYZ", "/ONERROR=Q"}, false, false},
        {"appended, then taken back", {"XYZ", "/ONERROR=Q", "/APPEND"}, true, false},
        {"kept by SAVEFILE", {"XYZ", "/ONERROR=Q", "/SAVEFILE"}, false, false},
        {"ended by RECSLIMIT", {"/RECSLIMIT=3"}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolPc pc;
        pc.tool("VIEWIT");
        pc.tool("ARCIT");
        const std::filesystem::path file = pc.dir / "c/QORINV.ASC";
        const std::string earlier = "\"EARLIER\",\"RUN\"\r\n";
        if (c.fileBefore) writeFile(file, earlier);
        writeFile(pc.dir / "c/QOR.INI", "ZIP=ARCIT\r\n");
        std::vector<std::string> args{"STATUS", "MAI", "/FILETYPE=ASCII", "/VIEWER=VIEWIT"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const RunResult r = pc.qorWithTools(args);
        EXPECT_EQ(r.exitCode, 1) << r.err;
        const std::string host = file.string();
        EXPECT_EQ(pc.calls(), c.commandsRun ? "ARCIT " + host + "\nVIEWIT " + host + "\n" : "") << r.err;
        if (c.fileBefore) {
            EXPECT_EQ(readFile(file), earlier);
        }
    }
}

struct RunnerPc : qortest::SimPc {
    RunnerPc() : SimPc("[machine]\nbase = bare\n[drives]\nC = c\n"), machine(loadMachine()) {
        run = std::make_unique<qor::Run>(*machine);
        run->options.clearSwitches();
    }
    qor::core::RunnerResult runWith(const char* comspec, const std::string& line) {
        if (comspec)
            ::setenv("COMSPEC", comspec, 1);
        else
            ::unsetenv("COMSPEC");
        const auto result = qor::core::runExternalCommand(*run, line);
        ::unsetenv("COMSPEC");
        return result;
    }
    std::unique_ptr<qor::platform::Machine> machine;
    std::unique_ptr<qor::Run> run;
};

TEST(CommandRunner, CodesTellAMissingOrUnstartableInterpreterFromACommandThatRan) {
    using qor::core::RunnerResult;
    RunnerPc pc;
    writeFile(pc.dir / "plain.txt", "not a program\n");
    ::chmod((pc.dir / "plain.txt").c_str(), 0644);
    const std::string missing = (pc.dir / "nosuch-shell").string();
    const std::string plain = (pc.dir / "plain.txt").string();
    EXPECT_EQ(pc.runWith(nullptr, "exit 3"), RunnerResult::Ran);  // the child's own code is not ours
    EXPECT_EQ(pc.runWith("/bin/sh", "true"), RunnerResult::Ran);
    EXPECT_EQ(pc.runWith(missing.c_str(), "true"), RunnerResult::NoInterpreter);
    EXPECT_EQ(pc.runWith(plain.c_str(), "true"), RunnerResult::NotStarted);
}

}  // namespace
