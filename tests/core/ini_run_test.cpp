// The option sources seen from outside: qor run on a simulated PC with INI files on a
// server drive and in the current directory, the QOR variable and the command line.
#include "support/sim_pc.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using qortest::RunOptions;
using qortest::runQor;
using qortest::TempDir;
using qortest::writeFile;

// Runs the qor program on a simulated PC and judges it by its exit code and by the text on
// standard output and standard error. A test builds a Site, writes INI files into the host folders
// behind drives C and F, and adds environment variables to the options. It then hands those
// options and the arguments to runQor. All of this must be in place before runQor is called, since
// the result holds only what that one run printed. Expected texts of several lines are matched as
// one piece, so they fix the order of the lines too.
struct Site : qortest::SimPc {
    explicit Site(const std::string& dosVersion = "6.20")
        : SimPc("[machine]\nbase = bare\n[dos]\nversion = " + dosVersion +
                    "\ncurrent = C:\\\n[drives]\nC = c\nF = f, remote\n",
                {"c", "f/QOR"}) {}
    // Members are initialised after the base class, so runOptions() already works on the finished
    // PC here.
    RunOptions options = runOptions();
};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(OptionSources, ServerFileThenLocalFileThenQorThenCommandLine) {
    Site site;
    // OVERRIDE locks OUTDIR against later sources, yet the assignment that follows in this same
    // file is still taken.
    writeFile(site.dir / "f/QOR/QOR.INI", "; site settings\r\nOVERRIDE=OUTDIR\r\nOUTDIR=F:\\INV\r\n");
    // This file mixes a section line, blanks around the equals sign, lower case and a last line
    // without a line end. The expected output shows names and values trimmed and in upper case.
    writeFile(site.dir / "c/QOR.INI", "[LOCAL]\r\noutdir = c:\\local\r\nhdrl=9");
    site.options.env["QORSI2"] = "1";
    site.options.env["QOR"] = "/NOSUCH1";
    const auto result = runQor({"run", "/nosuch2", "/outdir=c:\\"}, site.options);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(contains(result.out,
                         "-- Processing file: F:\\QOR\\QOR.INI\n"
                         "    Option: OVERRIDE  Value: OUTDIR\n"
                         "    Option: OUTDIR  Value: F:\\INV\n"
                         "-- Processing file: C:\\QOR.INI\n"
                         "    Option: OUTDIR  Value: C:\\LOCAL\n"
                         "QOR: ERROR 63 - Option is locked from being overridden: OUTDIR\n"  // copied
                         "    Option: HDRL  Value: 9\n"))
        << result.out;
    // The order shows the sources in turn: two errors from the local file, one from the QOR
    // variable, two from the command line.
    EXPECT_TRUE(contains(result.err,
                         "QOR: ERROR 63 - Option is locked from being overridden: OUTDIR\n"
                         "QOR: ERROR 27 - Value for the 'HDRL' option is out of range \n"
                         "QOR: ERROR 17 - 'NOSUCH1' is an invalid option \n"
                         "QOR: ERROR 17 - 'NOSUCH2' is an invalid option \n"
                         "QOR: ERROR 63 - Option is locked from being overridden: OUTDIR\n"))
        << result.err;
}

TEST(OptionSources, QorIniNoneReadsNoFile) {
    Site site;
    // If this file were read, its unknown option would be reported by name, so the missing name in
    // the error text proves that it was skipped.
    writeFile(site.dir / "c/QOR.INI", "NOSUCH\n");
    site.options.env["QORINI"] = "none";
    site.options.env["INIS"] = "1";
    const auto result = runQor({"run"}, site.options);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_FALSE(contains(result.out, "-------->"));
    EXPECT_FALSE(contains(result.err, "NOSUCH"));
}

TEST(OptionSources, TwentyOneFileArgumentsEndTheRun) {
    Site site;
    std::vector<std::string> args{"files"};
    // The loop gives F0 to F20, which is 21 names after the command word.
    for (int i = 0; i < 21; ++i) args.push_back("F" + std::to_string(i));
    const auto result = runQor(args, site.options);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(contains(result.err, "QOR: ERROR 5 - Too many command line options/commands entered\n")) << result.err;
}

TEST(OptionSources, MoveMeIsRefusedInAnOs2Box) {
    // An OS/2 DOS box reports a DOS version of 10 or above, so this version alone makes the PC
    // look like OS/2.
    Site site("10.30");
    const auto result = runQor({"run", "/mm"}, site.options);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(contains(result.err, "QOR: ERROR 24 - The 'MOVEME' option is incompatible with OS/2\n")) << result.err;
}

TEST(OptionSources, ParadoxIsRefusedAndNothingIsWritten) {
    Site site;
    const auto result = runQor({"run", "/paradox"}, site.options);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(contains(result.err, "QOR: ERROR 17 - 'PARADOX' is an invalid option for FILETYPE\n")) << result.err;
    // The exit code is 0 despite the refusal, so the missing count of added records is what shows
    // that none were written.
    EXPECT_FALSE(contains(result.err, "records added"));
}

TEST(OptionSources, LongLinesNeverStopTheRun) {
    Site site;
    // The INI line has 7 + 400 = 407 characters. It is filled with b and the command line value
    // with w, so the message tells which one was refused.
    writeFile(site.dir / "c/QOR.INI", "BANNER=" + std::string(400, 'b') + "\r\nTOTALS");
    // A value past 99 characters and an over-long name, within the 299 characters of the line.
    const auto result = runQor({"run", "/banner=" + std::string(200, 'w'), "/" + std::string(80, 'x')}, site.options);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(
        contains(result.err, "QOR: ERROR 59 - The following text is too long to process: 'BANNER=BBBBBBBBBBBBB'\n"))
        << result.err;
    // Only the start of the name is compared, which leaves open how much of the 80 characters is
    // shown.
    EXPECT_TRUE(contains(result.err, "QOR: ERROR 17 - 'XXXXXXXX")) << result.err;
    EXPECT_TRUE(contains(result.err, "QOR: End of program run.\n"));
}

}  // namespace
