// What DOS never opens for writing: a file with the read-only attribute, whoever runs the
// program, and a directory, which opens in no mode at all.
#include "dos_test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

using qor::platform::OpenMode;

// Opens files and directories in the different modes and checks both the answer and what is left
// on the host. A refused open gives a null pointer and EACCES in lastError, and must not touch the
// file first: Create would otherwise empty it. Where a test loops over modes, each gets a fresh
// tree, so damage done by one cannot affect the next.
TEST(DosReadOnly, WritingOpensAreRefusedAndTheFileKeepsItsBytes) {
    const OpenMode writing[] = {OpenMode::ReadWrite, OpenMode::Create, OpenMode::Append};
    for (OpenMode mode : writing) {
        qortest::DosTree tree;
        qortest::writeFile(tree.c / "KEEP.TXT", "old");
        // Without the owner's write bit the file counts as read-only in DOS. The mode alone would
        // not stop root, so the refusal has to come from DosFileSystem.
        std::filesystem::permissions(tree.c / "KEEP.TXT", std::filesystem::perms::owner_read);
        auto fs = tree.mount();
        EXPECT_EQ(fs->open("C:\\KEEP.TXT", mode), nullptr) << static_cast<int>(mode);
        EXPECT_EQ(fs->lastError(), EACCES);
        EXPECT_EQ(qortest::readFile(tree.c / "KEEP.TXT"), "old");
    }
}

TEST(DosReadOnly, ReadingStillWorksAndWritableFilesStayWritable) {
    qortest::DosTree tree;
    qortest::writeFile(tree.c / "RO.TXT", "old");
    qortest::writeFile(tree.c / "RW.TXT", "old");
    std::filesystem::permissions(tree.c / "RO.TXT", std::filesystem::perms::owner_read);
    auto fs = tree.mount();
    EXPECT_NE(fs->open("C:\\RO.TXT", OpenMode::Read), nullptr);
    auto file = fs->open("C:\\RW.TXT", OpenMode::Append);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->write("!", 1));
    EXPECT_TRUE(file->close());
    EXPECT_EQ(qortest::readFile(tree.c / "RW.TXT"), "old!");
    EXPECT_NE(fs->open("C:\\NEW.TXT", OpenMode::Create), nullptr);
}

TEST(DosReadOnly, ADirectoryNeverOpensAsAFile) {
    const OpenMode modes[] = {OpenMode::Read, OpenMode::ReadWrite, OpenMode::Create, OpenMode::Append};
    for (OpenMode mode : modes) {
        qortest::DosTree tree;
        std::filesystem::create_directories(tree.c / "SUB");
        qortest::writeFile(tree.c / "SUB" / "IN.TXT", "x");
        auto fs = tree.mount();
        EXPECT_EQ(fs->open("C:\\SUB", mode), nullptr) << static_cast<int>(mode);
        // Linux itself opens a directory for reading and answers EISDIR for writing, so getting
        // EACCES in each mode takes a check beyond the host's own.
        EXPECT_EQ(fs->lastError(), EACCES) << static_cast<int>(mode);
        EXPECT_TRUE(std::filesystem::is_directory(tree.c / "SUB"));
        EXPECT_EQ(qortest::readFile(tree.c / "SUB" / "IN.TXT"), "x");
    }
}
