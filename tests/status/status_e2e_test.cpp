// `qor STATUS` run as a user runs it, against machine profiles: whole reports, and whole
// dBASE and ASCII outputs read back independently.
#include "status_test_run.h"
#include "support/screen.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace qortest;

// A copy of the DOS 6.20 profile with its drive folders and a CONFIG.SYS.
struct Pc : SimPc {
    Pc() : SimPc(fixtureProfile("pc620.ini"), kFixtureDrives) { writeFile(host("c/CONFIG.SYS"), "FILES=30\r\n"); }
};

// The Main section of the pc620 profile. The parameters are the parts that options change. An
// empty remote list leaves out its whole line, not just the letters.
std::string mainSection(const std::string& local, const std::string& remote, bool machineName) {
    return heading("MAIN INFORMATION") + textLine("Date", "03/01/93") + textLine("Time", "13:45:00") +
           textLine("Processor", "386") + textLine("Coprocessor (Bios)", "YES") + textLine("PC Model code", "01FC") +
           textLine("PC Model name", "PC-AT 3x9 or clone") + numberLine("Serial ports", 2) +
           numberLine("Printer ports", 1) + numberLine("Floppy drives", 2) + numberLine("DOS Verify flag", 1) +
           textLine("Local drives", local) + (remote.empty() ? "" : textLine("Remote drives", remote)) +
           textLine("OS version", "DOS  6.20") + textLine("Bios date", "01/10/92") + textLine("Bus type", "ISA") +
           (machineName ? textLine("Machine Name", "PC42") : "") + "\n";
}

const std::string kVideo = heading("VIDEO INFORMATION") + numberLine("Video adapter", 0) +
                           textLine("Active video subsystem", "VGA with Analog Color Monitor") +
                           textLine("Inactive video subsystem", "No Display") + "\n";
// These lines depend on reading CMOS, so /NOHW=C removes the section, while plain /NOHW keeps it.
const std::string kCmos = heading("CMOS INFORMATION") + textLine("Floppy 1", "Unknown") +
                          textLine("Floppy 2", "3.5 1.44M") + numberLine("Hard drive 1 type", 47) +
                          numberLine("Base Memory", 640) + numberLine("Expanded Memory", 3072) + "\n";
// The report has its own row order, which is not the capture order: kRecords below starts with
// extended memory, and here that row is fifth.
const std::string kMemory = heading("MEMORY INFORMATION") + numberLine("Expanded memory total", 32768) +
                            numberLine("Expanded memory frame", 57344) + numberLine("Expanded memory avail", 8192) +
                            textLine("Expanded memory version", "4.00") + numberLine("Extended memory", 3072) +
                            numberLine("DOS memory total", 640) + "\n";
// Under /NOHW and /NOHW=C the four expanded memory rows go, and only these two remain.
const std::string kMemoryNoHw =
    heading("MEMORY INFORMATION") + numberLine("Extended memory", 3072) + numberLine("DOS memory total", 640) + "\n";
const std::string kMouse = heading("MOUSE INFORMATION") + textLine("Mouse type", "Bus") +
                           textLine("Mouse version", "8.20") + numberLine("Mouse IRQ", 5) + "\n";
// A megabyte is 1,000,000 bytes here. The disk record in kRecords has 41943040 total, 10000000
// free and 31943040 used, which gives 41.9, 10.0 and 31.9, and 31943040 / 41943040 is 76.2%.
const std::string kDrive =
    heading("DRIVE INFORMATION") + "C:      41.9 MB Total        31.9 MB Used (76.2%)        10.0 MB Free (23.8%)\n\n";
// A line of the file is printed with a blank after it, so "FILES=30 " is intended.
const std::string kConfig =
    heading("SYSTEM CONFIGURATION FILE INFORMATION") + "\n******** [ CONFIG.SYS File ] ********\n   1. FILES=30 \n\n";
// The PRO type finds no signature database in INDIR (QUICKSTATUS skips it).
const std::string kNoPrograms = "QOR: ERROR 67 - No programs to search for\n";
const std::string kExtensions = heading("DOS EXTENSIONS INFORMATION") + "SHARE\nAPPEND.EXE\n\n";

TEST(StatusEndToEnd, WholeReportsUnderOptions) {
    struct Case {
        const char* option;
        std::string report;
    };
    // Each option is checked by what it changes in the full report. Under /NOHW and /NOHW=C the
    // remote drives F and G count as local, so the remote line goes. /SKIPLAN drops the machine
    // name. /QUICKSTATUS leaves out the program search, with its error line, and the configuration
    // files.
    const Case cases[] = {
        {"", kNoPrograms + mainSection("ABC", "FG", true) + kVideo + kCmos + kMemory + kMouse + kDrive + kConfig +
                 kExtensions},
        {"/NOHW", kNoPrograms + mainSection("ABCFG", "", true) + kVideo + kCmos + kMemoryNoHw + kMouse + kDrive +
                      kConfig + kExtensions},
        {"/NOHW=C",
         kNoPrograms + mainSection("ABCFG", "", true) + kVideo + kMemoryNoHw + kMouse + kDrive + kConfig + kExtensions},
        {"/SKIPLAN", kNoPrograms + mainSection("ABC", "FG", false) + kVideo + kCmos + kMemory + kMouse + kDrive +
                         kConfig + kExtensions},
        {"/QUICKSTATUS", mainSection("ABC", "FG", true) + kVideo + kCmos + kMemory + kMouse + kDrive + kExtensions},
    };
    Pc pc;
    // RESET prints nothing between banner and closing line. Its output less the closing line is
    // the banner, which the test can then use without spelling it out.
    RunResult frame = pc.qor({"RESET"});
    const std::string closing = "QOR: End of program run.\n";
    // Checked first, because the banner is found by cutting off just this many characters.
    ASSERT_EQ(frame.out.substr(frame.out.size() - closing.size()), closing);
    const std::string banner = frame.out.substr(0, frame.out.size() - closing.size());
    for (const Case& c : cases) {
        // The environment differs between the hosts that run the tests, so it is kept out of the
        // exact comparison.
        std::vector<std::string> args{"STATUS", "/NOSTATUS=ENV"};
        // The empty option stands for a plain STATUS and must not be passed as an empty argument.
        if (*c.option) args.push_back(c.option);
        RunResult r = pc.qor(args);
        EXPECT_EQ(r.exitCode, 0) << c.option << r.err;
        EXPECT_EQ(r.out, banner + c.report + closing) << c.option;
    }
}

TEST(StatusEndToEnd, EnvironmentSectionListsEveryStringAsItStands) {
    Pc pc;
    const std::string profile = pc.profilePath().string();
    const char* qor = std::getenv("QOR_BIN");
    // env -i starts the program with exactly the three variables given, in this order, so the
    // section can be compared whole. NOTE has a second equals sign and two blanks in its value,
    // and EMPTY has no value: neither may be altered or dropped.
    RunResult r = runShell("cd '" + pc.dir.path().string() + "' && env -i QORMACHINE='" + profile +
                           "' 'NOTE=a=b  c' EMPTY= '" + std::string(qor ? qor : "build/qor") + "' STATUS ENV MOU");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // ENV is requested before MOU, yet the mouse section comes first, since the report keeps its
    // own section order.
    const std::string report = kMouse + heading("ENVIRONMENT VARIABLE INFORMATION") + "QORMACHINE=" + profile +
                               "\nNOTE=a=b  c\nEMPTY=\n\nQOR: End of program run.\n";
    // The sizes are unsigned, so an output shorter than the expected report would wrap the
    // subtraction in the next check.
    ASSERT_GE(r.out.size(), report.size());
    EXPECT_EQ(r.out.substr(r.out.size() - report.size()), report) << r.out;
}

TEST(StatusEndToEnd, Os2DosBoxReadsItsStartupFile) {
    SimPc os2box(fixtureProfile("os2box.ini"));
    writeFile(os2box.host("c/CONFIG.SYS"), "PROTSHELL=C:\\OS2\\PMSHELL.EXE\r\n");
    // On this machine the startup file is listed beside CONFIG.SYS, under its own title and with
    // numbering that starts again at 1.
    writeFile(os2box.host("c/STARTUP.CMD"), "START /FS\r\n");
    RunResult r = os2box.qor({"STATUS", "MAI", "TXT"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The video section appears although only MAI and TXT were requested, because the Main capture
    // adds the video adapter item. There is no remote drives line, as the profile yields only A
    // and C.
    const std::string report =
        heading("MAIN INFORMATION") + textLine("Date", "03/01/93") + textLine("Time", "08:05:09") +
        textLine("Processor", "386") + textLine("Coprocessor (Bios)", "YES") + textLine("PC Model code", "04F8") +
        textLine("PC Model name", "PS/2-70") + numberLine("Serial ports", 0) + numberLine("Printer ports", 0) +
        numberLine("Floppy drives", 1) + textLine("Local drives", "AC") + textLine("OS version", "OS/2  1.30") +
        textLine("Bios date", "03/15/89") + textLine("Bus type", "MCA") + "\n" + heading("VIDEO INFORMATION") +
        numberLine("Video adapter", 0) + "\n" + heading("SYSTEM CONFIGURATION FILE INFORMATION") +
        "\n******** [ CONFIG.SYS File ] ********\n   1. PROTSHELL=C:\\OS2\\PMSHELL.EXE \n" +
        "\n******** [ STARTUP.CMD File ] ********\n   1. START /FS \n\n";
    // The closing line is joined to the report so that an extra section after the last one would
    // fail the search.
    EXPECT_NE(r.out.find(report + "QOR: End of program run.\n"), std::string::npos) << r.out;
}

// The records of one STATUS run of the profile, as "ID|VALUE|DESC", in capture order.
const std::vector<std::string> kRecords{
    "8|3072|Extended memory",
    "4|4.00|Expanded memory version",
    "2|57344|Expanded memory frame",
    "1|32768|Expanded memory total",
    "3|8192|Expanded memory avail",
    "102|640|DOS memory total",
    "6|8.20|Mouse version",
    "5|Bus|Mouse type",
    "7|5|Mouse IRQ",
    "2001|VGA with Analog Color Monitor|Active video subsystem",
    "2002|No Display|Inactive video subsystem",
    "63|03/01/93|Date",
    "64|13:45:00|Time",
    "12|0|Video adapter",
    "18|YES|Coprocessor (Bios)",
    "22|1|Printer ports",
    "21|2|Serial ports",
    "23|2|Floppy drives",
    "19|01FC|PC Model code",
    "20|PC-AT 3x9 or clone|PC Model name",
    "24|1|DOS Verify flag",
    "25|ABC|Local drives",
    "62|FG|Remote drives",
    "26|DOS  6.20|OS version",
    "27|01/10/92|Bios date",
    "17|386|Processor",
    "61|ISA|Bus type",
    "101|PC42|Machine Name",
    "28|ANN|User Name",
    "29|PC42|Computer ID",
    "35|3^41943040^10000000^31943040|Disk Info",
    "50|^CONFIG.SYS File|CONFIG.SYS Line",
    "50|C:\\^CONFIG.SYS^FILES=30|CONFIG.SYS Line",
    "3001|SHARE|DOS Extensions",
    "3001|APPEND.EXE|DOS Extensions",
    "1001|Unknown|Floppy 1",
    "1002|3.5 1.44M|Floppy 2",
    "1003|47|Hard drive 1 type",
    "1005|640|Base Memory",
    "1006|3072|Expanded Memory",
};

TEST(StatusEndToEnd, DbaseOutputAppendedTwiceReadsBack) {
    Pc pc;
    const std::vector<std::string> args{"STATUS",        "/DBASE",        "/TIMESTAMP",      "/ID", "/DESC", "/APPEND",
                                        "/NOSTATUS=ENV", "/USERNAME=ANN", "/COMPUTERID=PC42"};
    // The second round has to add to the file of the first, which makes 80 records in all.
    for (int round = 0; round < 2; ++round) {
        RunResult r = pc.qor(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out.find("INFORMATION"), std::string::npos) << "nothing is printed with an output file";
    }
    const auto dbf = pc.dir / "c" / "QORINV.DBF";
    ASSERT_TRUE(std::filesystem::exists(dbf));
    // Read with an independent dBASE reader rather than the program's own code. Number, value and
    // description are printed first so that each line starts exactly like an entry of kRecords.
    RunResult read = runShell(
        "/usr/bin/python3 -c \"import dbfread,sys\n"
        "t = dbfread.DBF(sys.argv[1])\n"
        "print(','.join(t.field_names))\n"
        "for r in t: print('%s|%s|%s|%s|%s|%s|%s|%s' % (r['ID'], r['VALUE'], r['DESC'], r['TSDATE'], r['TSTIME'],"
        " r['USERNAME'], r['COMPID'], r['USERID']))\" '" +
        dbf.string() + "'");
    ASSERT_EQ(read.exitCode, 0) << read.out << read.err;
    // The first line is the column order in the file itself, where the stamp and identification
    // columns come before the item.
    std::vector<std::string> expected{"TSDATE,TSTIME,USERNAME,COMPID,USERID,ID,VALUE,DESC"};
    // Both rounds carry the same stamp because the profile's clock stands still. The bar at the
    // end is followed by the user id, which is empty here.
    for (int round = 0; round < 2; ++round)
        for (const std::string& record : kRecords) expected.push_back(record + "|1993-03-01|13:45:00|ANN|PC42|");
    EXPECT_EQ(linesOf(read.out), expected);
}

TEST(StatusEndToEnd, WholeAsciiOutput) {
    Pc pc;
    RunResult r = pc.qor(
        {"STATUS", "/ASCII", "/TIMESTAMP", "/ID", "/DESC", "/NOSTATUS=ENV", "/USERNAME=ANN", "/COMPUTERID=PC42"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string expected;
    for (const std::string& record : kRecords) {
        // The first and last bar enclose the value. In "102|640|DOS memory total" they are at 3
        // and 7, so three characters are taken from 4 on: "640".
        std::size_t bar = record.find('|'), bar2 = record.rfind('|');
        std::string value = record.substr(bar + 1, bar2 - bar - 1);
        // The text file keeps the blank that took the place of a file line's line feed.
        if (value.find("^FILES=30") != std::string::npos) value += " ";
        // Text is quoted and the item number is not. The date has no separators, the empty user id
        // still takes its place as a pair of quotes, and each record ends with CR and LF.
        expected += "\"19930301\",\"13:45:00\",\"ANN\",\"PC42\",\"\"," + record.substr(0, bar) + ",\"" + value +
                    "\",\"" + record.substr(bar2 + 1) + "\"\r\n";
    }
    EXPECT_EQ(readFile(pc.dir / "c" / "QORINV.ASC"), expected);
}

TEST(StatusEndToEnd, AsciiOutputOfOneType) {
    Pc pc;
    // Without /ID the identification columns are missing, but the item number is still written.
    RunResult r = pc.qor({"STATUS", "MOU", "/ASCII", "/TIMESTAMP", "/DESC"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readFile(pc.dir / "c" / "QORINV.ASC"),
              "\"19930301\",\"13:45:00\",6,\"8.20\",\"Mouse version\"\r\n"
              "\"19930301\",\"13:45:00\",5,\"Bus\",\"Mouse type\"\r\n"
              "\"19930301\",\"13:45:00\",7,\"5\",\"Mouse IRQ\"\r\n");
}

TEST(StatusEndToEnd, UnpackedFieldsCarryFileNameAndDirectory) {
    Pc pc;
    RunResult r = pc.qor({"STATUS", "TXT", "/DBASE", "/UNPACKFIELDS", "/NOSTATUSEND=TXT"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    RunResult count = runShell("/usr/bin/python3 -c \"import dbfread,sys; print(len(dbfread.DBF(sys.argv[1])))\" '" +
                               (pc.dir / "c" / "QORINV.DBF").string() + "'");
    // The file is created even when each of its records is skipped, so it can be opened and
    // counted.
    EXPECT_EQ(count.out, "0\n") << "NOSTATUSEND skips TXT with a file";
    // Removed so that what is read next can only come from the second run.
    std::filesystem::remove(pc.dir / "c" / "QORINV.DBF");
    r = pc.qor({"STATUS", "TXT", "/DBASE", "/UNPACKFIELDS"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // /UNPACKFIELDS splits the caret fields into columns: "C:\^CONFIG.SYS^FILES=30" becomes the
    // path, the name and the value.
    RunResult read = runShell(
        "/usr/bin/python3 -c \"import dbfread,sys\n"
        "for r in dbfread.DBF(sys.argv[1]): print('%s|%s|%s|%s' % (r['ID'], r['VALUE'], r['NAME'],"
        " r['PATH']))\" '" +
        (pc.dir / "c" / "QORINV.DBF").string() + "'");
    // One record only: the "^CONFIG.SYS File" title that packed output carries is not written
    // here.
    EXPECT_EQ(read.out, "50|FILES=30|CONFIG.SYS|C:\\\n");
}

// Under ASK the file is opened after the form, so the skip list, taken before it, has no
// NOSTATUSEND in it: the TXT lines are written.
TEST(StatusEndToEnd, NostatusendDoesNotCountForTheFileAskOpens) {
    Pc pc;
    // The key \x17 saves and ends the form, where \e would give it up. The keys are added to the
    // profile before the run because the program reads them from there.
    std::ofstream(pc.profilePath(), std::ios::app) << "[keyboard]\nkeys = smith\\x17\n";
    RunResult r = pc.qor({"STATUS", "TXT", "/ASK", "/ASCII", "/NOSTATUSEND=TXT"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The title and the line are both there. Without /DESC and /TIMESTAMP a record is just its
    // number and value.
    EXPECT_EQ(readFile(pc.dir / "c" / "QORINV.ASC"), "50,\"^CONFIG.SYS File\"\r\n50,\"C:\\^CONFIG.SYS^FILES=30 \"\r\n");
}

TEST(StatusEndToEnd, IdFormSavedByKeysIsReadBackAndEscapeWritesNothing) {
    Pc pc;
    // Each tab goes to the next field, so the four after "john" pass over three fields that stay
    // empty. The last four entries make up the other ID.
    std::ofstream(pc.profilePath(), std::ios::app)
        << "[keyboard]\nkeys = smith\\tjohn\\t\\t\\t\\tc\\tabc\\tx1\\t123\\x17\n";
    RunResult asked = pc.qor({"STATUS", "IDI", "/ASK", "/SAVEIDS", "/DBASE"});
    ASSERT_EQ(asked.exitCode, 0) << asked.err;
    ASSERT_TRUE(std::filesystem::exists(pc.dir / "c" / "QORAUTO.DAT"));
    // Only the saved form is to be left for the next run, not the first run's output.
    std::filesystem::remove(pc.dir / "c" / "QORINV.DBF");

    // Run without /ASK, so the names can only come from QORAUTO.DAT.
    RunResult next = pc.qor({"STATUS", "IDI", "/ASCII", "/ID"});
    ASSERT_EQ(next.exitCode, 0) << next.err;
    // The typed text comes back in capitals. The names fill the identification columns and are
    // also records of their own, and the last four entries are joined by carets in item 65.
    EXPECT_EQ(readFile(pc.dir / "c" / "QORINV.ASC"),
              "\"JOHN\",\"\",\"SMITH\",58,\"SMITH\"\r\n"
              "\"JOHN\",\"\",\"SMITH\",28,\"JOHN\"\r\n"
              "\"JOHN\",\"\",\"SMITH\",65,\"C^ABC^X1^123\"\r\n");

    // A second machine in its own folder, so that the files of the first cannot be mistaken for
    // output of this run.
    Pc escaped;
    std::ofstream(escaped.profilePath(), std::ios::app) << "[keyboard]\nkeys = smith\\e\n";
    // Leaving the form with ESC is a normal end, hence exit code 0, but neither the output file
    // nor the saved form may be created.
    RunResult r = escaped.qor({"STATUS", "/ASK", "/SAVEIDS", "/DBASE"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(std::filesystem::exists(escaped.dir / "c" / "QORINV.DBF"));
    EXPECT_FALSE(std::filesystem::exists(escaped.dir / "c" / "QORAUTO.DAT"));
}

}  // namespace
