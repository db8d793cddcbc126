// The line reader over damaged and awkward files: binary bytes, CR LF, a last line
// without a line feed, long lines.
#include "core/line_reader.h"

#include "core/run.h"
#include "utils_test_machine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using qor::core::LineReader;
using qortest::capture;
using qortest::UtilRun;

// Writes the content to C:\IN.TXT, opens it in text or binary mode and collects lines until the
// reader reports the end.
std::vector<std::string> readerLines(UtilRun& r, const std::string& content, bool text, int limit = 499) {
    qortest::writeFile(r.host("IN.TXT"), content);
    auto file = r.machine->files().open("C:\\IN.TXT", qor::platform::OpenMode::Read, text);
    EXPECT_TRUE(file);
    std::vector<std::string> lines;
    // EXPECT_TRUE does not stop the function, so this return keeps a failed open from being
    // dereferenced below.
    if (!file) return lines;
    LineReader reader(*r.run, *file, "IN.TXT");
    std::string line;
    while (reader.next(line, limit)) lines.push_back(line);
    EXPECT_FALSE(reader.next(line, limit));  // stays at the end
    return lines;
}

using Lines = std::vector<std::string>;

TEST(UtilsLineReader, LineEndsAndTheLastLine) {
    struct Case {
        std::string content;
        Lines lines;
    };
    const std::vector<Case> cases = {
        {"", {}},           {"a\nb\n", {"a", "b"}}, {"a\r\nb\r\n", {"a", "b"}}, {"a\nlast", {"a", "last"}},
        {"\n\n", {"", ""}}, {"only\r", {"only"}},
    };
    // Both modes must give the same lines: in binary mode the CR reaches the reader, which has to
    // drop it itself, even at the end of a file without a line feed ("only\r"). A final line feed
    // closes its line and does not start an empty one.
    for (bool text : {false, true}) {
        for (const Case& c : cases) {
            UtilRun r;
            EXPECT_EQ(readerLines(r, c.content, text), c.lines) << (text ? "text " : "binary ") << c.content;
        }
    }
}

// The 512 bytes hold line feeds at offsets 10 and 266, which makes lines of 10, 255 and 245 bytes,
// the last one unterminated. Binary mode matters, because a DOS text read would take byte 26 as
// the end of the file.
TEST(UtilsLineReader, BinaryBytesComeThroughWithoutHarm) {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    bytes += bytes;
    UtilRun r;
    // Every byte but the line feeds is kept, NUL and CR inside a line included.
    const std::string afterFeed = bytes.substr(11, 245);
    EXPECT_EQ(readerLines(r, bytes, false), (Lines{bytes.substr(0, 10), afterFeed + bytes.substr(0, 10), afterFeed}));
}

TEST(UtilsLineReader, LongLinesComeInPiecesAndAreCutToTheLimit) {
    const std::string l300(300, 'x');
    const std::string l498(498, 'y');
    const std::string l600(600, 'z');
    struct Case {
        std::string content;
        int limit;
        Lines lines;
    };
    // A line is read in pieces of at most 498 characters, and each piece is then cut to the limit.
    // So 600 characters give 498 and 102 at limit 499, but two lines of 10 at limit 10. With limit
    // 0 the line still counts and comes back empty.
    const std::vector<Case> cases = {
        {l300 + "\n" + "b\n", 499, {l300, "b"}},
        {l300 + "\n", 80, {std::string(80, 'x')}},
        {l498 + "\nnext\n", 499, {l498, "next"}},  // no empty line after exactly 498
        {l600 + "\n", 499, {std::string(498, 'z'), std::string(102, 'z')}},
        {l600, 10, {std::string(10, 'z'), std::string(10, 'z')}},
        {"abc\n", 0, {""}},
    };
    for (const Case& c : cases) {
        UtilRun r;
        EXPECT_EQ(readerLines(r, c.content, true, c.limit), c.lines) << c.content.size() << " " << c.limit;
    }
}

TEST(UtilsLineReader, LimitAbove499IsAnInternalErrorAndTakenAs499) {
    UtilRun r;
    r.machine->terminal = true;
    Lines lines;
    // The message appears once although the reader is called repeatedly with the same limit of
    // 1000. The pieces of 498 and 102 match those for limit 499, and here message 25 lets the run
    // go on.
    auto got = capture([&] { lines = readerLines(r, std::string(600, 'q') + "\n", true, 1000); });
    EXPECT_EQ(lines, (Lines{std::string(498, 'q'), std::string(102, 'q')}));
    EXPECT_EQ(got.err, "QOR: ERROR 25 - Internal error detected (sub/1301)\n");
    EXPECT_EQ(got.exitCode, -1);
}

// A file whose reads fail, as a damaged floppy does.
class FailingFile : public qor::platform::File {
public:
    // This result drives the test: -1 is a failed read, as distinct from 0 at the end of a file.
    // The other overrides only complete the interface.
    std::int64_t read(void*, std::size_t) override { return -1; }
    bool write(const void*, std::size_t) override { return false; }
    bool seek(std::int64_t) override { return false; }
    std::int64_t tell() override { return 0; }
    std::int64_t size() override { return -1; }
    bool truncate(std::int64_t) override { return false; }
    bool flush() override { return false; }
    bool lock(bool) override { return false; }
    bool unlock() override { return false; }
    bool close() override { return true; }
    const std::string& hostPath() const override { return path_; }

private:
    // A member, because hostPath returns a reference that must outlive the call.
    std::string path_ = "/nowhere";
};

TEST(UtilsLineReader, ReadErrorReportsMessage19AndEndsTheLines) {
    UtilRun r;
    r.machine->terminal = true;
    FailingFile file;
    LineReader reader(*r.run, file, "CONFIG.SYS");
    // Old text is placed in the line to show that a failed read clears it, so a caller cannot take
    // it for data. The message names the file as given to the reader, not its host path, and the
    // run goes on.
    std::string line = "stale";
    auto got = capture([&] { EXPECT_FALSE(reader.next(line)); });
    EXPECT_EQ(line, "");
    EXPECT_EQ(got.err, "QOR: ERROR 19 - Error reading file 'filelineread, read error on CONFIG.SYS'\n");
    EXPECT_EQ(got.exitCode, -1);
}

}  // namespace
