// INI files and the option variables of the environment: line syntax, the files that are
// read and in which order, the processing display, and damaged files.
#include "core/command_line.h"
#include "core/ini_files.h"
#include "core/option_table.h"
#include "option_test_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using qor::core::applyQorOpt;
using qor::core::applyQorVariable;
using qor::core::applyShowIniPresets;
using qor::core::optionGiven;
using qor::core::optionValue;
using qor::core::parseIniLine;
using qor::core::processIniFile;
using qor::core::readIniFiles;
using qortest::OptionRun;
using qortest::stderrOf;
using qortest::stdoutOf;
using qortest::writeFile;

struct LineCase {
    std::string line;
    bool ok;
    std::string name, value;
    std::string messages;
};

TEST(ParseIniLine, NamesValuesCommentsAndLimits) {
    const std::string tooLong = "QOR: ERROR 59 - The following text is too long to process: '";
    const LineCase cases[] = {
        {"outdir = f:\\inv", true, "OUTDIR", "F:\\INV", ""},
        {"OUTDIR:F:\\INV", true, "OUTDIR", "F:\\INV", ""},
        {"A:B=C", true, "A:B", "C", ""},
        {"QUIET", true, "QUIET", "", ""},
        {"REM SETTINGS", true, "REM SETTINGS", "", ""},
        {"REM X=1", true, "", "", ""},
        {"REM=1", true, "REM", "1", ""},
        {"=X", true, "", "", ""},
        {"; remark", true, "", "", ""},
        {"command = inv status /nohw", true, "COMMAND", "INV STATUS /NOHW", ""},
        {"outdir^=c:\\", true, "OUTDIR^", "C:\\", ""},
        {std::string(98, 'N'), true, std::string(98, 'N'), "", ""},
        {std::string(99, 'N'), false, "", "", tooLong + std::string(20, 'N') + "'\n"},
        {std::string(99, 'N') + "=1", true, std::string(99, 'N'), "1", ""},
        {std::string(100, 'N') + "=1", false, "", "", tooLong + std::string(20, 'N') + "'\n"},
        {"BANNER=" + std::string(98, 'v'), true, "BANNER", std::string(98, 'V'), ""},
        {"BANNER=" + std::string(99, 'v'), false, "", "", tooLong + "BANNER=VVVVVVVVVVVVV'\n"},
        {std::string(300, 'x'), false, "", "", tooLong + std::string(20, 'x') + "'\n"},
    };
    OptionRun fixture;
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.line);
        std::string name = "junk", value = "junk";
        bool ok = false;
        EXPECT_EQ(stderrOf([&] { ok = parseIniLine(*fixture.run, c.line, name, value); }), c.messages);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(value, c.value);
    }
}

TEST(ProcessIniFile, LinesOfAFileSetOptions) {
    OptionRun fixture;
    qor::Run& run = *fixture.run;
    writeFile(fixture.host("c", "SITE.INI"),
              "[SETTINGS]\r\n"
              "; a comment\r\n"
              "  outdir = f:\\inv ; where the records go\r\n"
              "\r\n"
              "   \t \r\n"
              "REM X=1\r\n"
              "REM SETTINGS\r\n"
              "= nothing\r\n"
              "COMMAND=INV STATUS /NOHW\r\n"
              "hdrl=2\r\n"
              "Totals");  // the last line has no line feed
    const std::string err = stderrOf([&] { EXPECT_TRUE(processIniFile(run, "C:\\SITE.INI")); });
    EXPECT_EQ(err, "QOR: ERROR 17 - 'REM SETTINGS' is an invalid option \n");
    EXPECT_EQ(optionValue(run, "OUTDIR"), "F:\\INV");
    EXPECT_EQ(optionValue(run, "HDRLEVEL"), "2");
    EXPECT_TRUE(optionGiven(run, qor::opt::TOTALS));
    ASSERT_NE(qor::core::findUserCommand(run, "INV"), nullptr);
    EXPECT_EQ(*qor::core::findUserCommand(run, "INV")->expansion, "STATUS /NOHW");
}

TEST(ProcessIniFile, DamagedFilesNeverStopTheRead) {
    OptionRun fixture;
    qor::Run& run = *fixture.run;
    std::string content = "OUTDIR=" + std::string(310, 'a') + "\n";  // read in pieces of 299
    content += std::string("\x01\x02\xff\xfe=\x80\n", 7);
    content += std::string("BANNER=X\0Y\n", 11);
    content += "NOHW\n";
    writeFile(fixture.host("c", "BAD.INI"), content);
    const std::string err = stderrOf([&] { EXPECT_TRUE(processIniFile(run, "C:\\BAD.INI")); });
    const std::string tooLong = "QOR: ERROR 59 - The following text is too long to process: '";
    EXPECT_EQ(err.substr(0, err.find('\n') + 1), tooLong + "OUTDIR=AAAAAAAAAAAAA'\n");
    EXPECT_NE(err.find("QOR: ERROR 17 - '\x01\x02\xff\xfe' is an invalid option \n"), std::string::npos);
    EXPECT_FALSE(optionGiven(run, qor::opt::OUTDIR));
    EXPECT_EQ(optionValue(run, "BANNER"), "X");  // a NUL byte ends the line's text
    EXPECT_TRUE(optionGiven(run, qor::opt::NOHW));
}

TEST(ProcessIniFile, TheFileEndsAtACtrlZ) {
    OptionRun fixture;
    qor::Run& run = *fixture.run;
    writeFile(fixture.host("c", "SITE.INI"), "hdrl=2\r\nNOHW\r\n\x1aGARBAGE\r\nTOTALS\r\n");
    const std::string err = stderrOf([&] { EXPECT_TRUE(processIniFile(run, "C:\\SITE.INI")); });
    EXPECT_EQ(err, "");
    EXPECT_EQ(optionValue(run, "HDRLEVEL"), "2");
    EXPECT_TRUE(optionGiven(run, qor::opt::NOHW));
    EXPECT_FALSE(optionGiven(run, qor::opt::TOTALS));
}

TEST(ProcessIniFile, FilesThatCannotBeOpenedAreSkippedSilently) {
    OptionRun fixture;
    std::filesystem::create_directories(fixture.host("c", "DIR.INI"));
    EXPECT_EQ(stderrOf([&] {
                  EXPECT_FALSE(processIniFile(*fixture.run, "C:\\NONE.INI"));
                  EXPECT_FALSE(processIniFile(*fixture.run, "C:\\DIR.INI"));
                  EXPECT_FALSE(processIniFile(*fixture.run, "Q:\\QOR.INI"));
              }),
              "");
}

TEST(ProcessIniFile, AReadErrorIsReportedAndKeepsWhatWasRead) {
    OptionRun fixture;
    // A file that opens but fails at its first read: this process's memory at address 0.
    std::filesystem::create_symlink("/proc/self/mem", fixture.host("c", "MEM.INI"));
    bool processed = false;
    const std::string err = stderrOf([&] { processed = processIniFile(*fixture.run, "C:\\MEM.INI"); });
    EXPECT_EQ(err, "QOR: ERROR 19 - Error reading file 'C:\\MEM.INI'\n");
    EXPECT_TRUE(processed);
}

TEST(ProcessIniFile, ShowIniAndInisDisplayTheProcessing) {
    OptionRun fixture;
    qor::Run& run = *fixture.run;
    writeFile(fixture.host("c", "SITE.INI"), "OUTDIR=F:\\INV\nSHOWINI\n");
    fixture.setEnv("INIS", "1");
    fixture.setEnv("QORSI2", "1");
    applyShowIniPresets(run);
    std::string out = stdoutOf([&] {
        processIniFile(run, "C:\\SITE.INI");
        processIniFile(run, "C:\\MISSING.INI");
    });
    EXPECT_EQ(out,
              " --------> C:\\SITE.INI\n"
              "-- Processing file: C:\\SITE.INI\n"
              "    Option: OUTDIR  Value: F:\\INV\n"
              "    Option: SHOWINI  Value: \n"
              " --------> C:\\MISSING.INI\n");
    // SHOWINI without a value: the summary display from now on.
    out = stdoutOf([&] { processIniFile(run, "C:\\SITE.INI"); });
    EXPECT_EQ(out, " --------> C:\\SITE.INI\n-- Processing file: C:\\SITE.INI\n");
}

TEST(ProcessIniFile, DebugOTracesTheOpen) {
    OptionRun fixture;
    qor::Run& run = *fixture.run;
    writeFile(fixture.host("c", "SITE.INI"), "NOHW\n");
    ASSERT_TRUE(qor::core::setOption(run, qor::opt::DEBUG, "O"));
    run.options.copySetFlagsToSwitches();
    const std::string err = stderrOf([&] { processIniFile(run, "C:\\SITE.INI"); });
    EXPECT_EQ(err,
              " >> Opening file C:\\SITE.INI for readshared 1 at opt/200\n"
              " >> Opening file C:\\SITE.INI for readshared 2 at opt/200\n");
}

TEST(ShowIniPresets, QorSi1WinsOverQorSi2) {
    {
        OptionRun fixture;
        fixture.setEnv("QORSI1", "1");
        fixture.setEnv("QORSI2", "1");
        applyShowIniPresets(*fixture.run);
        EXPECT_TRUE(optionGiven(*fixture.run, qor::opt::SHOWINI));
        EXPECT_EQ(optionValue(*fixture.run, "SHOWINI"), "");
    }
    {
        OptionRun fixture;
        fixture.setEnv("QORSI2", "");
        applyShowIniPresets(*fixture.run);
        EXPECT_EQ(optionValue(*fixture.run, "SHOWINI"), "d");
    }
    OptionRun fixture;
    applyShowIniPresets(*fixture.run);
    EXPECT_FALSE(optionGiven(*fixture.run, qor::opt::SHOWINI));
}

struct SearchCase {
    const char* qorIni;  // nullptr: not set
    const char* outdir;  // the value that wins
    const char* banner;  // set only by the site file of <C:\SITE\A.INI
};

TEST(ReadIniFiles, QorIniChoosesTheFiles) {
    const SearchCase cases[] = {
        {nullptr, "LOCAL", ""},
        {"NONE", "", ""},
        {"none", "", ""},
        {"NOLAN", "LOCAL", ""},
        {"<C:\\SITE\\A.INI", "LOCAL", "SITE"},
        {"<", "LOCAL", ""},
        {"<C:\\NOFILE.INI", "LOCAL", ""},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.qorIni ? c.qorIni : "unset");
        OptionRun fixture;
        std::filesystem::create_directories(fixture.host("f", "QOR"));
        std::filesystem::create_directories(fixture.host("c", "SITE"));
        writeFile(fixture.host("f", "QOR/QOR.INI"), "OUTDIR=REMOTE\nNOHW\n");
        writeFile(fixture.host("c", "QOR.INI"), "OUTDIR=LOCAL\n");
        writeFile(fixture.host("c", "SITE/A.INI"), "BANNER=SITE\nOUTDIR=SITE\n");
        if (c.qorIni) fixture.setEnv("QORINI", c.qorIni);
        EXPECT_EQ(stderrOf([&] { readIniFiles(*fixture.run); }), "");
        EXPECT_EQ(optionValue(*fixture.run, "OUTDIR"), c.outdir);
        EXPECT_EQ(optionValue(*fixture.run, "BANNER"), c.banner);
        const bool remoteRead = c.qorIni == nullptr;
        EXPECT_EQ(optionGiven(*fixture.run, qor::opt::NOHW), remoteRead);
    }
}

TEST(ReadIniFiles, ServerFileLocksAgainstTheLocalOne) {
    OptionRun fixture("6.20", "G = g, remote\n");
    std::filesystem::create_directories(fixture.host("f", "QOR"));
    std::filesystem::create_directories(fixture.host("g", "QOR"));
    writeFile(fixture.host("f", "QOR/QOR.INI"), "OVERRIDE=OUTDIR\nOUTDIR=F:\\INV\n");
    writeFile(fixture.host("g", "QOR/QOR.INI"), "BANNER=SECOND\n");  // only the first server file
    writeFile(fixture.host("c", "QOR.INI"), "OUTDIR=C:\\\nTOTALS\n");
    const std::string err = stderrOf([&] { readIniFiles(*fixture.run); });
    EXPECT_EQ(err, "QOR: ERROR 63 - Option is locked from being overridden: OUTDIR\n");
    EXPECT_EQ(optionValue(*fixture.run, "OUTDIR"), "F:\\INV");
    EXPECT_EQ(optionValue(*fixture.run, "BANNER"), "");
    EXPECT_TRUE(optionGiven(*fixture.run, qor::opt::TOTALS));
}

TEST(ReadIniFiles, NoServerFileMeansTheNextServerIsTried) {
    OptionRun fixture("6.20", "G = g, remote\n");
    std::filesystem::create_directories(fixture.host("g", "QOR"));
    writeFile(fixture.host("g", "QOR/QOR.INI"), "BANNER=SECOND\n");
    readIniFiles(*fixture.run);
    EXPECT_EQ(optionValue(*fixture.run, "BANNER"), "SECOND");
}

TEST(EnvironmentOptions, QorOptSetsSwitches) {
    OptionRun fixture;
    fixture.setEnv("QOROPT", "totals,nohw\tquiet  ,,");
    EXPECT_EQ(stderrOf([&] { applyQorOpt(*fixture.run); }), "");
    for (int code : {qor::opt::TOTALS, qor::opt::NOHW, qor::opt::QUIET}) EXPECT_TRUE(optionGiven(*fixture.run, code));
}

TEST(EnvironmentOptions, QorOptIsReadUpTo199Characters) {
    OptionRun fixture;
    fixture.setEnv("QOROPT", std::string(192, ',') + "TOTALS,NOHW");
    EXPECT_EQ(stderrOf([&] { applyQorOpt(*fixture.run); }), "");
    EXPECT_TRUE(optionGiven(*fixture.run, qor::opt::TOTALS));
    EXPECT_FALSE(optionGiven(*fixture.run, qor::opt::NOHW));
}

TEST(EnvironmentOptions, QorWordsComeBeforeTheCommandLine) {
    OptionRun fixture;
    qor::Run& run = *fixture.run;
    fixture.setEnv("QOR", "*.exe\t/outdir=f:\\inv /totals");
    applyQorVariable(run);
    qor::core::parseCommandLine(run, "FILES *.COM /OUTDIR=C:\\ ");
    EXPECT_EQ(run.fileSpecs[0], "*.EXE");
    EXPECT_EQ(run.fileSpecs[1], "*.COM");
    EXPECT_EQ(optionValue(run, "OUTDIR"), "C:\\");
    EXPECT_TRUE(optionGiven(run, qor::opt::TOTALS));
}

}  // namespace
