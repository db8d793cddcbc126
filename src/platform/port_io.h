// The I/O-port view of the adapter setup and CMOS registers, answered from the Ports
// service: port 96h selects a Micro Channel slot for setup (slot number with bit 3 set;
// bit 3 clear ends setup), ports 100h to 105h read the selected slot's POS registers (100h
// and 101h its adapter identifier, low byte first; an empty slot answers FFh everywhere);
// port 70h selects a standard CMOS address, ports 74h and 75h an extended one (low, high
// byte), and port 71h reads the address selected last.
#pragma once

#include "platform/machine.h"

#include <array>
#include <cstdint>
#include <optional>

namespace qor::platform {

namespace port {
inline constexpr std::uint16_t CmosAddress = 0x70;
inline constexpr std::uint16_t CmosData = 0x71;
inline constexpr std::uint16_t ExtendedCmosLow = 0x74;
inline constexpr std::uint16_t ExtendedCmosHigh = 0x75;
inline constexpr std::uint16_t AdapterSetup = 0x96;
inline constexpr std::uint16_t Pos0 = 0x100;  // POS registers 0 to 5: 100h to 105h
inline constexpr std::uint16_t Pos5 = 0x105;
}  // namespace port

class PortIo {
public:
    explicit PortIo(Ports& ports) : ports_(ports) {}

    // The machines run one thread and take no interrupts of their own: nothing to mask.
    void disableInterrupts() {}
    void enableInterrupts() {}

    void out(std::uint16_t number, std::uint8_t value);
    // None when nothing answers at the port (no CMOS, an extended address past the CMOS).
    std::optional<std::uint8_t> in(std::uint16_t number);

private:
    Ports& ports_;
    int setupSlot_ = -1;  // the slot selected for setup; -1 none
    std::uint16_t cmosAddress_ = 0;
};

}  // namespace qor::platform
