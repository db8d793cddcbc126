/*
 * Answers multiplex calls and driver queries from the profile, passing on what it leaves out. A
 * multiplex answer is built by applying a list of register assignments to a copy of the caller's
 * registers.
 */
#include "platform/sim/profile_services.h"

namespace qor::platform::sim {

namespace {

std::uint16_t& registerOf(Registers& r, char reg) {
    switch (reg) {
        case 'B': return r.bx;
        case 'C': return r.cx;
        case 'D': return r.dx;
        default: return r.ax;
    }
}

// Changes half a register or all of it, keeping the other half. With AX = 1234 hex, AL=FF gives
// 12FF, and a following AH=05 gives 05FF.
void apply(Registers& r, const RegisterSet& set) {
    std::uint16_t& word = registerOf(r, set.reg);
    if (set.part == 'L')
        word = static_cast<std::uint16_t>((word & 0xFF00) | (set.value & 0xFF));
    else if (set.part == 'H')
        word = static_cast<std::uint16_t>((word & 0x00FF) | ((set.value & 0xFF) << 8));
    else
        word = set.value;
}

}  // namespace

Registers ProfileDrivers::multiplex(const Registers& in) {
    if (profile_.multiplex) {
        // The key is the whole of AX, so the same AH with another AL is a separate entry.
        const auto listed = profile_.multiplex->find(in.ax);
        if (listed != profile_.multiplex->end()) {
            // Registers the profile does not assign return with the caller's values; later
            // assignments win over earlier ones.
            Registers out = in;
            for (const auto& set : listed->second) apply(out, set);
            return out;
        }
    }
    return inner().multiplex(in);  // unlisted functions answer AL = 00
}

std::optional<EmsInfo> ProfileDrivers::ems() {
    if (profile_.ems) return profile_.ems;
    return bare(profile_) ? std::nullopt : inner().ems();
}

std::optional<MouseInfo> ProfileDrivers::mouse() {
    if (profile_.mouse) return profile_.mouse;
    return bare(profile_) ? std::nullopt : inner().mouse();
}

std::optional<NetWareInfo> ProfileDrivers::netware() {
    if (profile_.netware) return profile_.netware;
    return bare(profile_) ? std::nullopt : inner().netware();
}

std::optional<std::uint32_t> ProfileDrivers::vinesVersion() {
    if (profile_.vines) return profile_.vines;
    return bare(profile_) ? std::nullopt : inner().vinesVersion();
}

}  // namespace qor::platform::sim
