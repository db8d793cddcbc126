// TXT, INI and ENV: files found on the drives, the user's text files, the environment.
#include "inventory/scanner.h"
#include "status/captures.h"
#include "status/config_files.h"
#include "status/status_command.h"
#include "status_test_run.h"

#include <gtest/gtest.h>

namespace {

using namespace qortest;

// A: and D: both hold a WIN.INI; C: has none; F: is a network drive.
const std::string kPc =
    "[machine]\nbase = bare\n[dos]\nversion = 6.20\n[drives]\nA = a, removable\nC = c\nD = d\nF = f, remote\n"
    "[bios]\nequipment = 0001\n";
// These host folders must agree with the ones the [drives] lines of kPc name.
const std::vector<std::string> kDrives{"a", "c", "d", "f"};

// The search for WIN.INI passes over A:, finds nothing on C: and stops at D:. PROGMAN.INI is on
// the network drive alone and is still found, so remote drives belong to the search.
TEST(ApplicationFiles, FirstDriveFromCOnThatHoldsTheFile) {
    StatusRun s(kPc, kDrives);
    std::filesystem::create_directories(s.host("a/WINDOWS"));
    std::filesystem::create_directories(s.host("d/windows"));
    std::filesystem::create_directories(s.host("f/WINDOWS"));
    writeFile(s.host("a/WINDOWS/WIN.INI"), "[a]\n");
    writeFile(s.host("d/windows/win.ini"), "[windows]\r\nload=\r\n");
    writeFile(s.host("f/WINDOWS/PROGMAN.INI"), "[groups]\n");
    qor::status::captureApplicationFiles(*s.run);
    // A file gives a heading item, "^" and a title, followed by one item per line made of
    // directory, file name and text with "^" between them. The directory comes out in capitals
    // although the host folder on D: is in small letters.
    EXPECT_EQ(itemsOf(*s.run), (std::vector<std::pair<int, std::string>>{
                                   {53, "^WIN.INI file"},
                                   {53, "D:\\WINDOWS\\^WIN.INI^[windows] "},
                                   {53, "D:\\WINDOWS\\^WIN.INI^load= "},
                                   {82, "^PROGMAN.INI file"},
                                   {82, "F:\\WINDOWS\\^PROGMAN.INI^[groups] "},
                               }));
}

// The path chosen at start-up is tried first. When nothing is there, the search goes on to \LANMAN
// on the drives from C: onwards.
TEST(ApplicationFiles, LanManagerIniOfTheWorkstationComesFirst) {
    struct Case {
        std::vector<std::string> files;  // host paths that hold a LANMAN.INI
        std::string captured;            // the directory its lines name
    };
    // In the first case both places hold a file and the workstation's wins over D:. In the last
    // one A: is passed over, as for the other files, and F: supplies the lines.
    const Case cases[] = {
        {{"c/3OPEN/DOSWKSTA/LANMAN/LANMAN.INI", "d/LANMAN/LANMAN.INI"}, "C:\\3OPEN\\DOSWKSTA\\LANMAN\\"},
        {{"d/LANMAN/LANMAN.INI"}, "D:\\LANMAN\\"},
        {{"a/LANMAN/LANMAN.INI", "f/LANMAN/LANMAN.INI"}, "F:\\LANMAN\\"},
    };
    for (const Case& c : cases) {
        // A new run for each case keeps the items of one from adding to those of the next.
        StatusRun s(kPc, kDrives);
        // The path is set in all three cases, also in the two where no such file exists, which is
        // what makes the fallback run.
        s.run->lanmanIni = "C:\\3OPEN\\DOSWKSTA\\LANMAN\\LANMAN.INI";  // what start-up picks under DOS
        for (const std::string& file : c.files) {
            std::filesystem::create_directories(s.host(file).parent_path());
            writeFile(s.host(file), "[workstation]\r\n");
        }
        qor::status::captureApplicationFiles(*s.run);
        EXPECT_EQ(itemsOf(*s.run), (std::vector<std::pair<int, std::string>>{
                                       {52, "^LANMAN.INI file"}, {52, c.captured + "^LANMAN.INI^[workstation] "}}))
            << c.files[0];
    }
}

// Follows the TEXTFILES list from its parsing to the items. The place in the list sets the code,
// from 72 for the first file to 76 for the fifth.
TEST(ApplicationFiles, UserTextFilesWithLabels) {
    StatusRun s(kPc, kDrives);
    for (int i = 1; i <= 7; ++i)
        writeFile(s.host("c/F" + std::to_string(i) + ".TXT"), "line " + std::to_string(i) + "\n");
    // Commas and blanks both separate names, and a label after a semicolon has its underscores
    // turned into blanks: My_file becomes "My file". NONE.TXT takes the sixth place although it
    // does not exist, so F7.TXT is the seventh and brings the error. F6.TXT exists but is not
    // named, and gives no items.
    s.set("TEXTFILES=C:\\F1.TXT;My_file,C:\\F2.TXT C:\\F3.TXT,C:\\F4.TXT,C:\\F5.TXT,C:\\NONE.TXT,C:\\F7.TXT");
    s.set("QUICKSTATUS");  // skips the fixed list, not the user's files
    std::string err = stderrOf([&] { qor::status::captureApplicationFiles(*s.run); });
    EXPECT_EQ(err, "QOR: ERROR 83 - No more than 6 misc. text files allowed - ignoring remainder\n");
    EXPECT_EQ(itemsOf(*s.run), (std::vector<std::pair<int, std::string>>{
                                   {72, "^My file"},
                                   {72, "C:\\^F1.TXT^line 1 "},
                                   {73, "^C:\\F2.TXT file"},
                                   {73, "C:\\^F2.TXT^line 2 "},
                                   {74, "^C:\\F3.TXT file"},
                                   {74, "C:\\^F3.TXT^line 3 "},
                                   {75, "^C:\\F4.TXT file"},
                                   {75, "C:\\^F4.TXT^line 4 "},
                                   {76, "^C:\\F5.TXT file"},
                                   {76, "C:\\^F5.TXT^line 5 "},
                               }));
}

// DEBUG=I names every file before it is opened, also a file the search found that the report
// will print from its name alone.
TEST(ApplicationFiles, DebugITracesEachFileBeforeItIsOpened) {
    const struct {
        const char* setting;
        const char* traced;
    } cases[] = {
        {"TEXTFILES=C:\\MY.TXT", " >> Opening file: C:\\MY.TXT\n"},
        {"TEXTFILESCAN", " >> Opening file: D:\\NET\\NET.CFG\n"},
    };
    for (const auto& c : cases) {
        StatusRun s(kPc, kDrives);
        writeFile(s.host("c/MY.TXT"), "hello\r\n");
        writeFile(s.host("d/NET/NET.CFG"), "LINK DRIVER NE2000\r\n");
        s.set(c.setting);
        s.set("DEBUG=I");
        // Takes the place of the file search, which would report NET.CFG while it scans the
        // drives. It has to come before the capture, which works from what has been noted.
        qor::inventory::noteConfigurationFile(*s.run, "D:\\NET\\NET.CFG");
        const std::string err = stderrOf([&] { qor::status::captureApplicationFiles(*s.run); });
        // Looks for the line within the output, since other files may be traced in the same run.
        EXPECT_NE(err.find(c.traced), std::string::npos) << c.setting << "\n" << err;
    }
}

TEST(SystemFiles, LongLinesKeepTheirFirst200Characters) {
    StatusRun s(kPc, kDrives);
    // The line in the file has 203 characters. The last three are dropped and do not start an item
    // of their own, while the blank for the line end still follows the 200 that are kept.
    const std::string line(200, 'x');
    writeFile(s.host("c/CONFIG.SYS"), line + "yyy\r\nREM\r\n");
    qor::status::captureSystemFiles(*s.run);
    EXPECT_EQ(itemsOf(*s.run),
              (std::vector<std::pair<int, std::string>>{
                  {50, "^CONFIG.SYS File"}, {50, "C:\\^CONFIG.SYS^" + line + " "}, {50, "C:\\^CONFIG.SYS^REM "}}));
}

TEST(SystemFiles, FilesEndAtTheCtrlZDosEditorsLeave) {
    StatusRun s(kPc, kDrives);
    // The escape \x1a ends before GARBAGE because G is no hex digit. In AUTOEXEC.BAT the mark
    // follows a complete line directly, and no empty last line may come of it.
    writeFile(s.host("c/CONFIG.SYS"), "A\r\nB\r\n\x1aGARBAGE");
    writeFile(s.host("c/AUTOEXEC.BAT"), "@ECHO OFF\r\n\x1a");
    qor::status::captureSystemFiles(*s.run);
    EXPECT_EQ(itemsOf(*s.run), (std::vector<std::pair<int, std::string>>{{50, "^CONFIG.SYS File"},
                                                                         {50, "C:\\^CONFIG.SYS^A "},
                                                                         {50, "C:\\^CONFIG.SYS^B "},
                                                                         {51, "^AUTOEXEC.BAT File"},
                                                                         {51, "C:\\^AUTOEXEC.BAT^@ECHO OFF "}}));
}

// The line feed that ends a line becomes a blank; a last line that no line feed ends keeps
// its text as it stands.
TEST(SystemFiles, ALastLineWithoutALineFeedGetsNoBlank) {
    StatusRun s(kPc, kDrives);
    writeFile(s.host("c/CONFIG.SYS"), "DEVICE=C:\\DOS\\HIMEM.SYS\r\nFILES=30");
    // Here the Ctrl-Z ends the last line. It is not a line feed, so no blank is added, just as at
    // the plain end of CONFIG.SYS.
    writeFile(s.host("c/AUTOEXEC.BAT"), "@ECHO OFF\x1a");
    qor::status::captureSystemFiles(*s.run);
    EXPECT_EQ(itemsOf(*s.run),
              (std::vector<std::pair<int, std::string>>{{50, "^CONFIG.SYS File"},
                                                        {50, "C:\\^CONFIG.SYS^DEVICE=C:\\DOS\\HIMEM.SYS "},
                                                        {50, "C:\\^CONFIG.SYS^FILES=30"},
                                                        {51, "^AUTOEXEC.BAT File"},
                                                        {51, "C:\\^AUTOEXEC.BAT^@ECHO OFF"}}));
}

TEST(SystemFiles, ReportListsNumberedLinesAndNonumberDropsTheNumbers) {
    for (bool noNumber : {false, true}) {
        StatusRun s(kPc, kDrives);
        writeFile(s.host("c/CONFIG.SYS"), "DEVICE=C:\\DOS\\HIMEM.SYS\nFILES=30\n");
        // Leaves the environment out of the report. Its contents would otherwise stand in the
        // output, which is compared as a whole.
        s.set("NOSTATUS=ENV");
        if (noNumber) s.set("NONUMBER");
        s.run->fileSpecs = {"TXT"};
        std::string out = stdoutOf([&] { qor::status::statusCommand(*s.run); });
        // The blank before each line end belongs to the captured text, where it replaced the line
        // feed. Numbers are set to the right in four columns.
        std::string lines = noNumber ? "DEVICE=C:\\DOS\\HIMEM.SYS \nFILES=30 \n"
                                     : "   1. DEVICE=C:\\DOS\\HIMEM.SYS \n   2. FILES=30 \n";
        EXPECT_EQ(out, heading("SYSTEM CONFIGURATION FILE INFORMATION") + "\n******** [ CONFIG.SYS File ] ********\n" +
                           lines + "\n");
    }
}

// Compares the captured items with the simulated machine's own environment, one by one and in the
// same order.
TEST(Environment, EveryStringInOrder) {
    StatusRun s(kPc, kDrives);
    qor::status::captureEnvironment(*s.run);
    std::vector<std::string> texts;
    for (const auto& item : qor::status::state(*s.run).items) {
        EXPECT_EQ(item.code, 54);
        texts.push_back(item.text);
    }
    std::vector<std::string> expected;
    // The expected text passes through the same masking as the capture, so a variable with a
    // secret-sounding name does not upset the comparison. What the masking does is tested
    // separately below.
    for (const std::string& entry : s.machine->dos().environment())
        expected.push_back(qor::status::maskedEnvironmentString(entry));
    EXPECT_EQ(texts, expected);
}

// Values of variables whose names say they hold a secret never reach the shared file.
TEST(Environment, SecretValuesAreMasked) {
    // The name decides, in capitals or small letters, and a part of it is enough: KEYWORD is
    // masked because it contains KEY. The mask has eight asterisks whatever the length of the
    // value, so "x" gives no hint of its size. It replaces everything after the first equals sign,
    // which is why "a=b" vanishes whole. An entry without an equals sign is left as it stands.
    const struct {
        const char* entry;
        const char* written;
    } cases[] = {
        {"DB_PASSWORD=hunter2", "DB_PASSWORD=********"},
        {"passwd=x", "passwd=********"},
        {"CLIENT_SECRET=s", "CLIENT_SECRET=********"},
        {"GITHUB_Token=t", "GITHUB_Token=********"},
        {"SSH_AUTH_SOCK=/tmp/a", "SSH_AUTH_SOCK=********"},
        {"API_KEY=k", "API_KEY=********"},
        {"AWS_CREDENTIALS=c", "AWS_CREDENTIALS=********"},
        {"SESSION_COOKIE=c", "SESSION_COOKIE=********"},
        {"PATH=/usr/bin", "PATH=/usr/bin"},
        {"HOME=/home/ann", "HOME=/home/ann"},
        {"EDITOR=vi=x", "EDITOR=vi=x"},
        {"NOEQUALS", "NOEQUALS"},
        {"KEYWORD=a=b", "KEYWORD=********"},
    };
    for (const auto& c : cases) EXPECT_EQ(qor::status::maskedEnvironmentString(c.entry), c.written) << c.entry;
}

}  // namespace
