/*
 * Answers DOS version, verify flag, machine name and clock from the profile, falling back to bare
 * defaults or the host. The clock has no bare default, so without a fixed time it runs on the
 * inner service.
 */
#include "platform/sim/profile_services.h"

namespace qor::platform::sim {

namespace {

constexpr DosVersion bareDosVersion{6, 22};

}  // namespace

DosVersion ProfileDos::dosVersion() {
    if (profile_.dos && profile_.dos->version) return *profile_.dos->version;
    return bare(profile_) ? bareDosVersion : inner().dosVersion();
}

std::optional<std::string> ProfileDos::osVersionText() {
    // A profile that sets its own version suppresses the host's text, which would otherwise
    // describe a different system.
    if (bare(profile_) || (profile_.dos && profile_.dos->version)) return std::nullopt;
    return inner().osVersionText();
}

bool ProfileDos::verifyFlag() {
    if (profile_.dos && profile_.dos->verify) return *profile_.dos->verify;
    return bare(profile_) ? false : inner().verifyFlag();
}

std::optional<std::string> ProfileDos::machineName() {
    if (profile_.dos && profile_.dos->machineName) return profile_.dos->machineName;
    return bare(profile_) ? std::nullopt : inner().machineName();
}

DateTime ProfileDos::now() {
    if (profile_.clock && profile_.clock->fixed) return *profile_.clock->fixed;
    return inner().now();
}

}  // namespace qor::platform::sim
