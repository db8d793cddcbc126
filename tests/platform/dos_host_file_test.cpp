// Host files: text mode, sizes, locks, close.
#include "platform/file.h"
#include "support/test_support.h"

#include <chrono>
#include <initializer_list>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace qor::platform;
using qortest::readFile;
using qortest::TempDir;
using qortest::writeFile;

namespace {

// The chunk sets the size of each request; shorter reads are simply joined. An error ends the loop
// just as the end of the file does, so a failed read shows up as missing text in the comparison.
std::string readAll(File& file, std::size_t chunk) {
    std::string out;
    std::vector<char> buffer(chunk);
    for (;;) {
        std::int64_t n = file.read(buffer.data(), buffer.size());
        if (n <= 0) return out;
        out.append(buffer.data(), static_cast<std::size_t>(n));
    }
}

}  // namespace

TEST(HostFile, TextModeWritesCrLf) {
    TempDir dir;
    auto file = openHostFile((dir / "T.TXT").string(), OpenMode::Create, true);
    ASSERT_TRUE(file);
    // Each newline gets its own CR, also in an empty line, and no line end is added after "three".
    ASSERT_TRUE(file->write("one\ntwo\n\nthree"));
    ASSERT_TRUE(file->close());
    EXPECT_EQ(readFile(dir / "T.TXT"), "one\r\ntwo\r\n\r\nthree");
    auto binary = openHostFile((dir / "B.TXT").string(), OpenMode::Create);
    ASSERT_TRUE(binary->write("a\nb"));
    binary->close();
    EXPECT_EQ(readFile(dir / "B.TXT"), "a\nb");
}

TEST(HostFile, TextModeReadsCrLfAsNewline) {
    TempDir dir;
    // a CR LF pair across every read size, a lone CR, a CR at the very end
    std::string raw;
    // The growing numbers change the line length from 8 to 11 bytes, so the CR LF pairs fall on
    // different offsets within a chunk.
    for (int i = 0; i < 3000; ++i) raw += "line " + std::to_string(i) + "\r\n";
    raw += "lone\rcr\r";
    writeFile(dir / "in.txt", raw);
    std::string expected;
    for (int i = 0; i < 3000; ++i) expected += "line " + std::to_string(i) + "\n";
    expected += "lone\rcr\r";
    // With a size of 1 the reader must look past a CR before it can return anything: an LF behind
    // it makes one newline, any other byte leaves the CR as it is. The largest size exceeds the
    // whole file.
    for (std::size_t chunk : std::initializer_list<std::size_t>{1, 2, 7, 4096, 100000}) {
        auto file = openHostFile((dir / "in.txt").string(), OpenMode::Read, true);
        ASSERT_TRUE(file);
        EXPECT_EQ(readAll(*file, chunk), expected) << chunk;
    }
}

TEST(HostFile, TextModeReadingEndsAtCtrlZ) {
    TempDir dir;
    const std::string raw = "A\r\nB\r\n\x1aGARBAGE";
    writeFile(dir / "in.txt", raw);
    for (std::size_t chunk : std::initializer_list<std::size_t>{1, 3, 4096}) {
        auto file = openHostFile((dir / "in.txt").string(), OpenMode::Read, true);
        ASSERT_TRUE(file);
        EXPECT_EQ(readAll(*file, chunk), "A\nB\n") << chunk;
        char c;
        EXPECT_EQ(file->read(&c, 1), 0);  // still the end
        EXPECT_EQ(file->tell(), 6);       // on the Ctrl-Z
    }
    auto binary = openHostFile((dir / "in.txt").string(), OpenMode::Read);
    // Binary mode knows no end mark and returns all 14 bytes, CRs included.
    EXPECT_EQ(readAll(*binary, 4096), raw);
    auto written = openHostFile((dir / "out.txt").string(), OpenMode::Create, true);
    // Ctrl-Z ends only reading; a write passes it on and goes on behind it.
    ASSERT_TRUE(written->write("x\x1ay\n"));
    written->close();
    EXPECT_EQ(readFile(dir / "out.txt"), "x\x1ay\r\n");
}

TEST(HostFile, TextModeTellAndSeekStayOnTheFile) {
    TempDir dir;
    writeFile(dir / "in.txt", "ab\r\ncd\r\n");
    auto file = openHostFile((dir / "in.txt").string(), OpenMode::ReadWrite, true);
    char buffer[3] = {};
    // Three characters are delivered but four bytes consumed, as CR LF counts as one.
    ASSERT_EQ(file->read(buffer, 3), 3);
    EXPECT_EQ(std::string(buffer, 3), "ab\n");
    EXPECT_EQ(file->tell(), 4);  // the file position behind the CR LF
    ASSERT_TRUE(file->write("X\n"));
    file->close();
    // The write lands at offset 4, whatever was read ahead. "X\n" becomes three bytes over "cd\r",
    // and the old LF at offset 7 stays, hence the second newline.
    EXPECT_EQ(readFile(dir / "in.txt"), "ab\r\nX\r\n\n");
}

TEST(HostFile, ModesAndFailures) {
    TempDir dir;
    std::string path = (dir / "F.DAT").string();
    // Neither mode creates a missing file.
    EXPECT_FALSE(openHostFile(path, OpenMode::Read));
    EXPECT_FALSE(openHostFile(path, OpenMode::ReadWrite));
    EXPECT_FALSE(openHostFile(dir.path().string(), OpenMode::Read));  // a directory is no file
    auto create = openHostFile(path, OpenMode::Create);
    ASSERT_TRUE(create->write("12345"));
    EXPECT_EQ(create->size(), 5);
    ASSERT_TRUE(create->truncate(2));
    create->close();
    auto append = openHostFile(path, OpenMode::Append);
    // The seek succeeds but has no influence on where the append goes.
    ASSERT_TRUE(append->seek(0));
    ASSERT_TRUE(append->write("ab"));  // always at the end
    append->close();
    EXPECT_EQ(readFile(dir / "F.DAT"), "12ab");
    auto reader = openHostFile(path, OpenMode::Read);
    EXPECT_FALSE(reader->write("x"));
    EXPECT_TRUE(reader->close());
    // Closing twice is allowed and reports success again.
    EXPECT_TRUE(reader->close());
    // After close a read gives -1 even for zero bytes, so it differs from the 0 at the end of a
    // file.
    EXPECT_EQ(reader->read(nullptr, 0), -1);
    EXPECT_EQ(reader->hostPath(), path);
}

TEST(HostFile, ExclusiveLockHoldsOffAnotherDescriptor) {
    TempDir dir;
    std::string path = (dir / "L.DBF").string();
    auto first = openHostFile(path, OpenMode::Create);
    auto second = openHostFile(path, OpenMode::ReadWrite);
    // Both files are open in one process, so the lock must belong to the open file. Classic fcntl
    // record locks belong to the process and would let the second one through.
    ASSERT_TRUE(first->lock(true));
    bool granted = false;
    std::thread waiter([&] {
        granted = second->lock(true);
        second->write("2");
        second->unlock();
    });
    // Gives the waiter time to reach the lock. If it is slower, the test still passes but proves
    // less.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(first->write("1"));
    ASSERT_TRUE(first->unlock());
    // The join must come before granted is read, since the thread writes it.
    waiter.join();
    EXPECT_TRUE(granted);
    first->close();
    second->close();
    EXPECT_EQ(readFile(dir / "L.DBF"), "2");  // the second wrote at offset 0 only after the first
}

TEST(HostFile, LocksExcludeAnotherProcessAndSharedLocksShare) {
    TempDir dir;
    std::string path = (dir / "P.DBF").string();
    auto file = openHostFile(path, OpenMode::Create);
    ASSERT_TRUE(file->lock(false));
    auto reader = openHostFile(path, OpenMode::Read);
    EXPECT_TRUE(reader->lock(false));  // shared with shared
    // Must be released, or the child would have to wait for this lock as well.
    reader->unlock();
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child opens the file anew, because a descriptor inherited through fork shares the
        // parent's open file and with it possibly its lock.
        auto mine = openHostFile(path, OpenMode::Append);
        bool ok = mine && mine->lock(true);  // waits for the parent's shared lock
        ok = ok && mine->write("child");
        char c = 1;
        (void)!::write(ready[1], &c, 1);
        // _exit leaves without destructors and without running the remaining tests in the child.
        // The text must therefore have reached the file through write itself.
        _exit(ok ? 0 : 1);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(readFile(dir / "P.DBF"), "");  // still held off
    file->unlock();
    char c = 0;
    // Blocks until the child is through. The child sends its byte even after a failure, so the
    // parent does not hang, and the exit status tells the outcome.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(readFile(dir / "P.DBF"), "child");
    close(ready[0]);
    close(ready[1]);
}
