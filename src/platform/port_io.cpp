#include "platform/port_io.h"

namespace qor::platform {

namespace {

constexpr std::uint8_t kSetupBit = 0x08;
constexpr std::uint8_t kFloating = 0xFF;  // what an empty slot's registers read
constexpr std::uint16_t kCmosSize = 0x100;

}  // namespace

void PortIo::out(std::uint16_t number, std::uint8_t value) {
    switch (number) {
        case port::AdapterSetup: setupSlot_ = (value & kSetupBit) ? (value & 0x07) : -1; break;
        case port::CmosAddress: cmosAddress_ = value & 0x7F; break;
        case port::ExtendedCmosLow: cmosAddress_ = static_cast<std::uint16_t>((cmosAddress_ & 0xFF00) | value); break;
        case port::ExtendedCmosHigh:
            cmosAddress_ = static_cast<std::uint16_t>((cmosAddress_ & 0x00FF) | (value << 8));
            break;
        default: break;
    }
}

std::optional<std::uint8_t> PortIo::in(std::uint16_t number) {
    if (number >= port::Pos0 && number <= port::Pos5) {
        if (setupSlot_ < 0) return kFloating;
        const std::uint16_t id = ports_.posIds()[static_cast<std::size_t>(setupSlot_)];
        if (id == 0xFFFF) return kFloating;
        if (number == port::Pos0) return static_cast<std::uint8_t>(id & 0xFF);
        if (number == port::Pos0 + 1) return static_cast<std::uint8_t>(id >> 8);
        return std::uint8_t{0};
    }
    if (number == port::CmosData) {
        if (cmosAddress_ >= kCmosSize) return std::nullopt;
        return ports_.readCmos(static_cast<std::uint8_t>(cmosAddress_));
    }
    return kFloating;
}

}  // namespace qor::platform
