// STATUS on a simulated PC without an output file: the sectioned report, whole.
#include "status/status_command.h"
#include "status_test_run.h"

#include <gtest/gtest.h>

namespace {

using namespace qortest;

// Puts the arguments into the run's request slots and returns what STATUS writes to standard
// output; standard error is not captured here. The slots are emptied first, so words of an earlier
// call on the same run do not linger. Arguments beyond the number of slots are dropped without a
// message.
std::string runStatus(StatusRun& s, std::vector<std::string> arguments = {}) {
    s.run->fileSpecs = {};
    for (std::size_t i = 0; i < arguments.size() && i < s.run->fileSpecs.size(); ++i)
        s.run->fileSpecs[i] = arguments[i];
    return stdoutOf([&] { qor::status::statusCommand(*s.run); });
}

TEST(StatusReport, WholeReportOfADos620Pc) {
    StatusRun s(fixtureProfile("pc620.ini"), kFixtureDrives);
    // Needs the c folder, which the StatusRun constructor has already made. The report must show
    // these two lines numbered, with the CR LF gone and a space after the text.
    writeFile(s.host("c/CONFIG.SYS"), "FILES=30\r\nBUFFERS=20\r\n");
    s.set("NOSTATUS=ENV");  // the environment is the test process's own
    // The whole text is compared, so the order of sections and labels and the blank lines between
    // sections all count. The drive percentages do not follow from the rounded megabytes beside
    // them: 31.9 of 41.9 would give 76.1% and 10.0 would give 23.9%, while the report has 76.2%
    // and 23.8%. Do not recompute them from the printed figures.
    std::string expected =
        std::string("QOR: ERROR 67 - No programs to search for\n") +  // the PRO type: no databases in INDIR
        heading("MAIN INFORMATION") + textLine("Date", "03/01/93") + textLine("Time", "13:45:00") +
        textLine("Processor", "386") + textLine("Coprocessor (Bios)", "YES") + textLine("PC Model code", "01FC") +
        textLine("PC Model name", "PC-AT 3x9 or clone") + numberLine("Serial ports", 2) +
        numberLine("Printer ports", 1) + numberLine("Floppy drives", 2) + numberLine("DOS Verify flag", 1) +
        textLine("Local drives", "ABC") + textLine("Remote drives", "FG") + textLine("OS version", "DOS  6.20") +
        textLine("Bios date", "01/10/92") + textLine("Bus type", "ISA") + textLine("Machine Name", "PC42") + "\n" +
        heading("VIDEO INFORMATION") + numberLine("Video adapter", 0) +
        textLine("Active video subsystem", "VGA with Analog Color Monitor") +
        textLine("Inactive video subsystem", "No Display") + "\n" + heading("CMOS INFORMATION") +
        textLine("Floppy 1", "Unknown") + textLine("Floppy 2", "3.5 1.44M") + numberLine("Hard drive 1 type", 47) +
        numberLine("Base Memory", 640) + numberLine("Expanded Memory", 3072) + "\n" + heading("MEMORY INFORMATION") +
        numberLine("Expanded memory total", 32768) + numberLine("Expanded memory frame", 0xE000) +
        numberLine("Expanded memory avail", 8192) + textLine("Expanded memory version", "4.00") +
        numberLine("Extended memory", 3072) + numberLine("DOS memory total", 640) + "\n" +
        heading("MOUSE INFORMATION") + textLine("Mouse type", "Bus") + textLine("Mouse version", "8.20") +
        numberLine("Mouse IRQ", 5) + "\n" + heading("DRIVE INFORMATION") +
        "C:      41.9 MB Total        31.9 MB Used (76.2%)        10.0 MB Free (23.8%)\n\n" +
        heading("SYSTEM CONFIGURATION FILE INFORMATION") + "\n******** [ CONFIG.SYS File ] ********\n" +
        "   1. FILES=30 \n" + "   2. BUFFERS=20 \n" + "\n" + heading("DOS EXTENSIONS INFORMATION") + "SHARE\n" +
        "APPEND.EXE\n" + "\n";
    EXPECT_EQ(runStatus(s), expected);
}

TEST(StatusReport, OptionsThatRemoveProbes) {
    struct Case {
        // Applied in order before the command. Each case needs at least one, since the failure
        // message reads settings[0].
        std::vector<std::string> settings;
        std::vector<std::string> arguments;
        std::string expected;
    };
    const std::string cmos = heading("CMOS INFORMATION") + textLine("Floppy 1", "Unknown") +
                             textLine("Floppy 2", "3.5 1.44M") + numberLine("Hard drive 1 type", 47) +
                             numberLine("Base Memory", 640) + numberLine("Expanded Memory", 3072) + "\n";
    // Sections come out in the report's order, not the order asked for: MEM before CMO still
    // prints CMOS first. Words in NOSTATUS may be split by commas or blanks. In the last case the
    // values turn to upper case while the labels keep theirs, and there is no Video adapter line
    // because Main, which adds that item, was not requested.
    const Case cases[] = {
        // NOHW: no remote test, no expanded memory; CMOS is still read.
        {{"NOHW"},
         {"MEM", "CMO"},
         cmos + heading("MEMORY INFORMATION") + numberLine("Extended memory", 3072) +
             numberLine("DOS memory total", 640) + "\n"},
        {{"NOHW=C"},
         {"CMO", "MEM"},
         heading("MEMORY INFORMATION") + numberLine("Extended memory", 3072) + numberLine("DOS memory total", 640) +
             "\n"},
        // QUICKSTATUS skips the configuration files.
        {{"QUICKSTATUS"}, {"TXT", "S"}, heading("DOS EXTENSIONS INFORMATION") + "SHARE\nAPPEND.EXE\n\n"},
        // Names, abbreviations and case: MEM runs once; VID * MEM runs VID then the rest.
        {{"NOSTATUS=A,C,T,S,ENV,O"},
         {"MEM", "m", "mem"},
         heading("MEMORY INFORMATION") + numberLine("Expanded memory total", 32768) +
             numberLine("Expanded memory frame", 0xE000) + numberLine("Expanded memory avail", 8192) +
             textLine("Expanded memory version", "4.00") + numberLine("Extended memory", 3072) +
             numberLine("DOS memory total", 640) + "\n"},
        // A type both skipped and named does not run.
        {{"NOSTATUS=P L VID"}, {"V"}, ""},
        {{"UPPERTEXT"},
         {"V"},
         heading("VIDEO INFORMATION") + textLine("Active video subsystem", "VGA WITH ANALOG COLOR MONITOR") +
             textLine("Inactive video subsystem", "NO DISPLAY") + "\n"},
    };
    for (const Case& c : cases) {
        // A new run for each case, because options set for one case would otherwise still hold in
        // the next.
        StatusRun s(fixtureProfile("pc620.ini"), kFixtureDrives);
        writeFile(s.host("c/CONFIG.SYS"), "FILES=30\n");
        for (const auto& setting : c.settings) s.set(setting);
        EXPECT_EQ(runStatus(s, c.arguments), c.expected) << c.settings[0];
    }
}

// F and G, listed as remote in the whole report, join A, B and C in one local list here, and the
// remote line disappears.
TEST(StatusReport, NohwListsEveryDriveAsLocalAndSkiplanDropsTheMachineName) {
    StatusRun s(fixtureProfile("pc620.ini"), kFixtureDrives);
    s.set("NOHW");
    s.set("SKIPLAN");
    std::string out = runStatus(s, {"MAI"});
    EXPECT_NE(out.find(textLine("Local drives", "ABCFG")), std::string::npos) << out;
    EXPECT_EQ(out.find("Remote drives"), std::string::npos);
    EXPECT_EQ(out.find("Machine Name"), std::string::npos);
}

TEST(StatusReport, UnknownRequestWordsAreReportedAndIgnored) {
    StatusRun s(fixtureProfile("pc620.ini"), kFixtureDrives);
    s.set("NOSTATUS=XYZ");
    s.run->fileSpecs = {"QQQ", "S"};
    std::string out;
    // Both streams are captured at once: the inner call returns standard output, which the lambda
    // stores in out, and the outer call returns standard error.
    std::string err = stderrOf([&] { out = stdoutOf([&] { qor::status::statusCommand(*s.run); }); });
    // The NOSTATUS word is reported before the request words, and the valid S after the bad QQQ
    // still runs.
    const std::string messages =
        "QOR: ERROR 36 - Unrecognizable status request: XYZ\n"
        "QOR: ERROR 36 - Unrecognizable status request: QQQ\n";
    EXPECT_EQ(err, messages);
    // Messages are copied to a standard output that is not a terminal.
    EXPECT_EQ(out, messages + heading("DOS EXTENSIONS INFORMATION") + "SHARE\nAPPEND.EXE\n\n");
}

// A single request, MAI, still yields a second heading, since one of Main's items prints under
// Video. Compared with the DOS PC, the verify flag, remote drives and machine name lines are
// absent, not printed empty.
TEST(StatusReport, Os2DosBox) {
    StatusRun s(fixtureProfile("os2box.ini"), {"c"});
    std::string expected =
        heading("MAIN INFORMATION") + textLine("Date", "03/01/93") + textLine("Time", "08:05:09") +
        textLine("Processor", "386") + textLine("Coprocessor (Bios)", "YES") + textLine("PC Model code", "04F8") +
        textLine("PC Model name", "PS/2-70") + numberLine("Serial ports", 0) + numberLine("Printer ports", 0) +
        numberLine("Floppy drives", 1) + textLine("Local drives", "AC") + textLine("OS version", "OS/2  1.30") +
        textLine("Bios date", "03/15/89") + textLine("Bus type", "MCA") + "\n" +
        // Item 12 belongs to the Video section although Main adds it.
        heading("VIDEO INFORMATION") + numberLine("Video adapter", 0) + "\n";
    EXPECT_EQ(runStatus(s, {"MAI"}), expected);
}

// Both commands use the same run, whose status state holds the collected items. Items left over
// from the first command would show up in the second report, so equal texts show that collecting
// starts from nothing.
TEST(StatusReport, SecondStatusStartsAfresh) {
    StatusRun s(fixtureProfile("pc620.ini"), kFixtureDrives);
    std::string first = runStatus(s, {"S"});
    EXPECT_EQ(runStatus(s, {"S"}), first);
}

}  // namespace
