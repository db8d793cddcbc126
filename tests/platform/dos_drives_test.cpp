// Drives: this host's mounts as drives, free space, IOCTL answers.
#include "dos_test_support.h"
#include "platform/dos_space.h"
#include "platform/host_mounts.h"

#include <fstream>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

using namespace qor::platform;
using qortest::DosTree;

namespace {

const char* kMountInfo =
    "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
    "28 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
    "30 28 8:2 / /home rw,relatime shared:1 - ext4 /dev/sda2 rw\n"
    "31 28 0:40 / /mnt/files rw,relatime - nfs4 server:/export rw\n"
    "32 28 8:17 / /media/usb\\040stick rw - vfat /dev/sdb1 rw\n"
    "33 28 7:1 / /snap/core/123 ro - squashfs /dev/loop1 ro\n"
    "34 28 254:0 /hosts /etc/hosts rw - ext4 /dev/vda rw\n"
    "35 28 0:50 / /var/lib/docker/overlay2/x/merged rw - overlay overlay rw\n"
    "36 28 0:51 / /run rw - tmpfs tmpfs rw\n"
    "37 28 8:3 / /data rw - ext4 /dev/sda3 rw\n"
    "38 37 0:52 / /data rw - cifs //srv/share rw\n"
    "39 28 0:53 / /srv/pool rw - btrfs pool rw\n"
    "garbage line\n"
    "40 28 8:4 / /broken rw - ext4\n";

MountProbes probes() {
    return MountProbes{[](unsigned major, unsigned minor) { return major == 8 && minor == 17; },
                       [](const std::string& path) { return path != "/etc/hosts"; }};
}

}  // namespace

TEST(HostDrives, MountTableBecomesDrives) {
    std::vector<DriveMapping> drives = drivesOfMounts(parseMountInfo(kMountInfo), probes());
    struct Row {
        char letter;
        const char* root;
        bool remote, removable;
    } expected[] = {
        {'C', "/", false, false},         {'D', "/data", true, false},  // mounted over: the last counts
        {'E', "/home", false, false},     {'F', "/media/usb stick", false, true},
        {'G', "/mnt/files", true, false}, {'H', "/srv/pool", false, false},
    };
    ASSERT_EQ(drives.size(), std::size(expected));
    for (std::size_t i = 0; i < drives.size(); ++i) {
        EXPECT_EQ(drives[i].letter, expected[i].letter) << i;
        EXPECT_EQ(drives[i].hostRoot, expected[i].root) << i;
        EXPECT_EQ(drives[i].remote, expected[i].remote) << i;
        EXPECT_EQ(drives[i].removable, expected[i].removable) << i;
    }
}

TEST(HostDrives, AtMostUpToZ) {
    std::string text = "1 0 254:0 / / rw - ext4 /dev/vda rw\n";
    for (int i = 0; i < 40; ++i)
        text += std::to_string(i + 2) + " 1 8:" + std::to_string(i) + " / /m" + std::to_string(100 + i) +
                " rw - xfs /dev/sd" + std::to_string(i) + " rw\n";
    std::vector<DriveMapping> drives = drivesOfMounts(parseMountInfo(text), probes());
    ASSERT_EQ(drives.size(), 24u);
    EXPECT_EQ(drives.back().letter, 'Z');
}

TEST(HostDrives, ThisHostHasRootAsC) {
    std::vector<DriveMapping> drives = DosFileSystem::hostDrives();
    ASSERT_FALSE(drives.empty());
    EXPECT_EQ(drives[0].letter, 'C');
    EXPECT_EQ(drives[0].hostRoot, "/");
    for (const DriveMapping& d : drives) {
        EXPECT_NE(d.hostRoot, "/proc");
        EXPECT_NE(d.hostRoot, "/sys");
    }
}

TEST(DriveServices, FreeSpaceAndIoctl) {
    DosTree tree;
    std::vector<DriveMapping> drives(4);
    drives[0].letter = 'C';
    drives[0].hostRoot = tree.c.string();
    drives[1].letter = 'F';
    drives[1].hostRoot = tree.d.string();
    drives[1].remote = true;
    drives[1].fixedTotal = 104857600;
    drives[1].fixedFree = 52428800;
    drives[2].letter = 'A';
    drives[2].hostRoot = tree.d.string();
    drives[2].removable = true;
    drives[2].bad = true;
    drives[3].letter = 'G';
    drives[3].hostRoot = tree.d.string();
    drives[3].remote = true;
    DosFileSystem dos(drives, "");
    EXPECT_EQ(dos.driveLetters(), (std::vector<char>{'A', 'C', 'F', 'G'}));
    auto c = dos.freeSpace('C');
    ASSERT_TRUE(c);
    EXPECT_GT(c->total, 0u);
    EXPECT_LE(c->free, c->total);
    auto f = dos.freeSpace('f');
    ASSERT_TRUE(f);
    EXPECT_EQ(f->total, 104857600u);
    EXPECT_EQ(f->free, 52428800u);
    auto g = dos.freeSpace('G');  // remote: answered through the guarded query
    ASSERT_TRUE(g);
    EXPECT_EQ(g->total, c->total);
    EXPECT_FALSE(dos.freeSpace('A'));  // bad: never ready
    EXPECT_FALSE(dos.findFirst("A:\\*.*", 0));
    EXPECT_FALSE(dos.freeSpace('Q'));
    EXPECT_EQ(dos.isRemovable('A'), true);
    EXPECT_EQ(dos.isRemovable('C'), false);
    EXPECT_EQ(dos.isRemote('F'), true);
    EXPECT_EQ(dos.isRemote('C'), false);
    EXPECT_EQ(dos.isRemote('Q'), std::nullopt);
    EXPECT_EQ(dos.isRemovable('Q'), std::nullopt);
}

TEST(DriveServices, ASpaceQueryThatHangsCountsAsNoAnswer) {
    using namespace std::chrono;
    auto slow = [] {
        std::this_thread::sleep_for(milliseconds(400));
        return std::optional<DiskSpace>(DiskSpace{1, 1, 512});
    };
    auto start = steady_clock::now();
    EXPECT_FALSE(answerWithin(slow, milliseconds(50)));
    EXPECT_LT(steady_clock::now() - start, milliseconds(350));  // gave up instead of waiting
    auto quick = [] { return std::optional<DiskSpace>(DiskSpace{7, 3, 512}); };
    auto space = answerWithin(quick, milliseconds(2000));
    ASSERT_TRUE(space);
    EXPECT_EQ(space->total, 7u);
}

namespace {

// Two network drives G: and H: over one folder, their free space asked through `query`.
struct NetworkDrives {
    DosTree tree;
    DosFileSystem dos{drives(), ""};

    std::vector<DriveMapping> drives() const {
        std::vector<DriveMapping> out(2);
        out[0].letter = 'G';
        out[1].letter = 'H';
        for (DriveMapping& d : out) {
            d.hostRoot = tree.d.string();
            d.remote = true;
        }
        return out;
    }
};

}  // namespace

// The free-space and first-touch calls of a network drive run in a child process, so the
// calls are counted in a file: one byte per call.
struct CallCount {
    qortest::TempDir dir;
    std::string file = (dir / "calls").string();
    void add() const { std::ofstream(file, std::ios::app) << '.'; }
    std::size_t count() const { return qortest::readFile(file).size(); }
};

TEST(DriveServices, ANetworkDriveThatAnsweredTooLateIsNotAskedAgain) {
    using namespace std::chrono;
    NetworkDrives net;
    net.dos.setSpaceQuery(
        [](const std::string&) {
            std::this_thread::sleep_for(milliseconds(300));
            return std::optional<DiskSpace>(DiskSpace{1, 1, 512});
        },
        milliseconds(20));
    EXPECT_FALSE(net.dos.freeSpace('G'));

    // Even a drive that would answer at once now stays not ready, without being asked, for
    // its free space and for its files.
    auto calls = std::make_shared<CallCount>();
    net.dos.setSpaceQuery(
        [calls](const std::string&) {
            calls->add();
            return std::optional<DiskSpace>(DiskSpace{9, 4, 512});
        },
        milliseconds(5000));
    EXPECT_FALSE(net.dos.freeSpace('G'));
    EXPECT_EQ(net.dos.lastError(), EIO);
    EXPECT_FALSE(net.dos.attributes("G:\\"));
    EXPECT_EQ(calls->count(), 0u);
    auto h = net.dos.freeSpace('H');  // the other drive is asked as before
    ASSERT_TRUE(h);
    EXPECT_EQ(h->total, 9u);
    EXPECT_EQ(calls->count(), 1u);
}

TEST(DriveServices, ANetworkDriveWhoseQueryFailedIsAskedAgain) {
    using namespace std::chrono;
    NetworkDrives net;
    auto calls = std::make_shared<CallCount>();
    net.dos.setSpaceQuery(
        [calls](const std::string&) {
            calls->add();
            return calls->count() == 1 ? std::nullopt : std::optional<DiskSpace>(DiskSpace{9, 4, 512});
        },
        milliseconds(5000));
    EXPECT_FALSE(net.dos.freeSpace('G'));
    auto g = net.dos.freeSpace('G');
    ASSERT_TRUE(g);
    EXPECT_EQ(g->free, 4u);
}

// A network drive whose root never answers (a mount whose server is gone): its first touch
// gives up at the limit, the drive is not ready from then on without being touched again,
// and the other drive is reached as before. The hung call runs in a child process, which is
// killed; this process is never held.
TEST(DriveServices, ANetworkDriveWhoseRootNeverAnswersIsNotReadyForTheRun) {
    using namespace std::chrono;
    NetworkDrives net;
    qortest::writeFile(net.tree.d / "FILE.TXT", "x");
    auto calls = std::make_shared<CallCount>();
    net.dos.setSpaceQuery([](const std::string& root) { return statDiskSpace(root); }, milliseconds(200));
    net.dos.setRootProbe([calls](const std::string&) {
        calls->add();
        if (calls->count() == 1) std::this_thread::sleep_for(hours(1));
        return true;
    });
    auto start = steady_clock::now();
    EXPECT_FALSE(net.dos.attributes("G:\\FILE.TXT"));
    EXPECT_LT(steady_clock::now() - start, milliseconds(1500));
    start = steady_clock::now();
    EXPECT_FALSE(net.dos.findFirst("G:\\*.*", 0));
    EXPECT_FALSE(net.dos.open("G:\\FILE.TXT", OpenMode::Read));
    EXPECT_FALSE(net.dos.freeSpace('G'));
    EXPECT_LT(steady_clock::now() - start, milliseconds(150));  // no second wait
    EXPECT_EQ(calls->count(), 1u);
    EXPECT_TRUE(net.dos.attributes("H:\\FILE.TXT"));
    EXPECT_TRUE(net.dos.freeSpace('H'));
    EXPECT_EQ(calls->count(), 2u);
}
