// The free space of a server's administrative share: asked under the network time limit, a
// share that answered too late stays not ready, a share that does not exist has none.
#include "support/test_support.h"

#include "platform/dos_files.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

namespace {

using namespace qortest;
using namespace std::chrono;
using qor::platform::DiskSpace;

struct ServerDisks {
    ServerDisks() {
        for (const char* d : {"c", "srv1/c", "srv1/d"}) std::filesystem::create_directories(dir / d);
        dos.addServer("SRV1", (dir / "srv1").string());
    }
    static std::vector<qor::platform::DriveMapping> drives(const TempDir& dir) {
        qor::platform::DriveMapping c;
        c.letter = 'C';
        c.hostRoot = (dir / "c").string();
        return {c};
    }
    TempDir dir;
    qor::platform::DosFileSystem dos{drives(dir), "C:\\"};
};

TEST(ShareSpace, AnExistingShareAnswersAndAMissingOneDoesNot) {
    ServerDisks s;
    s.dos.setSpaceQuery(
        [](const std::string&) {
            return std::optional<DiskSpace>(DiskSpace{9000, 4000, 512});
        },
        milliseconds(2000));
    const auto c = s.dos.shareSpace("\\\\srv1\\c$");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->total, 9000u);
    EXPECT_EQ(c->free, 4000u);
    EXPECT_FALSE(s.dos.shareSpace("\\\\SRV1\\E$"));
    EXPECT_EQ(s.dos.lastError(), ENOENT);
    EXPECT_FALSE(s.dos.shareSpace("\\\\SRV9\\C$"));
    EXPECT_FALSE(s.dos.shareSpace("C:\\"));
}

TEST(ShareSpace, AShareThatAnsweredTooLateIsNotAskedAgain) {
    ServerDisks s;
    s.dos.setSpaceQuery(
        [](const std::string&) {
            std::this_thread::sleep_for(milliseconds(300));
            return std::optional<DiskSpace>(DiskSpace{1, 1, 512});
        },
        milliseconds(20));
    const auto start = steady_clock::now();
    EXPECT_FALSE(s.dos.shareSpace("\\\\SRV1\\C$"));
    EXPECT_LT(steady_clock::now() - start, milliseconds(250));

    // The query runs in a child process, so its calls are counted in a file, a byte each.
    const TempDir counts;
    const std::string callsFile = (counts / "calls").string();
    auto asked = [&] { return std::filesystem::exists(callsFile) ? readFile(callsFile).size() : 0u; };
    s.dos.setSpaceQuery(
        [callsFile](const std::string&) {
            std::ofstream(callsFile, std::ios::app) << '.';
            return std::optional<DiskSpace>(DiskSpace{9, 4, 512});
        },
        milliseconds(5000));
    EXPECT_FALSE(s.dos.shareSpace("\\\\SRV1\\C$"));
    EXPECT_EQ(s.dos.lastError(), EIO);
    EXPECT_EQ(asked(), 0u);
    EXPECT_TRUE(s.dos.shareSpace("\\\\SRV1\\D$"));  // the other share is asked as before
    EXPECT_EQ(asked(), 1u);
}

}  // namespace
