// The host facts service: the host reader on a small tree standing for "/", where a missing
// or unreadable file leaves its fact out; the [host] section of a profile, its errors, and
// a host-based profile that overrides only what it says.
#include "platform/host/host_facts_reader.h"
#include "platform/host/host_machine.h"
#include "platform/host/read_once.h"
#include "platform/host_facts.h"
#include "platform/sim/machine_profile.h"

#include "support/sim_pc.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <sys/utsname.h>
#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace qor::platform;
using qortest::TempDir;
using qortest::writeFile;

// A tree with the files of a small x86 box in a container, and no DMI, swap line or dpkg.
struct BoxTree {
    // The CPU entries describe one socket with two cores and carry no hypervisor flag, so nothing
    // in them hints at a virtual machine.
    BoxTree() {
        writeFile(dir / "etc/os-release", "NAME=Box\nPRETTY_NAME=\"Box Linux 3\"\n");
        writeFile(dir / "proc/cpuinfo",
                  "processor\t: 0\nmodel name\t: Box CPU\nphysical id\t: 0\nsiblings\t: 2\n"
                  "core id\t: 0\ncpu cores\t: 2\nflags\t: fpu lm\n\nprocessor\t: 1\n"
                  "model name\t: Box CPU\nphysical id\t: 0\nsiblings\t: 2\ncore id\t: 1\n"
                  "cpu cores\t: 2\nflags\t: fpu lm\n\n");
        writeFile(dir / "sys/devices/system/cpu/online", "0-1\n");
        writeFile(dir / "proc/meminfo", "MemTotal:        2048000 kB\n");
        writeFile(dir / "proc/uptime", "90061.50 10.00\n");
        writeFile(dir / "proc/net/route",
                  "Iface\tDestination\tGateway\tFlags\tRefCnt\tUse\tMetric\tMask\n"
                  "eth0\t00000000\t0100000A\t0003\t0\t0\t0\t00000000\n");
        writeFile(dir / "etc/resolv.conf", "nameserver 10.0.0.53\n");
        // One mount on a disk and one of a kernel filesystem: the reader is expected to list the
        // first and leave proc out.
        writeFile(dir / "proc/self/mountinfo",
                  "21 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
                  "22 21 0:20 / /proc rw - proc proc rw\n");
        // The file is empty because its presence is what counts. Nothing else in this tree points
        // to a container, so without it the virtualization fact could not come out as docker.
        writeFile(dir / ".dockerenv", "");
    }
    TempDir dir;
};

TEST(HostFactsReader, ReadsTheFilesUnderItsRootAndLeavesMissingOnesOut) {
    BoxTree box;
    host::HostFactsReader facts(box.dir.path());
    EXPECT_EQ(facts.distribution(), "Box Linux 3");
    EXPECT_EQ(facts.cpuModel(), "Box CPU");
    EXPECT_EQ(facts.logicalCpus(), 2);
    // 2 CPUs online at 2 siblings a socket make 1 socket, and its 2 cpu cores make 2 cores.
    EXPECT_EQ(facts.cpuSockets(), 1);
    EXPECT_EQ(facts.cpuCores(), 2);
    EXPECT_EQ(facts.memoryTotalKB(), 2048000u);
    // meminfo is there but has no SwapTotal line. That must give no value, since 0 would claim a
    // box known to have no swap.
    EXPECT_EQ(facts.swapTotalKB(), std::nullopt);
    EXPECT_EQ(facts.uptimeSeconds(), 90061u);
    EXPECT_EQ(facts.bootTime().has_value(), false);  // no /proc/stat
    EXPECT_EQ(facts.virtualization(), "docker");
    for (DmiField f : {DmiField::SystemVendor, DmiField::SystemSerial, DmiField::BiosDate}) EXPECT_FALSE(facts.dmi(f));
    // An assertion that ends the test, because the next line dereferences the gateway; the size
    // check on the filesystems guards the index in the same way.
    ASSERT_TRUE(facts.defaultGateway());
    EXPECT_EQ(facts.defaultGateway()->address, "10.0.0.1");
    EXPECT_EQ(facts.dnsServers(), std::vector<std::string>{"10.0.0.53"});
    ASSERT_EQ(facts.filesystems().size(), 1u);
    EXPECT_EQ(facts.filesystems()[0].mountPoint, "/");
    EXPECT_EQ(facts.filesystems()[0].type, "ext4");
    // mountinfo tells no sizes, so the number depends on the machine that runs the test and can be
    // checked just for being there.
    EXPECT_GT(facts.filesystems()[0].totalBytes, 0u);
    EXPECT_EQ(facts.installedPackages(), std::nullopt);
}

TEST(HostFactsReader, WithoutSocketsInCpuinfoTheTopologyFoldersCount) {
    TempDir tree;
    // cpuinfo lists two processors while the online list covers three. The expected count of 3
    // shows that the online list is the one that tells.
    writeFile(tree / "proc/cpuinfo", "processor\t: 0\nBogoMIPS\t: 48.00\n\nprocessor\t: 1\nBogoMIPS\t: 48.00\n\n");
    writeFile(tree / "sys/devices/system/cpu/online", "0-2\n");
    // The three pairs name 2 packages and 3 cores. Core id 0 appears in both packages, so cores
    // have to be told apart by package and id together; counting the ids alone would give 2.
    const char* topology[][2] = {{"0", "0"}, {"0", "1"}, {"1", "0"}};  // package, core
    for (int cpu = 0; cpu < 3; ++cpu) {
        const auto folder = tree / ("sys/devices/system/cpu/cpu" + std::to_string(cpu)) / "topology";
        writeFile(folder / "physical_package_id", std::string(topology[cpu][0]) + "\n");
        writeFile(folder / "core_id", std::string(topology[cpu][1]) + "\n");
    }
    host::HostFactsReader facts(tree.path());
    EXPECT_EQ(facts.logicalCpus(), 3);
    EXPECT_EQ(facts.cpuSockets(), 2);
    EXPECT_EQ(facts.cpuCores(), 3);
    EXPECT_FALSE(facts.cpuModel());
    EXPECT_FALSE(facts.virtualization());  // no CPU flags, no container: it cannot be told
}

TEST(HostFactsReader, PackagesAreCountedAcrossLongLinesAndPieces) {
    TempDir tree;
    std::string status;
    // Every third package is deinstalled, so 2000 of the 3000 count. The names grow from p0 to
    // p2999, which shifts the status lines to uneven offsets in the file.
    for (int i = 0; i < 3000; ++i) {
        status += "Package: p" + std::to_string(i) +
                  "\nStatus: " + (i % 3 == 2 ? "deinstall ok config-files" : "install ok installed") + "\n";
        // A single line of 70000 characters inside the entry of an installed package. Neither that
        // package's status line before it nor those after it may be lost or counted twice.
        if (i == 1000) status += "Description: " + std::string(70000, 'x') + "\n";
        status += "\n";
    }
    writeFile(tree / "var/lib/dpkg/status", status);
    EXPECT_EQ(host::HostFactsReader(tree.path()).installedPackages(), 2000);
}

TEST(HostFactsReader, AnEmptyTreeGivesNoFileFactsAndAnUnreadableSerialIsLeftOut) {
    TempDir empty;
    // A folder where the file should be makes the read fail whoever runs the test; taking the read
    // permission away would not stop root.
    std::filesystem::create_directories(empty / "sys/class/dmi/id/product_serial");  // a read that fails
    // The spaces on both sides and the newline must be trimmed off, as the vendor check below
    // expects.
    writeFile(empty / "sys/class/dmi/id/sys_vendor", "  LENOVO \n");
    writeFile(empty / "sys/class/dmi/id/bios_version", "\n");
    host::HostFactsReader facts(empty.path());
    EXPECT_FALSE(facts.distribution());
    EXPECT_FALSE(facts.cpuModel());
    EXPECT_FALSE(facts.memoryTotalKB());
    EXPECT_FALSE(facts.uptimeSeconds());
    EXPECT_FALSE(facts.defaultGateway());
    EXPECT_TRUE(facts.dnsServers().empty());
    EXPECT_TRUE(facts.filesystems().empty());
    EXPECT_FALSE(facts.installedPackages());
    EXPECT_FALSE(facts.dmi(DmiField::SystemSerial));
    EXPECT_FALSE(facts.dmi(DmiField::BiosVersion));  // empty is not a version
    EXPECT_EQ(facts.dmi(DmiField::SystemVendor), "LENOVO");
    EXPECT_TRUE(facts.logicalCpus());  // the kernel still counts its processors
}

TEST(HostFactsReader, KernelAnswersAreLive) {
    host::HostFactsReader facts;
    // With no root given the reader describes the running machine, so the expected values are
    // asked from the kernel here too. Host and login name differ from machine to machine and are
    // checked for presence alone.
    utsname u{};
    ASSERT_EQ(uname(&u), 0);
    EXPECT_EQ(facts.kernelRelease(), std::string(u.release));
    EXPECT_EQ(facts.kernelMachine(), std::string(u.machine));
    EXPECT_TRUE(facts.hostName());
    EXPECT_TRUE(facts.loginName());
    // The loopback interface must be left out. The loop also passes on a machine with no other
    // interface, where the list is empty.
    for (const auto& i : facts.networkInterfaces()) EXPECT_NE(i.name, "lo");
}

TEST(HostProfile, BareWithoutTheSectionTellsNothing) {
    TempDir dir;
    // A bare base has no host behind it: a fact the profile does not give stays empty instead of
    // being read from the machine that runs the test.
    auto m = qortest::profileMachine("[machine]\nbase = bare\n", dir);
    HostFacts& facts = m->hostFacts();
    EXPECT_FALSE(facts.hostName());
    EXPECT_FALSE(facts.distribution());
    EXPECT_FALSE(facts.logicalCpus());
    EXPECT_FALSE(facts.memoryTotalKB());
    EXPECT_FALSE(facts.dmi(DmiField::SystemVendor));
    EXPECT_TRUE(facts.networkInterfaces().empty());
    EXPECT_TRUE(facts.filesystems().empty());
    EXPECT_FALSE(facts.loginName());
}

TEST(HostProfile, AHostBasedProfileOverridesOnlyWhatItSays) {
    TempDir dir;
    auto m = qortest::profileMachine(
        "[host]\ndistribution = Test Linux 1\ndns = 10.9.9.9\n"
        "interface = tap7, 10.7.7.7/30\n",
        dir);
    // A second reader on the real machine gives the values to expect for facts the profile leaves
    // alone. The ones compared hold still between two reads; uptime would not.
    host::HostFactsReader live;
    HostFacts& facts = m->hostFacts();
    EXPECT_EQ(facts.distribution(), "Test Linux 1");
    EXPECT_EQ(facts.dnsServers(), std::vector<std::string>{"10.9.9.9"});
    const auto interfaces = facts.networkInterfaces();  // the profile's list replaces the host's
    ASSERT_EQ(interfaces.size(), 1u);
    EXPECT_EQ(interfaces[0].name, "tap7");
    EXPECT_EQ(interfaces[0].ipv4, std::vector<std::string>{"10.7.7.7/30"});
    // The profile line gives no MAC address, and none is filled in from the host.
    EXPECT_FALSE(interfaces[0].mac);
    EXPECT_EQ(facts.kernelRelease(), live.kernelRelease());
    EXPECT_EQ(facts.logicalCpus(), live.logicalCpus());
    EXPECT_EQ(facts.memoryTotalKB(), live.memoryTotalKB());
    EXPECT_EQ(facts.loginName(), live.loginName());
}

TEST(HostProfile, ABadValueNamesTheLineAndWhatWasExpected) {
    struct Case {
        const char* line;
        // The beginning of the message is enough, since the check searches for it inside the full
        // text.
        const char* message;
    };
    // The values sit just outside what is accepted: 0 below the range, month 13, a MAC address of
    // five pairs instead of six, an octet of 300, a prefix of 33, more bytes free than in total, a
    // mount point that does not start with a slash.
    const Case cases[] = {
        {"colour = blue", "[host] colour: unknown key (expected host_name, distribution"},
        {"logical_cpus = 0", "[host] logical_cpus: expected a decimal number from 1 to 1000000"},
        {"memory_mb = 16G", "[host] memory_mb: expected a decimal number"},
        {"boot_time = 2026-12-20", "[host] boot_time: expected a date and time (2026-12-20 08:15:00)"},
        {"boot_time = 2026-13-20 08:00:00", "[host] boot_time: expected a date"},
        {"interface = eth0, mac=52:54:00:12:34", "[host] interface: expected a MAC address"},
        {"interface = eth0, 10.0.0.300/24", "[host] interface: expected an IPv4 address with a prefix"},
        {"interface = eth0, 10.0.0.3/33", "[host] interface: expected an IPv4 address with a prefix"},
        {"interface = eth0, fe80::1", "[host] interface: expected an IPv6 address with a prefix"},
        {"interface =", "[host] interface: expected an interface name"},
        {"gateway = router, eth0", "[host] gateway: expected a gateway address"},
        {"dns = 10.0.0.53 nameserver", "[host] dns: expected DNS server addresses"},
        {"filesystem = /, ext4, total=100",
         "[host] filesystem: expected a mount point, its type, total=BYTES and free=BYTES"},
        {"filesystem = /, ext4, total=100, free=200", "[host] filesystem: expected a mount point"},
        {"filesystem = home, ext4, total=100, free=20", "[host] filesystem: expected a mount point"},
        {"distribution =", "[host] distribution: expected a text"},
    };
    for (const Case& c : cases) {
        try {
            sim::parseMachineProfile(std::string("[host]\n") + c.line + "\n", "machine.ini", "/tmp");
            ADD_FAILURE() << c.line << " parsed";
        } catch (const ProfileError& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("machine.ini:2: ") + c.message), std::string::npos)
                << c.line << " -> " << e.what();
        }
    }
}

// A fact put on a read-ahead thread is read once, on the thread or, when the thread has not
// got to it, by the one who asks for it; the thread reads its facts in the order they were
// put; a fact put on no thread is read by the one who asks; a fact read already is not put on
// a thread again.
TEST(ReadAhead, EachFactIsReadOnceOnTheThreadOrByTheAsker) {
    using host::ReadAheadThread;
    using host::ReadOnce;
    // One entry for each time a reading function runs, with the thread it ran on.
    struct Read {
        int fact;
        std::thread::id on;
    };
    // Guards reads, which the test's thread and a read-ahead thread may both append to.
    std::mutex lock;
    std::vector<Read> reads;
    // Makes a reading function that logs its run and returns ten times its number. n is captured
    // by value because the function outlives this call. Number 9 is kept for functions that must
    // never run; a result of 90 or a logged 9 would give one away.
    const auto reading = [&](int n) {
        return [&reads, &lock, n] {
            const std::lock_guard<std::mutex> guard(lock);
            reads.push_back({n, std::this_thread::get_id()});
            return n * 10;
        };
    };
    const auto readsOf = [&](int n) {
        return std::count_if(reads.begin(), reads.end(), [n](const Read& r) { return r.fact == n; });
    };
    // Declared outside the blocks below, so the facts outlive the threads that read them.
    ReadOnce<int> early, asked, onThread[4];
    EXPECT_EQ(early.get(reading(1)), 10);
    {
        ReadAheadThread waiting;  // asked for before it starts: the asker reads
        onThread[0].readOn(waiting, reading(2));
        onThread[1].readOn(waiting, reading(3));
        // The result is 20, not 90: the asker runs the function that was put with the fact, not
        // the one passed to get.
        EXPECT_EQ(onThread[0].get(reading(9)), 20);
        EXPECT_EQ(reads.back().on, std::this_thread::get_id());
        waiting.start();
        // The thread may or may not have reached this fact yet. The value is 30 either way, so the
        // test does not check which thread read it.
        EXPECT_EQ(onThread[1].get(reading(9)), 30);
    }
    {
        ReadAheadThread started;
        onThread[2].readOn(started, reading(4));
        onThread[3].readOn(started, reading(5));
        onThread[2].readOn(started, reading(9));  // already put: not again
        early.readOn(started, reading(9));        // read already: not again
        started.start();
        // A second start must change nothing; facts 4 and 5 are still read once each.
        started.start();
    }  // the thread has ended: it read both
    EXPECT_EQ(onThread[3].get(reading(9)), 50);
    EXPECT_EQ(onThread[2].get(reading(9)), 40);
    EXPECT_EQ(asked.get(reading(6)), 60);
    EXPECT_EQ(early.get(reading(9)), 10);
    // Fact 1 was read by early, 2 and 3 through the first thread object, 4 and 5 through the
    // second, and 6 by asked. The threads have ended, so reads needs no lock here.
    for (int n = 1; n <= 6; ++n) EXPECT_EQ(readsOf(n), 1) << n;
    EXPECT_EQ(readsOf(9), 0);
    // Gives the position of a fact's first entry in the log, so comparing two positions compares
    // the order in which the facts were read.
    const auto at = [&](int n) {
        return std::find_if(reads.begin(), reads.end(), [n](const Read& r) { return r.fact == n; });
    };
    EXPECT_LT(at(4), at(5));  // in the order put
    EXPECT_EQ(at(4)->on, at(5)->on);
    EXPECT_NE(at(4)->on, std::this_thread::get_id());
    EXPECT_EQ(at(6)->on, std::this_thread::get_id());
}

}  // namespace
