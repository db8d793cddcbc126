// DOS paths on drives mapped to host directories.
#include "dos_test_support.h"

#include <gtest/gtest.h>
#include <unistd.h>

using namespace qor::platform;
using qortest::DosTree;
using qortest::writeFile;
namespace fs = std::filesystem;

TEST(DosPaths, FullPathAppliesDriveAndCurrentDirectory) {
    DosTree tree;
    fs::create_directories(tree.c / "WORK" / "SUB");
    auto dos = tree.mount("C:\\WORK");
    struct Case {
        const char* in;
        const char* full;
    } cases[] = {
        {"file.txt", "C:\\WORK\\FILE.TXT"},
        {"SUB\\x", "C:\\WORK\\SUB\\X"},
        {"\\x", "C:\\X"},
        {"..\\x", "C:\\X"},
        {"..\\..\\..\\x", "C:\\X"},  // never above the root
        {".\\sub\\.\\..\\y", "C:\\WORK\\Y"},
        {"d:x", "D:\\X"},  // D:'s own current directory is its root
        {"D:\\a\\b\\", "D:\\A\\B"},
        {"c:/work//sub/", "C:\\WORK\\SUB"},
        {"C:", "C:\\WORK"},
        {"C:\\", "C:\\"},
        {"", "C:\\WORK"},
    };
    for (const auto& c : cases) EXPECT_EQ(dos->fullPath(c.in), c.full) << c.in;
}

TEST(DosPaths, HostPathMatchesComponentsIgnoringCase) {
    DosTree tree;
    writeFile(tree.c / "Work" / "Data" / "report.txt", "x");
    auto dos = tree.mount();
    EXPECT_EQ(dos->hostPath("C:\\WORK\\DATA\\REPORT.TXT"), (tree.c / "Work" / "Data" / "report.txt").string());
    EXPECT_EQ(dos->hostPath("c:\\work\\data\\new.txt"), (tree.c / "Work" / "Data" / "NEW.TXT").string());
    EXPECT_EQ(dos->hostPath("C:\\"), tree.c.string());
    EXPECT_FALSE(dos->hostPath("C:\\NOPE\\REPORT.TXT"));
    EXPECT_EQ(dos->lastError(), 2);
    EXPECT_FALSE(dos->hostPath("Q:\\X"));
    EXPECT_FALSE(dos->hostPath("C:\\WORK\\DATA\\REPORT.TXT\\X"));  // a file on the way
}

TEST(DosPaths, AliasesOpenTheRightFiles) {
    DosTree tree;
    writeFile(tree.c / "Program Files" / "long application name.exe", "app");
    writeFile(tree.c / "Program Files" / "long application other.exe", "other");
    writeFile(tree.c / "notes.txt", "lower");
    writeFile(tree.c / "NOTES.TXT", "upper");
    writeFile(tree.c / "caf\xC3\xA9.txt", "cafe");
    auto dos = tree.mount();
    auto found = qortest::findAll(*dos, "C:\\*.*", attr::Directory);
    EXPECT_EQ(qortest::namesOf(found),
              (std::vector<std::string>{"CAF_~1.TXT", "NOTES.TXT", "NOTES~1.TXT", "PROGRA~1"}));
    auto inner = qortest::findAll(*dos, "C:\\PROGRA~1\\*.EXE", 0);
    EXPECT_EQ(qortest::namesOf(inner), (std::vector<std::string>{"LONGAP~1.EXE", "LONGAP~2.EXE"}));
    struct Case {
        const char* dosPath;
        const char* content;
    } cases[] = {
        {"C:\\PROGRA~1\\LONGAP~1.EXE", "app"},
        {"C:\\progra~1\\longap~2.exe", "other"},
        {"C:\\Program Files\\LONG APPLICATION NAME.EXE", "app"},  // the long name also opens
        {"C:\\NOTES.TXT", "upper"},
        {"C:\\NOTES~1.TXT", "lower"},
        {"C:\\CAF_~1.TXT", "cafe"},
    };
    for (const auto& c : cases) {
        auto file = dos->open(c.dosPath, OpenMode::Read);
        ASSERT_TRUE(file) << c.dosPath;
        char buffer[16] = {};
        file->read(buffer, sizeof buffer - 1);
        EXPECT_STREQ(buffer, c.content) << c.dosPath;
    }
    EXPECT_EQ(dos->dosPathOf((tree.c / "Program Files" / "long application other.exe").string()),
              "C:\\PROGRA~1\\LONGAP~2.EXE");
}

TEST(DosPaths, CreatedFilesGetUpperCaseNames) {
    DosTree tree;
    fs::create_directories(tree.c / "out");
    auto dos = tree.mount();
    auto file = dos->open("c:\\out\\qorinv.dbf", OpenMode::Create);
    ASSERT_TRUE(file);
    EXPECT_TRUE(fs::exists(tree.c / "out" / "QORINV.DBF"));
    ASSERT_TRUE(dos->makeDirectory("C:\\out\\newdir"));
    EXPECT_TRUE(fs::is_directory(tree.c / "out" / "NEWDIR"));
    // an existing file in another case is opened, not doubled
    writeFile(tree.c / "out" / "qor.log", "old");
    ASSERT_TRUE(dos->open("C:\\OUT\\QOR.LOG", OpenMode::Append));
    EXPECT_FALSE(fs::exists(tree.c / "out" / "QOR.LOG"));
}

TEST(DosPaths, CurrentDriveAndDirectory) {
    DosTree tree;
    fs::create_directories(tree.c / "dos");
    fs::create_directories(tree.d / "data");
    auto dos = tree.mount();
    EXPECT_EQ(dos->currentDrive(), 'C');
    EXPECT_EQ(dos->currentDirectory('C'), "\\");
    EXPECT_TRUE(dos->changeDirectory("\\DOS"));
    EXPECT_EQ(dos->currentDirectory('C'), "\\DOS");
    EXPECT_TRUE(dos->changeDirectory("D:DATA"));  // D:'s directory changes, the drive stays
    EXPECT_EQ(dos->currentDrive(), 'C');
    EXPECT_EQ(dos->currentDirectory('D'), "\\DATA");
    EXPECT_FALSE(dos->changeDirectory("\\MISSING"));
    EXPECT_EQ(dos->currentDirectory('C'), "\\DOS");
    EXPECT_TRUE(dos->setCurrentDrive('d'));
    EXPECT_EQ(dos->fullPath("x"), "D:\\DATA\\X");
    EXPECT_FALSE(dos->setCurrentDrive('Q'));
}

TEST(DosPaths, StartDirectoryFromTheWorkingDirectory) {
    DosTree tree;
    fs::create_directories(tree.d / "Projects" / "src");
    // the deeper mapping wins over C: when both hold the working directory
    std::vector<DriveMapping> drives(2);
    drives[0].letter = 'C';
    drives[0].hostRoot = tree.temp.path().string();
    drives[1].letter = 'E';
    drives[1].hostRoot = tree.d.string() + "/";
    fs::path before = fs::current_path();
    fs::current_path(tree.d / "Projects" / "src");
    DosFileSystem dos(drives, DosFileSystem::kWorkingDirectory);
    fs::current_path(before);
    EXPECT_EQ(dos.currentDrive(), 'E');
    EXPECT_EQ(dos.currentDirectory('E'), "\\PROJECTS\\SRC");
    EXPECT_EQ(dos.dosPathOf(tree.d.string()), "E:\\");
    EXPECT_EQ(dos.dosPathOf("/nowhere/else"), std::nullopt);
}

TEST(DosPaths, NetworkPathsReachTheServersFolders) {
    DosTree tree;
    writeFile(tree.temp / "srv1" / "c" / "Apps" / "tool.exe", "tool");
    writeFile(tree.temp / "srv1" / "PUBLIC" / "read.me", "pub");
    auto dos = tree.mount();
    dos->addServer("srv1", (tree.temp / "srv1").string());
    EXPECT_EQ(dos->fullPath("\\\\srv1\\c$\\apps\\..\\x"), "\\\\SRV1\\C$\\X");
    EXPECT_EQ(dos->hostPath("\\\\SRV1\\C$\\APPS\\TOOL.EXE"), (tree.temp / "srv1" / "c" / "Apps" / "tool.exe").string());
    EXPECT_EQ(dos->hostPath("\\\\SRV1\\public\\READ.ME"), (tree.temp / "srv1" / "PUBLIC" / "read.me").string());
    EXPECT_EQ(qortest::namesOf(qortest::findAll(*dos, "\\\\SRV1\\C$\\*.*", attr::Directory)),
              (std::vector<std::string>{"APPS"}));  // a share's root has no dot entries
    EXPECT_EQ(qortest::namesOf(qortest::findAll(*dos, "\\\\SRV1\\C$\\APPS\\*.*", 0)),
              (std::vector<std::string>{"TOOL.EXE"}));
    EXPECT_FALSE(dos->findFirst("\\\\SRV1\\D$\\*.*", 0));
    EXPECT_FALSE(dos->findFirst("\\\\SRV2\\C$\\*.*", 0));
    EXPECT_FALSE(dos->changeDirectory("\\\\SRV1\\C$\\APPS"));
}

TEST(DosPaths, RelativeHostRootsStartAtTheWorkingDirectory) {
    DosTree tree;
    fs::path before = fs::current_path();
    fs::current_path(tree.temp.path());
    std::vector<DriveMapping> drives(1);
    drives[0].hostRoot = "c/";
    DosFileSystem dos(drives, "");
    fs::current_path(before);
    EXPECT_EQ(dos.hostPath("C:\\X.TXT"), (tree.c / "X.TXT").string());
    EXPECT_EQ(dos.dosPathOf((tree.c / "x.txt").string()), "C:\\X.TXT");
}

TEST(DosPaths, NamesAddedLaterAreFound) {
    DosTree tree;
    writeFile(tree.c / "data" / "a.txt", "a");
    auto dos = tree.mount();
    EXPECT_EQ(dos->hostPath("C:\\DATA\\A.TXT"), (tree.c / "data" / "a.txt").string());
    EXPECT_EQ(dos->hostPath("C:\\DATA\\B.TXT"), (tree.c / "data" / "B.TXT").string());  // not there yet
    writeFile(tree.c / "data" / "b.txt", "b");
    EXPECT_EQ(dos->hostPath("C:\\DATA\\B.TXT"), (tree.c / "data" / "b.txt").string());
    fs::rename(tree.c / "data" / "a.txt", tree.c / "data" / "a-long-name.txt");
    EXPECT_EQ(dos->hostPath("C:\\DATA\\A-LONG~1.TXT"), (tree.c / "data" / "a-long-name.txt").string());
}
