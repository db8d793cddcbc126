// The autorun state file as other programs see it: text-mode line ends, damaged files,
// the attributes under HIDE, 64-bit free space after the record, and a save that a kill
// cannot leave half done.
#include "autorun_test_pc.h"
#include "platform/dos_files.h"
#include "support/capture.h"
#include "support/fault_support.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <fstream>

namespace {

using namespace autoruntest;

TEST(StateFile, TenRootDirectoriesAreStoredAsCrLfAndReadBackAsTen) {
    AutoPc pc;
    for (int i = 2; i < 10; ++i) std::filesystem::create_directories(pc.dir / ("c/DIR" + std::to_string(i)));
    ASSERT_TRUE(pc.autoRuns());
    const std::string bytes = pc.fileBytes();
    EXPECT_EQ(bytes.substr(30 + 2 * PositionC, 3), std::string("\r\n\0", 3));
    EXPECT_EQ(bytes.size(), 1333u);  // the record and one CR for its one LF
    EXPECT_EQ(pc.rootDirectories(PositionC), 10u);
    // Read back as 10: the count has not changed, so DIRS does not run; an eleventh does.
    EXPECT_FALSE(pc.autoRuns({"/AUTORUN=DIRS"}));
    std::filesystem::create_directories(pc.dir / "c/DIR10");
    EXPECT_TRUE(pc.autoRuns({"/AUTORUN=DIRS"}));
    EXPECT_EQ(pc.rootDirectories(PositionC), 11u);
}

TEST(StateFile, DamagedFilesAreNoRecordAndAreRewritten) {
    struct Case {
        std::string bytes;
        bool freadError;
    };
    const Case cases[] = {
        {"", true},
        {"\x34", true},
        {std::string("\x35\x05", 2) + std::string(1330, '\0'), false},  // a wrong size word
        {std::string("\x34\x05", 2) + std::string(700, '\x1A'), true},  // cut short
    };
    for (const Case& c : cases) {
        AutoPc pc;
        writeFile(pc.stateFile(), c.bytes);
        EXPECT_TRUE(pc.autoRuns({"/AUTORUN=,"})) << pc.last.err;
        EXPECT_EQ(pc.last.out.find("\nFread error on autofl\n\n") != std::string::npos, c.freadError) << pc.last.out;
        EXPECT_EQ(pc.fileBytes().substr(0, 2), "\x34\x05");
        EXPECT_EQ(pc.record().size(), 1332u);
    }
}

TEST(StateFile, AnOldRecordWithoutTheSpaceBlockReadsAsBefore) {
    AutoPc pc;
    pc.freeD = "6000000000";
    ASSERT_TRUE(pc.autoRuns());
    // What an older program writes: the record alone, D: saturated.
    std::string bytes = pc.fileBytes();
    ASSERT_EQ(bytes.size(), 1332u + 216u);
    bytes.resize(1332);
    writeFile(pc.stateFile(), bytes);
    pc.freeD = "6003000000";
    EXPECT_FALSE(pc.autoRuns());
    pc.freeC = "13000000";
    EXPECT_TRUE(pc.autoRuns({"/AUTORUN=S"}));
}

TEST(StateFile, ADriveOverFourGibKeepsItsFullFreeSpaceAndItsChangeIsSeen) {
    AutoPc pc;
    pc.freeD = "6000000000";
    ASSERT_TRUE(pc.autoRuns());
    EXPECT_EQ(pc.freeSpace(PositionD), 0xFFFFFFFFu);  // saturated for readers of the record
    EXPECT_EQ(pc.fileBytes().size(), 1332u + 216u);   // and the full count in the block after it
    pc.freeD = "6001000000";
    EXPECT_FALSE(pc.autoRuns({"/AUTORUN=S"}));
    pc.freeD = "6003000000";  // both above 4 GiB: only the full counts show the change
    EXPECT_TRUE(pc.autoRuns({"/AUTORUN=S"}));
    pc.freeD = "9000000000";
    // A record whose 32-bit counts another program changed (C: one byte more) no longer
    // matches the block, so the block is not trusted and D: compares saturated.
    std::string bytes = pc.fileBytes();
    ASSERT_EQ(bytes[82 + 4 * PositionC], '\x80');
    bytes[82 + 4 * PositionC] = '\x81';
    writeFile(pc.stateFile(), bytes);
    EXPECT_FALSE(pc.autoRuns({"/AUTORUN=S"}));
    // Back under 4 GiB the change is seen, and the record needs no block any more.
    pc.freeD = "3000000000";
    EXPECT_TRUE(pc.autoRuns({"/AUTORUN=S"}));
    EXPECT_EQ(pc.freeSpace(PositionD), 3000000000u);
    EXPECT_EQ(pc.fileBytes().size(), 1332u);
}

std::uint8_t dosAttributes(const AutoPc& pc) {
    qor::platform::DriveMapping c;
    c.letter = 'C';
    c.hostRoot = (pc.dir / "c").string();
    qor::platform::DosFileSystem files({c}, "C:\\");
    return files.attributes("C:\\QORAUTO.DAT").value_or(0xFF);
}

TEST(StateFile, HideAndBatchHideTheFileAtEverySaveAndAReadLeavesItNormal) {
    for (const char* option : {"/HIDE", "/BATCH"}) {
        SCOPED_TRACE(option);
        AutoPc pc;
        // BATCH writes the inventory to QORINV.DBF instead of the screen.
        auto runs = [&](std::vector<std::string> options) {
            std::filesystem::remove(pc.dir / "c/QORINV.DBF");
            const bool printed = pc.autoRuns(options);
            return printed || std::filesystem::exists(pc.dir / "c/QORINV.DBF");
        };
        ASSERT_TRUE(runs({option}));
        EXPECT_EQ(dosAttributes(pc) & 0x07, 0x07);
        struct stat st {};
        ASSERT_EQ(::stat(pc.stateFile().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & S_IWUSR, 0u);
        EXPECT_TRUE(runs({option, "/FORCE"}));  // a hidden, read-only file is replaced
        EXPECT_EQ(dosAttributes(pc) & 0x07, 0x07);
        EXPECT_FALSE(runs({option}));
        EXPECT_EQ(dosAttributes(pc) & 0x07, 0x00);
    }
}

// A save fills its own fields only: the reserved bytes keep what was read, the weekday stays
// empty when no weekday token asked for it, and what this run did not compute (the CMOS block,
// the OS version and processor texts of a STATUS of other request types) is stored as zeros.
TEST(StateFile, ASaveKeepsTheReservedBytesAndStoresOnlyWhatThisRunComputed) {
    AutoPc pc;
    pc.date = "1993-03-06";  // Saturday
    ASSERT_TRUE(pc.autoRuns());
    pc.date = "1993-03-08";  // Monday
    ASSERT_TRUE(pc.autoRuns({"/AUTORUN=MON"}));
    ASSERT_EQ(pc.text(26, 4), "MON");
    std::string bytes = pc.fileBytes();
    ASSERT_EQ(bytes.size(), 1332u);
    const std::size_t reserved[] = {2, 7, 11, 21, 1331};
    for (std::size_t offset : reserved) bytes[offset] = '\x5A';
    writeFile(pc.stateFile(), bytes);
    pc.date = "1993-03-09";
    RunResult r = pc.qor({"AUTO", "/FORCE", "ENV"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string record = pc.record();
    for (std::size_t offset : reserved) EXPECT_EQ(record.at(offset), '\x5A') << offset;
    EXPECT_EQ(pc.text(12, 9), "03/09/93");
    EXPECT_EQ(pc.text(26, 4), "");
    EXPECT_EQ(record.substr(188, 88), std::string(88, '\0'));  // no CMOS test, no CMOS capture
    EXPECT_EQ(pc.text(281, 30), "");                           // OS version
    EXPECT_EQ(pc.text(371, 30), "");                           // processor
    EXPECT_EQ(pc.text(311, 30), "ABCD");                       // the drive measurements built the drive lists
}

TEST(StateFile, AutoOpensTheStatusDatasetItself) {
    AutoPc pc;
    EXPECT_FALSE(pc.autoRuns({"/FILETYPE=DBASE"}));  // records instead of the report
    EXPECT_NE(pc.last.err.find("Created Datafile - C:\\QORINV.DBF"), std::string::npos) << pc.last.err;
    qortest::RunResult read = qortest::python("import dbfread\nt = dbfread.DBF('" + (pc.dir / "c/QORINV.DBF").string() +
                                              "')\n"
                                              "print(sum(1 for r in t if r['ID'] == 25 and r['VALUE'] == 'ABCD'))\n");
    EXPECT_EQ(read.out, "1\n");
    EXPECT_TRUE(std::filesystem::exists(pc.stateFile()));
    // A dataset that cannot be opened: no STATUS, and the record is not saved.
    const std::string before = pc.fileBytes();
    pc.date = "1993-03-02";
    EXPECT_FALSE(pc.autoRuns({"/FILETYPE=DBASE", "/FORCE"}));
    EXPECT_NE(pc.last.err.find("ERROR 45 - The file C:\\QORINV.DBF already exists"), std::string::npos) << pc.last.err;
    EXPECT_EQ(pc.fileBytes(), before);
}

TEST(StateFile, AnUnwritableDirectoryLeavesTheOldFileAndReportsTheFailure) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into any directory";
    AutoPc pc;
    ASSERT_TRUE(pc.autoRuns());
    const std::string before = pc.fileBytes();
    std::filesystem::permissions(pc.dir / "c", std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    EXPECT_TRUE(pc.autoRuns({"/FORCE"}));
    std::filesystem::permissions(pc.dir / "c", std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    EXPECT_EQ(pc.fileBytes(), before);
    EXPECT_NE(pc.last.err.find("ERROR 25"), std::string::npos) << pc.last.err;
}

}  // namespace

namespace {

TEST(StateFile, ASaveThatCannotOpenItsFileIsAnInternalErrorAndWritesNothing) {
    autoruntest::AutoPc pc;
    // No drive Q: the record is not available, so AUTO runs, and its save cannot open a file.
    EXPECT_TRUE(pc.autoRuns({"/AUTORUNFILE=Q:\\QORAUTO.DAT"}));
    EXPECT_NE(pc.last.err.find("ERROR 25"), std::string::npos) << pc.last.err;
    EXPECT_NE(pc.last.err.find("auto"), std::string::npos) << pc.last.err;
    EXPECT_FALSE(std::filesystem::exists(pc.stateFile()));
    // AUTORUNFILE names where the record lives.
    EXPECT_TRUE(pc.autoRuns({"/AUTORUNFILE=D:\\STATE.DAT"}));
    EXPECT_EQ(qortest::readFile(pc.dir / "d/STATE.DAT").substr(0, 2), "\x34\x05");
    EXPECT_FALSE(pc.autoRuns({"/AUTORUNFILE=D:\\STATE.DAT"}));
}

}  // namespace

namespace {

// A full disk under the state file: the save reports "Fwrite error on autofl", the old file
// stays whole and no temporary file is left; with room again the next AUTO saves.
TEST(StateFile, AFullDiskLeavesTheOldFileWholeAndTheNextSaveWorks) {
    autoruntest::AutoPc pc;
    const std::filesystem::path disk = pc.dir / "d";
    struct SmallDisk {
        explicit SmallDisk(const std::filesystem::path& mountPoint)
            : at(mountPoint), why(qortest::mountSmallDisk(mountPoint, 64 * 1024)) {}
        ~SmallDisk() {
            if (why.empty()) qortest::unmountDisk(at);
        }
        std::filesystem::path at;
        std::string why;
    } small(disk);
    if (!small.why.empty()) GTEST_SKIP() << small.why;
    const std::vector<std::string> onD{"/AUTORUNFILE=D:\\QORAUTO.DAT", "/FORCE"};
    ASSERT_TRUE(pc.autoRuns(onD));
    const std::string before = qortest::readFile(disk / "QORAUTO.DAT");
    ASSERT_EQ(before.substr(0, 2), "\x34\x05");

    qortest::fillDisk(disk / "FILLER", 0);
    pc.date = "1993-03-02";
    EXPECT_TRUE(pc.autoRuns(onD));
    EXPECT_NE(pc.last.out.find("\nFwrite error on autofl\n\n"), std::string::npos) << pc.last.out;
    EXPECT_EQ(qortest::readFile(disk / "QORAUTO.DAT"), before);
    EXPECT_FALSE(std::filesystem::exists(disk / "QORAUTO.$$$"));

    std::filesystem::remove(disk / "FILLER");
    EXPECT_TRUE(pc.autoRuns(onD));
    EXPECT_EQ(pc.last.out.find("autofl"), std::string::npos) << pc.last.out;
    const std::string after = qortest::readFile(disk / "QORAUTO.DAT");
    EXPECT_EQ(after.size(), before.size());
    EXPECT_NE(after, before);  // the new date
}

}  // namespace
