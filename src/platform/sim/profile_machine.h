// A simulated PC: answers from a machine profile, the rest from this host (base = host) or
// nothing (base = bare). Each service is the host's with the profile's answers in front
// (platform/sim/profile_services.h); the terminal, environment, command interpreter and user
// break stay the host's; keys listed in the profile come before the host keyboard.
#pragma once

#include "platform/host/host_machine.h"
#include "platform/sim/machine_profile.h"
#include "platform/sim/profile_host_facts.h"
#include "platform/sim/profile_services.h"

#include <memory>

namespace qor::platform::sim {

class ProfileMachine : public Machine {
public:
    explicit ProfileMachine(MachineProfile profile);
    ProfileMachine(const ProfileMachine&) = delete;  // its services refer to its own profile
    ProfileMachine& operator=(const ProfileMachine&) = delete;

    DosFileSystem& files() override;
    DosSystem& dos() override { return dos_; }
    Bios& bios() override { return bios_; }
    Ports& ports() override { return ports_; }
    ResidentDrivers& drivers() override { return drivers_; }
    LanServices& lan() override { return lan_; }
    Console& console() override { return console_; }
    CommandInterpreter& interpreter() override { return host_.interpreter(); }
    HostFacts& hostFacts() override { return hostFacts_; }

    const MachineProfile& profile() const { return profile_; }

private:
    std::vector<DriveMapping> driveMappings();
    std::unique_ptr<DosFileSystem> makeFileSystem();

    MachineProfile profile_;
    host::HostMachine host_;
    std::unique_ptr<DosFileSystem> files_;
    ProfileDos dos_;
    ProfileBios bios_;
    ProfilePorts ports_;
    ProfileDrivers drivers_;
    ProfileLan lan_;
    ProfileConsole console_;
    ProfileHostFacts hostFacts_;
};

}  // namespace qor::platform::sim
