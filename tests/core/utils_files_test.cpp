// File and path utilities: "*:" resolution, shared and writing opens, probes, deletes,
// input paths and path pieces.
#include "core/file_utils.h"

#include "core/run.h"
#include "utils_test_machine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using namespace qor::core;
using qortest::capture;
using qortest::readFile;
using qortest::UtilRun;
using qortest::writeFile;

// Drives A: (removable), C:, D: and the remote F: and G:.
struct DrivesRun : UtilRun {
    // The base class already supplies C: and F:, and it makes a host folder for each drive line
    // passed here.
    DrivesRun() : UtilRun("A = a, removable\nD = d\nG = g, remote\n") {}
    // Takes the host folder name, such as "d", not a DOS drive. The file is made in lower case
    // while the test asks for it in upper case, so the lookup must also bridge the case
    // difference.
    void put(const std::string& drive, const std::string& text) {
        std::filesystem::create_directories(dir / drive / "windows");
        writeFile(dir / drive / "windows" / "protocol.ini", text);
    }
    std::string readVia(const std::string& path) {
        auto file = openSharedRead(*run, path, true);
        if (!file) return "<none>";
        char buffer[64] = {};
        auto got = file->read(buffer, sizeof buffer - 1);
        return std::string(buffer, got > 0 ? static_cast<std::size_t>(got) : 0);
    }
};

TEST(UtilsFiles, StarDriveFindsTheFirstDriveFromCThatHasTheFile) {
    struct Case {
        std::vector<const char*> holders;
        const char* found;
    };
    const Case cases[] = {
        {{"a", "d", "f"}, "d"}, {{"g", "f"}, "f"},  // remote drives in letter order, after the local ones
        {{"f", "d"}, "d"},                          // local before remote
        {{"a"}, "<none>"},                          // A: and B: are never tried
        {{}, "<none>"},
    };
    for (const Case& c : cases) {
        // A new run for each case starts with empty drives, so a file put for one case cannot
        // answer the next.
        DrivesRun r;
        for (const char* drive : c.holders) r.put(drive, drive);
        auto got = capture([&] { EXPECT_EQ(r.readVia("*:\\WINDOWS\\PROTOCOL.INI"), c.found); });
        EXPECT_EQ(got.err, "");  // a missing file is never reported
    }
}

// A directory, a bare "*:" and an empty path are treated like a missing file: an empty handle, no
// message, and the run goes on.
TEST(UtilsFiles, SharedReadOfMissingOrDirectoryReturnsNoneSilently) {
    UtilRun r;
    std::filesystem::create_directories(r.host("sub"));
    auto got = capture([&] {
        EXPECT_FALSE(openSharedRead(*r.run, "C:\\NONE.TXT", true));
        EXPECT_FALSE(openSharedRead(*r.run, "C:\\SUB", true));
        EXPECT_FALSE(openSharedRead(*r.run, "*:", true));
        EXPECT_FALSE(openSharedRead(*r.run, "", true));
    });
    EXPECT_EQ(got.err, "");
    EXPECT_EQ(got.exitCode, -1);
}

TEST(UtilsFiles, WritingOpensAppendOrCreateInTextMode) {
    UtilRun r;
    writeFile(r.host("OUT.TXT"), "old\r\n");
    auto appended = openForWriting(*r.run, "C:\\OUT.TXT", true, true);
    ASSERT_TRUE(appended);
    appended->write("one\n");
    // Closing also empties the caller's handle, which the next check relies on. positionText gives
    // "sub/10", the same form as the literal position used for the second close.
    EXPECT_TRUE(closeFile(*r.run, appended, positionText("sub.c", 10)));
    EXPECT_FALSE(appended);
    EXPECT_EQ(readFile(r.host("OUT.TXT")), "old\r\none\r\n");

    // With the append flag false the same file is emptied first, so only "two" is left. In both
    // modes the "\n" written becomes CR LF on disk.
    auto created = openForWriting(*r.run, "C:\\OUT.TXT", false, true);
    ASSERT_TRUE(created);
    created->write("two\n");
    EXPECT_TRUE(closeFile(*r.run, created, "sub/11"));
    EXPECT_EQ(readFile(r.host("OUT.TXT")), "two\r\n");
}

TEST(UtilsFiles, FailedWritingOpenReportsMessage3OnlyWithTheFlag) {
    UtilRun r;
    r.machine->terminal = true;
    // The folder C:\NO does not exist, so the open must fail. Without the report flag the caller
    // gets an empty handle and has to check it; with the flag, message 3 ends the run with code 1
    // and the call does not return.
    auto quiet = capture([&] { EXPECT_FALSE(openForWriting(*r.run, "C:\\NO\\X.TXT", false, false)); });
    EXPECT_EQ(quiet.err, "");
    auto loud = capture([&] { openForWriting(*r.run, "C:\\NO\\X.TXT", false, true); });
    EXPECT_EQ(loud.err, "QOR: ERROR 3 - Error on file C:\\NO\\X.TXT with operation OPEN\n");
    EXPECT_EQ(loud.exitCode, 1);
}

TEST(UtilsFiles, PathProbe) {
    UtilRun r;
    std::filesystem::create_directories(r.host("sub"));
    writeFile(r.host("sub/a.txt"), "a");
    struct Case {
        const char* path;
        char probe;
    };
    const Case cases[] = {
        {"", ' '},         {"\\", 'D'},          {"C:\\", 'D'},           {"c:\\", 'D'},
        {"Q:\\", ' '},     {"C:\\SUB", 'D'},     {"C:\\SUB\\A.TXT", 'F'}, {"\\SUB\\A.TXT", 'F'},
        {"C:\\NONE", ' '}, {"C:\\NONE\\X", ' '},
    };
    for (const Case& c : cases) EXPECT_EQ(pathProbe(*r.run, c.path), c.probe) << c.path;
    EXPECT_TRUE(fileExists(*r.run, "C:\\SUB\\A.TXT"));
    // fileExists is narrower than the probe: a directory is there but does not count as a file.
    EXPECT_FALSE(fileExists(*r.run, "C:\\SUB"));
}

TEST(UtilsFiles, ProbeAndDeleteTraces) {
    UtilRun r;
    writeFile(r.host("GONE.TXT"), "x");
    r.set("DEBUG", "XI");
    auto got = capture([&] {
        EXPECT_EQ(pathProbe(*r.run, "C:\\GONE.TXT"), 'F');
        EXPECT_TRUE(deleteFile(*r.run, "C:\\GONE.TXT"));
        // The second delete fails because the file is gone, yet it leaves the same trace line: the
        // trace records the attempt, not its outcome. The failure itself brings no message.
        EXPECT_FALSE(deleteFile(*r.run, "C:\\GONE.TXT"));
    });
    EXPECT_EQ(got.err,
              " >>  Checking for file  C:\\GONE.TXT\n"
              " >>  Deleting file:  C:\\GONE.TXT\n"
              " >>  Deleting file:  C:\\GONE.TXT\n");
    EXPECT_FALSE(std::filesystem::exists(r.host("GONE.TXT")));
}

TEST(UtilsFiles, InputPathAndInputFile) {
    struct Case {
        const char* indir;  // nullptr: not given
        const char* path;
    };
    // Without INDIR the name stays as it is. With it, a backslash is added only when the directory
    // lacks one, so both spellings give the same path.
    const Case cases[] = {
        {nullptr, "QORSW1.DBF"},
        {"F:\\DATA", "F:\\DATA\\QORSW1.DBF"},
        {"F:\\DATA\\", "F:\\DATA\\QORSW1.DBF"},
    };
    for (const Case& c : cases) {
        UtilRun r;
        if (c.indir) r.set("INDIR", c.indir);
        EXPECT_EQ(inputPath(*r.run, "QORSW1.DBF"), c.path);
    }
    UtilRun r;
    std::filesystem::create_directories(r.dir / "f" / "data");
    writeFile(r.dir / "f" / "data" / "QORMCA1.DBF", "x");
    r.set("INDIR", "F:\\DATA");
    // openInputFile puts "QOR" before the name and looks in INDIR: "MCA1.DBF" opens
    // F:\DATA\QORMCA1.DBF. No file exists for MCA2, so that call returns an empty handle.
    EXPECT_TRUE(openInputFile(*r.run, "MCA1.DBF", true));
    EXPECT_FALSE(openInputFile(*r.run, "MCA2.DBF", true));
}

TEST(UtilsFiles, PathParts) {
    struct Case {
        const char* path;
        int part;
        int limit;
        const char* text;
    };
    // The name is split at its last dot, so FILE.A.B has the name FILE.A, and a dot in a directory
    // does not start an extension. The directory part keeps both its outer backslashes but not the
    // drive. The limit counts characters: 2 cuts FILE to FI, while a negative limit or an unknown
    // part number gives an empty text.
    const Case cases[] = {
        {"C:\\DIR\\SUB\\FILE.TXT", pathpart::Name, 80, "FILE"},
        {"C:\\DIR\\SUB\\FILE.TXT", pathpart::Extension, 80, "TXT"},
        {"C:\\DIR\\SUB\\FILE.TXT", pathpart::Directory, 80, "\\DIR\\SUB\\"},
        {"C:\\DIR\\SUB\\FILE.TXT", pathpart::Drive, 80, "C:"},
        {"C:\\DIR\\SUB\\FILE.TXT", pathpart::NameAndExtension, 80, "FILE.TXT"},
        {"C:\\DIR\\SUB\\FILE.TXT", pathpart::Name, 2, "FI"},
        {"FILE", pathpart::Extension, 80, ""},
        {"C:FILE.A.B", pathpart::Name, 80, "FILE.A"},
        {"C:FILE.A.B", pathpart::Drive, 80, "C:"},
        {"\\DIR.X\\FILE", pathpart::Extension, 80, ""},
        {"", pathpart::Name, 80, ""},
        {"C:\\X.TXT", 9, 80, ""},
        {"C:\\X.TXT", pathpart::Name, -1, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(pathPart(c.path, c.part, c.limit), c.text) << c.path << " " << c.part;
}

TEST(UtilsFiles, NamesAndBatchPieces) {
    EXPECT_EQ(positionText("opt.c", 627), "opt/627");
    EXPECT_EQ(positionText("main", 1), "main/1");
    // Everything up to the last backslash or the drive colon is kept and the new name put after
    // it; a bare name has nothing to keep.
    EXPECT_EQ(sameDirectory("C:\\DIR\\QOR.INI", "QORSHELL.INI"), "C:\\DIR\\QORSHELL.INI");
    EXPECT_EQ(sameDirectory("C:QOR.INI", "X"), "C:X");
    EXPECT_EQ(sameDirectory("QOR.INI", "X"), "X");
    // The new extension may come with or without its dot. The cut is made at the first dot of the
    // file name, so A.B.C becomes A.D, unlike pathPart, which splits at the last. Dots in
    // directories, as in INV.1, are left alone.
    EXPECT_EQ(replaceExtension("QORINV.DBF", "NDX"), "QORINV.NDX");
    EXPECT_EQ(replaceExtension("QORINV", ".BAK"), "QORINV.BAK");
    EXPECT_EQ(replaceExtension("A.B.C", "D"), "A.D");
    EXPECT_EQ(replaceExtension("F:\\INV.1\\QORINV.DBF", "BAK"), "F:\\INV.1\\QORINV.BAK");
    EXPECT_EQ(batchComment("made by QOR"), "REM ** made by QOR");
    UtilRun dos;
    EXPECT_EQ(batchExtension(*dos.run), "BAT");
    // OS/2 1.3 answers the DOS version call with 10.30, and its batch files end in CMD instead of
    // BAT.
    UtilRun os2("", "10.30");
    EXPECT_EQ(batchExtension(*os2.run), "CMD");
}

}  // namespace
