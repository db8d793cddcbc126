// AUTO run unattended: no terminal for the ID form, and a network drive that never answers.
#include "autorun/autorun_decision.h"
#include "autorun/autorun_state.h"
#include "core/run.h"
#include "status/drives.h"
#include "support/sim_pc.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

TEST(Unattended, AHungNetworkDriveDoesNotHoldTheDecision) {
    using namespace std::chrono;
    qortest::TempDir dir;
    for (const char* d : {"c", "d", "f"}) std::filesystem::create_directories(dir / d);
    std::filesystem::create_directories(dir / "c/DOS");
    auto machine = qortest::profileMachine(
        "[machine]\nbase = bare\n[drives]\nC = c\nD = d\nF = f, remote\n[bios]\nequipment = 0000\n", dir);
    // F: answers only long after the limit, as a dead mount does.
    machine->files().setSpaceQuery(
        [](const std::string& root) {
            if (root.ends_with("/f")) std::this_thread::sleep_for(seconds(2));
            return std::optional<qor::platform::DiskSpace>(qor::platform::DiskSpace{40000000, 10000000, 4096});
        },
        milliseconds(20));
    qor::Run run(*machine);
    run.options.clearSwitches();
    EXPECT_TRUE(qor::autorun::autorunDecision(run));  // no state file yet
    EXPECT_EQ(qor::status::localDriveLetters(run), "CD");
    EXPECT_EQ(qor::status::remoteDriveLetters(run), "");
    const auto& measured = qor::autorun::state(run).current;
    EXPECT_EQ(measured.freeBytes[0], 10000000u);
    EXPECT_EQ(measured.rootDirectories[0], 1u);
    EXPECT_EQ(measured.freeBytes[2], 0u);
}

}  // namespace
