// TXT, INI and ENV: files found on the drives, the user's text files, the environment.
#include "status/captures.h"
#include "status/status_command.h"
#include "status_test_run.h"

#include <gtest/gtest.h>

namespace {

using namespace qortest;

// A: and D: both hold a WIN.INI; C: has none; F: is a network drive.
const std::string kPc =
    "[machine]\nbase = bare\n[dos]\nversion = 6.20\n[drives]\nA = a, removable\nC = c\nD = d\nF = f, remote\n"
    "[bios]\nequipment = 0001\n";
const std::vector<std::string> kDrives{"a", "c", "d", "f"};

std::vector<std::pair<int, std::string>> itemsOf(const qor::Run& run) {
    std::vector<std::pair<int, std::string>> out;
    for (const auto& item : run.status.items) out.emplace_back(item.code, item.text);
    return out;
}

TEST(ApplicationFiles, FirstDriveFromCOnThatHoldsTheFile) {
    StatusRun s(kPc, kDrives);
    std::filesystem::create_directories(s.host("a/WINDOWS"));
    std::filesystem::create_directories(s.host("d/windows"));
    std::filesystem::create_directories(s.host("f/WINDOWS"));
    writeFile(s.host("a/WINDOWS/WIN.INI"), "[a]\n");
    writeFile(s.host("d/windows/win.ini"), "[windows]\r\nload=\r\n");
    writeFile(s.host("f/WINDOWS/PROGMAN.INI"), "[groups]\n");
    qor::status::captureApplicationFiles(*s.run);
    EXPECT_EQ(itemsOf(*s.run), (std::vector<std::pair<int, std::string>>{
                                   {53, "^WIN.INI file"},
                                   {53, "D:\\WINDOWS\\^WIN.INI^[windows] "},
                                   {53, "D:\\WINDOWS\\^WIN.INI^load= "},
                                   {82, "^PROGMAN.INI file"},
                                   {82, "F:\\WINDOWS\\^PROGMAN.INI^[groups] "},
                               }));
}

TEST(ApplicationFiles, UserTextFilesWithLabels) {
    StatusRun s(kPc, kDrives);
    for (int i = 1; i <= 7; ++i) writeFile(s.host("c/F" + std::to_string(i) + ".TXT"), "line " + std::to_string(i) + "\n");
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

TEST(SystemFiles, ReportListsNumberedLinesAndNonumberDropsTheNumbers) {
    for (bool noNumber : {false, true}) {
        StatusRun s(kPc, kDrives);
        writeFile(s.host("c/CONFIG.SYS"), "DEVICE=C:\\DOS\\HIMEM.SYS\nFILES=30\n");
        s.set("NOSTATUS=ENV");
        if (noNumber) s.set("NONUMBER");
        s.run->fileSpecs = {"TXT"};
        std::string out = stdoutOf([&] { qor::status::statusCommand(*s.run); });
        std::string lines = noNumber ? "DEVICE=C:\\DOS\\HIMEM.SYS \nFILES=30 \n"
                                     : "   1. DEVICE=C:\\DOS\\HIMEM.SYS \n   2. FILES=30 \n";
        EXPECT_EQ(out, heading("SYSTEM CONFIGURATION FILE INFORMATION") +
                           "\n******** [ CONFIG.SYS File ] ********\n" + lines + "\n");
    }
}

TEST(Environment, EveryStringInOrder) {
    StatusRun s(kPc, kDrives);
    qor::status::captureEnvironment(*s.run);
    std::vector<std::string> texts;
    for (const auto& item : s.run->status.items) {
        EXPECT_EQ(item.code, 54);
        texts.push_back(item.text);
    }
    EXPECT_EQ(texts, s.machine->environment());
}

}  // namespace
