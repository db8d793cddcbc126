// DOS paths on drives mapped to host directories.
#include "dos_test_support.h"

#include <gtest/gtest.h>
#include <unistd.h>

using namespace qor::platform;
using qortest::DosTree;
using qortest::writeFile;
namespace fs = std::filesystem;

// Resolves DOS paths to their full form and to host paths, and host paths back to DOS ones, over
// drives mapped to temporary directories. fullPath works on the text and the current directories;
// hostPath walks the host tree ignoring case, lets the last name be missing but no directory
// before it, and also accepts ~1 aliases. Later tests change the tree behind a mounted
// DosFileSystem, so an earlier answer must not outlive the directory it came from. Tests that move
// the working directory put it back once the DosFileSystem is built, as the whole process shares
// it.
TEST(DosPaths, FullPathAppliesDriveAndCurrentDirectory) {
    DosTree tree;
    fs::create_directories(tree.c / "WORK" / "SUB");
    auto dos = tree.mount("C:\\WORK");
    // Most of these names are absent from the host and still resolve, so existence plays no part.
    // From C:\WORK, ..\..\..\x goes up to the root once and the other two .. change nothing, which
    // leaves C:\X.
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
    // The last name is missing here: the directories keep the host's spelling and the new name
    // comes back in upper case.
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
    // NOTES.TXT matches its host name exactly and keeps it, which pushes notes.txt to NOTES~1.TXT.
    // The two bytes of the accented letter turn into one underscore, and PROGRA~1 starts with the
    // first six characters of Program Files.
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
    // D:'s directory was set to \DATA while C: was current, and it applies as soon as D: becomes
    // the current drive.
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
    // The trailing slash must not count as part of the root: below, tree.d without it is still
    // E:\.
    drives[1].hostRoot = tree.d.string() + "/";
    fs::path before = fs::current_path();
    // The working directory is read while the DosFileSystem is built, so it need hold just for the
    // constructor.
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
    // The share C$ stands for the server's folder c, while the share public finds the folder
    // PUBLIC by name, ignoring case.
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
    // srv1 has no folder d, and SRV2 was not added, so neither find gives a search to step
    // through.
    EXPECT_FALSE(dos->findFirst("\\\\SRV1\\D$\\*.*", 0));
    EXPECT_FALSE(dos->findFirst("\\\\SRV2\\C$\\*.*", 0));
    EXPECT_FALSE(dos->changeDirectory("\\\\SRV1\\C$\\APPS"));
}

TEST(DosPaths, RelativeHostRootsStartAtTheWorkingDirectory) {
    DosTree tree;
    fs::path before = fs::current_path();
    fs::current_path(tree.temp.path());
    std::vector<DriveMapping> drives(1);
    // The letter is left at its default, which the checks below show to be C. The relative root
    // must be made absolute in the constructor, because the working directory is moved back before
    // the first lookup.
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
    // Once b.txt exists the same question must find it, so this miss may not be kept as an answer.
    EXPECT_EQ(dos->hostPath("C:\\DATA\\B.TXT"), (tree.c / "data" / "B.TXT").string());  // not there yet
    writeFile(tree.c / "data" / "b.txt", "b");
    EXPECT_EQ(dos->hostPath("C:\\DATA\\B.TXT"), (tree.c / "data" / "b.txt").string());
    fs::rename(tree.c / "data" / "a.txt", tree.c / "data" / "a-long-name.txt");
    EXPECT_EQ(dos->hostPath("C:\\DATA\\A-LONG~1.TXT"), (tree.c / "data" / "a-long-name.txt").string());
}

namespace {

// Sets a directory's time an hour back: it has stood unchanged long enough for the names
// read from it to answer alone.
void settle(const fs::path& dir) { fs::last_write_time(dir, fs::file_time_type::clock::now() - std::chrono::hours(1)); }

}  // namespace

TEST(DosPaths, SettledDirectoriesAnswerAsTheProbesDo) {
    DosTree tree;
    const fs::path mix = tree.c / "mix";
    for (const char* name : {"README.TXT", "readme.txt", "notes.txt", "Report.Doc", "a-long-name.txt"})
        writeFile(mix / name, name);
    struct Case {
        const char* dos;
        const char* host;
    } cases[] = {
        {"C:\\MIX\\README.TXT", "README.TXT"},         // as typed first
        {"C:\\MIX\\NOTES.TXT", "notes.txt"},           // an 8.3 name in lower case
        {"C:\\MIX\\REPORT.DOC", "Report.Doc"},         // any other case
        {"C:\\MIX\\A-LONG~1.TXT", "a-long-name.txt"},  // an alias
        {"C:\\MIX\\MISSING.TXT", "MISSING.TXT"},       // not there: as written
    };
    // Puts one set of questions to a file system in any state. README.TXT and readme.txt stand
    // side by side, so the lower-case one must get some other DOS name, and that name must lead
    // back to it and not to its twin.
    auto check = [&](DosFileSystem& dos, const char* when) {
        for (const Case& c : cases) EXPECT_EQ(dos.hostPath(c.dos), (mix / c.host).string()) << c.dos << when;
        const std::optional<std::string> lower = dos.dosPathOf((mix / "readme.txt").string());
        ASSERT_TRUE(lower) << when;
        EXPECT_NE(*lower, "C:\\MIX\\README.TXT") << when;
        EXPECT_EQ(dos.hostPath(*lower), (mix / "readme.txt").string()) << when;
    };
    check(*tree.mount(), " (just changed)");
    // a directory changed just now may change again within one step of its clock, keeping its
    // time: the names read from it then never stand alone
    auto fresh = tree.mount();
    fs::last_write_time(mix, fs::file_time_type::clock::now());
    // The time is read back because the filesystem may store it more coarsely than it was given.
    const fs::file_time_type stamp = fs::last_write_time(mix);
    EXPECT_EQ(fresh->hostPath("C:\\MIX\\LATE.TXT"), (mix / "LATE.TXT").string());  // reads the names
    writeFile(mix / "late.txt", "late");
    // Creating late.txt moved the directory's time, so it is put back: by its time alone the
    // directory now looks unchanged since the names were read.
    fs::last_write_time(mix, stamp);
    EXPECT_EQ(fresh->hostPath("C:\\MIX\\LATE.TXT"), (mix / "late.txt").string());
    // The hour-old time lets names be trusted once read. The lookup of NONE.TXT makes this file
    // system read them, so the check that follows runs against names already held.
    settle(mix);
    auto settled = tree.mount();
    EXPECT_EQ(settled->hostPath("C:\\MIX\\NONE.TXT"), (mix / "NONE.TXT").string());  // reads the names
    check(*settled, " (settled)");
    // the names read stand only while the directory keeps its time
    writeFile(mix / "none.txt", "now");
    // Writing none.txt moved the directory's time from an hour ago to now, and that difference is
    // what makes the names be read again.
    EXPECT_EQ(settled->hostPath("C:\\MIX\\NONE.TXT"), (mix / "none.txt").string());
    settle(mix);
    EXPECT_EQ(settled->hostPath("C:\\MIX\\OTHER.TXT"), (mix / "OTHER.TXT").string());
    // The rename also moves the directory's time. The old name must then resolve as missing, in
    // upper case as typed, and the new one by its alias.
    fs::rename(mix / "notes.txt", mix / "renamed-notes.txt");
    EXPECT_EQ(settled->hostPath("C:\\MIX\\NOTES.TXT"), (mix / "NOTES.TXT").string());
    EXPECT_EQ(settled->hostPath("C:\\MIX\\RENAME~1.TXT"), (mix / "renamed-notes.txt").string());
}

TEST(DosPaths, DirectoriesResolvedBeforeFollowTheHost) {
    DosTree tree;
    writeFile(tree.c / "one" / "two" / "f.txt", "f");
    auto dos = tree.mount();
    ASSERT_TRUE(dos->changeDirectory("C:\\ONE\\TWO"));
    EXPECT_EQ(dos->hostPath("F.TXT"), (tree.c / "one" / "two" / "f.txt").string());
    EXPECT_EQ(dos->hostPath("C:\\ONE\\TWO\\F.TXT"), (tree.c / "one" / "two" / "f.txt").string());
    // Renaming one touches the time of its parent but not of two, so a check of the last directory
    // alone would miss it. The DOS current directory is still \ONE\TWO, which now leads nowhere.
    fs::rename(tree.c / "one", tree.c / "uno");
    EXPECT_FALSE(dos->hostPath("F.TXT"));
    EXPECT_EQ(dos->lastError(), 2);
    EXPECT_EQ(dos->hostPath("C:\\UNO\\TWO\\F.TXT"), (tree.c / "uno" / "two" / "f.txt").string());
    EXPECT_FALSE(dos->hostPath("C:\\UNO\\NONE\\F.TXT"));  // below a directory known, one missing
    EXPECT_EQ(dos->lastError(), 2);
    writeFile(tree.c / "One" / "Two" / "g.txt", "g");  // the old names again, another case
    // No changeDirectory is needed: the current directory is still \ONE\TWO as a DOS path and is
    // matched to the host again, now as One/Two.
    EXPECT_EQ(dos->hostPath("G.TXT"), (tree.c / "One" / "Two" / "g.txt").string());
    fs::remove_all(tree.c / "One" / "Two");
    writeFile(tree.c / "One" / "Two", "a file now");
    EXPECT_FALSE(dos->hostPath("G.TXT"));
}
