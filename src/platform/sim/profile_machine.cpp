/*
 * Assembles the simulated machine: it owns the profile and a host machine, and wires each service
 * to both. The file system is built on the first request and then kept, so drives and shares are
 * fixed from that moment.
 */
#include "platform/sim/profile_machine.h"

#include <algorithm>

namespace qor::platform::sim {

// Members initialize in declaration order, and this wiring relies on it: profile_ and host_ must
// exist before the services that take them, and bios_ before the console that reads keys through
// it.
ProfileMachine::ProfileMachine(MachineProfile profile)
    : profile_(std::move(profile)),
      dos_(profile_, host_.dos()),
      bios_(profile_, host_.bios(), host_.console()),
      ports_(profile_, host_.ports()),
      drivers_(profile_, host_.drivers()),
      lan_(profile_, host_.lan()),
      console_(profile_, host_.console(), bios_),
      hostFacts_(profile_.host, bare(profile_) ? nullptr : &host_.hostFacts()) {}

std::vector<DriveMapping> ProfileMachine::driveMappings() {
    std::vector<DriveMapping> drives = profile_.drives.value_or(std::vector<DriveMapping>{});
    if (bare(profile_)) return drives;
    for (const auto& hostDrive : DosFileSystem::hostDrives()) {
        // A profile drive hides the host drive with the same letter: C from the profile with C and
        // D from the host gives the profile's C and the host's D.
        const bool overridden = std::any_of(drives.begin(), drives.end(),
                                            [&](const DriveMapping& d) { return d.letter == hostDrive.letter; });
        if (!overridden) drives.push_back(hostDrive);
    }
    std::sort(drives.begin(), drives.end(), [](const auto& a, const auto& b) { return a.letter < b.letter; });
    return drives;
}

DosFileSystem& ProfileMachine::files() {
    // Polled on every request, not only when the file system is first built.
    console_.pollBreak();
    if (!files_) {
        files_ = makeFileSystem();
        files_->setBreakPoll([this] { console_.pollBreak(); });
        // \\SERVER\C$\... reaches the host folder the profile gives for the server
        if (profile_.lanman)
            for (const auto& [server, hostDirectory] : profile_.lanman->shares)
                files_->addServer(server, hostDirectory);
    }
    return *files_;
}

std::unique_ptr<DosFileSystem> ProfileMachine::makeFileSystem() {
    // without [dos] current, a host-based machine starts where the process stands, as the host does
    std::string current = profile_.dos && profile_.dos->current ? *profile_.dos->current : std::string();
    if (!bare(profile_) && current.empty()) current = DosFileSystem::kWorkingDirectory;
    return std::make_unique<DosFileSystem>(driveMappings(), current);
}

}  // namespace qor::platform::sim
