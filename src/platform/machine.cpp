#include "platform/machine.h"

#include "platform/host_defaults.h"
#include "platform/host/host_machine.h"
#include "platform/sim/profile_machine.h"

#include <cstdlib>

namespace qor::platform {

std::unique_ptr<Machine> createMachine() {
    const char* profile = std::getenv("QORMACHINE");
    if (profile && *profile) return loadProfileMachine(profile);
    return createHostMachine();
}

// A machine without host defaults keeps every DOS rule; the answers hold no state.
HostDefaults& Machine::hostDefaults() {
    static HostDefaults dosRules;
    return dosRules;
}

std::unique_ptr<Machine> createHostMachine() { return std::make_unique<host::HostMachine>(); }

std::unique_ptr<Machine> loadProfileMachine(const std::string& profilePath) {
    return std::make_unique<sim::ProfileMachine>(sim::readMachineProfile(profilePath));
}

}  // namespace qor::platform
