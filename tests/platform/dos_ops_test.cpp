// File operations through DOS paths: attributes, delete, rename, directories, PATH search.
#include "dos_test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

using namespace qor::platform;
using qortest::DosTree;
using qortest::readFile;
using qortest::writeFile;
namespace fs = std::filesystem;

namespace {

// Drives attribute changes, deletion, renaming, directory creation and PATH search through DOS
// paths, then checks the outcome both through the same DosFileSystem and on the host tree below
// it. Each test builds its own DosTree and writes its host files before mounting. Where attributes
// must be kept, xattrsWork first tries a user extended attribute on a scratch file inside the tree
// itself, since support depends on the filesystem holding it. lastError is read straight after the
// call that failed; the numbers expected are errno values: 2 missing, 13 refused, 17 already
// there.
bool xattrsWork(const fs::path& dir) {
    fs::path probe = dir / "probe";
    writeFile(probe, "");
    bool ok = setxattr(probe.c_str(), "user.test", "1", 1, 0) == 0;
    fs::remove(probe);
    return ok;
}

}  // namespace

TEST(DosOps, ReadOnlyIsTheOwnerWriteBit) {
    DosTree tree;
    writeFile(tree.c / "file.txt", "x");
    auto dos = tree.mount();
    ASSERT_TRUE(dos->setAttributes("C:\\FILE.TXT", attr::ReadOnly | attr::Archive));
    EXPECT_EQ(fs::status(tree.c / "file.txt").permissions() & fs::perms::owner_write, fs::perms::none);
    EXPECT_EQ(dos->attributes("C:\\FILE.TXT"), attr::ReadOnly | attr::Archive);
    // A null buffer of size 0 asks just for the value's length, and -1 means there is none. The
    // read-only bit lives in the file mode, and a file with nothing stored reads as Archive, so
    // this pair needs no extended attribute.
    EXPECT_EQ(getxattr((tree.c / "file.txt").c_str(), "user.DOSATTRIB", nullptr, 0), -1);  // nothing to keep
    ASSERT_TRUE(dos->setAttributes("C:\\FILE.TXT", attr::Archive));
    EXPECT_NE(fs::status(tree.c / "file.txt").permissions() & fs::perms::owner_write, fs::perms::none);
    EXPECT_EQ(dos->attributes("C:\\"), attr::Directory);
    EXPECT_EQ(dos->attributes("C:\\MISSING"), std::nullopt);
    EXPECT_EQ(dos->lastError(), 2);
    EXPECT_FALSE(dos->setAttributes("C:\\MISSING", 0));
}

TEST(DosOps, HiddenSystemAndArchiveAreKeptWhereTheFilesystemAllows) {
    DosTree tree;
    writeFile(tree.c / "file.txt", "x");
    auto dos = tree.mount();
    if (!xattrsWork(tree.c)) {
        EXPECT_TRUE(dos->setAttributes("C:\\FILE.TXT", attr::Hidden));  // accepted, not kept
        GTEST_SKIP() << "no user extended attributes here";
    }
    struct Case {
        std::uint8_t set;
    } cases[] = {{attr::Hidden | attr::System | attr::Archive},
                 {attr::Hidden},
                 {0},
                 {attr::Archive},
                 {attr::ReadOnly | attr::System}};
    // The cases run on one file, so each is set over what the one before left: 0 must wipe Hidden,
    // and must read back as 0 although a file with nothing stored reads as Archive.
    for (const auto& c : cases) {
        ASSERT_TRUE(dos->setAttributes("C:\\FILE.TXT", c.set));
        EXPECT_EQ(dos->attributes("C:\\FILE.TXT"), c.set) << int(c.set);
        auto found = qortest::findAll(*dos, "C:\\*.*", attr::Hidden | attr::System);
        EXPECT_EQ(found["FILE.TXT"].attributes, c.set) << int(c.set);
    }
}

TEST(DosOps, TheOwnerCanHideAndUnhideAReadOnlyFile) {
    DosTree tree;
    writeFile(tree.c / "QORAUTO.DAT", "state");
    if (!xattrsWork(tree.c)) GTEST_SKIP() << "no user extended attributes here";
    chmod(tree.temp.path().c_str(), 0755);
    // Deleting a file needs write permission on its directory, not on the file, so the
    // unprivileged user is given it here.
    chmod(tree.c.c_str(), 0777);
    if (geteuid() == 0) {
        // A file's mode can be changed by its owner or root, so root hands the file to the user
        // the check runs as.
        ASSERT_EQ(chown((tree.c / "QORAUTO.DAT").c_str(), 65534, 65534), 0);
    }
    auto dos = tree.mount();
    // Under root the check runs in a forked child and just its bool comes back, so the steps form
    // one && chain rather than EXPECT lines. Their order counts: the refused remove must come
    // right before lastError, and read-only must be dropped before the last remove can succeed.
    bool ok = qortest::asUnprivileged([&] {
        const std::uint8_t hidden = attr::ReadOnly | attr::Hidden | attr::System;
        return dos->setAttributes("C:\\QORAUTO.DAT", hidden) && dos->attributes("C:\\QORAUTO.DAT") == hidden &&
               !dos->remove("C:\\QORAUTO.DAT") && dos->lastError() == 13 &&
               dos->setAttributes("C:\\QORAUTO.DAT", attr::Archive) &&
               dos->attributes("C:\\QORAUTO.DAT") == attr::Archive && dos->remove("C:\\QORAUTO.DAT");
    });
    EXPECT_TRUE(ok);
    EXPECT_FALSE(fs::exists(tree.c / "QORAUTO.DAT"));
}

TEST(DosOps, RemoveRenameMakeDirectory) {
    DosTree tree;
    writeFile(tree.c / "data" / "old.txt", "content");
    writeFile(tree.c / "data" / "target.txt", "replaced");
    auto dos = tree.mount();
    ASSERT_TRUE(dos->rename("C:\\DATA\\OLD.TXT", "C:\\new.tmp"));
    EXPECT_EQ(readFile(tree.c / "NEW.TMP"), "content");
    ASSERT_TRUE(dos->rename("C:\\NEW.TMP", "C:\\DATA\\TARGET.TXT"));  // over an existing file
    EXPECT_EQ(readFile(tree.c / "data" / "target.txt"), "content");
    EXPECT_FALSE(fs::exists(tree.c / "NEW.TMP"));
    EXPECT_FALSE(dos->rename("C:\\GONE.TXT", "C:\\X.TXT"));
    EXPECT_EQ(dos->lastError(), 2);
    EXPECT_FALSE(dos->rename("C:\\DATA\\TARGET.TXT", "C:\\NODIR\\X.TXT"));

    EXPECT_FALSE(dos->remove("C:\\DATA"));  // directories are not deleted as files
    ASSERT_TRUE(dos->remove("c:\\data\\target.txt"));
    EXPECT_FALSE(fs::exists(tree.c / "data" / "target.txt"));
    EXPECT_FALSE(dos->remove("C:\\DATA\\TARGET.TXT"));
    EXPECT_EQ(dos->lastError(), 2);

    ASSERT_TRUE(dos->makeDirectory("C:\\DATA\\Sub"));
    EXPECT_TRUE(fs::is_directory(tree.c / "data" / "SUB"));
    EXPECT_FALSE(dos->makeDirectory("C:\\data\\sub"));
    EXPECT_EQ(dos->lastError(), 17);
    EXPECT_FALSE(dos->open("C:\\DATA\\NONE.TXT", OpenMode::Read));
    EXPECT_EQ(dos->lastError(), 2);
}

TEST(DosOps, SearchPathLooksHereFirstThenAlongPath) {
    DosTree tree;
    writeFile(tree.c / "work" / "qor.ini", "here");
    writeFile(tree.c / "dos" / "Qor.Ini", "dos");
    writeFile(tree.c / "bin" / "tool.exe", "bin");
    writeFile(tree.temp / "outside" / "other.exe", "out");
    writeFile(tree.temp / "outside" / "Mixed.Ini", "out");
    fs::create_directories(tree.c / "empty");
    auto dos = tree.mount("C:\\WORK");
    std::string hostBin = (tree.c / "bin").string();
    std::string outside = (tree.temp / "outside").string();
    // hostBin lies under C:, so a match there comes back as a DOS path, while outside lies on no
    // drive and comes back as a host path. The list may be split by semicolons or, as in the third
    // case, by a colon.
    struct Case {
        const char* name;
        std::string path;
        std::optional<std::string> found;
    } cases[] = {
        {"QOR.INI", "C:\\DOS", "C:\\WORK\\QOR.INI"},
        {"TOOL.EXE", "C:\\EMPTY;C:\\DOS;" + hostBin, "C:\\BIN\\TOOL.EXE"},
        {"tool.exe", "/nonexistent:" + hostBin, "C:\\BIN\\TOOL.EXE"},
        {"OTHER.EXE", outside, outside + "/other.exe"},
        // a host directory on PATH is probed as typed and in lower case, never listed
        {"MIXED.INI", outside, std::nullopt},
        {"mixed.ini", hostBin + ":" + outside, std::nullopt},
        {"QOR.INI", "", "C:\\WORK\\QOR.INI"},
        {"MISSING.EXE", "C:\\DOS;" + hostBin, std::nullopt},
        {"EMPTY", "C:\\", std::nullopt},  // a directory is no match
    };
    for (const auto& c : cases) EXPECT_EQ(dos->searchPath(c.name, c.path), c.found) << c.name << " " << c.path;
    ASSERT_TRUE(dos->changeDirectory("C:\\EMPTY"));
    // With no qor.ini in the new current directory or in BIN, the search reaches \DOS, which has
    // no drive letter and so is taken on the current drive C:.
    EXPECT_EQ(dos->searchPath("qor.ini", "C:\\BIN;\\DOS"), "C:\\DOS\\QOR.INI");
}
