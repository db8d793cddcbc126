// A network mount that never answers, for real: a FUSE file system of type fuse.sshfs whose
// free-space query hangs, and one where no call is ever answered. `qor STATUS` on this host
// still ends with a complete report, within the 2-second limit of its first touch; the one
// child left stuck in the kernel goes as soon as the mount is released. The scenario runs in
// private mount and PID namespaces (tests/fixtures/faults/hung_mount_status.sh), so nothing
// else on the machine sees the mount; it is skipped where root, /dev/fuse or python3-fusepy
// are missing.
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

std::map<std::string, std::string> keyValues(const std::string& text) {
    std::map<std::string, std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const auto eq = line.find('=');
        if (eq != std::string::npos) out[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return out;
}

long number(const std::map<std::string, std::string>& facts, const std::string& key) {
    const auto it = facts.find(key);
    return it == facts.end() ? -1 : std::atol(it->second.c_str());
}

}  // namespace

TEST(HungMount, StatusEndsWithACompleteReportAndLeavesNoProcess) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a FUSE file system";
    if (qortest::runShell("command -v unshare >/dev/null").exitCode != 0) GTEST_SKIP() << "no unshare command";
    const char* qor = std::getenv("QOR_BIN");
    ASSERT_NE(qor, nullptr);
    for (const char* mode : {"statfs", "all"}) {
        qortest::TempDir work;
        const auto script = qortest::fixture("faults/hung_mount_status.sh");
        const auto r = qortest::runShell(
            "timeout -s KILL 120 unshare --mount --pid --fork --mount-proc --propagation private "
            "/bin/bash '" +
            script.string() + "' '" + qor + "' " + mode + " '" + work.path().string() + "' 2>&1");
        const auto facts = keyValues(r.out);
        if (r.exitCode == 77 || facts.count("skip")) GTEST_SKIP() << (facts.count("skip") ? facts.at("skip") : r.out);
        ASSERT_EQ(r.exitCode, 0) << mode << "\n" << r.out;
        EXPECT_EQ(number(facts, "exit"), 0) << mode << "\n" << r.out;
        EXPECT_EQ(facts.count("report") ? facts.at("report") : "", "complete") << mode << "\n" << r.out;
        // One first touch waits out the limit; the rest of the run does not wait again.
        EXPECT_LT(number(facts, "elapsed_ms"), number(facts, "reference_ms") + 6000) << mode << "\n" << r.out;
        EXPECT_EQ(number(facts, "left_after"), 0) << mode << "\n" << r.out;
    }
}

// A walk that meets the mount point of a share that answers no call: the first touch of the
// mount point waits out the 2-second limit, the mount point is left out and the rest of the
// drive is walked.
TEST(HungMount, WalksPastAHungMountPointWithinTheLimit) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a FUSE file system";
    if (qortest::runShell("command -v unshare >/dev/null").exitCode != 0) GTEST_SKIP() << "no unshare command";
    const char* qor = std::getenv("QOR_BIN");
    ASSERT_NE(qor, nullptr);
    qortest::TempDir work;
    const auto script = qortest::fixture("faults/hung_mount_walk.sh");
    const auto r = qortest::runShell(
        "timeout -s KILL 120 unshare --mount --pid --fork --mount-proc --propagation private "
        "/bin/bash '" +
        script.string() + "' '" + qor + "' '" + work.path().string() + "' 2>&1");
    const auto facts = keyValues(r.out);
    if (r.exitCode == 77 || facts.count("skip")) GTEST_SKIP() << (facts.count("skip") ? facts.at("skip") : r.out);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    for (const std::string command : {"FILES", "FINDEXES"}) {
        EXPECT_EQ(number(facts, command + "_exit"), 0) << r.out;
        EXPECT_LE(number(facts, command + "_ms"), 3000) << r.out;
        EXPECT_EQ(facts.count(command + "_walk") ? facts.at(command + "_walk") : "", "complete") << r.out;
    }
    EXPECT_EQ(facts.count("files_listed") ? facts.at("files_listed") : "", "KEEP.EXE") << r.out;
}
